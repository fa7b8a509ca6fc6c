#pragma once
// TF_ExtratoBancarioImportar: the file, its layout and the period of an import. "&OK" checks
// them and runs the import road, whose review window opens above this dialog; the dialog
// stays open for another file until the import is saved or the person leaves.
#include "db/query.h"
#include "finance/import_host.h"
#include "finance/statement_import.h"
#include "framework/filter5.h"

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class ImportProgress;

namespace fw {
class DateEdit;
}

class TF_ExtratoBancarioImportar : public TFilter5, private finance::ImportHost {
    Q_OBJECT
public:
    explicit TF_ExtratoBancarioImportar(QWidget* parent = nullptr);
    ~TF_ExtratoBancarioImportar() override;

    // Key of the account and of its agency chosen in the list window.
    double Sequencial_Conta_Corrente = 0;
    double sequencial_agencia = 0;

    QLabel* Label1;
    QLineEdit* edArquivo;
    QToolButton* b_arquivo;
    QGroupBox* RadioGroup1; // "Padrão Febraban", "OFX", "TXT"
    QGroupBox* rdgOpcoesImportacao; // "Toda movimentação do Arquivo", "Somente período"
    fw::DateEdit* edtDataInicial;
    fw::DateEdit* edtDataFinal;
    QToolButton* B_LayoutTXT;

    db::Query Q_Database{QStringLiteral("Data_Base")};
    db::Query Q_Inconsistencias{QStringLiteral("Data_Base")};

    // The import of the last "&OK" (the review window works on it).
    finance::StatementImport& Importacao() { return import_; }

    // The chosen item of each group, from 0.
    int RadioGroup1Index() const;
    void setRadioGroup1Index(int index);
    int rdgOpcoesImportacaoIndex() const;
    void setRdgOpcoesImportacaoIndex(int index);

    virtual void FormShow();
    virtual void RadioGroup1Click();
    virtual void rdgOpcoesImportacaoClick();
    virtual void b_arquivoClick();
    void SpeedButton2Click() override;
    virtual void B_LayoutTXTClick();
    // Opens the review window over the staged import.
    virtual void Tela_ImportacaoExtrato();

    // The document that describes the TXT layout: the setting "importacao/layoutTxt" when
    // given, else the copy shipped beside the library.
    static QString layoutTxtAddress();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The import road asks through here.
    void message(finance::MessageIcon icon, const QString& text) override;
    void review(finance::StatementImport& import) override;
    void closeImport() override;
    bool progress(finance::ImportPhase phase, qint64 done, qint64 total) override;

    QList<QRadioButton*> layouts_;
    QList<QRadioButton*> options_;
    finance::StatementImport import_{*this};
    std::unique_ptr<ImportProgress> progress_;
};
