/*
 * Builds the base of list windows: a toolbar of buttons mirrored by context-menu actions with
 * shortcuts, the list query with its read-only model, and an in-memory query holding filter
 * criteria. A show that is not spontaneous reopens the criteria, reads the user's rights, opens
 * MainTable and sets the buttons; the query's after-open, after-post and after-delete hooks set
 * them again. Closing strips the filter from MainTable's SQL, and destruction closes MainTable
 * once before the queries are freed. Button and event handlers run through guarded(), and a key
 * filter makes Enter walk the controls or the grid columns.
 */
#include "framework/entry_grid5.h"

#include "framework/grid_sql.h"

#include "db/field.h"
#include "framework/active_control.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/enter_rule.h"
#include "framework/failure.h"
#include "framework/filter_statement.h"
#include "framework/filtro_global2.h"
#include "framework/key_preview.h"
#include "framework/user_rights.h"
#include "framework/listagem5.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The fixed width of every button added through addToolButton.
constexpr int kButtonWidth = 65;
// Constructed on first use: the library's load-time block sets it before this file's
// namespace-scope objects would have been initialised.
TF_EntryGrid5::DefaultListing& defaultListing()
{
    static TF_EntryGrid5::DefaultListing listing;
    return listing;
}

// The wait cursor while sorting, restored also on failure.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Not copyable, so each override cursor that is set is restored exactly once.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// Static: it replaces the listing for every list window. An empty function sends B_PrintClick back
// to the framework listing.
void TF_EntryGrid5::setDefaultListing(DefaultListing listing) { defaultListing() = std::move(listing); }

TF_EntryGrid5::TF_EntryGrid5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_EntryGrid5"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // Created before the buttons and menu items, which register their captions and hints in it.
    siLang_F_EntryGrid5 = new fw::TranslationTable(this);
    siLang_F_EntryGrid5->setObjectName(QStringLiteral("siLang_F_EntryGrid5"));

    bar_ = fw::buildToolBar(this);
    Panel_ToolBar = bar_.Panel_ToolBar;
    ToolBar1 = bar_.ToolBar1;
    ClientArea = fw::stackUnderToolBar(this, bar_);

    B_Novo = addToolButton(QStringLiteral("B_Novo"), {"&Novo", "&Nuevo", "&New"}, {"Cria um novo registro", "", ""},
                           QStyle::SP_FileIcon);
    B_Altera = addToolButton(QStringLiteral("B_Altera"), {"&Altera", "&Edita", "&Edit"},
                             {"Altera o registro corrente", "", ""}, QStyle::SP_FileDialogDetailedView);
    B_Exclui = addToolButton(QStringLiteral("B_Exclui"), {"&Exclui", "&Borra", "&Delete"},
                             {"Exclui o registro corrente", "", ""}, QStyle::SP_TrashIcon);
    addToolSeparator(QStringLiteral("Template_Separator1"));
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), {"&Localiza", "En&contra", "&Find"},
                               {"Localiza um registro", "", ""}, QStyle::SP_FileDialogContentsView);
    B_Pesquisa_Principal = addToolButton(QStringLiteral("B_Pesquisa_Principal"), {"&Pesquisa", "", ""},
                                         {"Localiza um registro", "", ""}, QStyle::SP_FileDialogContentsView);
    // Created but hidden; Ativa_Desativa_Botoes never enables or disables it.
    B_Pesquisa_Principal->hide();
    // English "&Find" and "&Filter" would share Alt+F.
    B_Filtro = addToolButton(QStringLiteral("B_Filtro"), {"&Filtro", "&Filtro", "Fi&lter"}, {"Filtra os dados", "", ""},
                             QStyle::SP_FileDialogListView);
    addToolSeparator(QStringLiteral("Template_Separator2"));
    B_Print = addToolButton(QStringLiteral("B_Print"), {"&Imprime", "&Imprime", "&Print"},
                            {"Imprime relatório de conferência", "", ""}, QStyle::SP_DialogSaveButton);
    addToolSeparator(QStringLiteral("Template_Separator3"));
    B_Sair = addToolButton(QStringLiteral("B_Sair"), {"&Sair", "&Salir", "E&xit"}, {"Fechar a janela", "", ""},
                           QStyle::SP_DialogCloseButton);

    // onClicked calls through the virtual handler, so a derived window's override runs, and any
    // failure ends in guarded().
    fw::onClicked(B_Novo, this, &TF_EntryGrid5::B_NovoClick);
    fw::onClicked(B_Altera, this, &TF_EntryGrid5::B_AlteraClick);
    fw::onClicked(B_Exclui, this, &TF_EntryGrid5::B_ExcluiClick);
    fw::onClicked(B_Localiza, this, &TF_EntryGrid5::B_LocalizaClick);
    fw::onClicked(B_Filtro, this, &TF_EntryGrid5::B_FiltroClick);
    fw::onClicked(B_Print, this, &TF_EntryGrid5::B_PrintClick);
    fw::onClicked(B_Sair, this, &TF_EntryGrid5::B_SairClick);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each item clicks its button only while that button is enabled, so the shortcut follows the
    // enabling done in Ativa_Desativa_Botoes.
    Novo1 = addMenuItem(QStringLiteral("Novo1"), {"&Novo", "&Nuevo", "&New"}, QKeySequence(Qt::Key_Insert), B_Novo);
    Altera1 = addMenuItem(QStringLiteral("Altera1"), {"&Altera", "&Edita", "&Edit"},
                          QKeySequence(Qt::ALT | Qt::Key_Return), B_Altera);
    Exclui1 = addMenuItem(QStringLiteral("Exclui1"), {"&Exclui", "&Borra", "&Delete"},
                          QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Filtro1 = addMenuItem(QStringLiteral("Filtro1"), {"&Filtro", "&Filtro", "Fi&lter"},
                          QKeySequence(Qt::CTRL | Qt::Key_F), B_Filtro);
    Imprime1 = addMenuItem(QStringLiteral("Imprime1"), {"&Imprime", "&Imprime", "&Print"},
                           QKeySequence(Qt::CTRL | Qt::Key_P), B_Print);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    Sair1 = addMenuItem(QStringLiteral("Sair1"), {"&Sair", "&Salir", "E&xit"}, QKeySequence(Qt::ALT | Qt::Key_F4),
                        B_Sair);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    // The prefix that ListingTitle puts before the window caption.
    siLang_F_EntryGrid5->string(QStringLiteral("IDS_0"), {"Listagem ", "Listado", "Report"});

    // The queries are not Qt children of the window; the destructor deletes them and their update
    // objects by hand.
    MainTable = new db::Query(QStringLiteral("Data_Base"));
    UPD_MainTable = new db::UpdateSql;
    MainTable->setCachedUpdates(true);
    MainTable->setUpdateObject(UPD_MainTable);
    // These hooks capture this. The destructor clears them before deleting the query.
    MainTable->AfterOpen = [this](db::Query&) { MainTableAfterOpen(); };
    MainTable->AfterPost = [this](db::Query&) { MainTableAfterPost(); };
    MainTable->AfterDelete = [this](db::Query&) { MainTableAfterDelete(); };
    DS_MainTable = new fw::DatasetModel(MainTable, this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    DS_MainTable->setReadOnly(true);

    Q_Criterio_Filtro2 = new db::Query(QStringLiteral("Data_Base"));
    Q_Criterio_Filtro2->SQL() = fw::filterCriteriaSql();
    Upd_Criterio = new db::UpdateSql;
    // Each of the three statements is filled in, so the cached criteria rows can be modified,
    // inserted and deleted.
    Upd_Criterio->ModifySQL() << "/* inserido para permitir alterar */";
    Upd_Criterio->InsertSQL() << "/* inserido para permitir inserir */";
    Upd_Criterio->DeleteSQL() << "/* inserido para permitir excluir */";
    Q_Criterio_Filtro2->setCachedUpdates(true);
    Q_Criterio_Filtro2->setUpdateObject(Upd_Criterio);

    // KeyPreview is read on every key press, so switching it off later takes effect at once.
    new fw::KeyPreview(this, [this](QKeyEvent& key) { return KeyPreview && FormKeyPress(key); });
    resize(780, 460);
}

TF_EntryGrid5::~TF_EntryGrid5() {
    // The qualified call runs the base FormDestroy. destroyed_ keeps MainTable from being closed
    // twice if that FormDestroy has already run.
    fw::guarded([this] { TF_EntryGrid5::FormDestroy(); });
    // Clears the hooks so that nothing calls back into the window while MainTable is deleted.
    MainTable->AfterOpen = MainTable->AfterPost = MainTable->AfterDelete = nullptr;
    delete MainTable;
    delete Q_Criterio_Filtro2;
    delete UPD_MainTable;
    delete Upd_Criterio;
}

QToolButton* TF_EntryGrid5::addToolButton(const QString& name, const fw::Texts& captions, const fw::Texts& hints,
                                          QStyle::StandardPixmap glyph) {
    return bar_.addButton(name, style()->standardIcon(glyph), kButtonWidth, *siLang_F_EntryGrid5, captions, hints);
}

void TF_EntryGrid5::addToolSeparator(const QString& name) {
    auto* line = new QFrame(ToolBar1);
    line->setObjectName(name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, QColor(200, 200, 200));
    line->setPalette(palette);
    line->setFixedSize(9, fw::toolButtonHeight() - 10);
    auto* row = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // Inserted just before the last item of the toolbar row. The static_cast assumes that the row
    // is a QHBoxLayout.
    row->insertWidget(row->count() - 1, line);
}

QAction* TF_EntryGrid5::addMenuItem(const QString& name, const fw::Texts& captions, const QKeySequence& shortcut,
                                    QToolButton* button) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->addAction(action);
    addAction(action); // the shortcut works without the menu being open
    siLang_F_EntryGrid5->caption(name, captions);
    // The connection's context is the button, so it ends when the button is destroyed.
    connect(action, &QAction::triggered, button, [button] {
        if (button->isEnabled()) button->click();
    });
    return action;
}

void TF_EntryGrid5::FormCreate() {}

void TF_EntryGrid5::FormShow() {
    Q_Criterio_Filtro2->Close();
    Q_Criterio_Filtro2->Open();
    // Lets pending non-input events run before the rights are read and the list opens; typing and
    // clicks wait in the queue.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const fw::UserRights rights = fw::readUserRights();
    NO_Insert = rights.noInsert;
    NO_Update = rights.noUpdate;
    NO_Delete = rights.noDelete;
    MainTable->Open();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose() {
    Q_Criterio_Filtro2->Close();
    // The filter goes with its conditions: a window shown again must not list fewer rows
    // under conditions that its filter dialog no longer shows.
    const QStringList unfiltered = fw::filterStatement(MainTable->SQL(), {}, {}).statement;
    if (unfiltered != MainTable->SQL())
        MainTable->SQL() = unfiltered;
}

void TF_EntryGrid5::FormDestroy() {
    // Makes repeated calls harmless, whether from the destructor or from a derived window.
    if (destroyed_) return;
    destroyed_ = true;
    MainTable->Close();
}

// Empty hooks; derived windows override them to insert, edit or delete.
void TF_EntryGrid5::B_NovoClick() {}
void TF_EntryGrid5::B_AlteraClick() {}
void TF_EntryGrid5::B_ExcluiClick() {}

void TF_EntryGrid5::B_LocalizaClick() { fw::ClearActiveControl(*this); }

// A fresh dialog for each use; the conditions live here between uses and come back only
// when the dialog filtered the list.
void TF_EntryGrid5::B_FiltroClick() {
    // The dialog lives on the stack. F_FiltroGlobal2 points at it only while it is open, and
    // Forget resets the pointer on every exit, a throw included.
    TF_FiltroGlobal2 dialog(this);
    F_FiltroGlobal2 = &dialog;
    struct Forget {
        TF_FiltroGlobal2*& dialog;
        ~Forget() { dialog = nullptr; }
    } forget{F_FiltroGlobal2};
    // The kept criteria go into the dialog. Filtro runs it against MainTable, and the edited
    // criteria are copied back only when dialog.OK is set.
    fw::copyCriteria(*Q_Criterio_Filtro2, dialog.Q_Criterio);
    dialog.Filtro(*MainTable);
    if (dialog.OK)
        fw::copyCriteria(dialog.Q_Criterio, *Q_Criterio_Filtro2);
}

QString TF_EntryGrid5::ListingTitle() const {
    // For example, the default "Listagem " and the caption "Clientes" give "Listagem Clientes".
    return siLang_F_EntryGrid5->GetTextOrDefault(QStringLiteral("IDS_0")) + windowTitle();
}

void TF_EntryGrid5::B_PrintClick() {
    // Takes the first of Grid, cxGridTV and cxGridBandTV that is set; with none set, nothing is
    // printed.
    QTableView* source = Grid ? Grid : cxGridTV ? cxGridTV : cxGridBandTV;
    if (!source) return;
    // An installed listing replaces the framework's; the framework listing gets an empty third
    // argument.
    if (defaultListing())
        defaultListing()(*source, ListingTitle());
    else
        fw::showDefaultListing(*source, ListingTitle(), {});
}

// On a visible dialog, close() goes through reject() to done(), so FormClose runs.
void TF_EntryGrid5::B_SairClick() { close(); }

void TF_EntryGrid5::MainTableAfterOpen() { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterPost() { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterDelete() { Ativa_Desativa_Botoes(); }

// Novo follows only the insert right. Altera, Print and Exclui need an open, non-empty query, and
// Exclui also needs the delete right; hidden buttons are left as they are. For example, an open
// empty list disables all three. The menu items then copy the states of their buttons.
void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    B_Novo->setEnabled(!NO_Insert);
    const bool hasRow = MainTable->State() != db::Query::State::Inactive && !MainTable->IsEmpty();
    if (!B_Altera->isHidden()) B_Altera->setEnabled(hasRow);
    if (!B_Print->isHidden()) B_Print->setEnabled(hasRow);
    if (!B_Exclui->isHidden()) B_Exclui->setEnabled(hasRow && !NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

// Writes the ORDER BY marker into the SQL; reopening the query is what applies it.
void TF_EntryGrid5::reopenSorted(db::Query& dataset, const QString& field, const QString& direction) {
    fw::setOrderByMarker(dataset.SQL(), field, direction);
    dataset.Close();
    dataset.Open();
}

void TF_EntryGrid5::CliqueTitulo(fw::DatasetModel& grid, int column) {
    // The cursor is set before the checks, so the early return restores it too.
    WaitCursor wait;
    // No dataset or an out-of-range column sorts nothing. An empty direction is passed on to
    // setOrderByMarker.
    if (!grid.dataset() || column < 0 || column >= grid.columnCount()) return;
    reopenSorted(*grid.dataset(), grid.columns()[size_t(column)].fieldName, QString());
}

void TF_EntryGrid5::CliqueTituloCxGrid(QTableView& view) {
    WaitCursor wait;
    auto* model = qobject_cast<fw::DatasetModel*>(view.model());
    // The column comes from the view's current index, not from the clicked header section.
    const int column = view.currentIndex().isValid() ? view.currentIndex().column() : -1;
    if (!model || !model->dataset() || column < 0) return;
    QHeaderView* header = view.horizontalHeader();
    // Ascending only when the indicator already shows this column ascending. Clicking column 2 on
    // a fresh view sorts ASC, then DESC, then ASC again.
    const bool ascending = header->isSortIndicatorShown() && header->sortIndicatorSection() == column &&
                           header->sortIndicatorOrder() == Qt::AscendingOrder;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
    reopenSorted(*model->dataset(), model->columns()[size_t(column)].fieldName,
                 ascending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
}

bool TF_EntryGrid5::FormKeyPress(QKeyEvent& key) {
    // Only Enter with no modifier other than keypad is handled, so Alt+Return still reaches the
    // Altera1 shortcut.
    if (!fw::isEnterKey(key) || key.modifiers() & ~Qt::KeypadModifier) return false;
    // Here the grid's column step swallows the key, unlike in applyEnterRule.
    if (fw::DataGrid* grid = fw::dataGridOf(focusWidget())) {
        grid->selectNextColumn();
        return true;
    }
    fw::runExitCheck(*this); // as Tab leaves the control
    focusNextChild();
    return true;
}

void TF_EntryGrid5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows, such as the system restoring a minimized window, skip FormShow, so the
    // list is reloaded only for a show() from code.
    if (!event->spontaneous()) fw::guarded([this] { FormShow(); });
}

void TF_EntryGrid5::done(int result) {
    // Runs for accept and reject alike; a failure in FormClose is reported and the dialog still
    // closes.
    fw::guarded([this] { FormClose(); });
    QDialog::done(result);
}

void TF_EntryGrid5::keyPressEvent(QKeyEvent* event) {
    // Esc is no way out of a list window (only "Sair" and Alt+F4); Enter must not press a
    // default button.
    if (event->key() == Qt::Key_Escape || fw::isEnterKey(*event)) return;
    QDialog::keyPressEvent(event);
}
