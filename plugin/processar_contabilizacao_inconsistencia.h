#pragma once
// The list of accounting inconsistencies that a failed online accounting left behind,
// shown by the error window instead of a message.
#include "db/query.h"
#include "framework/single_form5.h"

class QLabel;
class QTableView;
namespace fw {
class DatasetModel;
}

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    void FormCreate() override;
    // Sends the report of the listed inconsistencies to the printer chosen in the print dialog.
    virtual void B_ImprimeClick();

    db::Query Q_Inconsistencia{QStringLiteral("Data_Base")};
    QTableView* cxGrid1 = nullptr;
    QLabel* L_Total = nullptr;   // the grid's footer: row count as "Total:,0"
    QToolButton* B_Imprime = nullptr;
    QString sEmpresa;  // company text of the report
    QString sPeriodo;  // period text of the report

private:
    void refresh();

    fw::DatasetModel* model_ = nullptr;
};
