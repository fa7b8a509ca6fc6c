#include "statement/extrato_bancario.h"

#include "db/database.h"
#include "db/field.h"
#include "framework/active_control.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/date_edit.h"
#include "framework/failure.h"
#include "lookup/globals.h"
#include "lookup/pesquisa_global5.h"
#include "lookup/statement_wrapper.h"
#include "finance/routines.h"
#include "statement/extrato_bancario_detalhe.h"
#include "finance/extrato_bancario_sql.h"
#include "statement/extrato_bancario_relatorio.h"
#include "finance/extrato_bancario_relatorio_sql.h"
#include "statement/extrato_bancario_relatorios.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

TF_ExtratoBancario* F_ExtratoBancario = nullptr;

namespace {

constexpr QLatin1String kImportar{"I&mportar"};
constexpr QLatin1String kDesfazerImportar{"Desfazer I&mportar"};
constexpr QLatin1String kDetalhes{"Det&alhes"};
constexpr int kSituacaoColumn = 10;
constexpr int kRowsShown = 16;  // rows the list shows at its opening size

// The company box tells when its drop-down closes: a new company asks for the account to be
// checked again.
class CompanyBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onCloseUp;
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (onCloseUp)
            fw::guarded(onCloseUp);
    }
};

// True when the focus left a field for another control of the window. A dialog or pop-up
// opening over the window, or another program taking the screen, leaves nothing.
bool leftForAnotherControl(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Runs a field's exit handling also when the focus leaves it by mouse or Tab; F3 in it, when
// given, runs its lookup.
class FieldEvents : public QObject {
public:
    FieldEvents(QObject* parent, std::function<void()> onLeave, std::function<void()> onF3 = {})
        : QObject(parent), onLeave_(std::move(onLeave)), onF3_(std::move(onF3)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (leftForAnotherControl(event))
            fw::guarded(onLeave_);
        else if (onF3_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
            fw::guarded(onF3_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onLeave_;
    std::function<void()> onF3_;
};

QLabel* dashLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("-"), parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TF_ExtratoBancario::TF_ExtratoBancario(QWidget* parent) : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("F_ExtratoBancario"));
    auto* siLang = new fw::TranslationTable(this);
    siLang->caption(QString(), {QStringLiteral("Lançamento de Extrato Bancário"),
                                QStringLiteral("Lanzamiento de Extracto Bancario"),
                                QStringLiteral("Bank Statement Entry")});

    B_Importar = addToolButton(QStringLiteral("B_Importar"), {QString(kImportar), QString(), QString()},
                               {QStringLiteral("Importar Extrato Bancário"), QString(), QString()},
                               QStyle::SP_DialogOpenButton);
    // In English "&Delete" already takes Alt+D.
    B_DesfazerConciliacao = addToolButton(QStringLiteral("B_DesfazerConciliacao"),
                                          {QStringLiteral("&Desfazer Conciliação"), QString(),
                                           QStringLiteral("Desfazer &Conciliação")},
                                          {}, QStyle::SP_ArrowBack);
    B_DesfazerConciliacao->setFixedWidth(150);

    // Filter panel: company, account with bank and agency, period.
    auto* filters = new QGridLayout;
    auto* company = new CompanyBox(ClientArea);
    company->onCloseUp = [this] { DBLookupComboBox1CloseUp(); };
    DBLookupComboBox1 = company;
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(320);
    Edit_Conta = new QLineEdit(ClientArea);
    Edit_Conta->setObjectName(QStringLiteral("Edit_Conta"));
    b_Conta = new QToolButton(ClientArea);
    b_Conta->setObjectName(QStringLiteral("b_Conta"));
    b_Conta->setText(QStringLiteral("..."));
    L_ContaCorrente = dashLabel(QStringLiteral("L_ContaCorrente"), ClientArea);
    L_Banco = dashLabel(QStringLiteral("L_Banco"), ClientArea);
    L_BancoDescricao = dashLabel(QStringLiteral("L_BancoDescricao"), ClientArea);
    L_Agencia = dashLabel(QStringLiteral("L_Agencia"), ClientArea);
    L_AgenciaDescricao = dashLabel(QStringLiteral("L_AgenciaDescricao"), ClientArea);
    AdrockDateTimeEdit1 = new fw::DateEdit(ClientArea);
    AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit2 = new fw::DateEdit(ClientArea);
    AdrockDateTimeEdit2->setObjectName(QStringLiteral("AdrockDateTimeEdit2"));

    auto* account = new QHBoxLayout;
    account->addWidget(Edit_Conta);
    account->addWidget(b_Conta);
    account->addWidget(L_ContaCorrente, 1);
    auto* period = new QHBoxLayout;
    period->addWidget(AdrockDateTimeEdit1);
    period->addWidget(new QLabel(QStringLiteral("a"), ClientArea));
    period->addWidget(AdrockDateTimeEdit2);
    period->addStretch(1);
    auto* bank = new QHBoxLayout;
    bank->addWidget(L_Banco);
    bank->addWidget(L_BancoDescricao, 1);
    auto* agency = new QHBoxLayout;
    agency->addWidget(L_Agencia);
    agency->addWidget(L_AgenciaDescricao, 1);

    filters->addWidget(new QLabel(QStringLiteral("Empresa"), ClientArea), 0, 0);
    filters->addWidget(DBLookupComboBox1, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("Conta Corrente"), ClientArea), 1, 0);
    filters->addLayout(account, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("Banco"), ClientArea), 2, 0);
    filters->addLayout(bank, 2, 1);
    filters->addWidget(new QLabel(QStringLiteral("Agência"), ClientArea), 3, 0);
    filters->addLayout(agency, 3, 1);
    filters->addWidget(new QLabel(QStringLiteral("Período"), ClientArea), 4, 0);
    filters->addLayout(period, 4, 1);
    filters->setColumnStretch(1, 1);

    DBGrid1 = new fw::DataGrid(ClientArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto* layout = new QVBoxLayout(ClientArea);
    layout->addLayout(filters);
    layout->addWidget(DBGrid1, 1);

    // The list and how it writes.
    MainTable->SQL() = statement::listaExtratosSql();
    // Typed and NULL until a search binds them: the list opens empty when the window shows.
    MainTable->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).setDataType(db::ftFloat);
    MainTable->ParamByName(QStringLiteral("DATA_INICIAL")).setDataType(db::ftDate);
    MainTable->ParamByName(QStringLiteral("DATA_FINAL")).setDataType(db::ftDate);
    UPD_MainTable->InsertSQL() = statement::extratoInsertSql();
    UPD_MainTable->ModifySQL() = statement::extratoModifySql();
    UPD_MainTable->DeleteSQL() = statement::extratoDeleteSql();
    MainTable->AfterScroll = [this](db::Query&) { MainTableAfterScroll(); };
    MainTable->AfterInsert = [this](db::Query&) { MainTableAfterInsert(); };

    auto column = [](const char* field, const char* caption, int width) {
        fw::GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        c.readOnly = true;
        return c;
    };
    DS_MainTable->setColumns({column("DESC_ORIGEM", "Origem", 80), column("DATA_MOVIMENTO", "Data", 80),
                              column("LANCAMENTO", "Lançamentos", 95), column("VALOR_DEBITO", "Total Débito", 100),
                              column("VALOR_CREDITO", "Total Crédito", 100),
                              column("DESCRICAO_SITUACAO", "Situação", 90),
                              column("DATA_CRIACAO", "Data Criação", 140),
                              column("USUARIO_CRIACAO", "Usuário Criação", 120),
                              column("DATA_CONCILIACAO", "Dt Conciliação", 140),
                              column("USUARIO_CONCILIACAO", "Usuário Conciliação", 130),
                              column("SITUACAO", "", 0)});
    DS_MainTable->column(kSituacaoColumn).visible = false; // the colour of each row
    DS_MainTable->setCellColour([this](int row, int, bool selected) { return cellColour(row, selected); });
    DS_MainTable->attach(DBGrid1);
    DS_MainTable->onTitleClick = [this](int column) { CliqueTitulo(*DS_MainTable, column); };
    // Whole rows are chosen; a click on a title sorts instead of selecting a column.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->horizontalHeader()->setHighlightSections(false);  // a chosen row is no reason for bold titles
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    Grid = DBGrid1;
    // The buttons follow the list also when something else closes it (a new DBSync).
    listListener_ = MainTable->addListener([this](db::Query::Notice notice, int) {
        if (notice == db::Query::Notice::Reset && MainTable->State() == db::Query::State::Inactive)
            fw::guarded([this] { Ativa_Desativa_Botoes(); });
    });

    Q_Empresa.SQL() = statement::empresasSql();
    Q_Conta.SQL() = statement::contaSql();
    Q_ExtratoBancario.SQL() = statement::linhasExtratoSql();
    Q_ExtratoBancario.BeforeOpen = [this](db::Query& lines) {
        // No current statement (an empty list) reads the lines of statement 0: none.
        const bool current = MainTable->Active() && !MainTable->IsEmpty();
        lines.ParamByName(QStringLiteral("id_extrato_bancario"))
            .AsFloat(current ? MainTable->FieldByName(QStringLiteral("ID_EXTRATO_BANCARIO"))->AsFloat() : 0);
    };
    ppReport1 = statement::criaListagem(*this);
    ppReportConferencia = statement::criaConferencia(*this);

    connect(Edit_Conta, &QLineEdit::textChanged, this, [this] { fw::guarded([this] { Edit_ContaChange(); }); });
    fw::setExitCheck(Edit_Conta, [this] { Edit_ContaExit(); });
    Edit_Conta->installEventFilter(new FieldEvents(this, [this] { Edit_ContaExit(); }, [this] { b_ContaClick(); }));
    // A period day that is no real date is refused when it is left; leaving the last day
    // searches, unless the search itself is what makes the field be left. The focus has
    // already gone on to the next control, where it stays.
    const auto checkFirstDay = [this] { fw::requireValidDate(*AdrockDateTimeEdit1); };
    fw::setExitCheck(AdrockDateTimeEdit1, checkFirstDay);
    AdrockDateTimeEdit1->installEventFilter(new FieldEvents(this, checkFirstDay));
    const auto searchOnLeaving = [this] {
        if (searching_)
            return;
        fw::requireValidDate(*AdrockDateTimeEdit2);
        searchList();
    };
    fw::setExitCheck(AdrockDateTimeEdit2, searchOnLeaving);
    AdrockDateTimeEdit2->installEventFilter(new FieldEvents(this, searchOnLeaving));
    // The company query's current row is the chosen company, for the windows that read it;
    // the account, its labels and the list follow the company.
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant empresa = CodigoEmpresa();
        if (!empresa.isNull() && Q_Empresa.Active())
            Q_Empresa.Locate(QStringLiteral("CODIGO_EMPRESA"), {empresa});
        if (!fillingCompanies_)
            fw::guarded([this] { companyChanged(); });
    });
    fw::onClicked(b_Conta, this, &TF_ExtratoBancario::b_ContaClick);
    fw::onClicked(B_Importar, this, &TF_ExtratoBancario::B_ImportarClick);
    fw::onClicked(B_DesfazerConciliacao, this, &TF_ExtratoBancario::B_DesfazerConciliacaoClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (MainTable->Active() && !MainTable->IsEmpty())
            fw::guarded([this] { B_AlteraClick(); });
    });

    // Opens showing every column and at least fifteen rows on a 1366 x 768 screen; never so
    // narrow that the toolbar's captions run into each other.
    setImportButton(QString(kDesfazerImportar), false);
    setMinimumWidth(Panel_ToolBar->sizeHint().width());
    setImportButton(QString(kImportar), false);
    int columns = DBGrid1->verticalHeader()->sizeHint().width() + 2 * DBGrid1->frameWidth();
    for (int i = 0; i < DS_MainTable->columnCount(); ++i)
        if (!DBGrid1->isColumnHidden(i))
            columns += DBGrid1->columnWidth(i);
    const int rows = DBGrid1->horizontalHeader()->sizeHint().height()
                     + kRowsShown * DBGrid1->verticalHeader()->defaultSectionSize()
                     + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * DBGrid1->frameWidth();
    DBGrid1->setMinimumSize(columns + style()->pixelMetric(QStyle::PM_ScrollBarExtent), rows);
    resize(sizeHint());
    DBGrid1->setMinimumSize(0, 0);

    FormCreate();
}

TF_ExtratoBancario::~TF_ExtratoBancario()
{
    MainTable->removeListener(listListener_);
    MainTable->AfterScroll = nullptr;
    MainTable->AfterInsert = nullptr;
    MainTable->Close();
    if (ownsDetalhe_) {
        delete F_ExtratoBancarioDetalhe;
        F_ExtratoBancarioDetalhe = nullptr;
    }
    if (F_ExtratoBancario == this)
        F_ExtratoBancario = nullptr;
}

void TF_ExtratoBancario::FormCreate()
{
    TF_EntryGrid5::FormCreate();
    tela_conciliacao = false;
    if (!F_ExtratoBancarioDetalhe) {
        F_ExtratoBancarioDetalhe = new TF_ExtratoBancarioDetalhe();
        ownsDetalhe_ = true;
    }
    // The editor reads the chosen company and its lock of imported lines from this window.
    F_ExtratoBancarioDetalhe->List.codigoEmpresa = [this] { return CodigoEmpresa(); };
    F_ExtratoBancarioDetalhe->List.bloquearAlteracaoExtratoImp = [this]() -> QVariant {
        const QVariant empresa = CodigoEmpresa();
        if (empresa.isNull() || !Q_Empresa.Active()
            || !Q_Empresa.Locate(QStringLiteral("CODIGO_EMPRESA"), {empresa}))
            return QVariant();
        return Q_Empresa.FieldByName(QStringLiteral("BLOQUEAR_ALTERACAO_EXTRATO_IMP"))->AsVariant();
    };
}

QVariant TF_ExtratoBancario::CodigoEmpresa() const
{
    return DBLookupComboBox1->currentData();
}

void TF_ExtratoBancario::FormShow()
{
    {
        const QScopedValueRollback<bool> filling(fillingCompanies_, true);
        Q_Empresa.Close();
        Q_Empresa.Open();
        DBLookupComboBox1->clear();
        for (Q_Empresa.First(); !Q_Empresa.Eof(); Q_Empresa.Next())
            DBLookupComboBox1->addItem(Q_Empresa.FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(),
                                       Q_Empresa.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsVariant());
        const QVariant empresa = EmpresaAtual();
        int index = -1;
        for (int i = 0; !empresa.isNull() && i < DBLookupComboBox1->count(); ++i)
            if (DBLookupComboBox1->itemData(i).toDouble() == empresa.toDouble())
                index = i;
        DBLookupComboBox1->setCurrentIndex(index);
    }

    // No account is chosen yet: the base opens the list on NULL keys, which lists nothing.
    for (const char* name : {"SEQUENCIAL_CONTA_CORRENTE", "DATA_INICIAL", "DATA_FINAL"})
        MainTable->ParamByName(QString::fromLatin1(name)).Clear();
    TF_EntryGrid5::FormShow();
    B_Novo->setEnabled(false);
    Novo1->setEnabled(false);
    B_DesfazerConciliacao->setEnabled(false);

    const QDateTime server = DataHoraServidor();
    AdrockDateTimeEdit1->setDate(server.addDays(-1).date());
    AdrockDateTimeEdit2->setDate(server.date());

    setImportButton(B_Importar->text(), false);
    PesquisarConta = false;

    // Shown again (modeless, a second call of the entry point): an account already chosen,
    // of a company still offered, is listed over the new period and may take new statements.
    if (!Sequencial_Conta_Corrente.isNull()) {
        if (!Q_Empresa.Active() || CodigoEmpresa().isNull()) {
            forgetAccount();
            return;
        }
        PesquisarConta = true;
        Edit_ContaExit();
    }
}

void TF_ExtratoBancario::Edit_ContaChange()
{
    PesquisarConta = true;
    v_conta_duplicada = false;
}

void TF_ExtratoBancario::DBLookupComboBox1CloseUp()
{
    PesquisarConta = true;
}

void TF_ExtratoBancario::Edit_ContaExit()
{
    // The search at the end leaves the active control, which may be this very field again.
    if (!PesquisarConta || checkingAccount_)
        return;
    const QScopedValueRollback<bool> checking(checkingAccount_, true);
    PesquisarConta = false;
    const QString numero = Edit_Conta->text();
    // A field of blanks (a cancelled lookup leaves one) is an empty one.
    if (numero.trimmed().isEmpty()) {
        forgetAccount();
        return;
    }

    try {
        db::Query count(QStringLiteral("Data_Base"));
        count.SQL() = statement::quantidadeContasSql();
        const QVariant empresa = CodigoEmpresa();
        db::Param& codigoEmpresa = count.ParamByName(QStringLiteral("CODIGO_EMPRESA"));
        codigoEmpresa.AsFloat(empresa.toDouble());
        if (empresa.isNull())
            codigoEmpresa.Clear();
        count.ParamByName(QStringLiteral("CONTA")).AsString(numero);
        count.Open();
        const qint64 quantidade = count.FieldByName(QStringLiteral("QTDE"))->AsInteger();

        if (quantidade >= 2) {
            v_conta_duplicada = true;
            b_ContaClick();
        } else if (quantidade == 1) {
            Sequencial_Conta_Corrente =
                BuscaCampo(QStringLiteral("TAVRO_FIN.CONTA_CORRENTE"), QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"),
                           QStringLiteral("NUMERO_CONTA"), numero,
                           QStringLiteral("codigo_empresa = '%1'").arg(empresa.toString()));
            // An inactive account is counted but cannot be chosen: it is not found.
            if (!Sequencial_Conta_Corrente.isNull() && !openAccount(Sequencial_Conta_Corrente))
                Sequencial_Conta_Corrente = QVariant();
            if (!Sequencial_Conta_Corrente.isNull()) {
                showAccount();
                B_Novo->setEnabled(!NO_Insert);
            } else {
                // The labels and the list no longer speak for the field.
                forgetAccount(true);
                fw::showError(QStringLiteral("Conta não encontrada! Por favor, verifique!"));
                Edit_Conta->setFocus();
            }
        } else {
            forgetAccount();
            fw::showError(QStringLiteral("Conta não encontrada ou não pertence a esta empresa! Por favor, verifique!"));
            Edit_Conta->setFocus();
        }
    } catch (const std::exception&) {
        // A failure while checking leaves no half-chosen account behind; nothing is said.
        forgetAccount();
    }
    Novo1->setEnabled(B_Novo->isEnabled());

    if (!Sequencial_Conta_Corrente.isNull())
        searchList();
}

void TF_ExtratoBancario::b_ContaClick()
{
    const QVariant empresa = CodigoEmpresa();
    QString sql = statement::pesquisaContaSql() + (empresa.isNull() ? QStringLiteral("NULL") : empresa.toString());
    const bool restrito = v_conta_duplicada;
    if (restrito)
        sql += statement::pesquisaContaNumeroSql();

    TF_PesquisaGlobal5& pesquisa = *F_PesquisaGlobal5;
    // The typed number travels bound: the dialog keeps the parameter of an unchanged text.
    pesquisa.Query.Close();
    pesquisa.Query.SQL() = lookup::wrapStatement(sql);
    if (restrito)
        pesquisa.Query.ParamByName(QStringLiteral("CONTA")).AsString(Edit_Conta->text());
    const QVariant chave = pesquisa.Open(sql, 4, 1, 1, pgWordSearch);

    if (chave.isNull()) {
        // The field shows a single blank, which is no account: nothing may go on working on
        // the account chosen before.
        forgetAccount();
        Edit_Conta->setText(QStringLiteral(" "));
        PesquisarConta = false;
        return;
    }

    Sequencial_Conta_Corrente = chave;
    v_conta_duplicada = false;
    openAccount(chave);
    showAccount();
    Edit_Conta->setText(Q_Conta.FieldByName(QStringLiteral("numero_conta"))->AsString());
    PesquisarConta = false;
    B_Novo->setEnabled(!NO_Insert);
    Novo1->setEnabled(B_Novo->isEnabled());
}

bool TF_ExtratoBancario::openAccount(const QVariant& key)
{
    Q_Conta.Close();
    Q_Conta.ParamByName(QStringLiteral("sequencial_conta_corrente")).AsFloat(key.toDouble());
    Q_Conta.Open();
    return !Q_Conta.IsEmpty();
}

void TF_ExtratoBancario::showAccount()
{
    auto text = [this](const char* field) { return Q_Conta.FieldByName(QString::fromLatin1(field))->AsString(); };
    L_ContaCorrente->setText(text("nome_conta"));
    L_Banco->setText(text("codigo_banco"));
    L_BancoDescricao->setText(text("nome_banco"));
    L_Agencia->setText(text("codigo_agencia"));
    L_AgenciaDescricao->setText(text("Nome_agencia"));
}

void TF_ExtratoBancario::forgetAccount(bool keepText)
{
    Sequencial_Conta_Corrente = QVariant();
    if (!keepText) {
        const QScopedValueRollback<bool> checking(checkingAccount_, true);
        Edit_Conta->clear();
    }
    for (QLabel* label : {L_ContaCorrente, L_Banco, L_BancoDescricao, L_Agencia, L_AgenciaDescricao})
        label->setText(QStringLiteral("-"));
    emptyList();
    B_Novo->setEnabled(false);
    Novo1->setEnabled(false);
    setImportButton(QString(kImportar), false);
}

void TF_ExtratoBancario::emptyList()
{
    // Closing the list runs the base's enabling through the list's listener.
    MainTable->Close();
    Q_Conta.Close();
}

void TF_ExtratoBancario::companyChanged()
{
    // The account is one of the company's: the same number is looked up again in the new
    // company when it names exactly one account there, and forgotten otherwise.
    if (Edit_Conta->text().trimmed().isEmpty()) {
        if (!Sequencial_Conta_Corrente.isNull())
            forgetAccount();
        return;
    }
    db::Query count(QStringLiteral("Data_Base"));
    count.SQL() = statement::quantidadeContasSql();
    const QVariant empresa = CodigoEmpresa();
    db::Param& codigoEmpresa = count.ParamByName(QStringLiteral("CODIGO_EMPRESA"));
    codigoEmpresa.AsFloat(empresa.toDouble());
    if (empresa.isNull())
        codigoEmpresa.Clear();
    count.ParamByName(QStringLiteral("CONTA")).AsString(Edit_Conta->text());
    count.Open();
    if (count.FieldByName(QStringLiteral("QTDE"))->AsInteger() == 1) {
        PesquisarConta = true;
        Edit_ContaExit();
    } else {
        forgetAccount();
    }
}

bool TF_ExtratoBancario::accountShown() const
{
    return !L_Banco->text().isEmpty() && L_Banco->text() != QStringLiteral("-");
}

void TF_ExtratoBancario::setImportButton(const QString& caption, bool enabled)
{
    B_Importar->setText(caption);
    siLang_F_EntryGrid5->caption(B_Importar->objectName(), {caption, QString(), QString()});
    // Importing needs the dialog the plug-in installs; undoing an import needs nothing more.
    B_Importar->setEnabled(enabled && (caption == kDesfazerImportar || OpenImportDialog != nullptr));
    // 110 and 57 pixels, widened when the toolbar's bold caption needs more to be read whole.
    B_Importar->setMinimumWidth(0);
    B_Importar->setMaximumWidth(QWIDGETSIZE_MAX);
    B_Importar->setFixedWidth(std::max(caption == kDesfazerImportar ? 110 : 57, B_Importar->sizeHint().width()));
}

void TF_ExtratoBancario::B_LocalizaClick()
{
    {
        const QScopedValueRollback<bool> searching(searching_, true);
        TF_EntryGrid5::B_LocalizaClick();
    }
    searchList();
}

QVariant TF_ExtratoBancario::currentStatement() const
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return {};
    return MainTable->FieldByName(QStringLiteral("ID_EXTRATO_BANCARIO"))->AsVariant();
}

void TF_ExtratoBancario::refreshList()
{
    // The company's row (its lock of imported lines), the account and the list, as the
    // fields say; a company no longer offered takes its account with it.
    const QVariant statement = currentStatement();
    const QVariant empresa = CodigoEmpresa();
    Q_Empresa.Close();
    Q_Empresa.Open();
    if (empresa.isNull() || !Q_Empresa.Locate(QStringLiteral("CODIGO_EMPRESA"), {empresa})) {
        forgetAccount();
        return;
    }
    if (Sequencial_Conta_Corrente.isNull() || !openAccount(Sequencial_Conta_Corrente)) {
        forgetAccount();
        return;
    }
    searchList(statement);
}

void TF_ExtratoBancario::searchList(const QVariant& keepStatement)
{
    const QScopedValueRollback<bool> searching(searching_, true);
    if (Sequencial_Conta_Corrente.isNull())
        return;
    // A period that is no real period is said so; nothing is searched.
    fw::requireValidDate(*AdrockDateTimeEdit1);
    fw::requireValidDate(*AdrockDateTimeEdit2);

    MainTable->Close();
    MainTable->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat(Sequencial_Conta_Corrente.toDouble());
    MainTable->ParamByName(QStringLiteral("DATA_INICIAL")).AsDate(AdrockDateTimeEdit1->date());
    MainTable->ParamByName(QStringLiteral("DATA_FINAL")).AsDate(AdrockDateTimeEdit2->date());
    MainTable->Open();

    const bool empty = MainTable->IsEmpty();
    const bool shown = accountShown();
    const bool visible = !B_Importar->isHidden();
    if (empty && shown)
        setImportButton(kImportar, true);
    else if (!empty && shown && visible)
        setImportButton(B_Importar->text(), false);
    else if (empty && !shown && visible)
        setImportButton(B_Importar->text(), false);

    // The person stays on the statement worked on.
    if (!keepStatement.isNull() && !empty && currentStatement() != keepStatement)
        MainTable->Locate(QStringLiteral("ID_EXTRATO_BANCARIO"), {keepStatement});
}

void TF_ExtratoBancario::MainTableAfterOpen()
{
    TF_EntryGrid5::MainTableAfterOpen();
    MainTable->FieldByName(QStringLiteral("VALOR_DEBITO"))->DisplayFormat = QStringLiteral("###,###,##0.00");
    MainTable->FieldByName(QStringLiteral("VALOR_CREDITO"))->DisplayFormat = QStringLiteral("###,###,##0.00");
}

void TF_ExtratoBancario::Ativa_Desativa_Botoes()
{
    TF_EntryGrid5::Ativa_Desativa_Botoes();
    // Nothing to undo on an empty list; the last row's state does not linger.
    if (!MainTable->Active() || MainTable->IsEmpty())
        B_DesfazerConciliacao->setEnabled(false);
    // A new statement needs an account in the field.
    if (Sequencial_Conta_Corrente.isNull() || Edit_Conta->text().trimmed().isEmpty()) {
        B_Novo->setEnabled(false);
        Novo1->setEnabled(false);
    }
}

void TF_ExtratoBancario::MainTableAfterScroll()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    const QString situacao = MainTable->FieldByName(QStringLiteral("SITUACAO"))->AsString();
    const bool automatico = MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString() == QStringLiteral("A");

    if (situacao == QStringLiteral("C")) {
        B_Altera->setText(QString(kDetalhes));
        B_Exclui->setEnabled(false);
        B_DesfazerConciliacao->setEnabled(true);
        setImportButton(B_Importar->text(), false);
    } else {
        B_Altera->setText(siLang_F_EntryGrid5->CaptionOf(B_Altera->objectName()));
        B_Exclui->setEnabled(!NO_Delete);
        B_DesfazerConciliacao->setEnabled(situacao == QStringLiteral("D"));
        setImportButton(automatico ? kDesfazerImportar : kImportar, accountShown());
    }
    Exclui1->setEnabled(B_Exclui->isEnabled());
}

void TF_ExtratoBancario::MainTableAfterInsert()
{
    auto field = [this](const char* name) { return MainTable->FieldByName(QString::fromLatin1(name)); };
    // A label without an account shows "-", which is no value.
    auto shown = [](const QLabel* label) { return label->text() == QStringLiteral("-") ? QVariant() : QVariant(label->text()); };
    field("ID_EXTRATO_BANCARIO")->setValue(ProximoSequencial(QStringLiteral("TAVRO_FIN.SQ_EXTRATO_BANCARIO")));
    field("SEQUENCIAL_CONTA_CORRENTE")->setValue(Sequencial_Conta_Corrente);
    field("NUMERO_CONTA")->setValue(Edit_Conta->text());
    field("NOME_CONTA")->setValue(shown(L_ContaCorrente));
    field("CODIGO_BANCO")->setValue(shown(L_Banco));
    field("NOME_BANCO")->setValue(shown(L_BancoDescricao));
    field("CODIGO_AGENCIA")->setValue(shown(L_Agencia));
    field("NOME_AGENCIA")->setValue(shown(L_AgenciaDescricao));
    field("SITUACAO")->setValue(QStringLiteral("A"));
    field("ORIGEM")->setValue(QStringLiteral("M"));
    field("DATA_MOVIMENTO")->setValue(DataHoraServidor().addDays(-1));
}

std::optional<QColor> TF_ExtratoBancario::cellColour(int row, bool selected) const
{
    if (selected && DBGrid1->hasFocus())
        return QColor(Qt::white);
    const QString situacao = DS_MainTable->index(row, kSituacaoColumn).data().toString();
    if (situacao == QStringLiteral("A"))
        return QColor(Qt::blue);
    if (situacao == QStringLiteral("D"))
        return QColor(Qt::red);
    if (situacao == QStringLiteral("C"))
        return QColor(Qt::darkGreen);
    return std::nullopt;
}

void TF_ExtratoBancario::B_NovoClick()
{
    // Blanks are no account number: a cancelled lookup leaves one in the field.
    if (!Edit_Conta->text().trimmed().isEmpty()) {
        PesquisarConta = true;
        Edit_ContaExit();
    }
    if (Edit_Conta->text().trimmed().isEmpty() || Sequencial_Conta_Corrente.isNull())
        return;
    F_ExtratoBancarioDetalhe->NovoRegistro(MainTable);
    // The new statement, when it was stored, is the list's current row.
    searchList(currentStatement());
}

void TF_ExtratoBancario::B_AlteraClick()
{
    if (!MainTable->Active() || MainTable->IsEmpty())
        return;
    const QVariant statement = currentStatement();
    if (B_Altera->text() != kDetalhes)
        F_ExtratoBancarioDetalhe->AlteraRegistro(MainTable);
    else
        F_ExtratoBancarioDetalhe->ConsultaRegistro(MainTable);
    searchList(statement);
}

void TF_ExtratoBancario::B_ExcluiClick()
{
    F_ExtratoBancarioDetalhe->ExcluiRegistro(MainTable, true, 0);
}

void TF_ExtratoBancario::B_PrintClick()
{
    Grid = DBGrid1;
    TF_ExtratoBancarioRelatorio dialog;
    dialog.SequencialContaCorrente = Sequencial_Conta_Corrente;
    fw::Interaction::current().showModal(dialog);
}

void TF_ExtratoBancario::B_ImportarClick()
{
    if (B_Importar->text() != kDesfazerImportar) {
        if (OpenImportDialog)
            OpenImportDialog(*this);
        return;
    }
    if (MainTable->IsEmpty())
        return;
    const QString data = MainTable->FieldByName(QStringLiteral("DATA_MOVIMENTO"))->AsString();
    if (!fw::askYesNo(QStringLiteral("Deseja desfazer a importação do arquivo de extrato bancário do dia : ") + data +
                      QStringLiteral(" ?")))
        return;

    db::Query exclui(QStringLiteral("Data_Base"));
    exclui.SQL() << statement::desfazImportacaoSql();
    exclui.ParamByName(QStringLiteral("id_extrato_bancario"))
        .AsFloat(MainTable->FieldByName(QStringLiteral("ID_EXTRATO_BANCARIO"))->AsFloat());
    exclui.ExecSQL();
    fw::showInformation(QStringLiteral("Exclusão do extrato bancário concluído! "));
    B_LocalizaClick();
}

void TF_ExtratoBancario::B_DesfazerConciliacaoClick()
{
    if (MainTable->IsEmpty() || !fw::askYesNo(QStringLiteral("Deseja desfazer a conciliação?")))
        return;

    db::Database& database = MainTable->Database();
    if (!database.InTransaction())
        database.StartTransaction();
    try {
        db::Query desfaz(QStringLiteral("Data_Base"));
        desfaz.SQL() << statement::desfazConciliacaoSql();
        desfaz.ParamByName(QStringLiteral("id_extrato_bancario"))
            .AsFloat(MainTable->FieldByName(QStringLiteral("ID_EXTRATO_BANCARIO"))->AsFloat());
        desfaz.ExecSQL();
        if (database.InTransaction())
            database.Commit();
    } catch (...) {
        database.Rollback();
        throw;
    }
    B_LocalizaClick();
}
