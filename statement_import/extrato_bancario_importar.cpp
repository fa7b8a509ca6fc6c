/*
 * Asks for the statement file, its layout (Febraban, OFX or TXT), and whether the whole file or
 * only a period is imported, then runs the import held in import_ from SpeedButton2Click. The
 * import reports back through message, progress, review and closeImport. progress feeds a progress
 * window that exists only during the run, and review opens the day-by-day review form, which uses
 * this form's Q_Inconsistencias and import object. The account comes from F_ExtratoBancario when
 * it has a current account, and closing this form reopens that form's list.
 */
#include "statement_import/extrato_bancario_importar.h"

#include "db/field.h"
#include "finance/imported_file.h"
#include "framework/date_edit.h"
#include "framework/failure.h"
#include "framework/interaction.h"
#include "import/staging/review_sql.h"
#include "statement/extrato_bancario.h"
#include "statement_import/extrato_bancario_importacao_extrato.h"
#include "statement_import/import_progress.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <dlfcn.h>

namespace {

// Entries are picked by position through LayoutFile::filter, so reordering them means changing
// kLayoutFiles too.
constexpr QLatin1String kFilter(
    "Arquivos Texto (*.ret);;Arquivos Texto (*.txt);;Arquivos OFX (*.ofx);;Todos (*.*)");

struct LayoutFile {
    const char* suffix;
    int filter; // 0-based entry of kFilter
};
// Indexed by the layout radio position: Febraban uses .ret (entry 0), OFX uses .ofx (entry 2), TXT
// uses .txt (entry 1). For example, TXT at position 2 preselects "Arquivos Texto (*.txt)".
constexpr LayoutFile kLayoutFiles[] = {{"ret", 0}, {"ofx", 2}, {"txt", 1}};

// Adds one radio per item, in order, to a vertical layout set on the group; callers may add
// further rows to that layout.
QList<QRadioButton*> radioItems(QGroupBox* group, const QStringList& items)
{
    QList<QRadioButton*> buttons;
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 4, 8, 4);
    for (const QString& item : items) {
        auto* b = new QRadioButton(item, group);
        layout->addWidget(b);
        buttons << b;
    }
    return buttons;
}

// Returns -1 when none is checked; callers clamp that to 0, the first option.
int checkedIndex(const QList<QRadioButton*>& buttons)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

// dladdr on a function of this code gives the file of the library or program it was loaded from;
// if it fails, the application folder is used.
QString shippedLayoutDocument()
{
    // Beside the library (or program) this code is linked into.
    Dl_info info{};
    QString folder = QCoreApplication::applicationDirPath();
    if (dladdr(reinterpret_cast<void*>(&shippedLayoutDocument), &info) && info.dli_fname)
        folder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return folder + QStringLiteral("/leiame/LayoutExtatoBancarioTXT.pdf");
}

} // namespace

TF_ExtratoBancarioImportar::TF_ExtratoBancarioImportar(QWidget* parent) : TFilter5(parent)
{
    setObjectName(QStringLiteral("F_ExtratoBancarioImportar"));
    siLang->caption(QString(), {QStringLiteral("Informe o arquivo do extrato a ser importado..."),
                                QStringLiteral("Informe el archivo del extracto a importar..."),
                                QStringLiteral("Choose the statement file to import...")});

    B_LayoutTXT = addToolButton(QStringLiteral("B_LayoutTXT"),
                                {QStringLiteral("&Layout TXT"), QStringLiteral("&Layout TXT"), QStringLiteral("&TXT Layout")},
                                {}, style()->standardIcon(QStyle::SP_FileDialogInfoView));
    B_LayoutTXT->setFixedWidth(std::max(B_LayoutTXT->width(), B_LayoutTXT->sizeHint().width()));

    Label1 = new QLabel(QStringLiteral("Arquivo "), ClientArea);
    Label1->setObjectName(QStringLiteral("Label1"));
    edArquivo = new QLineEdit(ClientArea);
    edArquivo->setObjectName(QStringLiteral("edArquivo"));
    b_arquivo = new QToolButton(ClientArea);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setAutoRaise(true);
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setToolTip(QStringLiteral("Pesquisa Número das Contas"));
    b_arquivo->setFocusPolicy(Qt::NoFocus);

    RadioGroup1 = new QGroupBox(QStringLiteral("Layout do Arquivo"), ClientArea);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    layouts_ = radioItems(RadioGroup1, {QStringLiteral("Padrão Febraban"), QStringLiteral("OFX"), QStringLiteral("TXT")});
    // Febraban and the whole file are the defaults.
    layouts_[0]->setChecked(true);

    rdgOpcoesImportacao = new QGroupBox(QStringLiteral("Opções de Importação"), ClientArea);
    rdgOpcoesImportacao->setObjectName(QStringLiteral("rdgOpcoesImportacao"));
    options_ = radioItems(rdgOpcoesImportacao,
                          {QStringLiteral("Toda movimentação do Arquivo"), QStringLiteral("Somente período")});
    options_[0]->setChecked(true);
    edtDataInicial = new fw::DateEdit(rdgOpcoesImportacao);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataFinal = new fw::DateEdit(rdgOpcoesImportacao);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    edtDataInicial->setEnabled(false);
    edtDataFinal->setEnabled(false);
    auto* period = new QHBoxLayout;
    period->addSpacing(18);
    period->addWidget(edtDataInicial);
    period->addWidget(new QLabel(QStringLiteral("a"), rdgOpcoesImportacao));
    period->addWidget(edtDataFinal);
    period->addStretch();
    // The period row goes under the two options, inside the layout that radioItems set on the
    // group.
    static_cast<QVBoxLayout*>(rdgOpcoesImportacao->layout())->addLayout(period);

    auto* grid = new QGridLayout(ClientArea);
    grid->setContentsMargins(10, 10, 10, 10);
    auto* file = new QHBoxLayout;
    file->addWidget(edArquivo, 1);
    file->addWidget(b_arquivo);
    grid->addWidget(Label1, 0, 0);
    grid->addLayout(file, 0, 1, 1, 2);
    grid->addWidget(RadioGroup1, 1, 0, 1, 2);
    grid->addWidget(rdgOpcoesImportacao, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);

    // The height includes the toolbar so the client area keeps its size.
    resize(545, 262 + Panel_ToolBar->height());

    Q_Database.SQL() = import::staging::sessionProbe();
    // The review form reopens and reads this query, and the inconsistency report prints it.
    Q_Inconsistencias.SQL() = import::staging::inconsistencies();

    fw::onClicked(b_arquivo, this, &TF_ExtratoBancarioImportar::b_arquivoClick);
    fw::onClicked(B_LayoutTXT, this, &TF_ExtratoBancarioImportar::B_LayoutTXTClick);
    for (QRadioButton* b : layouts_)
        fw::onClicked(b, this, &TF_ExtratoBancarioImportar::RadioGroup1Click);
    for (QRadioButton* b : options_)
        fw::onClicked(b, this, &TF_ExtratoBancarioImportar::rdgOpcoesImportacaoClick);
}

TF_ExtratoBancarioImportar::~TF_ExtratoBancarioImportar() = default;

int TF_ExtratoBancarioImportar::RadioGroup1Index() const { return checkedIndex(layouts_); }
// index must be a valid position among the layout options; the same holds for the import options
// below.
void TF_ExtratoBancarioImportar::setRadioGroup1Index(int index) { layouts_[index]->setChecked(true); }
int TF_ExtratoBancarioImportar::rdgOpcoesImportacaoIndex() const { return checkedIndex(options_); }
void TF_ExtratoBancarioImportar::setRdgOpcoesImportacaoIndex(int index) { options_[index]->setChecked(true); }

void TF_ExtratoBancarioImportar::showEvent(QShowEvent* event)
{
    TFilter5::showEvent(event);
    // Only shows made by the program, not those the window system sends on its own, reset the
    // form.
    if (!event->spontaneous())
        fw::guarded([this] { FormShow(); });
}

void TF_ExtratoBancarioImportar::FormShow()
{
    // Without a current account, the agency keeps its previous value.
    if (F_ExtratoBancario && F_ExtratoBancario->Q_Conta.Active() && !F_ExtratoBancario->Q_Conta.IsEmpty())
        sequencial_agencia = F_ExtratoBancario->Q_Conta.FieldByName(QStringLiteral("sequencial_agencia"))->AsFloat();
    // The layout document button is shown only for TXT.
    B_LayoutTXT->setVisible(RadioGroup1Index() == 2);
    edtDataInicial->setDate(QDate::currentDate());
    edtDataFinal->setDate(QDate::currentDate());
    // Every show returns to importing the whole file, with both dates at today.
    setRdgOpcoesImportacaoIndex(0);
}

void TF_ExtratoBancarioImportar::RadioGroup1Click()
{
    B_LayoutTXT->setVisible(RadioGroup1Index() == 2);
}

void TF_ExtratoBancarioImportar::rdgOpcoesImportacaoClick()
{
    // Each click on either option resets both dates to today; they are enabled only for "Somente
    // período".
    for (fw::DateEdit* d : {edtDataInicial, edtDataFinal}) {
        d->setEnabled(false);
        d->setDate(QDate::currentDate());
    }
    if (rdgOpcoesImportacaoIndex() == 1) {
        edtDataInicial->setEnabled(true);
        edtDataFinal->setEnabled(true);
    }
}

void TF_ExtratoBancarioImportar::b_arquivoClick()
{
    // No checked layout counts as Febraban.
    const LayoutFile& layout = kLayoutFiles[std::max(0, RadioGroup1Index())];
    fw::FileDialogRequest request;
    request.caption = QStringLiteral("Selecione o arquivo a ser importado");
    request.filter = kFilter;
    request.selectedFilter = QString(kFilter).split(QStringLiteral(";;")).at(layout.filter);
    request.defaultSuffix = QString::fromLatin1(layout.suffix);
    const QString chosen = fw::Interaction::current().openFile(request);
    if (!chosen.isEmpty())
        edArquivo->setText(chosen);
}

void TF_ExtratoBancarioImportar::SpeedButton2Click()
{
    // Reopened before anything else, so it runs even when a check below stops the import.
    Q_Database.Close();
    Q_Database.Open();
    if (F_ExtratoBancario)
        Sequencial_Conta_Corrente = F_ExtratoBancario->Sequencial_Conta_Corrente.toDouble();

    // Checked under either option; the whole-file option leaves both dates at today, which passes.
    if (edtDataFinal->date() < edtDataInicial->date()) {
        fw::showError(QStringLiteral("ATENÇÃO! A Data Inicial deve ser menor ou igual a Data Final. Por favor verifique."));
        edtDataInicial->setFocus();
        fw::Abort();
    }
    if (edArquivo->text().trimmed().isEmpty()) {
        fw::showError(QStringLiteral("É necessário informar um arquivo para ser importado !"));
        fw::Abort();
    }
    if (!QFile::exists(edArquivo->text())) {
        fw::showError(QStringLiteral("Arquivo Inexistente !"));
        fw::Abort();
    }

    finance::ImportChoice choice;
    choice.fileName = edArquivo->text();
    choice.bankText = F_ExtratoBancario ? F_ExtratoBancario->L_Banco->text() : QString();
    choice.account = Sequencial_Conta_Corrente;
    choice.agency = sequencial_agencia;
    choice.onlyPeriod = rdgOpcoesImportacaoIndex() == 1;
    choice.start = edtDataInicial->date();
    choice.end = edtDataFinal->date();
    // The import reads the file, bank, account, agency and period from the choice; the layout is
    // given when it runs.
    import_.setChoice(choice);

    const finance::ImportLayout layouts[] = {finance::ImportLayout::Febraban, finance::ImportLayout::Ofx,
                                             finance::ImportLayout::Txt};
    // Done clears progress_ on every exit from here, an exception included, so later progress
    // calls find no window.
    progress_ = std::make_unique<ImportProgress>(this);
    struct Done {
        std::unique_ptr<ImportProgress>& p;
        ~Done() { p.reset(); }
    } done{progress_};
    try {
        // Uses the same positions as the radio (0 Febraban, 1 OFX, 2 TXT); none checked falls back
        // to Febraban.
        import_.run(layouts[std::max(0, RadioGroup1Index())]);
    } catch (const finance::RoadStopped&) {
        fw::Abort();
    }
}

void TF_ExtratoBancarioImportar::B_LayoutTXTClick()
{
    fw::Interaction::current().shellOpen(layoutTxtAddress());
}

QString TF_ExtratoBancarioImportar::layoutTxtAddress()
{
    // A path in the importacao/layoutTxt setting overrides the shipped document; if the setting is
    // empty or absent, the shipped one is used.
    const QString set = QSettings().value(QStringLiteral("importacao/layoutTxt")).toString();
    return set.isEmpty() ? shippedLayoutDocument() : set;
}

void TF_ExtratoBancarioImportar::Tela_ImportacaoExtrato()
{
    // The reader's progress is over: the review takes the screen.
    progress_.reset();
    // The review lives on this stack and runs modally, so it is gone before this returns; it
    // reaches back into this form for its queries and the import.
    TF_ExtratoBancarioImportacaoExtrato review(*this);
    review.setObjectName(QStringLiteral("F_ExtratoBancarioImportacaoExtrato"));
    // The review later passes Lbl_Banco's text to revalidation, so without a current account the
    // check gets empty bank text.
    if (F_ExtratoBancario && F_ExtratoBancario->Q_Conta.Active() && !F_ExtratoBancario->Q_Conta.IsEmpty()) {
        const db::Query& conta = F_ExtratoBancario->Q_Conta;
        review.Lbl_Conta->setText(conta.FieldByName(QStringLiteral("CONTADIGITO"))->AsString());
        review.Lbl_Banco->setText(conta.FieldByName(QStringLiteral("CODIGO_BANCO"))->AsString());
        review.Lbl_Agencia->setText(conta.FieldByName(QStringLiteral("CODIGO_AGENCIA"))->AsString());
    }
    fw::Interaction::current().showModal(review);
}

void TF_ExtratoBancarioImportar::done(int result)
{
    // The base close comes first; the list refresh is guarded so a failing reopen cannot stop the
    // close.
    TFilter5::done(result);
    // The list shows what the import saved.
    fw::guarded([] {
        if (F_ExtratoBancario && F_ExtratoBancario->MainTable->Active()) {
            F_ExtratoBancario->MainTable->Close();
            F_ExtratoBancario->MainTable->Open();
        }
    });
}

void TF_ExtratoBancarioImportar::message(finance::MessageIcon icon, const QString& text)
{
    // Each icon maps to its own message box; the text is passed through unchanged.
    switch (icon) {
    case finance::MessageIcon::Information: fw::showInformation(text); break;
    case finance::MessageIcon::Warning: fw::showWarning(text); break;
    case finance::MessageIcon::Error: fw::showError(text); break;
    }
}

void TF_ExtratoBancarioImportar::review(finance::StatementImport&)
{
    // Called by the import once staging is done; it returns only after the review closes.
    Tela_ImportacaoExtrato();
}

void TF_ExtratoBancarioImportar::closeImport()
{
    // Closes as cancelled, and done then refreshes the statement list.
    done(mrCancel);
}

bool TF_ExtratoBancarioImportar::progress(finance::ImportPhase phase, qint64 done, qint64 total)
{
    // Without a window (before or after a run), true is returned to the import.
    return progress_ ? progress_->step(phase, done, total) : true;
}
