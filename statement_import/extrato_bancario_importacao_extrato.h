#pragma once
// TF_ExtratoBancarioImportacaoExtrato: the staged import day by day, red where a line has an
// inconsistency, with the file's totals. While inconsistencies remain the person corrects
// history texts ("Alterar" stores and re-checks); once none is left "&Grava" writes the
// statements. Leaving without saving rolls the import back.
#include "db/query.h"
#include "db/update_sql.h"
#include "framework/single_form5.h"

class QFrame;
class QGroupBox;
class QLabel;
class QTabBar;
class QToolButton;
class TF_ExtratoBancarioImportar;

namespace fw {
class DataGrid;
class DatasetModel;
}

class TF_ExtratoBancarioImportacaoExtrato : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ExtratoBancarioImportacaoExtrato(TF_ExtratoBancarioImportar& importar, QWidget* parent = nullptr);
    ~TF_ExtratoBancarioImportacaoExtrato() override;

    QToolButton* B_Grava;
    QToolButton* B_Inconsistencia;
    QToolButton* B_MapearHistorico; // for a line whose description no mapping covers
    QLabel* Lbl_Conta;
    QLabel* Lbl_Banco;
    QLabel* Lbl_Agencia;
    QTabBar* TabControl_Data;
    fw::DataGrid* View_Inconsistencia;
    QFrame* Panel_Alterar;
    QToolButton* btnAlterar;
    QGroupBox* GroupBox_Totais;
    QLabel* Lbl_QtdeLancamento;
    QLabel* Lbl_TotalDebito;
    QLabel* Lbl_TotalCredito;
    QLabel* Lbl_Inconsistencia;
    QLabel* Lbl_TotaisControle; // "Arquivo sem totais de controle" when the file declares none

    db::Query Q_Data_Inconsistencias{QStringLiteral("Data_Base")};
    db::Query Q_MovimentoExtrato{QStringLiteral("Data_Base")};
    db::UpdateSql UPD_MovimentoExtrato;
    db::Query Q_Total{QStringLiteral("Data_Base")};

    void FormShow() override;
    virtual void HabilitaBotao();
    virtual void CarregaAbas();
    virtual void AbreMovimentoDia(const QDate& data);
    virtual void TabControl_DataChange();
    virtual void btnAlterarClick();
    virtual void Q_MovimentoExtratoAfterPost();
    virtual void B_InconsistenciaClick();
    virtual void B_GravaClick();
    // Teaches the mapping of the current line's description, then re-validates as
    // "Alterar" does.
    virtual void B_MapearHistoricoClick();
    // Opens the mapping dialog for the current line (tests reach the dialog through the
    // seam); true when a mapping was stored.
    virtual bool MapeiaHistorico();
    void B_SairClick() override;
    void DesfazTransacao();

    // The history column takes edits (until the import is ready to be saved).
    bool historyEditable() const;
    // Marker of a displayed line: 'E', 'I' or 'N'.
    QString markerOf(int row) const;

    void reject() override;

private:
    // Shows the inconsistencies in a plain list, until their report exists.
    void showInconsistencies();
    void refreshTotals();
    // "Mapear histórico" is offered for the current line when it lacks a mapping.
    void refreshMapping();

    TF_ExtratoBancarioImportar& importar_;
    fw::DatasetModel* model_ = nullptr;
    bool leaving_ = false;
    bool loadingTabs_ = false;
};
