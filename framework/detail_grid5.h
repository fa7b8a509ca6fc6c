#pragma once
// TF_DetailGrid5: base of the modal editors that edit the current record of a list
// window's main query (and its detail lines). The list keeps one instance for its whole
// life and opens it through NovoRegistro / AlteraRegistro / ConsultaRegistro, or deletes
// through ExcluiRegistro without showing it.
//
// Derived editors:
//  - put their controls in ClientArea (give it a layout) and set FirstTabField;
//  - override handlers of the same name and call the base one first (FormShow, FormClose,
//    B_NovoClick, B_GravaClick, B_SairClick); FormKeyPress may be replaced;
//  - register field exit checks with fw::setExitCheck; saving runs the focused one once;
//  - bind PopupMenu2's entries and add them to their detail grid (grid->addActions), so
//    their shortcuts act while the grid has the focus.
#include "framework/language.h"
#include "framework/tool_bar.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QFrame;
class QKeyEvent;
class QMenu;
class QToolButton;

namespace db {
class Query;
}

// One saved control state of the read-only mode. Entry 0 holds no control: it parks the
// window's show handler while the snapshot is in force.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass;  // "TSpeedButton", "TMenuItem" or "TDBGrid"
    bool Enabled = false;
    bool ReadOnly = false;
    QAbstractItemView::EditTriggers EditTriggers;  // a grid's triggers, put back as they were
    std::function<void()> OnShow;
};

class TF_DetailGrid5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);
    ~TF_DetailGrid5() override;

    // Operations for the owning list window.
    void NovoRegistro(db::Query* MTable);
    void AlteraRegistro(db::Query* MTable);
    void ConsultaRegistro(db::Query* MTable);
    // Retorno 6 (yes) deletes; with Pergunta the person's answer replaces it.
    void ExcluiRegistro(db::Query* MTable, bool Pergunta, int Retorno);

    // Operations for derived editors.
    void Novo();
    void Altera();
    void Grava();
    void Cancela();
    void ExecutaOnExit();

    virtual void FormShow();
    // True when the window may close; false keeps it open (the close question's Cancel).
    virtual bool FormClose();
    virtual void FormActivate();
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();
    void Novo1Click();
    void Grava1Click();
    void Sair1Click();
    // The Enter rule; true when the key is swallowed.
    virtual bool FormKeyPress(QKeyEvent& key);

    // Closing by Esc or by the close box goes through B_Sair, never straight out.
    void reject() override;

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QWidget* ToolBar1;
    QFrame* Bevel_Panel;
    QFrame* Template_Separator1;
    QToolButton* B_Novo;
    QToolButton* B_Grava;
    QFrame* Template_Separator2;
    QToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Grava1;
    QAction* N1;
    QAction* Sair1;
    QMenu* PopupMenu2;
    QAction* Adiciona1;
    QAction* Modifica1;
    QAction* Exclui1;
    QWidget* ClientArea;
    fw::TranslationTable* siLang_F_DetailGrid5;

    // Read-only snapshot: entry 0 plus one entry per saved control; empty when none.
    std::vector<TSavedObject> SavedObjects;
    int SavedObjectsCount() const { return int(SavedObjects.size()); }
    bool SaveObjectsNow = false;
    db::Query* MainTable = nullptr;  // not owned
    QPointer<QWidget> FirstTabField;
    // Called inside the save transaction; true for a deletion.
    std::function<void(bool deleting)> OnCommit;
    // The window's show handler (FormShow unless a snapshot parked it).
    std::function<void()> OnShow;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

protected:
    QToolButton* addToolButton(const QString& name, const fw::Texts& captions,
                               const fw::Texts& hints, const QIcon& glyph);
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void readPermissions();
    void restoreSnapshot();
    void showAndSettle();
    void preferInnerShortcuts();

    fw::ToolBarPanel bar_;
};
