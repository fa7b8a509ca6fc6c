/*
 * Builds a print dialog with two choices, the listing (checked at start) and the conference
 * report, and runs the chosen report of the list window. B_VisualizaClick first runs the base
 * print form's step. It then reopens the query that the chosen report reads: the account query
 * bound to SequencialContaCorrente for the listing, or the statement query for the conference. The
 * sender picks the device: B_Imprime sends the report to the printer, and any other sender shows
 * it through TF_Preview.
 */
#include "statement/extrato_bancario_relatorio.h"

#include "framework/preview.h"
#include "framework/report_output.h"
#include "statement/extrato_bancario.h"

#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

TF_ExtratoBancarioRelatorio::TF_ExtratoBancarioRelatorio(QWidget* parent) : TF_Print_Form5(parent)
{
    setObjectName(QStringLiteral("F_ExtratoBancarioRelatorio"));
    siLang->caption(QString(), {QStringLiteral("Imprime Extrato Bancário"), QStringLiteral("Imprime Extracto Bancario"),
                                QStringLiteral("Print Bank Statement")});

    RB_Listagem = new QRadioButton(QStringLiteral("Listagem"), ClientArea);
    RB_Listagem->setObjectName(QStringLiteral("RB_Listagem"));
    RB_Listagem->setChecked(true);
    RB_Conferencia = new QRadioButton(QStringLiteral("Conferência"), ClientArea);
    RB_Conferencia->setObjectName(QStringLiteral("RB_Conferencia"));
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(RB_Listagem);
    layout->addWidget(RB_Conferencia);
    layout->addStretch(1);

    // The base form's print event comes back here with its sender, so print and preview share one
    // path.
    EventoImprimeFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    FormCreate();
}

void TF_ExtratoBancarioRelatorio::B_VisualizaClick(QObject* sender)
{
    TF_Print_Form5::B_VisualizaClick(sender);
    // Both choices use the list window's queries and reports, so without that window this throws
    // before anything opens.
    if (!F_ExtratoBancario)
        throw std::logic_error("The statement print dialog needs the statement list window.");
    TF_ExtratoBancario& list = *F_ExtratoBancario;
    fw::report::Report* report = nullptr;
    if (RB_Listagem->isChecked()) {
        list.Q_Conta.Close();
        // The key is bound as a double; a null or invalid SequencialContaCorrente becomes 0.
        list.Q_Conta.ParamByName(QStringLiteral("sequencial_conta_corrente")).AsFloat(SequencialContaCorrente.toDouble());
        list.Q_Conta.Open();
        // The report belongs to the list window; the dialog only borrows the pointer.
        report = list.ppReport1.get();
    } else {
        // Opening binds the list's current statement.
        list.Q_ExtratoBancario.Close();
        list.Q_ExtratoBancario.Open();
        report = list.ppReportConferencia.get();
    }

    // Printing allows output to a file and returns here, so no preview is built.
    if (sender == B_Imprime) {
        report->allowPrintToFile = true;
        report->device = fw::report::Report::Device::Printer;
        fw::report::run(*report);
        return;
    }
    report->device = fw::report::Report::Device::Screen;
    TF_Preview preview;
    preview.Execute(*report);
}
