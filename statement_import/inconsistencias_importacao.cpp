/*
 * Builds the read-only inconsistency report. A dataset model over the caller's inconsistency query
 * feeds a grid with four columns: type, error, solution and lines. The grid fills the form's
 * client area.
 */
#include "statement_import/inconsistencias_importacao.h"

#include "db/query.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"

#include <QHeaderView>
#include <QVBoxLayout>

TF_InconsistenciasImportacao::TF_InconsistenciasImportacao(db::Query& inconsistencias, QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_InconsistenciasImportacao"));
    siLang->caption(QString(), {QStringLiteral("Relatório de Inconsistências"), QStringLiteral("Informe de Inconsistencias"),
                                QStringLiteral("Inconsistency Report")});
    resize(820, 420);

    // The model gets the query's address rather than a copy, and edits through it are switched
    // off.
    auto* model = new fw::DatasetModel(&inconsistencias, this);
    model->setReadOnly(true);
    std::vector<fw::GridColumn> columns(4);
    columns[0].fieldName = QStringLiteral("TIPO");
    columns[0].caption = QStringLiteral("Tipo");
    columns[0].width = 150;
    columns[1].fieldName = QStringLiteral("ERRO");
    columns[1].caption = QStringLiteral("Erro");
    columns[1].width = 280;
    columns[2].fieldName = QStringLiteral("SOLUCAO");
    columns[2].caption = QStringLiteral("Solução");
    columns[2].width = 330;
    // This column has no width of its own; the stretched last header section gives it the space
    // the other three leave.
    columns[3].fieldName = QStringLiteral("LINHA");
    columns[3].caption = QStringLiteral("Linhas");
    model->setColumns(std::move(columns));

    auto* grid = new fw::DataGrid(ClientArea);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    model->attach(grid);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Word wrap combined with the row resize lets a long error or solution take several lines
    // instead of being cut off.
    grid->setWordWrap(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->resizeRowsToContents();

    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid);
    // Called only after the grid and layout exist.
    FormCreate();
}
