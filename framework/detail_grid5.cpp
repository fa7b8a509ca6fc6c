/*
 * Implements the modal record editor base. The constructor builds the tool bar and two popup menus
 * with shortcuts and translated texts. List windows then call NovoRegistro, AlteraRegistro or
 * ConsultaRegistro to put MainTable into insert or edit (or neither, for viewing) and show the
 * window modally, or call ExcluiRegistro to delete without showing it. Saving and deleting each
 * run in a database transaction that calls OnCommit before the commit and rolls back on any
 * exception. With NO_Update set, activation takes a read-only snapshot in SavedObjects that
 * disables buttons, menu entries and grid editing, and the next NovoRegistro restores it.
 */
#include "framework/detail_grid5.h"

#include "db/database.h"
#include "db/field.h"
#include "db/query.h"
#include "framework/active_control.h"
#include "framework/data_grid.h"
#include "framework/enter_rule.h"
#include "framework/failure.h"
#include "framework/interaction.h"
#include "framework/key_preview.h"
#include "framework/record_changed.h"
#include "framework/user_rights.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>
#include <typeinfo>

namespace {

constexpr int kButtonWidth = 70;

// Each separator is inserted at count() - 1, so it follows whatever the row held before the call;
// the static_cast assumes the tool bar's layout is a QHBoxLayout.
QFrame* toolBarSeparator(QWidget* toolBar, const char* name) {
    auto* separator = new QFrame(toolBar);
    separator->setObjectName(QLatin1String(name));
    separator->setFixedWidth(8);
    auto* row = static_cast<QHBoxLayout*>(toolBar->layout());
    row->insertWidget(row->count() - 1, separator);  // before the closing stretch
    return separator;
}

// The action is parented to the menu's parent (the dialog here), not to the menu, so findChildren
// in FormActivate finds it and the dialog can carry its shortcut.
QAction* menuEntry(QMenu* menu, const char* name, const QKeySequence& shortcut) {
    auto* entry = new QAction(menu->parent());
    entry->setObjectName(QLatin1String(name));
    entry->setShortcut(shortcut);
    menu->addAction(entry);
    return entry;
}

// Qt's own helper objects (line-edit buttons, tab scrollers) carry no name of ours.
bool isNamedControl(const QObject* object) {
    // Only objects with a name set by this code take part in the read-only snapshot.
    const QString name = object->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
           !name.startsWith(QLatin1String("_q_"));
}

// A null query counts as not editing, so callers may pass MainTable before it is set.
bool editing(const db::Query* table) {
    return table && (table->State() == db::Query::State::Edit ||
                     table->State() == db::Query::State::Insert);
}

// Turns a missing MainTable into a logic_error instead of a null dereference; Novo, Altera, Grava,
// Cancela and ExcluiRegistro all reach the table through it.
db::Query& required(db::Query* table) {
    if (!table)
        throw std::logic_error("Janela de detalhe aberta sem o registro principal.");
    return *table;
}

} // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_DetailGrid5"));
    // The fixed-size hint, together with the SetFixedSize constraint below, keeps the dialog at
    // its layout's size with no resize grip.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);

    // The tool bar pieces are copied into public members so derived editors reach them by name.
    bar_ = fw::buildToolBar(this);
    Panel_ToolBar = bar_.Panel_ToolBar;
    Panel_TopToolBar = bar_.Panel_TopToolBar;
    ToolBar1 = bar_.ToolBar1;
    Bevel_Panel = bar_.Bevel_Panel;
    ClientArea = fw::stackUnderToolBar(this, bar_);
    this->layout()->setSizeConstraint(QLayout::SetFixedSize);  // single fixed border

    // The table must exist before any button is added, because addToolButton registers each
    // button's captions and hints in it.
    siLang_F_DetailGrid5 = new fw::TranslationTable(this);
    fw::TranslationTable& t = *siLang_F_DetailGrid5;

    Template_Separator1 = toolBarSeparator(ToolBar1, "Template_Separator1");
    // Each caption and hint list holds three texts, one per language, in the same order in every
    // call.
    B_Novo = addToolButton("B_Novo", {"&Novo", "&Nuevo", "&New"},
                           {"Gravar e inserir um registro", "Grabar e insertar un registro",
                            "Save and insert a record"},
                           style()->standardIcon(QStyle::SP_FileIcon));
    B_Grava = addToolButton("B_Grava", {"&Grava", "&Graba", "&Save"},
                            {"Gravar e fechar a tela", "Grabar y cerrar la ventana",
                             "Save and close the window"},
                            style()->standardIcon(QStyle::SP_DialogSaveButton));
    Template_Separator2 = toolBarSeparator(ToolBar1, "Template_Separator2");
    B_Sair = addToolButton("B_Sair", {"&Sair", "&Salir", "E&xit"},
                           {"Fechar a janela", "Cerrar la ventana", "Close the window"},
                           style()->standardIcon(QStyle::SP_DialogCloseButton));
    fw::onClicked(B_Novo, this, &TF_DetailGrid5::B_NovoClick);
    fw::onClicked(B_Grava, this, &TF_DetailGrid5::B_GravaClick);
    fw::onClicked(B_Sair, this, &TF_DetailGrid5::B_SairClick);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The menu entries only click the matching tool buttons (Novo1Click and the others), so the
    // menu and the tool bar share one code path.
    Novo1 = menuEntry(PopupMenu1, "Novo1", QKeySequence(Qt::Key_Insert));
    Grava1 = menuEntry(PopupMenu1, "Grava1", QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = menuEntry(PopupMenu1, "N1", QKeySequence());
    N1->setSeparator(true);
    Sair1 = menuEntry(PopupMenu1, "Sair1", QKeySequence(Qt::Key_Escape));
    addActions(PopupMenu1->actions());  // shortcuts work without the menu being open
    fw::onTriggered(Novo1, this, &TF_DetailGrid5::Novo1Click);
    fw::onTriggered(Grava1, this, &TF_DetailGrid5::Grava1Click);
    fw::onTriggered(Sair1, this, &TF_DetailGrid5::Sair1Click);
    t.caption("Novo1", {"&Novo", "&Nuevo", "&New"});
    t.caption("Grava1", {"&Grava", "&Graba", "&Save"});
    t.caption("Sair1", {"&Sair", "&Salir", "E&xit"});

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = menuEntry(PopupMenu2, "Adiciona1", QKeySequence(Qt::Key_Insert));
    Modifica1 = menuEntry(PopupMenu2, "Modifica1", QKeySequence(Qt::Key_Return));
    Exclui1 = menuEntry(PopupMenu2, "Exclui1", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // PopupMenu2's keys act only in the widget that holds the entries and in its children, never
    // window-wide.
    for (QAction* entry : PopupMenu2->actions())
        entry->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    t.caption("Adiciona1", {"&Adiciona", "&Añade", "&Add"});
    t.caption("Modifica1", {"&Modifica", "&Modifica", "&Modify"});
    t.caption("Exclui1", {"&Exclui", "&Borra", "&Delete"});

    // Insert belongs to both menus: while the focus is in a control holding a PopupMenu2
    // entry, that entry's key is left to it.
    connect(qApp, &QApplication::focusChanged, this, [this] { preferInnerShortcuts(); });

    // A right click that no child handles itself opens PopupMenu1 at the cursor.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });

    // IDS_0 is the deletion question and IDS_1 the close-with-changes question; ExcluiRegistro and
    // FormClose look them up by key.
    t.string("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?",
                       "Do you delete record?"});
    t.string("IDS_1", {"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?",
                       "Do you save record?"});

    // Keys pass through FormKeyPress via the preview object; OnShow starts as FormShow, and a
    // snapshot may park it in SavedObjects[0].
    new fw::KeyPreview(this, [this](QKeyEvent& key) { return FormKeyPress(key); });
    OnShow = [this] { FormShow(); };
    FormCreate();
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

QToolButton* TF_DetailGrid5::addToolButton(const QString& name, const fw::Texts& captions,
                                           const fw::Texts& hints, const QIcon& glyph) {
    return bar_.addButton(name, glyph, kButtonWidth, *siLang_F_DetailGrid5, captions, hints);
}

void TF_DetailGrid5::FormCreate() {
    // OnCommit starts as a no-op so Grava and ExcluiRegistro can call it unchecked; FirstTabField
    // takes whatever holds the focus at construction until a derived editor sets it.
    OnCommit = [](bool) {};
    FirstTabField = focusWidget();
}

// ---- opening -------------------------------------------------------------------------

void TF_DetailGrid5::readPermissions() {
    // Rights are read again on every opening, so a change applies the next time the window opens.
    const fw::UserRights rights = fw::readUserRights();
    NO_Insert = rights.noInsert;
    NO_Update = rights.noUpdate;
    NO_Delete = rights.noDelete;
}

// Entry 0 gives back the parked show handler; every other entry puts back its control's saved
// enabled state, or a grid's edit triggers, chosen by the class tag FormActivate wrote.
void TF_DetailGrid5::restoreSnapshot() {
    for (size_t i = 0; i < SavedObjects.size(); ++i) {
        const TSavedObject& saved = SavedObjects[i];
        if (i == 0) {
            OnShow = saved.OnShow;
            continue;
        }
        if (!saved.SavedObject)
            continue;  // the control is gone
        if (saved.SavedClass == QLatin1String("TSpeedButton"))
            static_cast<QWidget*>(saved.SavedObject.data())->setEnabled(saved.Enabled);
        else if (saved.SavedClass == QLatin1String("TMenuItem"))
            static_cast<QAction*>(saved.SavedObject.data())->setEnabled(saved.Enabled);
        else if (saved.SavedClass == QLatin1String("TDBGrid"))
            static_cast<QAbstractItemView*>(saved.SavedObject.data())
                ->setEditTriggers(saved.EditTriggers);
    }
}

// Whatever happens while the window is modal, a record still in insert or edit afterwards is
// cancelled, so the list's query is not left editing; an exception is rethrown after the cancel.
void TF_DetailGrid5::showAndSettle() {
    try {
        fw::Interaction::current().showModal(*this);
    } catch (...) {
        if (editing(MainTable))
            MainTable->Cancel();
        throw;
    }
    if (editing(MainTable))
        MainTable->Cancel();
}

// A new record always lifts a read-only snapshot first: saved states are put back, the list is
// emptied, and SaveObjectsNow is cleared so activation takes no new one.
void TF_DetailGrid5::NovoRegistro(db::Query* MTable) {
    MainTable = MTable;
    readPermissions();
    restoreSnapshot();
    SavedObjects.clear();
    SaveObjectsNow = false;
    Novo();
    showAndSettle();
}

void TF_DetailGrid5::AlteraRegistro(db::Query* MTable) {
    MainTable = MTable;
    readPermissions();
    // A handler parked by an earlier snapshot is taken back from entry 0 so the show handler still
    // runs; the saved control states are not touched here.
    if (!OnShow && !SavedObjects.empty())
        OnShow = SavedObjects.front().OnShow;
    // With no update right, the next activation takes the read-only snapshot, or applies again the
    // one already saved.
    SaveObjectsNow = NO_Update;
    Altera();
    showAndSettle();
}

void TF_DetailGrid5::ConsultaRegistro(db::Query* MTable) {
    MainTable = MTable;
    // Remembered restores the four enabled states in its destructor, so they come back when this
    // method returns, including when showModal throws; the query is put into neither insert nor
    // edit.
    struct Remembered {
        QToolButton* novo;
        QToolButton* grava;
        QAction* novo1;
        QAction* grava1;
        bool states[4];
        ~Remembered() {
            novo->setEnabled(states[0]);
            grava->setEnabled(states[1]);
            novo1->setEnabled(states[2]);
            grava1->setEnabled(states[3]);
        }
    } remembered{B_Novo, B_Grava, Novo1, Grava1,
                 {B_Novo->isEnabled(), B_Grava->isEnabled(), Novo1->isEnabled(), Grava1->isEnabled()}};
    B_Novo->setEnabled(false);
    B_Grava->setEnabled(false);
    Novo1->setEnabled(false);
    Grava1->setEnabled(false);
    fw::Interaction::current().showModal(*this);
}

// Retorno is compared with the Yes button's value; with Pergunta the person's answer overwrites
// it, so the argument only counts when no question is asked.
void TF_DetailGrid5::ExcluiRegistro(db::Query* MTable, bool Pergunta, int Retorno) {
    if (Pergunta)
        Retorno = int(fw::askYesNo(siLang_F_DetailGrid5->GetTextOrDefault(QStringLiteral("IDS_0")))
                          ? fw::Button::Yes
                          : fw::Button::No);
    if (Retorno != int(fw::Button::Yes))
        return;
    MainTable = MTable;
    db::Query& table = required(MainTable);
    db::Database& database = table.Database();
    // A transaction is started only when none is open; the commit and rollback below act on
    // whichever one is open, including one the caller began.
    if (!database.InTransaction())
        database.StartTransaction();
    try {
        // OnCommit(true) runs inside the transaction, so an exception from it also rolls back and
        // cancels the cached updates.
        table.Delete();
        table.ApplyUpdates();
        OnCommit(true);
        if (database.InTransaction())
            database.Commit();
    } catch (...) {
        if (database.InTransaction())
            database.Rollback();
        Cancela();
        throw;
    }
    // CommitUpdates runs only after a successful commit; on failure the cached changes were
    // cancelled instead and the exception goes on to the caller.
    table.CommitUpdates();
}

// ---- record operations -----------------------------------------------------------------

void TF_DetailGrid5::Novo() {
    required(MainTable).Insert();
}

void TF_DetailGrid5::Altera() {
    required(MainTable).Edit();
}

// On any failure of Post, ApplyUpdates or OnCommit(false), the transaction rolls back and Altera
// puts the record back into edit, so the person can correct it and save again, before the
// exception is rethrown.
void TF_DetailGrid5::Grava() {
    db::Query& table = required(MainTable);
    db::Database& database = table.Database();
    if (!database.InTransaction())
        database.StartTransaction();
    try {
        table.Post();
        table.ApplyUpdates();
        OnCommit(false);
        if (database.InTransaction())
            database.Commit();
    } catch (...) {
        if (database.InTransaction())
            database.Rollback();
        Altera();
        throw;
    }
    table.CommitUpdates();
}

void TF_DetailGrid5::Cancela() {
    // Discards the query's cached updates; used when the close question is answered No and when a
    // deletion fails.
    required(MainTable).CancelUpdates();
}

void TF_DetailGrid5::ExecutaOnExit() {
    // Leaving the control writes its pending edit; exit checks run only through the
    // framework, so the focus can go and come back without running the check, and the
    // check then runs exactly once, with the focus in its control.
    const QPointer<QWidget> focused = focusWidget();
    if (!focused)
        return;
    // Clearing the focus makes the control give up its pending edit; the QPointer then covers a
    // control deleted by a handler that ran on focus loss.
    focused->clearFocus();
    if (focused && focused->isEnabled() && focused->isVisible() &&
        focused->focusPolicy() != Qt::NoFocus) {
        focused->setFocus(Qt::OtherFocusReason);
        fw::runExitCheck(*this);
    }
}

// ---- window events ---------------------------------------------------------------------

void TF_DetailGrid5::FormShow() {
    // The focus goes to FirstTabField only when it can take it; otherwise it stays where Qt put
    // it.
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible() &&
        FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

// Runs on every activation and after each show made by the program, but acts only while
// SaveObjectsNow is set, and clears it, so one opening takes or reapplies the snapshot once;
// raise() brings the window to the front first.
void TF_DetailGrid5::FormActivate() {
    if (!SaveObjectsNow)
        return;
    raise();
    SaveObjectsNow = false;
    if (!SavedObjects.empty()) {
        // Already in force: the states saved first are the ones to give back, so the
        // disabled ones are not saved over them.
        OnShow = nullptr;
        // The loop starts at 1 to skip the handler entry; item views are tested before QWidget
        // because every QAbstractItemView is also a QWidget.
        for (size_t i = 1; i < SavedObjects.size(); ++i) {
            QObject* object = SavedObjects[i].SavedObject;
            if (auto* widget = qobject_cast<QAbstractItemView*>(object))
                widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
            else if (auto* button = qobject_cast<QWidget*>(object))
                button->setEnabled(false);
            else if (auto* entry = qobject_cast<QAction*>(object))
                entry->setEnabled(false);
        }
        return;
    }
    // First snapshot: entry 0 parks the show handler, then each named child whose exact type is
    // QToolButton, QAction or DataGrid is saved and disabled. B_Sair and Sair1 are skipped so the
    // window can still be closed.
    TSavedObject parked;
    parked.OnShow = std::move(OnShow);
    OnShow = nullptr;
    SavedObjects.push_back(std::move(parked));
    // findChildren searches recursively, so controls in ClientArea and on the tool bar are
    // included.
    for (QObject* object : findChildren<QObject*>()) {
        if (!isNamedControl(object))
            continue;
        // The exact class: derived kinds keep their states.
        const std::type_info& kind = typeid(*object);
        TSavedObject saved;
        saved.SavedObject = object;
        if (kind == typeid(QToolButton) && object != B_Sair) {
            auto* button = static_cast<QToolButton*>(object);
            saved.SavedClass = QStringLiteral("TSpeedButton");
            saved.Enabled = button->isEnabled();
            button->setEnabled(false);
        } else if (kind == typeid(QAction) && object != Sair1) {
            auto* entry = static_cast<QAction*>(object);
            saved.SavedClass = QStringLiteral("TMenuItem");
            saved.Enabled = entry->isEnabled();
            entry->setEnabled(false);
        } else if (kind == typeid(fw::DataGrid)) {
            auto* grid = static_cast<fw::DataGrid*>(object);
            saved.SavedClass = QStringLiteral("TDBGrid");
            saved.EditTriggers = grid->editTriggers();
            // ReadOnly records whether the grid already allowed no editing; restoreSnapshot puts
            // back EditTriggers only.
            saved.ReadOnly = saved.EditTriggers == QAbstractItemView::NoEditTriggers;
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        } else {
            continue;
        }
        SavedObjects.push_back(std::move(saved));
    }
}

// Without a table, or without the update right, the window closes with no question. Otherwise a
// record in edit first runs the focused exit check; then pending cached updates or a changed
// record lead to a Yes/No/Cancel question: Yes saves, No discards, Cancel keeps the window open.
bool TF_DetailGrid5::FormClose() {
    if (!MainTable || NO_Update)
        return true;
    if (editing(MainTable))
        ExecutaOnExit();
    if (MainTable->CachedUpdates() &&
        (MainTable->UpdatesPending() || fw::RegistroAlterado(MainTable))) {
        switch (fw::askYesNoCancel(siLang_F_DetailGrid5->GetTextOrDefault(QStringLiteral("IDS_1")))) {
        case fw::Button::Yes:
            Grava();
            break;
        case fw::Button::No:
            Cancela();
            break;
        default:
            return false;
        }
    }
    return true;
}

// Saves, then starts a new record in the same window and reruns the show handler if one is set; a
// failed save throws before Novo, leaving the record in edit.
void TF_DetailGrid5::B_NovoClick() {
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow)
        OnShow();
}

// The window closes only after a successful save; close() still runs FormClose, as every close
// here does.
void TF_DetailGrid5::B_GravaClick() {
    ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid5::B_SairClick() {
    close();
}

// The entry clicks the button, so an override of B_NovoClick also serves the menu entry and its
// Insert key.
void TF_DetailGrid5::Novo1Click() {
    B_Novo->click();
}

void TF_DetailGrid5::Grava1Click() {
    B_Grava->click();
}

void TF_DetailGrid5::Sair1Click() {
    B_Sair->click();
}

bool TF_DetailGrid5::FormKeyPress(QKeyEvent& key) {
    // The Enter rule decides whether to swallow the key; when it moves on, the focus goes to the
    // next child in tab order.
    return fw::applyEnterRule(*this, key, fw::EnterRule::SingleWindow, [this] { focusNextChild(); });
}

// Walks from the focused widget up to the dialog, collecting the keys of enabled PopupMenu2
// entries held by any of those widgets. PopupMenu1 entries with such a key are narrowed to
// WidgetShortcut, and the others go back to WindowShortcut. Example: with the focus in a grid
// holding Adiciona1, Insert adds a line instead of saving and inserting.
void TF_DetailGrid5::preferInnerShortcuts() {
    QList<QKeySequence> inner;
    for (QWidget* w = QApplication::focusWidget(); w && w != this && w->window() == this;
         w = w->parentWidget())
        for (QAction* entry : PopupMenu2->actions())
            if (entry->isEnabled() && w->actions().contains(entry))
                inner.append(entry->shortcut());
    for (QAction* entry : PopupMenu1->actions())
        if (!entry->shortcut().isEmpty())
            entry->setShortcutContext(inner.contains(entry->shortcut()) ? Qt::WidgetShortcut
                                                                        : Qt::WindowShortcut);
}

// The dialog is not ended here; B_SairClick calls close(), and closeEvent decides; exceptions are
// caught by fw::guarded.
void TF_DetailGrid5::reject() {
    fw::guarded([this] { B_SairClick(); });
}

// FormActivate runs before Qt's own handling of the activation, which still follows.
bool TF_DetailGrid5::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        fw::guarded([this] { FormActivate(); });
    return QDialog::event(event);
}

void TF_DetailGrid5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window; only
    // shows made by the program run the show handler and the snapshot.
    if (event->spontaneous())
        return;
    fw::guarded([this] {
        if (OnShow)
            OnShow();
    });
    // The snapshot must be in force before the person can touch anything, also where
    // activation arrives late or not at all.
    fw::guarded([this] { FormActivate(); });
}

void TF_DetailGrid5::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    // An exception inside FormClose, such as a failed save, leaves mayClose false, so the window
    // stays open.
    fw::guarded([&] { mayClose = FormClose(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // QDialog's own handler would go through reject(), which is B_Sair again.
    setResult(QDialog::Rejected);
    event->accept();
}

void TF_DetailGrid5::keyPressEvent(QKeyEvent* event) {
    // Keys no control used are offered to takeLeftoverKey with Sair1; when it does not take a key,
    // QDialog handles it as usual.
    if (!fw::takeLeftoverKey(*event, *Sair1))
        QDialog::keyPressEvent(event);
}
