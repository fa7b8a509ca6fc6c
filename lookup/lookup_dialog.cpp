/*
 * The shared base of the lookup dialogs: a modal window with OK and Cancel buttons, a read-only
 * single-row grid bound through a dataset model to a query on "Data_Base", and a popup with find,
 * OK and cancel keys. Callers put the SQL into Query. search() and a click on a column title
 * rewrite the query's filter or sort line, then call reopen(). reopen() closes the query, resets
 * the model, opens the query again and rebuilds the grid columns in showRows(). valueOfColumn()
 * reads the current row's field by its 1-based position.
 */
#include "lookup/lookup_dialog.h"

#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/failure.h"
#include "framework/key_preview.h"
#include "lookup/statement_wrapper.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace lookup {

namespace {
constexpr int kButtonWidth = 65;
}

// QApplication keeps override cursors on a stack, so nested WaitCursors (DBGrid1TitleClick calling
// reopen) each restore only their own push.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

// The comparison ignores case, so "rowid" and "RowId" match as well.
bool isRowid(const QString& fieldName) {
    return fieldName.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

LookupDialog::LookupDialog(QWidget* parent) : TF_Global_Form5(parent), Query(QStringLiteral("Data_Base")) {
    siLang->caption(QString(), lookup::pt(QStringLiteral("Pesquisa ")));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(560, 400);
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::black);
    setPalette(text);

    B_OK = addToolButton(QStringLiteral("B_OK"), lookup::pt(QStringLiteral("&OK")), {QString(), QString(), QString()},
                         QStyle::SP_DialogOkButton, kButtonWidth);
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), lookup::pt(QStringLiteral("&Cancela")), {QString(), QString(), QString()},
                              QStyle::SP_DialogCancelButton, kButtonWidth);
    fw::onClicked(B_OK, this, &LookupDialog::B_OKClick);
    fw::onClicked(B_Cancela, this, &LookupDialog::B_CancelaClick);

    DBGrid1 = new fw::DataGrid(ClientArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    model_ = new fw::DatasetModel(&Query, this);
    model_->attach(DBGrid1);
    model_->onTitleClick = [this](int column) { fw::guarded([&] { DBGrid1TitleClick(column); }); };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { fw::guarded([this] { DBGrid1DblClick(); }); });

    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    // The popup's keys: F3 and Esc anywhere in the window, Enter only in the grid.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = new QAction(QStringLiteral("&Localizar"), this);
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    Pesquisar1->setShortcutContext(Qt::WindowShortcut);
    OK1 = new QAction(QStringLiteral("OK"), this);
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // The shortcut is limited to the grid, so Enter in other child widgets is not taken as OK.
    OK1->setShortcutContext(Qt::WidgetShortcut);
    Cancela1 = new QAction(QStringLiteral("Cancela"), this);
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    Cancela1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->addAction(Pesquisar1);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(OK1);
    PopupMenu1->addAction(Cancela1);
    addAction(Pesquisar1);
    addAction(Cancela1);
    DBGrid1->addAction(OK1);
    fw::onTriggered(Pesquisar1, this, &LookupDialog::Pesquisar1Click);
    fw::onTriggered(OK1, this, &LookupDialog::B_OKClick);
    connect(Cancela1, &QAction::triggered, this, [this] {
        // Esc over an open drop-down list closes the list, not the lookup.
        for (QComboBox* box : findChildren<QComboBox*>())
            if (box->view() && box->view()->isVisible()) {
                box->hidePopup();
                return;
            }
        fw::guarded([this] { B_CancelaClick(); });
    });
    // No window key handling of its own; the preview swallows stray Alt+letters.
    new fw::KeyPreview(this, [](QKeyEvent&) { return false; });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
}

// The title-click callback captures this. It is cleared before the model, a child of the dialog,
// is destroyed with the dialog's children.
LookupDialog::~LookupDialog() {
    model_->onTitleClick = nullptr;
    Query.Close();
}

void LookupDialog::B_OKClick() {
    done(kModalOk);
}

void LookupDialog::B_CancelaClick() {
    done(kModalCancel);
}

void LookupDialog::DBGrid1DblClick() {
    B_OKClick();
}

// Returns an empty QVariant when the query is closed or has no rows. The column is 1-based, so 1
// reads Fields(0), and 0 or a number past FieldCount throws out_of_range. Hidden ROWID fields
// still count as columns.
QVariant LookupDialog::valueOfColumn(int column) {
    if (!Query.Active() || Query.IsEmpty())
        return {};
    if (column < 1 || column > Query.FieldCount())
        throw std::out_of_range("Coluna de retorno " + std::to_string(column) + " inexistente na pesquisa.");
    return Query.Fields(column - 1)->AsVariant();
}

// Grid columns are 0-based and map one-to-one to query fields. A column out of range gives an
// empty name, which DBGrid1TitleClick ignores.
QString LookupDialog::fieldOfGridColumn(int column) const {
    if (column < 0 || column >= int(model_->columns().size()))
        return {};
    return model_->columns()[size_t(column)].fieldName;
}

void LookupDialog::reopen() {
    WaitCursor wait;
    Query.Close();
    // The model drops its rows while the query is closed, before the query reopens, so the grid
    // never reads a closed dataset.
    model_->reset();
    Query.Open();
    showRows();
}

// The query is closed before its SQL is edited. The filter line is swapped in, and the search
// value is bound to kSearchParam rather than pasted into the text.
void LookupDialog::search(const Filter& filter) {
    Query.Close();
    replaceFilter(Query.SQL(), filter.line);
    Query.ParamByName(kSearchParam).AsString(filter.value);
    reopen();
}

void LookupDialog::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    // Only shows requested by the program, such as exec(), run FormShow. Shows from the window
    // system, such as restoring a minimised window, do not.
    if (!event->spontaneous())
        fw::guarded([this] { FormShow(); });
}

void LookupDialog::showRows() {
    // Every field is a column, so a ROWID still counts for the result column.
    std::vector<fw::GridColumn> columns;
    // The columns are rebuilt on every reopen because a changed SQL can change the set of fields.
    for (int i = 0; i < Query.FieldCount(); ++i) {
        fw::GridColumn c;
        c.fieldName = Query.Fields(i)->FieldName();
        c.readOnly = true;
        // ROWID is hidden only while hideRowid_ is set; it stays a column either way.
        c.visible = !(hideRowid_ && isRowid(c.fieldName));
        columns.push_back(c);
    }
    model_->setColumns(std::move(columns));
    // A second reset makes the model publish the new column set to the grid.
    model_->reset();
    for (int i = 0; i < int(model_->columns().size()); ++i)
        DBGrid1->setColumnHidden(i, !model_->columns()[size_t(i)].visible);
    DBGrid1->resizeColumnsToContents();
}

void LookupDialog::DBGrid1TitleClick(int column) {
    const QString field = fieldOfGridColumn(column);
    if (field.isEmpty())
        return;
    WaitCursor wait;
    Query.Close();
    // Clicking a title replaces the sort line with one for that field and reopens, so the new
    // order comes from the database.
    replaceSort(Query.SQL(), sortLine(field));
    reopen();
}

} // namespace lookup
