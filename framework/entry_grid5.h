#pragma once
// TF_EntryGrid5: base of list windows. Owns the list query (MainTable, cached updates,
// UPD_MainTable), its grid model DS_MainTable, the user's insert/delete rights and the
// enabling of the toolbar and context menu, title-click sorting and the Enter rule.
//
// Derived windows put their controls (filter fields, the grid) in ClientArea, fill
// MainTable->SQL() and UPD_MainTable, attach their grid with DS_MainTable->attach(grid),
// set Grid, and override the handlers they extend (calling the base one).
#include "db/query.h"
#include "db/update_sql.h"
#include "framework/grid_sql.h"
#include "framework/language.h"
#include "framework/tool_bar.h"

#include <QDialog>
#include <QStringList>
#include <QStyle>
#include <functional>

class QAction;
class QKeyEvent;
class QMenu;
class QTableView;
class QToolButton;
class TF_FiltroGlobal2;

namespace fw {
class DatasetModel;
} // namespace fw

class TF_EntryGrid5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* parent = nullptr);
    ~TF_EntryGrid5() override;

    QFrame* Panel_ToolBar;
    QWidget* ToolBar1;
    QWidget* ClientArea; // the derived window's controls (give it a layout)

    QToolButton* B_Novo;
    QToolButton* B_Altera;
    QToolButton* B_Exclui;
    QToolButton* B_Localiza;
    QToolButton* B_Pesquisa_Principal; // hidden
    QToolButton* B_Filtro;
    QToolButton* B_Print;
    QToolButton* B_Sair;

    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Altera1;
    QAction* Exclui1;
    QAction* Filtro1;
    QAction* Imprime1;
    QAction* Sair1;

    db::Query* MainTable;
    fw::DatasetModel* DS_MainTable;
    db::UpdateSql* UPD_MainTable;
    db::Query* Q_Criterio_Filtro2; // filter criteria kept between filter dialogs, in memory only
    db::UpdateSql* Upd_Criterio;

    fw::TranslationTable* siLang_F_EntryGrid5;
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr; // the filter dialog while it is open

    // The user's rights, read each time the window is shown: true forbids the action.
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // The grid the default listing prints (not owned); alternatives as the other platform's
    // grid views had them.
    QTableView* Grid = nullptr;
    QTableView* cxGridTV = nullptr;
    QTableView* cxGridBandTV = nullptr;

    // Enter walks the controls (FormKeyPress) while this is on.
    bool KeyPreview = true;

    // Builds, previews and frees the default listing of a grid under the given title. Without
    // one installed, the framework's listing is shown without a company logo; the plug-in
    // installs one that prints the session company's logo.
    using DefaultListing = std::function<void(QTableView& grid, const QString& title)>;
    static void setDefaultListing(DefaultListing listing);

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormClose();
    virtual void FormDestroy();
    virtual void B_NovoClick();
    virtual void B_AlteraClick();
    virtual void B_ExcluiClick();
    virtual void B_LocalizaClick();
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();
    virtual void MainTableAfterOpen();
    virtual void MainTableAfterPost();
    virtual void MainTableAfterDelete();
    virtual void Ativa_Desativa_Botoes();
    // Sorting by a title click: of a plain grid (column of the model), and of a grid view
    // whose sort indicator toggles between ascending and descending.
    virtual void CliqueTitulo(fw::DatasetModel& grid, int column);
    virtual void CliqueTituloCxGrid(QTableView& view);
    // True when the key is swallowed.
    virtual bool FormKeyPress(QKeyEvent& key);

    // "Listagem " and the window's caption, in the active language.
    QString ListingTitle() const;

protected:
    QToolButton* addToolButton(const QString& name, const fw::Texts& captions, const fw::Texts& hints,
                               QStyle::StandardPixmap glyph);
    void addToolSeparator(const QString& name);
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* addMenuItem(const QString& name, const fw::Texts& captions, const QKeySequence& shortcut,
                         QToolButton* button);
    void reopenSorted(db::Query& dataset, const QString& field, const QString& direction);

    fw::ToolBarPanel bar_;
    bool destroyed_ = false;
};
