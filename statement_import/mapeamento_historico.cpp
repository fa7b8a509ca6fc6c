/*
 * The mapping dialog keeps the line's bank and side and builds one code field, lookup button and
 * description label for each side. Typing a code or picking one from the global lookup fills in
 * its description. On OK the dialog gathers the controls into a HistoryMapping. It first checks
 * the line's own side, then stores the mapping. Only then does it let the base class close.
 */
#include "statement_import/mapeamento_historico.h"

#include "finance/extrato_bancario_detalhe_sql.h"
#include "framework/failure.h"
#include "framework/interaction.h"
#include "lookup/globals.h"
#include "lookup/pesquisa_global5.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

namespace {

// Reads a history code from the trimmed text. Empty or non-numeric text gives nullopt, so an empty
// side counts as "no history"; " 12 " gives 12.0.
std::optional<double> codeOf(const QLineEdit* edit)
{
    bool ok = false;
    const double code = edit->text().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(code) : std::nullopt;
}

} // namespace

// Only exactly "C" counts as credit; any other direction, including lower-case "c", is handled as
// debit.
TF_MapeamentoHistorico::TF_MapeamentoHistorico(double bank, const QString& description, const QString& direction,
                                               QWidget* parent)
    : TFilter5(parent), bank_(bank), credit_(direction == QStringLiteral("C"))
{
    setObjectName(QStringLiteral("F_MapeamentoHistorico"));
    siLang->caption(QString(), {QStringLiteral("Mapear histórico"), QStringLiteral("Mapear histórico"),
                                QStringLiteral("Map bank description")});

    // The bank is shown with no decimals, so a key of 341.0 reads "341".
    Lbl_Banco = new QLabel(QString::number(bank, 'f', 0), ClientArea);
    Lbl_Banco->setObjectName(QStringLiteral("Lbl_Banco"));
    QFont bold = Lbl_Banco->font();
    bold.setBold(true);
    Lbl_Banco->setFont(bold);

    edHistorico = new QLineEdit(description, ClientArea);
    edHistorico->setObjectName(QStringLiteral("edHistorico"));
    edHistorico->setMaxLength(100);

    rdgFormaBusca = new QGroupBox(QStringLiteral("Forma de busca"), ClientArea);
    rdgFormaBusca->setObjectName(QStringLiteral("rdgFormaBusca"));
    rbExata = new QRadioButton(QStringLiteral("Texto exato"), rdgFormaBusca);
    rbPrefixo = new QRadioButton(QStringLiteral("Texto que começa com"), rdgFormaBusca);
    rbExata->setChecked(true);
    auto* forms = new QHBoxLayout(rdgFormaBusca);
    forms->addWidget(rbExata);
    forms->addWidget(rbPrefixo);
    forms->addStretch();

    // Allows up to nine digits or nothing. The one validator is shared by both code fields.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this);
    // Builds one side's widgets and writes them through the reference parameters into the member
    // pointers. edCredito, edDebito and their partners are therefore set only after the two calls
    // below. Leaving a code field refreshes its description.
    auto side = [&](const char* name, const char* button, const char* label, QLineEdit*& code, QToolButton*& lookup,
                    QLabel*& descriptionLabel) {
        code = new QLineEdit(ClientArea);
        code->setObjectName(QString::fromLatin1(name));
        code->setValidator(digits);
        code->setMaximumWidth(90);
        lookup = new QToolButton(ClientArea);
        lookup->setObjectName(QString::fromLatin1(button));
        lookup->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        lookup->setToolTip(QStringLiteral("Pesquisa Histórico Bancário"));
        lookup->setAutoRaise(true);
        lookup->setFocusPolicy(Qt::NoFocus);
        descriptionLabel = new QLabel(ClientArea);
        descriptionLabel->setObjectName(QString::fromLatin1(label));
        connect(code, &QLineEdit::editingFinished, this, [this, code, descriptionLabel] { describe(code, descriptionLabel); });
    };
    side("edCredito", "b_Credito", "Lbl_DescCredito", edCredito, b_Credito, Lbl_DescCredito);
    side("edDebito", "b_Debito", "Lbl_DescDebito", edDebito, b_Debito, Lbl_DescDebito);

    // The line's own side is the one the mapping must give.
    const QString credit = credit_ ? QStringLiteral("Histórico de crédito *") : QStringLiteral("Histórico de crédito");
    const QString debit = credit_ ? QStringLiteral("Histórico de débito") : QStringLiteral("Histórico de débito *");

    auto* grid = new QGridLayout(ClientArea);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(new QLabel(QStringLiteral("Banco"), ClientArea), 0, 0);
    grid->addWidget(Lbl_Banco, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Histórico do banco"), ClientArea), 1, 0);
    grid->addWidget(edHistorico, 1, 1, 1, 3);
    grid->addWidget(rdgFormaBusca, 2, 0, 1, 4);
    grid->addWidget(new QLabel(credit, ClientArea), 3, 0);
    grid->addWidget(edCredito, 3, 1);
    grid->addWidget(b_Credito, 3, 2);
    grid->addWidget(Lbl_DescCredito, 3, 3);
    grid->addWidget(new QLabel(debit, ClientArea), 4, 0);
    grid->addWidget(edDebito, 4, 1);
    grid->addWidget(b_Debito, 4, 2);
    grid->addWidget(Lbl_DescDebito, 4, 3);
    grid->setColumnStretch(3, 1);
    resize(560, 250);

    fw::onClicked(b_Credito, this, &TF_MapeamentoHistorico::b_CreditoClick);
    fw::onClicked(b_Debito, this, &TF_MapeamentoHistorico::b_DebitoClick);
}

void TF_MapeamentoHistorico::showEvent(QShowEvent* event)
{
    TFilter5::showEvent(event);
    (credit_ ? edCredito : edDebito)->setFocus();
}

finance::HistoryMapping TF_MapeamentoHistorico::mapping() const
{
    finance::HistoryMapping m;
    m.bank = bank_;
    // Exact is the default because rbExata is checked in the constructor.
    m.form = rbPrefixo->isChecked() ? finance::MappingForm::Prefix : finance::MappingForm::Exact;
    // finance::mappingText receives the form together with the typed text.
    m.text = finance::mappingText(edHistorico->text(), m.form);
    m.creditHistory = codeOf(edCredito);
    m.debitHistory = codeOf(edDebito);
    return m;
}

void TF_MapeamentoHistorico::describe(QLineEdit* code, QLabel* description)
{
    const std::optional<double> c = codeOf(code);
    // With no code, or no description for the code, the label is cleared rather than left with the
    // previous text.
    const std::optional<QString> text = c ? finance::historyDescription(*c) : std::nullopt;
    description->setText(text.value_or(QString()));
}

void TF_MapeamentoHistorico::chooseHistory(QLineEdit* code, QLabel* description)
{
    // Without the global lookup window, or when nothing is chosen (a null result), the field keeps
    // its current code.
    if (!F_PesquisaGlobal5)
        return;
    const QVariant v = F_PesquisaGlobal5->Open(statement::pesquisaHistoricoSql(), 1, 2, 3, pgWordSearch);
    if (v.isNull())
        return;
    // The chosen key is written with no decimals so that codeOf and the digit validator accept it.
    // It is then described the same way as a typed code.
    code->setText(QString::number(v.toDouble(), 'f', 0));
    describe(code, description);
}

void TF_MapeamentoHistorico::b_CreditoClick()
{
    chooseHistory(edCredito, Lbl_DescCredito);
}

void TF_MapeamentoHistorico::b_DebitoClick()
{
    chooseHistory(edDebito, Lbl_DescDebito);
}

// Checks in order: the required side first, then the insert, and only when both pass does the base
// class handle OK. A missing history on the line's own side is reported and focus goes back to
// that field before anything is stored.
void TF_MapeamentoHistorico::SpeedButton2Click()
{
    const finance::HistoryMapping m = mapping();
    if ((credit_ && !m.creditHistory) || (!credit_ && !m.debitHistory)) {
        fw::showError(credit_ ? QStringLiteral("Informe o histórico bancário de crédito desta linha!")
                              : QStringLiteral("Informe o histórico bancário de débito desta linha!"));
        (credit_ ? edCredito : edDebito)->setFocus();
        fw::Abort();
    }
    const finance::MappingResult result = finance::insertHistoryMapping(m);
    // A refusal shows its own text and sends focus to the description, since the bank, text and
    // form are what made the mapping collide.
    if (!result.inserted) {
        fw::showError(result.refusal);
        edHistorico->setFocus();
        fw::Abort();
    }
    TFilter5::SpeedButton2Click();
}
