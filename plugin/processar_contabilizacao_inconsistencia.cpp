/*
 * Shows a read-only grid of the rows the inconsistency query returns, with a label under it
 * counting them, and prints the same rows through the report that RelatorioInconsistenciaContabil
 * builds. The constructor gives the query its SQL, puts a dataset model with six titled columns
 * over it, and hooks the query's open and close so that the grid and the count are re-read each
 * time. FormCreate, run last in the constructor, fills the company and period texts and refreshes
 * once. The print button copies those two texts into the report's ppEmpresa and ppPeriodo elements
 * before running it.
 */
#include "plugin/processar_contabilizacao_inconsistencia.h"

#include "db/values.h"
#include "framework/dataset_model.h"
#include "framework/display_format.h"
#include "finance/error_sql.h"
#include "finance/routines.h"
#include "framework/failure.h"
#include "framework/report_output.h"
#include "plugin/relatorio_contabilizacao_inconsistencia.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// "Total:,0": the literal, then the count with thousands grouped as in Brazil.
QString totalText(int rows)
{
    return fw::formatFloat(QStringLiteral("Total:,0"), rows);
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    siLang->caption(QString(), {QStringLiteral("Inconsistências Contábeis"),
                                QStringLiteral("Inconsistencias Contables"),
                                QStringLiteral("Accounting Inconsistencies")});
    resize(885, 560);

    B_Imprime = addToolButton(QStringLiteral("B_Imprime"),
                              {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")},
                              {QStringLiteral("Imprimir o relatório"), QStringLiteral("Imprimir el informe"),
                               QStringLiteral("Print the report")},
                              QStyle::SP_FileDialogDetailedView);
    fw::onClicked(B_Imprime, this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    // The SQL is in place before the model is built over the query.
    Q_Inconsistencia.SQL() = finance::accountingInconsistenciesSql();

    // Parented to the window, so Qt deletes the model with it.
    model_ = new fw::DatasetModel(&Q_Inconsistencia, this);
    model_->setReadOnly(true);
    // Pairs of field name and column title; the array's order is the grid's column order.
    const std::pair<const char*, QString> titles[] = {
        {"CODIGO_EMPRESA", QStringLiteral("Empresa")}, {"DATA", QStringLiteral("Data")},
        {"CHAVE", QStringLiteral("Chave")},            {"ESPECIE", QStringLiteral("Espécie")},
        {"DOCUMENTO", QStringLiteral("Documento")},    {"DESCRICAO", QStringLiteral("Descrição")}};
    std::vector<fw::GridColumn> columns;
    for (const auto& [field, title] : titles) {
        fw::GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = title;
        columns.push_back(column);
    }
    model_->setColumns(std::move(columns));
    // Open and close both re-read the model and recount, so L_Total always matches the rows the
    // grid holds.
    Q_Inconsistencia.AfterOpen = [this](db::Query&) { refresh(); };
    Q_Inconsistencia.AfterClose = [this](db::Query&) { refresh(); };

    cxGrid1 = new QTableView(ClientArea);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    model_->attach(cxGrid1);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->verticalHeader()->hide();

    L_Total = new QLabel(ClientArea);
    L_Total->setObjectName(QStringLiteral("L_Total"));
    L_Total->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cxGrid1);
    layout->addWidget(L_Total);

    // Called only after the grid, the label and the model exist, because FormCreate ends in
    // refresh(), which uses model_ and L_Total.
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The query outlives the model's window parts only by a moment; stop it calling back.
    Q_Inconsistencia.AfterOpen = nullptr;
    Q_Inconsistencia.AfterClose = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    TF_Single_Form5::FormCreate();
    // EmpresaAtual gives an integer code; a code of zero or less makes NomeRazaoEmpresa return
    // "<Todas>" without querying.
    sEmpresa = NomeRazaoEmpresa(EmpresaAtual().toDouble());
    // The period is a single day, the server's date: both ends are the same text, as in "<day> a
    // <day>".
    const QString hoje = db::values::toText(QVariant(DataHoraServidor().date().startOfDay()));
    sPeriodo = hoje + QStringLiteral(" a ") + hoje;
    refresh();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // The report reads Q_Inconsistencia without owning it; the unique_ptr frees the report when
    // this click ends, well before the window and its query go.
    const std::unique_ptr<fw::report::Report> report = RelatorioInconsistenciaContabil(Q_Inconsistencia);
    // These name the labels that the report's page header creates with empty text.
    report->element(QStringLiteral("ppEmpresa"))->text = sEmpresa;
    report->element(QStringLiteral("ppPeriodo"))->text = sPeriodo;
    report->device = fw::report::Report::Device::Printer;
    fw::report::run(*report);
}

void TF_ProcessarContabilizacaoInconsistencia::refresh()
{
    // The model is reset before counting, so the label shows the row count after the latest open
    // or close.
    model_->reset();
    L_Total->setText(totalText(model_->rowCount()));
}
