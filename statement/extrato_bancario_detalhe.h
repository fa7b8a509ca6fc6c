#pragma once
// The statement editor: the header of the list's current statement and a grid of its lines,
// each line checked when a cell is left and before it is written.
#include "db/query.h"
#include "db/update_sql.h"
#include "framework/detail_grid5.h"
#include "finance/line_checks.h"

#include <QVariant>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace fw {
class CellDelegate;
class DataGrid;
class DatasetModel;
class DateEdit;
}

// What the editor reads from the list window besides its main query. The list installs
// one; tests fill it directly.
struct StatementListValues {
    std::function<QVariant()> codigoEmpresa;               // the chosen company
    std::function<QVariant()> bloquearAlteracaoExtratoImp; // of the company query's current row
};

class TF_ExtratoBancarioDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ExtratoBancarioDetalhe(QWidget* parent = nullptr);
    ~TF_ExtratoBancarioDetalhe() override;

    QFrame* Panel1;
    QLabel* DBText_NumeroConta;
    QLabel* DBText_NomeConta;
    QLabel* DBText_CodigoBanco;
    QLabel* DBText_NomeBanco;
    QLabel* DBText_CodigoAgencia;
    QLabel* DBText_NomeAgencia;
    fw::DateEdit* AdrockDBDateTimeEdit1;
    QGroupBox* AdrockDBRadioGroup1;
    QRadioButton* Radio_Aberto;
    QRadioButton* Radio_Conciliado;
    QRadioButton* Radio_Divergente;
    QFrame* Panel2;
    QToolButton* b_Adiciona;
    QToolButton* b_Modifica;
    QToolButton* b_Exclui;
    fw::DataGrid* grd_Item;
    fw::DatasetModel* DS_Item;
    fw::CellDelegate* CellEditors;

    db::Query Q_Item{QStringLiteral("Data_Base")};
    db::UpdateSql Upd_Item;
    db::Query Q_Verifica{QStringLiteral("Data_Base")};
    db::Query Q_ContaContabil{QStringLiteral("Data_Base")};

    StatementListValues List;
    qint64 plano_contas_unificado = 0;

    void FormShow() override;
    bool FormClose() override;
    bool FormKeyPress(QKeyEvent& key) override;
    void B_NovoClick() override;
    void B_GravaClick() override;
    void B_SairClick() override;
    virtual void b_AdicionaClick();
    virtual void b_ModificaClick();
    virtual void b_ExcluiClick();
    virtual void Q_ItemAfterOpen();
    virtual void Q_ItemBeforeInsert();
    virtual void Q_ItemNewRecord();
    virtual void Q_ItemBeforePost();
    virtual void Q_ItemAfterPost();
    virtual void Q_ItemAfterScroll();
    // Columns by position (statement::ItemColumn); lost or got may be -1.
    virtual void view_ItemFocusedItemChanged(int lost, int got);
    // True when the key was handled.
    virtual bool view_ItemKeyDown(QKeyEvent& key);
    virtual void view_ItemCODIGO_HISTORICO_BANCARIOPropertiesButtonClick();
    virtual void view_ItemCODIGO_ESPECIE_MOVIMENTOPropertiesButtonClick();
    virtual void view_ItemCODIGO_EMPENHOPropertiesButtonClick();
    virtual void view_ItemCODIGO_OBJETO_CUSTOPropertiesButtonClick();
    virtual void view_ItemCODIGO_CLIENTEPropertiesButtonClick();

    // Lines may be changed: not conciliated, not in view mode, not read-only.
    bool LinhasAlteraveis() const;
    bool columnReadOnly(statement::ItemColumn column) const;
    // Focuses a cell of the current line, or of the given row.
    void focusCell(statement::ItemColumn column, int row = -1);
    // Enter in the grid: the next shown cell, going on to the next line after the last one.
    void nextCell();
    // Leaves the line being edited as a move to another line does: the open cell's value is
    // written and its cell checked, then the line is posted through its checks, or dropped
    // when it is a new line nobody touched. A refusal is shown and aborts.
    void leaveLine();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConfiguraColunasItem();
    void BloqueiaItemImportado();
    void AplicaPadraoHistorico();
    bool EspecieDifereHistorico(const QVariant& codigo);

    void buildHeader();
    void buildLines();
    void showHeader();
    void resetAfterClose();
    void setColumnReadOnly(statement::ItemColumn column, bool readOnly);
    void setLineButtons(bool enabled);
    void refreshColumns();
    // The lookup of a column (F3, the cell's button); false when it has none or is read-only.
    bool openLookup(int column);
    void moveFocusAfterLookup(statement::ItemColumn to);
    // An automatic line whose history has another movement kind than the line's.
    bool automaticLineChangesKind();
    void showAutomaticKindError();
    void deleteCurrentLine();
    // Writes the open cell editor's value into the line and closes the editor.
    void finishCellEdit();
    // A new line with nothing typed into it since it was started.
    bool untouchedNewLine() const;
    // Posts the line being edited, or drops it when it is an untouched new line.
    void postOrDropLine();
    // A line being edited or inserted that holds something to save.
    bool lineHoldsChanges() const;
    // The grid's focus went to another control of this window.
    void focusLeftGrid(QWidget* now);
    // The header's date, when it can still be changed, must be a real date.
    void requireValidDate();
    // Saves the header (a new one is stored here) and keeps it in edit mode.
    void saveHeader();
    void setColumnWidths();
    void setEmpenhoCaption();
    void setDateEditable(bool editable);
    statement::LineContext lineContext() const;
    [[noreturn]] void refuse(const statement::Refusal& refusal);
    bool lineBeingChanged() const;
    QString situacao() const;
    QVariant headerValue(const char* field) const;
    QVariant lookup(const QString& sql, int resultField, int defaultField, int defaultOperator);

    bool viewMode_ = false;
    bool readOnlyMode_ = false;
    bool movingFocus_ = false;
    bool leavingLine_ = false;
    int focusedColumn_ = -1;
    int focusedRow_ = -1;
    int editedColumn_ = -1;  // the column whose cell editor was opened last
    QVariantList newLine_;   // a new line's values as it was started
};

// The editor of the statement list; created and released by the list window.
extern TF_ExtratoBancarioDetalhe* F_ExtratoBancarioDetalhe;
