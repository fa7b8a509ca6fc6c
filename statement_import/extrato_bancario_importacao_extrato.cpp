/*
 * Reviews a staged statement import before it is written: one tab per staged day, that day's lines
 * in a grid where a row turns red when its marker is "E" or "I", the file's totals and a status
 * line. The importer form passed in owns the inconsistency query and the import object. Each
 * stored history correction is re-validated through that object, and HabilitaBotao then reopens
 * the days and the inconsistencies, rebuilds the tabs and reopens the first day. Saving is offered
 * only once the inconsistency query comes back empty. Every way out without saving rolls the
 * import back through the same object.
 */
#include "statement_import/extrato_bancario_importacao_extrato.h"

#include "db/database.h"
#include "db/field.h"
#include "finance/history_mapping.h"
#include "finance/statement_import.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/display_format.h"
#include "framework/failure.h"
#include "framework/interaction.h"
#include "import/staging/review_sql.h"
#include "statement_import/extrato_bancario_importar.h"
#include "statement/relatorio_inconsistencias.h"
#include "statement_import/mapeamento_historico.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Display format shared by the query's valor field, the grid's value column and the debit and
// credit totals.
constexpr QLatin1String kMoney("###,###,##0.00");
constexpr QColor kNavy(0, 0, 128);
constexpr QColor kReady(12, 192, 52);
constexpr QColor kHistoryBackground(255, 255, 128);

// Builds the bold, coloured label that shows a value beside its plain caption; vertical centring
// is always added to the alignment given.
QLabel* valueLabel(QWidget* parent, const char* name, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kNavy);
    l->setPalette(p);
    l->setAlignment(alignment | Qt::AlignVCenter);
    return l;
}

QString dayText(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

TF_ExtratoBancarioImportacaoExtrato::TF_ExtratoBancarioImportacaoExtrato(TF_ExtratoBancarioImportar& importar,
                                                                         QWidget* parent)
    : TF_Single_Form5(parent), importar_(importar)
{
    setObjectName(QStringLiteral("F_ExtratoBancarioImportacaoExtrato"));
    siLang->caption(QString(), {QStringLiteral("Importação de Extrato"), QStringLiteral("Importación de Extracto"),
                                QStringLiteral("Statement Import")});
    resize(780, 520);

    B_Grava = addToolButton(QStringLiteral("B_Grava"), {QStringLiteral("&Grava"), QStringLiteral("&Graba"), QStringLiteral("&Save")},
                            {QStringLiteral("Gravar"), QStringLiteral("Grabar"), QStringLiteral("Save")},
                            QStyle::SP_DialogSaveButton);
    // Stays off until HabilitaBotao finds no inconsistencies.
    B_Grava->setEnabled(false);
    B_Inconsistencia = addToolButton(
        QStringLiteral("B_Inconsistencia"),
        {QStringLiteral("&Inconsistências"), QStringLiteral("&Inconsistencias"), QStringLiteral("&Inconsistencies")},
        {QStringLiteral("Relatório de Inconsistências"), QStringLiteral("Informe de Inconsistencias"),
         QStringLiteral("Inconsistency report")},
        QStyle::SP_MessageBoxWarning);
    // Fixed at no less than its preferred width, so the caption is not squeezed.
    B_Inconsistencia->setFixedWidth(std::max(B_Inconsistencia->width(), B_Inconsistencia->sizeHint().width()));
    B_MapearHistorico = addToolButton(
        QStringLiteral("B_MapearHistorico"),
        {QStringLiteral("&Mapear histórico"), QStringLiteral("&Mapear histórico"), QStringLiteral("&Map description")},
        {QStringLiteral("Mapear o histórico do banco desta linha"), QStringLiteral("Mapear el histórico del banco de esta línea"),
         QStringLiteral("Map this line's bank description")},
        QStyle::SP_FileDialogNewFolder);
    B_MapearHistorico->setFixedWidth(std::max(B_MapearHistorico->width(), B_MapearHistorico->sizeHint().width()));
    // Only refreshMapping turns this on, for a current line that lacks a mapping.
    B_MapearHistorico->setEnabled(false);

    // Header: the account being imported into.
    auto* header = new QHBoxLayout;
    Lbl_Conta = valueLabel(ClientArea, "Lbl_Conta");
    Lbl_Banco = valueLabel(ClientArea, "Lbl_Banco");
    Lbl_Agencia = valueLabel(ClientArea, "Lbl_Agencia");
    // Each caption is followed by its value label and a gap; the stretch after the loop keeps the
    // group on the left.
    const std::pair<const char*, QLabel*> heads[] = {{"Conta Corrente", Lbl_Conta}, {"Banco", Lbl_Banco}, {"Agência", Lbl_Agencia}};
    for (const auto& [caption, value] : heads) {
        header->addWidget(new QLabel(QString::fromUtf8(caption), ClientArea));
        header->addWidget(value);
        header->addSpacing(24);
    }
    header->addStretch();

    TabControl_Data = new QTabBar(ClientArea);
    TabControl_Data->setObjectName(QStringLiteral("TabControl_Data"));
    TabControl_Data->setDocumentMode(true);
    TabControl_Data->setExpanding(false);
    TabControl_Data->setFocusPolicy(Qt::NoFocus);

    // The day's movements: only the history text takes edits.
    Q_MovimentoExtrato.SQL() = import::staging::dayMovements();
    // Edits stay cached until btnAlterarClick applies them through UPD_MovimentoExtrato's modify
    // SQL.
    Q_MovimentoExtrato.setCachedUpdates(true);
    UPD_MovimentoExtrato.ModifySQL() = import::staging::correctHistory();
    Q_MovimentoExtrato.setUpdateObject(&UPD_MovimentoExtrato);
    // Each reopen (one per day chosen) sets the money format on valor again and re-decides the
    // mapping button for the new current line; AfterScroll does the same on every cursor move.
    Q_MovimentoExtrato.AfterOpen = [this](db::Query& q) {
        q.FieldByName(QStringLiteral("valor"))->DisplayFormat = kMoney;
        refreshMapping();
    };
    Q_MovimentoExtrato.AfterScroll = [this](db::Query&) { refreshMapping(); };

    model_ = new fw::DatasetModel(&Q_MovimentoExtrato, this);
    auto gridColumn = [](const char* field, const char* caption, int width, bool readOnly) {
        fw::GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        c.readOnly = readOnly;
        return c;
    };
    // "Linha": the line of the file each staged line came from.
    std::vector<fw::GridColumn> columns{gridColumn("historico", "Histórico", 300, false),
                                        gridColumn("linha", "Linha", 50, true),
                                        gridColumn("numero_documento", "Documento", 150, true),
                                        gridColumn("desc_tipo", "Espécie", 90, true),
                                        gridColumn("valor", "Valor", 110, true),
                                        gridColumn("INCONSISTENCIA", "", 0, true)};
    // Columns are addressed by position: 0 is the editable history, 1 the line, 4 the value, 5 the
    // hidden marker. Reordering the list means these indices and historyEditable must follow.
    columns[0].background = kHistoryBackground;
    columns[1].alignment = Qt::AlignRight | Qt::AlignVCenter;
    columns[4].displayFormat = kMoney;
    columns[5].visible = false;
    model_->setColumns(std::move(columns));
    // The whole row turns red when the line's marker is "E" or "I"; any other marker, or none,
    // keeps the default colour.
    model_->setCellColour([this](int row, int, bool) -> std::optional<QColor> {
        const QString marker = markerOf(row);
        if (marker == QStringLiteral("E") || marker == QStringLiteral("I"))
            return QColor(Qt::red);
        return std::nullopt;
    });

    View_Inconsistencia = new fw::DataGrid(ClientArea);
    View_Inconsistencia->setObjectName(QStringLiteral("View_Inconsistencia"));
    model_->attach(View_Inconsistencia);
    View_Inconsistencia->horizontalHeader()->setStretchLastSection(true);
    View_Inconsistencia->verticalHeader()->hide();
    // The grid is told separately which columns to hide; here only the marker column has visible
    // set to false.
    for (int c = 0; c < int(model_->columns().size()); ++c)
        if (!model_->columns()[size_t(c)].visible)
            View_Inconsistencia->setColumnHidden(c, true);

    Panel_Alterar = new QFrame(ClientArea);
    Panel_Alterar->setObjectName(QStringLiteral("Panel_Alterar"));
    Panel_Alterar->setFixedWidth(34);
    btnAlterar = new QToolButton(Panel_Alterar);
    btnAlterar->setObjectName(QStringLiteral("btnAlterar"));
    btnAlterar->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    btnAlterar->setToolTip(QStringLiteral("Alterar"));
    btnAlterar->setAutoRaise(true);
    btnAlterar->setFocusPolicy(Qt::NoFocus);
    auto* strip = new QVBoxLayout(Panel_Alterar);
    strip->setContentsMargins(2, 2, 2, 2);
    strip->addWidget(btnAlterar);
    strip->addStretch();

    GroupBox_Totais = new QGroupBox(QStringLiteral("Totais"), ClientArea);
    GroupBox_Totais->setObjectName(QStringLiteral("GroupBox_Totais"));
    Lbl_QtdeLancamento = valueLabel(GroupBox_Totais, "Lbl_QtdeLancamento", Qt::AlignRight);
    Lbl_TotalDebito = valueLabel(GroupBox_Totais, "Lbl_TotalDebito", Qt::AlignRight);
    Lbl_TotalCredito = valueLabel(GroupBox_Totais, "Lbl_TotalCredito", Qt::AlignRight);
    auto* totals = new QGridLayout(GroupBox_Totais);
    const std::pair<const char*, QLabel*> lines[] = {
        {"Lançamentos", Lbl_QtdeLancamento}, {"Débito", Lbl_TotalDebito}, {"Crédito", Lbl_TotalCredito}};
    int column = 0;
    for (const auto& [caption, value] : lines) {
        totals->addWidget(new QLabel(QString::fromUtf8(caption), GroupBox_Totais), 0, column++);
        totals->addWidget(value, 0, column++);
        value->setMinimumWidth(110);
    }

    Lbl_Inconsistencia = valueLabel(ClientArea, "Lbl_Inconsistencia");
    QFont status = Lbl_Inconsistencia->font();
    status.setPixelSize(13);
    Lbl_Inconsistencia->setFont(status);
    // Beside the outcome: whether the file's own totals could be checked.
    Lbl_TotaisControle = new QLabel(ClientArea);
    Lbl_TotaisControle->setObjectName(QStringLiteral("Lbl_TotaisControle"));
    Lbl_TotaisControle->setFont(status);
    Lbl_TotaisControle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* body = new QHBoxLayout;
    body->addWidget(View_Inconsistencia, 1);
    body->addWidget(Panel_Alterar);
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(header);
    layout->addWidget(TabControl_Data);
    layout->addLayout(body, 1);
    layout->addWidget(GroupBox_Totais);
    auto* statusLine = new QHBoxLayout;
    statusLine->addWidget(Lbl_Inconsistencia, 1);
    statusLine->addWidget(Lbl_TotaisControle);
    layout->addLayout(statusLine);

    // These are opened in FormShow and HabilitaBotao, not here.
    Q_Data_Inconsistencias.SQL() = import::staging::stagedDays();
    Q_Total.SQL() = import::staging::stagedTotals();

    fw::onClicked(B_Grava, this, &TF_ExtratoBancarioImportacaoExtrato::B_GravaClick);
    fw::onClicked(B_Inconsistencia, this, &TF_ExtratoBancarioImportacaoExtrato::B_InconsistenciaClick);
    fw::onClicked(btnAlterar, this, &TF_ExtratoBancarioImportacaoExtrato::btnAlterarClick);
    fw::onClicked(B_MapearHistorico, this, &TF_ExtratoBancarioImportacaoExtrato::B_MapearHistoricoClick);
    // Rebuilding the tabs, or resetting them to the first, changes the current tab; loadingTabs_
    // keeps those changes from reopening the movements, and guarded keeps a failing reopen from
    // escaping the signal.
    connect(TabControl_Data, &QTabBar::currentChanged, this, [this] {
        if (!loadingTabs_)
            fw::guarded([this] { TabControl_DataChange(); });
    });

    // Runs after every widget, query and connection above exists.
    FormCreate();
}

// The callbacks capture this; clearing them keeps a close of the movements query during member
// teardown from calling refreshMapping on a form being destroyed.
TF_ExtratoBancarioImportacaoExtrato::~TF_ExtratoBancarioImportacaoExtrato()
{
    Q_MovimentoExtrato.AfterOpen = nullptr;
    Q_MovimentoExtrato.AfterScroll = nullptr;
}

// Reopening Q_Total rereads the staged totals on each show, before the buttons and tabs are set
// up.
void TF_ExtratoBancarioImportacaoExtrato::FormShow()
{
    TF_Single_Form5::FormShow();
    Q_Total.Close();
    Q_Total.Open();
    refreshTotals();
    HabilitaBotao();
}

void TF_ExtratoBancarioImportacaoExtrato::refreshTotals()
{
    // When the totals query is inactive or empty, all three labels go blank instead of showing
    // zeros.
    const bool any = Q_Total.Active() && !Q_Total.IsEmpty();
    auto money = [&](const char* field) {
        return any ? fw::formatFloat(kMoney, Q_Total.FieldByName(QString::fromLatin1(field))->AsFloat()) : QString();
    };
    Lbl_QtdeLancamento->setText(any ? Q_Total.FieldByName(QStringLiteral("QTDE_LANCAMENTO"))->AsString() : QString());
    Lbl_TotalDebito->setText(money("TOTAL_DEBITO"));
    Lbl_TotalCredito->setText(money("TOTAL_CREDITO"));
}

void TF_ExtratoBancarioImportacaoExtrato::HabilitaBotao()
{
    // Both queries are reopened so they reflect the latest revalidation; Q_Inconsistencias belongs
    // to the importer and is also what the report prints.
    Q_Data_Inconsistencias.Close();
    Q_Data_Inconsistencias.Open();
    db::Query& inconsistencias = importar_.Q_Inconsistencias;
    inconsistencias.Close();
    inconsistencias.Open();

    QPalette status = Lbl_Inconsistencia->palette();
    if (!inconsistencias.IsEmpty()) {
        B_Grava->setEnabled(false);
        B_Inconsistencia->setEnabled(true);
        btnAlterar->setEnabled(true);
        Lbl_Inconsistencia->setText(QStringLiteral("Extrato Importado com Inconsistências! Por favor verifique!"));
        status.setColor(QPalette::WindowText, Qt::red);
    } else {
        B_Grava->setEnabled(true);
        B_Inconsistencia->setEnabled(false);
        btnAlterar->setEnabled(false);
        // Once ready, the history stays as it is.
        model_->column(0).readOnly = true;
        Lbl_Inconsistencia->setText(QStringLiteral("Extrato Importado com Sucesso!"));
        status.setColor(QPalette::WindowText, kReady);
    }
    Lbl_Inconsistencia->setPalette(status);
    // Blank when the import reports control totals for the file.
    Lbl_TotaisControle->setText(importar_.Importacao().hasControlTotals() ? QString()
                                                                          : QStringLiteral("Arquivo sem totais de controle"));

    // CarregaAbas selects the tab the query marks; the guarded reset then shows the first tab
    // without a change event, and the first day's movements are opened below.
    CarregaAbas();
    loadingTabs_ = true;
    TabControl_Data->setCurrentIndex(0);
    loadingTabs_ = false;
    Q_Data_Inconsistencias.First();
    if (!Q_Data_Inconsistencias.IsEmpty())
        AbreMovimentoDia(Q_Data_Inconsistencias.FieldByName(QStringLiteral("DATA"))->AsDateTime().date());
}

void TF_ExtratoBancarioImportacaoExtrato::CarregaAbas()
{
    // Set before the tabs are removed; Loaded clears it on every exit, an exception included, so
    // later tab clicks are not ignored.
    loadingTabs_ = true;
    struct Loaded {
        bool& flag;
        ~Loaded() { flag = false; }
    } loaded{loadingTabs_};
    while (TabControl_Data->count() > 0)
        TabControl_Data->removeTab(0);
    View_Inconsistencia->setVisible(true);
    Panel_Alterar->setVisible(true);
    for (Q_Data_Inconsistencias.First(); !Q_Data_Inconsistencias.Eof(); Q_Data_Inconsistencias.Next()) {
        const QDate day = Q_Data_Inconsistencias.FieldByName(QStringLiteral("DATA"))->AsDateTime().date();
        // The tab stores the date itself, so TabControl_DataChange reopens by date instead of
        // parsing the tab text.
        const int index = TabControl_Data->addTab(dayText(day));
        TabControl_Data->setTabData(index, day);
        // TabIndex counts from 1, so a row with TabIndex 3 selects tab index 2.
        TabControl_Data->setCurrentIndex(int(Q_Data_Inconsistencias.FieldByName(QStringLiteral("TabIndex"))->AsInteger()) - 1);
        TabControl_Data->repaint();
    }
    // The movements always open on the first staged day, whichever tab was selected above.
    Q_Data_Inconsistencias.First();
    if (!Q_Data_Inconsistencias.IsEmpty())
        AbreMovimentoDia(Q_Data_Inconsistencias.FieldByName(QStringLiteral("DATA"))->AsDateTime().date());
}

void TF_ExtratoBancarioImportacaoExtrato::AbreMovimentoDia(const QDate& data)
{
    // Reopening with the new date fires AfterOpen, which refreshes the mapping button for that
    // day's first line.
    Q_MovimentoExtrato.Close();
    Q_MovimentoExtrato.ParamByName(QStringLiteral("data_movimento")).AsDate(data);
    Q_MovimentoExtrato.Open();
}

void TF_ExtratoBancarioImportacaoExtrato::TabControl_DataChange()
{
    // The index is -1 when the bar is empty, and then nothing is opened.
    const int index = TabControl_Data->currentIndex();
    if (index >= 0)
        AbreMovimentoDia(TabControl_Data->tabData(index).toDate());
}

bool TF_ExtratoBancarioImportacaoExtrato::historyEditable() const
{
    // Reads the flag that HabilitaBotao sets on column 0.
    return !model_->columns()[0].readOnly;
}

// Reads the marker by row position, so the colour callback does not depend on where the cursor is.
// An inactive query, a query without INCONSISTENCIA, or a row outside 0 to RecordCount-1 gives an
// empty marker.
QString TF_ExtratoBancarioImportacaoExtrato::markerOf(int row) const
{
    auto& movements = const_cast<db::Query&>(Q_MovimentoExtrato); // Active() is not const
    db::Field* marker = movements.Active() ? movements.FindField(QStringLiteral("INCONSISTENCIA")) : nullptr;
    if (!marker || row < 0 || row >= Q_MovimentoExtrato.RecordCount())
        return QString();
    return Q_MovimentoExtrato.rowValue(row, marker->Index()).toString();
}

// Stores the current line's history and re-checks the whole import. It joins an open transaction
// or starts one. The line is put into edit even when unchanged, so Post always has a record. The
// cached change is then applied and committed, and only after the commit does CommitUpdates clear
// the cache, so a failed commit still holds the change.
void TF_ExtratoBancarioImportacaoExtrato::btnAlterarClick()
{
    db::Database& session = Q_MovimentoExtrato.Database();
    if (!session.InTransaction())
        session.StartTransaction();
    try {
        if (Q_MovimentoExtrato.State() != db::Query::State::Edit && Q_MovimentoExtrato.State() != db::Query::State::Insert)
            Q_MovimentoExtrato.Edit();
        Q_MovimentoExtrato.Post();
        Q_MovimentoExtrato.ApplyUpdates();
        if (session.InTransaction())
            session.Commit();
        Q_MovimentoExtrato.CommitUpdates();
        Q_MovimentoExtratoAfterPost();
    } catch (const finance::RoadStopped&) {
        // The validation found a conciliated day: it rolled back and said so.
        fw::Abort();
    } catch (...) {
        // Any other failure undoes the transaction and returns the line to edit so the correction
        // can be tried again. A failure during that recovery is swallowed, and the original
        // exception is rethrown.
        if (session.InTransaction())
            session.Rollback();
        try {
            if (Q_MovimentoExtrato.Active() && Q_MovimentoExtrato.State() == db::Query::State::Browse
                && !Q_MovimentoExtrato.IsEmpty())
                Q_MovimentoExtrato.Edit();
        } catch (...) {
            // The failure being reported matters more.
        }
        throw;
    }
}

void TF_ExtratoBancarioImportacaoExtrato::Q_MovimentoExtratoAfterPost()
{
    // Revalidation uses the bank code the importer put in Lbl_Banco; HabilitaBotao then reloads
    // the inconsistencies, the tabs and the first day.
    importar_.Importacao().revalidate(Lbl_Banco->text());
    HabilitaBotao();
}

void TF_ExtratoBancarioImportacaoExtrato::B_InconsistenciaClick()
{
    // Stores and re-checks any pending history edit first, so the report shows the inconsistencies
    // as they stand now; if storing throws, no report appears.
    if (Q_MovimentoExtrato.State() != db::Query::State::Edit && Q_MovimentoExtrato.State() != db::Query::State::Insert)
        Q_MovimentoExtrato.Edit();
    btnAlterarClick();
    if (!importar_.Q_Inconsistencias.IsEmpty())
        showInconsistencies();
    else
        fw::showInformation(QStringLiteral("Não existe Inconsistências"));
}

void TF_ExtratoBancarioImportacaoExtrato::showInconsistencies()
{
    // Runs over the importer's query, which btnAlterarClick has just had HabilitaBotao reopen.
    VisualizaRelatorioInconsistencias(importar_.Q_Inconsistencias);
}

void TF_ExtratoBancarioImportacaoExtrato::refreshMapping()
{
    bool offered = false;
    // Offered only while saving is off, that is while inconsistencies remain, and there is a
    // current line; otherwise the button is turned off.
    if (!B_Grava->isEnabled() && Q_MovimentoExtrato.Active() && !Q_MovimentoExtrato.IsEmpty()) {
        try {
            // Looks the line up by its document number and the date part of its booking date.
            offered = finance::lineLacksMapping(
                Q_MovimentoExtrato.FieldByName(QStringLiteral("numero_documento"))->AsString(),
                Q_MovimentoExtrato.FieldByName(QStringLiteral("data_lancamento"))->AsDateTime().date());
        } catch (...) {
            offered = false; // a button state is no reason to fail the window
        }
    }
    B_MapearHistorico->setEnabled(offered);
}

bool TF_ExtratoBancarioImportacaoExtrato::MapeiaHistorico()
{
    db::Query& line = Q_MovimentoExtrato;
    // The dialog gets the line's bank as a number, its history in upper case, and its type.
    TF_MapeamentoHistorico dialog(line.FieldByName(QStringLiteral("banco"))->AsFloat(),
                                  line.FieldByName(QStringLiteral("historico"))->AsString().toUpper(),
                                  line.FieldByName(QStringLiteral("tipo"))->AsString(), this);
    // Only an OK result counts as a stored mapping.
    return fw::Interaction::current().showModal(dialog) == TFilter5::mrOk;
}

void TF_ExtratoBancarioImportacaoExtrato::B_MapearHistoricoClick()
{
    // Returns without re-checking when there is no line or the dialog was not confirmed.
    if (!Q_MovimentoExtrato.Active() || Q_MovimentoExtrato.IsEmpty() || !MapeiaHistorico())
        return;
    // The new mapping is in the register: re-validate exactly as "Alterar" does.
    btnAlterarClick();
}

void TF_ExtratoBancarioImportacaoExtrato::B_GravaClick()
{
    // Any outcome other than Committed keeps the form open with the import still staged; leaving_
    // lets the close pass reject without asking.
    if (importar_.Importacao().commit() == finance::CommitOutcome::Committed) {
        leaving_ = true;
        done(QDialog::Accepted);
    }
}

void TF_ExtratoBancarioImportacaoExtrato::DesfazTransacao()
{
    importar_.Importacao().DesfazTransacao();
}

void TF_ExtratoBancarioImportacaoExtrato::B_SairClick()
{
    // Asks only when the import is ready to save; with inconsistencies still present it rolls back
    // without asking.
    if (B_Grava->isEnabled() && !fw::askYesNo(QStringLiteral("Deseja realmente sair sem gravar o extrato importado?")))
        return;
    DesfazTransacao();
    leaving_ = true;
    // Hidden directly: this may run from inside the close box's own close, which a second
    // close() would not finish.
    done(QDialog::Rejected);
}

void TF_ExtratoBancarioImportacaoExtrato::reject()
{
    // Every way out (Esc, the title bar's close box) asks and rolls back as "&Sair" does.
    if (!leaving_) {
        // The guarded call keeps a failure in the question or the rollback from escaping the key
        // or close event; once leaving_ is set, the base close goes ahead.
        fw::guarded([this] { B_SairClick(); });
        return;
    }
    TF_Single_Form5::reject();
}
