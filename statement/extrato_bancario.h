#pragma once
// The bank statement list window that the host opens: company, account and period, the
// statements of that account with their totals, coloured by state. Its companions (detail
// editor, import and print dialogs) reach the current one through F_ExtratoBancario.
#include "db/query.h"
#include "framework/entry_grid5.h"
#include "framework/report.h"

#include <QColor>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace fw {
class DataGrid;
class DateEdit;
}

class TF_ExtratoBancario : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_ExtratoBancario(QWidget* parent = nullptr);
    ~TF_ExtratoBancario() override;

    QComboBox* DBLookupComboBox1;
    QLineEdit* Edit_Conta;
    QToolButton* b_Conta;
    QLabel* L_ContaCorrente;
    QLabel* L_Banco;
    QLabel* L_BancoDescricao;
    QLabel* L_Agencia;
    QLabel* L_AgenciaDescricao;
    fw::DateEdit* AdrockDateTimeEdit1;
    fw::DateEdit* AdrockDateTimeEdit2;
    fw::DataGrid* DBGrid1;
    QToolButton* B_Importar;
    QToolButton* B_DesfazerConciliacao;

    db::Query Q_Empresa{QStringLiteral("Data_Base")};
    db::Query Q_Conta{QStringLiteral("Data_Base")};
    // The lines of the current statement, and the listing and conference reports.
    db::Query Q_ExtratoBancario{QStringLiteral("Data_Base")};
    std::unique_ptr<fw::report::Report> ppReport1;
    std::unique_ptr<fw::report::Report> ppReportConferencia;

    QVariant Sequencial_Conta_Corrente;
    bool PesquisarConta = false;
    bool v_conta_duplicada = false;
    bool tela_conciliacao = false;

    // The company chosen in the box; null when none.
    QVariant CodigoEmpresa() const;

    void FormCreate() override;
    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
    void B_PrintClick() override;
    void MainTableAfterOpen() override;
    void Ativa_Desativa_Botoes() override;
    virtual void MainTableAfterScroll();
    virtual void MainTableAfterInsert();
    virtual void Edit_ContaChange();
    virtual void Edit_ContaExit();
    virtual void DBLookupComboBox1CloseUp();
    virtual void b_ContaClick();
    virtual void B_ImportarClick();

    // How "I&mportar" opens the import dialog (shown modally, released when it closes). The
    // plug-in installs it; without it the button stays disabled.
    static inline void (*OpenImportDialog)(TF_ExtratoBancario&) = nullptr;
    virtual void B_DesfazerConciliacaoClick();

    // The search without the base's first step: for the controls that are being left, whose
    // exit handling is what runs it, and for the windows that close over the list. The row of
    // the statement given (by its id) stays current when it is still listed.
    void searchList(const QVariant& keepStatement = QVariant());
    // The window shows the list its fields ask for again (after the host synchronises anew).
    void refreshList();

private:
    // Forgets the chosen account: labels "-", list emptied, new and import disabled; the
    // field keeps its text when keepText is set.
    void forgetAccount(bool keepText = false);
    void emptyList();
    void companyChanged();
    QVariant currentStatement() const;
    // Opens Q_Conta on the key: true when it is an active account (the query holds only those).
    bool openAccount(const QVariant& key);
    // The open Q_Conta's account in the five labels.
    void showAccount();
    void setImportButton(const QString& caption, bool enabled);
    bool accountShown() const;
    bool checkingAccount_ = false;
    bool fillingCompanies_ = false;
    int listListener_ = 0;
    bool ownsDetalhe_ = false;
    bool searching_ = false;
    // Text colour of a list cell by the row's state.
    std::optional<QColor> cellColour(int row, bool selected) const;
};

// The statement window alive now, or nullptr; one at a time.
extern TF_ExtratoBancario* F_ExtratoBancario;
