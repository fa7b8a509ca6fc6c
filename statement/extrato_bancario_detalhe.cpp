/*
 * Edits one bank statement: a header with its account, bank, branch, date and situation, read from
 * MainTable, and a grid of lines backed by Q_Item with cached updates. Each posted or deleted line
 * is applied and committed at once, and every line action first stores the header through
 * saveHeader, so a line always belongs to a stored statement. A line is checked in two places:
 * checkLeftCell runs when the focus leaves a cell, and checkBeforePost runs when the line is
 * posted. A refusal shows its text, moves to the named cell and aborts the operation. Q_Item.Tag
 * gates inserts. focusedColumn_/focusedRow_, editedColumn_, the newLine_ snapshot and the
 * leavingLine_/movingFocus_ flags keep grid focus and line leaving in step.
 */
#include "statement/extrato_bancario_detalhe.h"

#include "framework/cell_editor.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/enable_controls.h"
#include "framework/date_edit.h"
#include "framework/failure.h"
#include "framework/interaction.h"
#include "framework/record_changed.h"
#include "lookup/globals.h"
#include "lookup/pesquisa_global5.h"
#include "finance/routines.h"
#include "finance/extrato_bancario_detalhe_sql.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStyle>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// Set elsewhere; the destructor clears it only while it still points at the window being
// destroyed.
TF_ExtratoBancarioDetalhe* F_ExtratoBancarioDetalhe = nullptr;

using statement::ItemColumn;

namespace {

// Converts UTF-8 literals, so captions and messages with accents such as "Histórico" keep their
// characters.
QString str(const char* text) { return QString::fromUtf8(text); }
// The enum value is used directly as the grid column index, so ItemColumn must keep the order of
// the columns vector built in buildLines.
int colOf(ItemColumn c) { return int(c); }

fw::MessageKind messageKind(const statement::Refusal& refusal)
{
    // Only a Warning refusal shows as a warning; every other kind shows as an error.
    return refusal.kind == statement::RefusalKind::Warning ? fw::MessageKind::Warning
                                                           : fw::MessageKind::Error;
}

void paintMenuColour(QWidget* w, bool menu)
{
    QPalette p = w->palette();
    // A read-only field takes the window colour and reads as part of the panel; an editable one
    // gets a white base.
    p.setColor(QPalette::Base, menu ? w->palette().color(QPalette::Window) : QColor(Qt::white));
    w->setPalette(p);
}

} // namespace

TF_ExtratoBancarioDetalhe::TF_ExtratoBancarioDetalhe(QWidget* parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("F_ExtratoBancarioDetalhe"));
    setWindowTitle(str("Detalhes Lançamento de Extrato Bancário"));

    // All four SQL texts come from the statement module; the update object writes the cached
    // changes when ApplyUpdates runs.
    Q_Item.SQL() = statement::itemSql();
    Upd_Item.InsertSQL() = statement::itemInsertSql();
    Upd_Item.ModifySQL() = statement::itemModifySql();
    Upd_Item.DeleteSQL() = statement::itemDeleteSql();
    Q_Item.setCachedUpdates(true);
    Q_Item.setUpdateObject(&Upd_Item);
    // With Tag 0, Q_ItemBeforeInsert aborts every insert; b_AdicionaClick and the other paths that
    // mean to insert set it to 1 first.
    Q_Item.Tag = 0;
    Q_Verifica.SQL() = statement::verificaSql();
    Q_ContaContabil.SQL() = statement::contaContabilSql();

    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    buildHeader();
    buildLines();
    // The dialog takes its layout's size: the client area keeps the window at 947 x 500, so
    // the nine line columns show without scrolling sideways.
    ClientArea->setMinimumSize(947, 500 - Panel_ToolBar->sizeHint().height());
    layout->addWidget(Panel1);
    auto* body = new QHBoxLayout;
    body->addWidget(grd_Item, 1);
    body->addWidget(Panel2);
    layout->addLayout(body, 1);

    // Adapts a parameterless member handler to the query's event signature, which passes the
    // query; that argument is ignored.
    auto guard = [this](void (TF_ExtratoBancarioDetalhe::*handler)()) {
        return [this, handler](db::Query&) { (this->*handler)(); };
    };
    Q_Item.AfterOpen = guard(&TF_ExtratoBancarioDetalhe::Q_ItemAfterOpen);
    Q_Item.BeforeInsert = guard(&TF_ExtratoBancarioDetalhe::Q_ItemBeforeInsert);
    Q_Item.OnNewRecord = guard(&TF_ExtratoBancarioDetalhe::Q_ItemNewRecord);
    Q_Item.BeforePost = guard(&TF_ExtratoBancarioDetalhe::Q_ItemBeforePost);
    Q_Item.AfterPost = guard(&TF_ExtratoBancarioDetalhe::Q_ItemAfterPost);
    Q_Item.AfterScroll = guard(&TF_ExtratoBancarioDetalhe::Q_ItemAfterScroll);

    // The buttons and the popup actions share one handler each; the handlers test the button's
    // enabled state themselves, so a shortcut fired while the button is disabled does nothing.
    fw::onClicked(b_Adiciona, this, &TF_ExtratoBancarioDetalhe::b_AdicionaClick);
    fw::onClicked(b_Modifica, this, &TF_ExtratoBancarioDetalhe::b_ModificaClick);
    fw::onClicked(b_Exclui, this, &TF_ExtratoBancarioDetalhe::b_ExcluiClick);
    fw::onTriggered(Adiciona1, this, &TF_ExtratoBancarioDetalhe::b_AdicionaClick);
    fw::onTriggered(Modifica1, this, &TF_ExtratoBancarioDetalhe::b_ModificaClick);
    fw::onTriggered(Exclui1, this, &TF_ExtratoBancarioDetalhe::b_ExcluiClick);
    Adiciona1->setShortcut(QKeySequence(Qt::Key_Insert));
    Modifica1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    grd_Item->addActions({Adiciona1, Modifica1, Exclui1});
    grd_Item->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request position is in viewport coordinates, so it is mapped to global coordinates
    // before the menu pops up.
    connect(grd_Item, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(grd_Item->viewport()->mapToGlobal(at)); });

    FirstTabField = grd_Item;
    // The base calls OnShow when the window is shown, and that runs this class's FormShow.
    OnShow = [this] { FormShow(); };
}

TF_ExtratoBancarioDetalhe::~TF_ExtratoBancarioDetalhe()
{
    if (F_ExtratoBancarioDetalhe == this)
        F_ExtratoBancarioDetalhe = nullptr;
}

void TF_ExtratoBancarioDetalhe::buildHeader()
{
    Panel1 = new QFrame(ClientArea);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Fixed height for the four rows of the header grid: account, bank, branch and date/situation.
    Panel1->setFixedHeight(145);
    auto* grid = new QGridLayout(Panel1);
    auto label = [this](const char* name) {
        auto* l = new QLabel(Panel1);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    DBText_NumeroConta = label("DBText_NumeroConta");
    DBText_NomeConta = label("DBText_NomeConta");
    for (QLabel* l : {DBText_NumeroConta, DBText_NomeConta}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: navy"));
    }
    DBText_CodigoBanco = label("DBText_CodigoBanco");
    DBText_NomeBanco = label("DBText_NomeBanco");
    DBText_CodigoAgencia = label("DBText_CodigoAgencia");
    DBText_NomeAgencia = label("DBText_NomeAgencia");
    AdrockDBDateTimeEdit1 = new fw::DateEdit(Panel1);
    AdrockDBDateTimeEdit1->setObjectName(QStringLiteral("AdrockDBDateTimeEdit1"));
    // Written as it is typed: a line action clicked with the mouse leaves the field untouched
    // and saves the header at once. Only a new header takes it: the statement's modify text
    // does not write the date, so the field is locked once the header is stored.
    connect(AdrockDBDateTimeEdit1, &QLineEdit::textChanged, this, [this] {
        // The write happens only while the header is inserted and the date field is editable. An
        // invalid or cleared date writes null; a valid one is stored at midnight.
        fw::guarded([this] {
            if (MainTable && MainTable->State() == db::Query::State::Insert
                && !AdrockDBDateTimeEdit1->isReadOnly())
                if (db::Field* f = MainTable->FindField(QStringLiteral("DATA_MOVIMENTO")))
                    f->setValue(AdrockDBDateTimeEdit1->date().isValid()
                                    ? QVariant(QDateTime(AdrockDBDateTimeEdit1->date(), QTime(0, 0)))
                                    : QVariant());
        });
    });
    // Only shows the situation: FormShow and resetAfterClose keep the group disabled, and
    // showHeader checks the matching radio.
    AdrockDBRadioGroup1 = new QGroupBox(str("Situação"), Panel1);
    AdrockDBRadioGroup1->setObjectName(QStringLiteral("AdrockDBRadioGroup1"));
    auto* radios = new QHBoxLayout(AdrockDBRadioGroup1);
    Radio_Aberto = new QRadioButton(QStringLiteral("Aberto"), AdrockDBRadioGroup1);
    Radio_Conciliado = new QRadioButton(QStringLiteral("Conciliado"), AdrockDBRadioGroup1);
    Radio_Divergente = new QRadioButton(QStringLiteral("Divergente"), AdrockDBRadioGroup1);
    for (QRadioButton* r : {Radio_Aberto, Radio_Conciliado, Radio_Divergente})
        radios->addWidget(r);

    grid->addWidget(new QLabel(QStringLiteral("Conta Corrente"), Panel1), 0, 0);
    grid->addWidget(DBText_NumeroConta, 0, 1);
    grid->addWidget(DBText_NomeConta, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Banco"), Panel1), 1, 0);
    grid->addWidget(DBText_CodigoBanco, 1, 1);
    grid->addWidget(DBText_NomeBanco, 1, 2);
    grid->addWidget(new QLabel(str("Agência"), Panel1), 2, 0);
    grid->addWidget(DBText_CodigoAgencia, 2, 1);
    grid->addWidget(DBText_NomeAgencia, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Data"), Panel1), 3, 0);
    grid->addWidget(AdrockDBDateTimeEdit1, 3, 1);
    grid->addWidget(AdrockDBRadioGroup1, 3, 2);
    grid->setColumnStretch(2, 1);
}

void TF_ExtratoBancarioDetalhe::buildLines()
{
    Panel2 = new QFrame(ClientArea);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* buttons = new QVBoxLayout(Panel2);
    // Each button gets its hint in Portuguese, Spanish and English through the language component,
    // under the button's object name.
    auto button = [this, buttons](const char* name, const fw::Texts& hint) {
        auto* b = new QToolButton(Panel2);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        siLang_F_DetailGrid5->hint(b->objectName(), hint);
        return b;
    };
    b_Adiciona = button("b_Adiciona", {str("Inclui itens de Critério"), str("Incluye ítems de criterio"),
                                       QStringLiteral("Adds criterion items")});
    b_Modifica = button("b_Modifica", {str("Altera item de Critério"), str("Modifica ítem de criterio"),
                                       QStringLiteral("Changes the criterion item")});
    b_Exclui = button("b_Exclui", {str("Exclui item de Critério"), str("Borra ítem de criterio"),
                                   QStringLiteral("Deletes the criterion item")});
    b_Adiciona->setText(QStringLiteral("+"));
    b_Modifica->setText(QStringLiteral("~"));
    b_Exclui->setText(QStringLiteral("-"));
    buttons->addStretch();

    grd_Item = new fw::DataGrid(ClientArea);
    grd_Item->setObjectName(QStringLiteral("grd_Item"));
    grd_Item->setAlternatingRowColors(true);
    QPalette p = grd_Item->palette();
    p.setColor(QPalette::AlternateBase, QColor(244, 244, 244));
    grd_Item->setPalette(p);
    // Selection is one cell at a time, so the current index carries both the line and the column
    // the checks work on.
    grd_Item->setSelectionBehavior(QAbstractItemView::SelectItems);
    grd_Item->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are the font height plus 6 pixels; a 16-pixel font gives 22-pixel rows.
    grd_Item->verticalHeader()->setDefaultSectionSize(grd_Item->fontMetrics().height() + 6);
    DS_Item = new fw::DatasetModel(&Q_Item, this);
    auto column = [](const char* field, const QString& caption, int width) {
        fw::GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.caption = caption;
        c.width = width;
        return c;
    };
    // The order of this vector is the column order that colOf indexes. Cliente's width of 0 is
    // widened by setColumnWidths to its title's fit.
    std::vector<fw::GridColumn> columns{
        column("DESC_ORIGEM", QStringLiteral("Origem"), 80),
        column("CODIGO_HISTORICO_BANCARIO", str("Histórico"), 63),
        column("DESCRICAO", str("Descrição"), 242),
        column("DOCUMENTO", QStringLiteral("Documento"), 99),
        column("CODIGO_ESPECIE_MOVIMENTO", str("Espécie"), 78),
        column("VALOR", QStringLiteral("Valor"), 108),
        column("CODIGO_EMPENHO", QStringLiteral("Empenho"), 93),
        column("CODIGO_OBJETO_CUSTO", QStringLiteral("Obj. Custo"), 67),
        column("CODIGO_CLIENTE", QStringLiteral("Cliente"), 0),
    };
    // Origem and Descrição never take input; setColumnReadOnly also forces them back to read-only
    // on every call.
    columns[size_t(colOf(ItemColumn::Origem))].readOnly = true;
    columns[size_t(colOf(ItemColumn::Descricao))].readOnly = true;
    // Two sections, positive and negative, each with thousands separators and two decimals.
    columns[size_t(colOf(ItemColumn::Valor))].displayFormat = QStringLiteral(",0.00;-,0.00");
    DS_Item->setColumns(std::move(columns));
    DS_Item->setRowIndicator(true);
    DS_Item->attach(grd_Item);
    // The model calls this when the grid moves off a record, so a new line nobody touched
    // disappears and any other line goes through Q_ItemBeforePost.
    DS_Item->leaveRecord = [this] { postOrDropLine(); };
    setColumnWidths();
    // eventFilter receives the grid's own key presses for Enter, Down and F3.
    grd_Item->installEventFilter(this);

    CellEditors = new fw::CellDelegate(grd_Item);
    for (ItemColumn c : {ItemColumn::Historico, ItemColumn::Especie, ItemColumn::Empenho, ItemColumn::ObjetoCusto,
                         ItemColumn::Cliente})
        CellEditors->setLookupButton(colOf(c), [this](int column) { fw::guarded([&] { openLookup(column); }); });
    CellEditors->onEnter = [this] { nextCell(); };
    // editedColumn_ records which cell had an editor open, so leaving that cell knows its value
    // was typed.
    CellEditors->onEditorOpened = [this](int column) { editedColumn_ = column; };
    grd_Item->setItemDelegate(CellEditors);

    // Runs before the grid model leaves the line (currentRowChanged comes after this signal),
    // so the cell being left is checked while its line is still the current one.
    connect(grd_Item->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // focusCell sets movingFocus_ during its own moves and updates the tracking itself, so
        // those moves don't run the checks a second time.
        if (movingFocus_)
            return;
        const QModelIndex current = grd_Item->currentIndex();
        const int lost = focusedColumn_;
        const bool rowChanged = current.isValid() && current.row() != focusedRow_;
        // Descrição is never focused: step over it, on the line just reached.
        if (current.isValid() && current.column() == colOf(ItemColumn::Descricao)) {
            // Reaching Descrição from a column to its right on the same line is a move leftwards,
            // so it goes on to Histórico. Any other arrival, including a line change, goes to
            // Documento.
            const int next = lost > current.column() && !rowChanged ? colOf(ItemColumn::Historico)
                                                                     : colOf(ItemColumn::Documento);
            focusCell(ItemColumn(next), current.row());
        }
        const QModelIndex now = grd_Item->currentIndex();
        const int got = now.isValid() ? now.column() : -1;
        focusedColumn_ = got;
        focusedRow_ = now.isValid() ? now.row() : -1;
        // The leave-cell checks run only when the column or the line actually changed.
        if (lost != got || rowChanged)
            fw::guarded([&] { view_ItemFocusedItemChanged(lost, got); });
    });
    // A click or a key that takes the focus to another control of the window leaves the line.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only a focus change away from the grid or one of its editors counts; focusLeftGrid then
        // filters the destination.
        if (old && now && (old == grd_Item || grd_Item->isAncestorOf(old)))
            focusLeftGrid(now);
    });
}

void TF_ExtratoBancarioDetalhe::setColumnWidths()
{
    // The widths of the design, widened where a title would be cut; Descrição takes what is
    // left, so the nine columns fit the window at its opening size.
    QHeaderView* header = grd_Item->horizontalHeader();
    QFont bold = header->font();  // the current cell's title is shown bold
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int i = 0; i < DS_Item->columnCount(); ++i) {
        const fw::GridColumn& c = DS_Item->columns()[size_t(i)];
        const QString title = DS_Item->headerData(i, Qt::Horizontal).toString();
        // Title width in bold, plus both header margins, plus 8 pixels. A 60-pixel title with
        // 4-pixel margins needs 76, so Cliente's design width of 0 becomes 76.
        const int fit = metrics.horizontalAdvance(title) + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
        grd_Item->setColumnWidth(i, std::max(c.width, fit));
        // Only Descrição stretches; the others keep their width and can be resized by the user.
        header->setSectionResizeMode(i, i == colOf(ItemColumn::Descricao) ? QHeaderView::Stretch
                                                                            : QHeaderView::Interactive);
    }
    // Without this the last column, Cliente, would also take the leftover width.
    header->setStretchLastSection(false);
}

// ---- reading the list ---------------------------------------------------------------

QVariant TF_ExtratoBancarioDetalhe::headerValue(const char* field) const
{
    // Null when there is no header query, when it is inactive, or when the field does not exist.
    if (!MainTable || MainTable->State() == db::Query::State::Inactive)
        return {};
    const db::Field* f = MainTable->FindField(QString::fromLatin1(field));
    return f ? f->AsVariant() : QVariant();
}

QString TF_ExtratoBancarioDetalhe::situacao() const
{
    return headerValue("SITUACAO").toString();
}

statement::LineContext TF_ExtratoBancarioDetalhe::lineContext() const
{
    statement::LineContext c;
    c.situacao = situacao();
    // The company comes from the list window's callback when one is installed; otherwise 0.
    c.codigoEmpresa = List.codigoEmpresa ? List.codigoEmpresa().toDouble() : 0;
    c.planoContasUnificado = plano_contas_unificado;
    return c;
}

bool TF_ExtratoBancarioDetalhe::LinhasAlteraveis() const
{
    // Lines take changes only on a statement not reconciled ("C"), and only when the window was
    // opened neither for viewing nor in read-only mode.
    return situacao() != QLatin1String("C") && !viewMode_ && !readOnlyMode_;
}

bool TF_ExtratoBancarioDetalhe::lineBeingChanged() const
{
    return Q_Item.State() == db::Query::State::Edit || Q_Item.State() == db::Query::State::Insert;
}

// ---- columns ------------------------------------------------------------------------

bool TF_ExtratoBancarioDetalhe::columnReadOnly(ItemColumn column) const
{
    // A column is read-only either because the whole statement is or because of its own flag.
    return !LinhasAlteraveis() || DS_Item->columns()[size_t(colOf(column))].readOnly;
}

void TF_ExtratoBancarioDetalhe::setColumnReadOnly(ItemColumn column, bool readOnly)
{
    if (column == ItemColumn::Descricao || column == ItemColumn::Origem)
        readOnly = true;
    DS_Item->column(colOf(column)).readOnly = readOnly;
}

void TF_ExtratoBancarioDetalhe::focusCell(ItemColumn column, int row)
{
    if (!grd_Item->hasFocus())
        grd_Item->setFocus(Qt::OtherFocusReason);
    // A row of -1 means the current record: its insert position while inserting, otherwise RecNo -
    // 1, since RecNo counts from 1. RecNo 3 gives row 2.
    if (row < 0)
        row = Q_Item.State() == db::Query::State::Insert ? Q_Item.InsertPosition() : Q_Item.RecNo() - 1;
    if (row < 0)
        row = 0;
    {
        // The rollback restores the flag even if setCurrentIndex throws out.
        const QScopedValueRollback<bool> moving(movingFocus_, true);
        grd_Item->setCurrentIndex(DS_Item->index(row, colOf(column)));
    }
    // The change signal returned early during the move, so the tracking is updated here.
    focusedColumn_ = colOf(column);
    focusedRow_ = row;
}

void TF_ExtratoBancarioDetalhe::refreshColumns()
{
    // Flags are read live; a reset would drop the focused cell and its editor.
    emit DS_Item->headerDataChanged(Qt::Horizontal, 0, DS_Item->columnCount() - 1);
    grd_Item->viewport()->update();
}

void TF_ExtratoBancarioDetalhe::setLineButtons(bool enabled)
{
    for (QToolButton* b : {b_Adiciona, b_Modifica, b_Exclui})
        b->setEnabled(enabled);
    // The popup actions follow the buttons, so the shortcuts are enabled and disabled with them.
    Adiciona1->setEnabled(enabled);
    Modifica1->setEnabled(enabled);
    Exclui1->setEnabled(enabled);
}

void TF_ExtratoBancarioDetalhe::setDateEditable(bool editable)
{
    AdrockDBDateTimeEdit1->setReadOnly(!editable);
    paintMenuColour(AdrockDBDateTimeEdit1, !editable);
}

void TF_ExtratoBancarioDetalhe::ConfiguraColunasItem()
{
    setEmpenhoCaption();
    // Nothing changes for an empty list or a line without a history, so the flags of the previous
    // line stay.
    if (Q_Item.Active() && !Q_Item.IsEmpty()
        && !Q_Item.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->AsString().isEmpty()) {
        try {
            const statement::HistorySettings s =
                statement::readHistory(Q_Item.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->AsVariant());
            // A null setting counts as off; only the value 1 turns a permission on.
            auto one = [](const QVariant& v) { return !v.isNull() && v.toDouble() == 1; };
            // Empenho and Obj. Custo can be opened only under a history that generates a bank
            // movement or an undefined credit.
            const bool movimento = s.exists && (one(s.gerarMovimentoBancario) || one(s.geraCreditoIndefinido));
            setColumnReadOnly(ItemColumn::Especie, !(s.exists && one(s.permiteAlterarEspecie)));
            setColumnReadOnly(ItemColumn::Empenho, !(movimento && one(s.permiteAlterarEmpenho)));
            setColumnReadOnly(ItemColumn::ObjetoCusto, !(movimento && one(s.permiteAlterarObjetoCusto)));
            setColumnReadOnly(ItemColumn::Cliente, !(s.exists && one(s.geraCreditoIndefinido)));
            setColumnReadOnly(ItemColumn::Historico, false);
            // Runs after the history settings, so Documento, Espécie and Valor end up decided by
            // the line's origin alone: editable on a manual line, locked on an automatic one
            // ("A").
            const bool manual = Q_Item.FieldByName(QStringLiteral("ORIGEM"))->AsString() != QLatin1String("A");
            for (ItemColumn c : {ItemColumn::Documento, ItemColumn::Especie, ItemColumn::Valor})
                setColumnReadOnly(c, !manual);
        } catch (const std::exception&) {
            // When the history cannot be read, the four history-driven columns are locked.
            for (ItemColumn c : {ItemColumn::Especie, ItemColumn::Empenho, ItemColumn::ObjetoCusto, ItemColumn::Cliente})
                setColumnReadOnly(c, true);
        }
    }
    BloqueiaItemImportado();
    // The model follows the statement-wide rule, and refreshColumns repaints the flags without
    // resetting the focused cell.
    DS_Item->setReadOnly(!LinhasAlteraveis());
    refreshColumns();
}

void TF_ExtratoBancarioDetalhe::BloqueiaItemImportado()
{
    // Applies to the current line only; it never enables anything again. A later
    // ConfiguraColunasItem or FormShow does that through its own settings.
    if (!Q_Item.Active() || Q_Item.IsEmpty())
        return;
    // The configuration value comes from the list window's callback; without it nothing is locked.
    const QVariant bloquear = List.bloquearAlteracaoExtratoImp ? List.bloquearAlteracaoExtratoImp() : QVariant();
    if (Q_Item.FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("A")
        && !bloquear.isNull() && bloquear.toDouble() == 1) {
        setColumnReadOnly(ItemColumn::Historico, true);
        b_Adiciona->setEnabled(false);
        Adiciona1->setEnabled(false);
        b_Exclui->setEnabled(false);
        Exclui1->setEnabled(false);
    }
}

void TF_ExtratoBancarioDetalhe::AplicaPadraoHistorico()
{
    statement::aplicaPadraoHistorico(Q_Item);
}

bool TF_ExtratoBancarioDetalhe::EspecieDifereHistorico(const QVariant& codigo)
{
    return statement::especieDifereHistorico(Q_Item, codigo);
}

// ---- showing and closing ---------------------------------------------------------------

void TF_ExtratoBancarioDetalhe::showHeader()
{
    DBText_NumeroConta->setText(headerValue("NUMERO_CONTA").toString());
    DBText_NomeConta->setText(headerValue("NOME_CONTA").toString());
    DBText_CodigoBanco->setText(headerValue("CODIGO_BANCO").toString());
    DBText_NomeBanco->setText(headerValue("NOME_BANCO").toString());
    DBText_CodigoAgencia->setText(headerValue("CODIGO_AGENCIA").toString());
    DBText_NomeAgencia->setText(headerValue("NOME_AGENCIA").toString());
    // Only the date part is shown; a null value gives an invalid date.
    AdrockDBDateTimeEdit1->setDate(headerValue("DATA_MOVIMENTO").toDateTime().date());
    const QString s = situacao();
    // The situation code picks the radio: "A" Aberto, "C" Conciliado, "D" Divergente. Any other
    // value leaves all three unchecked.
    Radio_Aberto->setChecked(s == QLatin1String("A"));
    Radio_Conciliado->setChecked(s == QLatin1String("C"));
    Radio_Divergente->setChecked(s == QLatin1String("D"));
}

void TF_ExtratoBancarioDetalhe::FormShow()
{
    // ConsultaRegistro disables "&Grava" before showing; nothing else does.
    viewMode_ = !B_Grava->isEnabled();
    // Read-only mode applies to an existing statement; a header still being inserted stays
    // editable even under NO_Update.
    readOnlyMode_ = NO_Update && MainTable && MainTable->State() != db::Query::State::Insert;
    TF_DetailGrid5::FormShow();
    // Read on every show, so a change to the setting takes effect at the next opening.
    plano_contas_unificado = ValorConfig(QStringLiteral("plano_contas_unificado")).toLongLong();
    Q_Item.Close();
    // The lines are reopened for the header's id each time. A header without an id passes 0.
    Q_Item.ParamByName(QStringLiteral("ID_EXTRATO_BANCARIO")).AsFloat(headerValue("ID_EXTRATO_BANCARIO").toDouble());
    Q_Item.Open();
    // Set both before and after HabilitaControles, so the date lock survives whatever that call
    // changes; only a header being inserted keeps the date open.
    setDateEditable(MainTable && MainTable->State() == db::Query::State::Insert);
    showHeader();
    fw::HabilitaControles(this, true);
    setDateEditable(MainTable && MainTable->State() == db::Query::State::Insert);
    // The base show may have enabled saving and new again; in view mode they are turned off after
    // it.
    if (viewMode_) {
        B_Grava->setEnabled(false);
        B_Novo->setEnabled(false);
        Novo1->setEnabled(false);
    }
    setLineButtons(situacao() != QLatin1String("C") && LinhasAlteraveis());
    AdrockDBRadioGroup1->setEnabled(false);
    Grava1->setEnabled(!viewMode_);
    // The origin of the current line locks or opens five columns for the whole grid; an empty list
    // counts as manual.
    const bool manual = Q_Item.IsEmpty()
                        || Q_Item.FieldByName(QStringLiteral("ORIGEM"))->AsString() != QLatin1String("A");
    for (ItemColumn c : {ItemColumn::Documento, ItemColumn::Especie, ItemColumn::Valor, ItemColumn::Empenho,
                         ItemColumn::ObjetoCusto})
        setColumnReadOnly(c, !manual);
    setColumnReadOnly(ItemColumn::Historico, false);
    // The customer takes input only under a history that generates an undefined credit.
    bool cliente = false;
    // An unknown history yields a null setting, which leaves Cliente read-only.
    if (!Q_Item.IsEmpty()) {
        const QVariant credito =
            statement::readHistory(Q_Item.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->AsVariant())
                .geraCreditoIndefinido;
        cliente = !credito.isNull() && credito.toDouble() == 1;
    }
    setColumnReadOnly(ItemColumn::Cliente, !cliente);
    setEmpenhoCaption();
    BloqueiaItemImportado();
    DS_Item->setReadOnly(!LinhasAlteraveis());
    refreshColumns();
    setColumnWidths();
    // Syncs the tracking with the grid's current cell, so the first move compares against the cell
    // really shown.
    focusedColumn_ = grd_Item->currentIndex().isValid() ? grd_Item->currentIndex().column() : -1;
    focusedRow_ = grd_Item->currentIndex().isValid() ? grd_Item->currentIndex().row() : -1;
}

void TF_ExtratoBancarioDetalhe::setEmpenhoCaption()
{
    // When the unified chart setting is non-zero, the same column holds a ledger account and takes
    // its title.
    DS_Item->column(colOf(ItemColumn::Empenho)).caption =
        plano_contas_unificado != 0 ? str("Conta Contábil") : QStringLiteral("Empenho");
}

void TF_ExtratoBancarioDetalhe::resetAfterClose()
{
    // Prepares the window for its next use: controls and actions enabled, and Histórico, Documento
    // and Valor locked until Q_ItemNewRecord opens them for a new line.
    fw::HabilitaControles(this, true);
    AdrockDBRadioGroup1->setEnabled(false);
    for (QAction* a : {Grava1, Adiciona1, Modifica1, Exclui1})
        a->setEnabled(true);
    for (ItemColumn c : {ItemColumn::Historico, ItemColumn::Documento, ItemColumn::Valor})
        setColumnReadOnly(c, true);
    refreshColumns();
}

bool TF_ExtratoBancarioDetalhe::FormClose()
{
    // The base's question, asked also for the line being typed: whatever was typed, leaving
    // the window asks once, and Yes saves the line (through its checks) and the header.
    if (MainTable && !NO_Update) {
        finishCellEdit();
        // The untouched new line is dropped first, so it alone never makes the window ask.
        if (untouchedNewLine())
            Q_Item.Cancel();
        const bool line = lineHoldsChanges();
        // Header changes count when the header query caches updates and has pending ones or a
        // changed record.
        const bool header = MainTable->CachedUpdates()
                            && (MainTable->UpdatesPending() || fw::RegistroAlterado(MainTable));
        if (line || header) {
            // Yes saves the line and then the header; a refused line aborts here and the window
            // stays open. No cancels both. Any other answer keeps the window open.
            switch (fw::askYesNoCancel(siLang_F_DetailGrid5->GetTextOrDefault(QStringLiteral("IDS_1")))) {
            case fw::Button::Yes:
                leaveLine();
                requireValidDate();
                Grava();
                break;
            case fw::Button::No:
                Q_Item.Cancel();
                Cancela();
                break;
            default:
                return false;
            }
        }
    }
    // Only on an actual close: a Cancel to the question leaves the columns as they were.
    resetAfterClose();
    return true;
}

bool TF_ExtratoBancarioDetalhe::FormKeyPress(QKeyEvent& key)
{
    // Enter outside the grid moves to the next control; inside the grid eventFilter and the cell
    // editors handle it.
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !grd_Item->hasFocus()
        && !grd_Item->isAncestorOf(focusWidget())) {
        focusNextChild();
        return true;
    }
    return false;
}

// ---- leaving a line -------------------------------------------------------------------------

void TF_ExtratoBancarioDetalhe::finishCellEdit()
{
    // Commits the open editor's text into the field, so the checks and the change tests see what
    // was typed.
    if (QWidget* editor = grd_Item->indexWidget(grd_Item->currentIndex()))
        CellEditors->finishEditing(editor);
}

bool TF_ExtratoBancarioDetalhe::untouchedNewLine() const
{
    // newLine_ is taken right after Append, defaults included, so equal values mean nothing was
    // typed since. A field count that differs means no snapshot of this line exists.
    if (Q_Item.State() != db::Query::State::Insert || newLine_.size() != Q_Item.FieldCount())
        return false;
    for (int i = 0; i < Q_Item.FieldCount(); ++i)
        if (Q_Item.Fields(i)->AsVariant() != newLine_[i])
            return false;
    return true;
}

bool TF_ExtratoBancarioDetalhe::lineHoldsChanges() const
{
    if (Q_Item.State() == db::Query::State::Insert)
        return !untouchedNewLine();
    // const_cast only because RegistroAlterado takes a non-const query.
    return Q_Item.State() == db::Query::State::Edit && fw::RegistroAlterado(const_cast<db::Query*>(&Q_Item));
}

void TF_ExtratoBancarioDetalhe::postOrDropLine()
{
    // A new line nobody typed into is dropped without a word, as moving off it does.
    if (untouchedNewLine())
        Q_Item.Cancel();
    else
        Q_Item.Post();
}

void TF_ExtratoBancarioDetalhe::leaveLine()
{
    // The checks below can move the focus, which triggers focusLeftGrid and would come back here;
    // the flag stops that re-entry.
    if (leavingLine_)
        return;
    const QScopedValueRollback<bool> leaving(leavingLine_, true);
    finishCellEdit();
    // A line in browse state has nothing to check or post.
    if (!lineBeingChanged())
        return;
    // The cell being left is checked as a move to another cell would check it.
    if (focusedColumn_ >= 0 && !untouchedNewLine())
        view_ItemFocusedItemChanged(focusedColumn_, -1);
    postOrDropLine();
}

void TF_ExtratoBancarioDetalhe::focusLeftGrid(QWidget* now)
{
    // Only a move to another control of this same visible window leaves the line. Moves within the
    // grid, moves to other windows, and moves while already leaving are ignored.
    if (now->window() != this || now == grd_Item || grd_Item->isAncestorOf(now) || leavingLine_ || !isVisible())
        return;
    fw::guarded([this] { leaveLine(); });
}

void TF_ExtratoBancarioDetalhe::requireValidDate()
{
    // Only a new header has an editable date to validate.
    if (MainTable && MainTable->State() == db::Query::State::Insert && !AdrockDBDateTimeEdit1->isReadOnly())
        fw::requireValidDate(*AdrockDBDateTimeEdit1);
}

// Every line action stores the header first and puts it back into edit. The lines are committed on
// their own, so they need a stored statement to point at.
void TF_ExtratoBancarioDetalhe::saveHeader()
{
    requireValidDate();
    Grava();
    Altera();
    // The statement's modify text does not write the date: once stored, it is locked.
    setDateEditable(false);
}

// ---- toolbar ------------------------------------------------------------------------

void TF_ExtratoBancarioDetalhe::B_NovoClick()
{
    // The line being typed is checked and posted before the base starts a new statement;
    // resetAfterClose then locks the line columns again.
    leaveLine();
    requireValidDate();
    TF_DetailGrid5::B_NovoClick();
    resetAfterClose();
}

void TF_ExtratoBancarioDetalhe::B_GravaClick()
{
    finishCellEdit();
    // A line without a history is removed before saving: a new one is just dropped, and a stored
    // one is deleted and the deletion applied.
    if (Q_Item.Active() && (lineBeingChanged() || !Q_Item.IsEmpty())
        && Q_Item.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->AsString().isEmpty()) {
        deleteCurrentLine();
    }
    // The line goes first: a refused line keeps the window open with nothing lost.
    leaveLine();
    requireValidDate();
    TF_DetailGrid5::B_GravaClick();
}

void TF_ExtratoBancarioDetalhe::B_SairClick()
{
    // A new line nobody typed into goes quietly; anything typed makes closing ask.
    finishCellEdit();
    // Any other pending change is left for FormClose's question.
    if (untouchedNewLine())
        Q_Item.Cancel();
    TF_DetailGrid5::B_SairClick();
}

// ---- line actions -------------------------------------------------------------------

void TF_ExtratoBancarioDetalhe::b_AdicionaClick()
{
    // Tag is set even when the action returns early, so inserts stay allowed afterwards.
    Q_Item.Tag = 1;
    if (!b_Adiciona->isEnabled() || !LinhasAlteraveis())
        return;
    leaveLine();
    saveHeader();
    // Append passes Q_ItemBeforeInsert because Tag is 1; Q_ItemNewRecord then fills the defaults,
    // and the snapshot below includes them.
    Q_Item.Append();
    newLine_.clear();
    for (int i = 0; i < Q_Item.FieldCount(); ++i)
        newLine_.append(Q_Item.Fields(i)->AsVariant());
}

void TF_ExtratoBancarioDetalhe::b_ModificaClick()
{
    Q_Item.Tag = 1;
    if (!b_Modifica->isEnabled() || !LinhasAlteraveis() || Q_Item.IsEmpty())
        return;
    finishCellEdit();
    // An automatic line whose history now gives a different species may not be modified.
    if (automaticLineChangesKind()) {
        showAutomaticKindError();
        return;
    }
    saveHeader();
    // Edit is called only from browse, so a line already in insert or edit keeps its state.
    if (Q_Item.State() == db::Query::State::Browse)
        Q_Item.Edit();
    focusCell(ItemColumn::Historico);
    Q_Item.Tag = 1;
}

bool TF_ExtratoBancarioDetalhe::automaticLineChangesKind()
{
    // True only for an automatic line ("A") whose history's species differs from the one the line
    // holds, as EspecieDifereHistorico decides.
    return Q_Item.FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("A")
           && EspecieDifereHistorico(Q_Item.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->AsVariant());
}

void TF_ExtratoBancarioDetalhe::showAutomaticKindError()
{
    fw::Interaction::current().message(
        fw::MessageKind::Error,
        str("Quando a Origem foi Automático, Só é pemitido alterar o Histórico para o mesmo tipo de "
            "Espécie do Histórico anterior. Verifique!"),
        {fw::Button::Ok});
}

void TF_ExtratoBancarioDetalhe::b_ExcluiClick()
{
    if (!b_Exclui->isEnabled() || !LinhasAlteraveis())
        return;
    // Reached only when deleting is allowed, so the warning is about an empty list, not about
    // permissions.
    if (!Q_Item.Active() || Q_Item.IsEmpty()) {
        fw::Interaction::current().message(fw::MessageKind::Warning,
                                           str("Não existe nenhum registro para ser excluído!"),
                                           {fw::Button::Ok}, str(".:: Advertência ::."));
        return;
    }
    Q_Item.Tag = 1;
    saveHeader();
    deleteCurrentLine();
    Q_Item.Tag = 1;
}

void TF_ExtratoBancarioDetalhe::deleteCurrentLine()
{
    // A line being inserted was never written: dropping it is enough.
    if (Q_Item.State() == db::Query::State::Insert) {
        Q_Item.Cancel();
        return;
    }
    // An edit in progress is discarded before the delete; the deletion is applied and committed at
    // once, without waiting for the header to be saved.
    if (Q_Item.State() == db::Query::State::Edit)
        Q_Item.Cancel();
    Q_Item.Delete();
    Q_Item.ApplyUpdates();
    Q_Item.CommitUpdates();
}

// ---- line query events ----------------------------------------------------------------

void TF_ExtratoBancarioDetalhe::Q_ItemAfterOpen()
{
    // Separators and two decimals for the Valor field's own display, next to the grid column's
    // format.
    Q_Item.FieldByName(QStringLiteral("VALOR"))->DisplayFormat = QStringLiteral("###,###,##0.00");
}

void TF_ExtratoBancarioDetalhe::Q_ItemBeforeInsert()
{
    // Any insert not started by a line action, such as one from the grid's own navigation, is
    // aborted.
    if (Q_Item.Tag == 0)
        fw::Abort();
}

void TF_ExtratoBancarioDetalhe::Q_ItemNewRecord()
{
    // A new id is drawn from the sequence for each new line, and the line is tied to the header's
    // id. Origin "M" with description "Manual" marks it as typed by hand.
    Q_Item.FieldByName(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"))
        ->setValue(ProximoSequencial(QStringLiteral("TAVRO_FIN.SQ_EXTRATO_BANCARIO_ITEM")));
    Q_Item.FieldByName(QStringLiteral("ID_EXTRATO_BANCARIO"))->setValue(headerValue("ID_EXTRATO_BANCARIO"));
    Q_Item.Tag = 1;
    Q_Item.FieldByName(QStringLiteral("ORIGEM"))->setAsString(QStringLiteral("M"));
    Q_Item.FieldByName(QStringLiteral("DESC_ORIGEM"))->setAsString(QStringLiteral("Manual"));
    // A new manual line is typed from its history on; after "&Novo" these start read-only.
    for (ItemColumn c : {ItemColumn::Historico, ItemColumn::Documento, ItemColumn::Valor})
        setColumnReadOnly(c, false);
    refreshColumns();
    focusCell(ItemColumn::Historico);
}

void TF_ExtratoBancarioDetalhe::refuse(const statement::Refusal& refusal)
{
    fw::Interaction::current().message(messageKind(refusal), refusal.text, {fw::Button::Ok});
    if (refusal.focus)
        focusCell(*refusal.focus);
    fw::Abort();
}

void TF_ExtratoBancarioDetalhe::Q_ItemBeforePost()
{
    const std::optional<statement::Refusal> refusal = statement::checkBeforePost(Q_Item, lineContext());
    if (!refusal)
        return;
    // This refusal keeps the line in edit at Valor. The header is saved unless the line is
    // automatic and its history changes the species, in which case that error is shown instead.
    if (refusal->modifyLine) {
        fw::Interaction::current().message(messageKind(*refusal), refusal->text, {fw::Button::Ok});
        // The modify-line action: saves the header and keeps the line in edit, unless an
        // automatic line's history has another movement kind, which it refuses first.
        if (automaticLineChangesKind())
            showAutomaticKindError();
        else
            saveHeader();
        focusCell(ItemColumn::Valor);
        fw::Abort();
    }
    // Not reached after the modify-line branch, since fw::Abort there ends the operation.
    refuse(*refusal);
}

void TF_ExtratoBancarioDetalhe::Q_ItemAfterPost()
{
    // Each posted line is written and committed at once; once the statement has a stored line, its
    // date can no longer change.
    Q_Item.ApplyUpdates();
    Q_Item.CommitUpdates();
    if (!Q_Item.IsEmpty())
        setDateEditable(false);
}

void TF_ExtratoBancarioDetalhe::Q_ItemAfterScroll()
{
    // Every move to another line recomputes that line's column flags.
    ConfiguraColunasItem();
}

void TF_ExtratoBancarioDetalhe::view_ItemFocusedItemChanged(int lost, int got)
{
    // Cells of a line in browse state are not checked.
    if (!lineBeingChanged())
        return;
    ConfiguraColunasItem();
    // Commitment and cost object are checked only when they were typed in the cell.
    const bool editorActive = editedColumn_ == lost;
    editedColumn_ = -1;
    // The check is skipped for read-only cells and for a lost column of -1.
    if (lost >= 0 && !columnReadOnly(ItemColumn(lost))) {
        const std::optional<statement::Refusal> refusal =
            statement::checkLeftCell(Q_Item, ItemColumn(lost), editorActive, lineContext());
        if (refusal)
            refuse(*refusal);
    }
    // Reaching Cliente sets Tag, so a following Down on the last line may start a new one.
    if (got == colOf(ItemColumn::Cliente))
        Q_Item.Tag = 1;
}

// ---- keys and lookups -------------------------------------------------------------------

bool TF_ExtratoBancarioDetalhe::eventFilter(QObject* watched, QEvent* event)
{
    // Keys of an open cell editor are the cell delegate's; these are the grid's own.
    if (watched == grd_Item && event->type() == QEvent::KeyPress) {
        bool handled = false;
        // A handler's exception is handled by fw::guarded, so a refusal stops the key without
        // leaving the event loop.
        fw::guarded([&] { handled = view_ItemKeyDown(*static_cast<QKeyEvent*>(event)); });
        if (handled)
            return true;
    }
    return TF_DetailGrid5::eventFilter(watched, event);
}

bool TF_ExtratoBancarioDetalhe::view_ItemKeyDown(QKeyEvent& key)
{
    // Enter in the grid, without an editor, moves to the next cell as an editor's Enter does.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        nextCell();
        return true;
    }
    // Down on the last line starts a new one, under the line query's insert permission; it
    // goes through the line action, which leaves the line being typed (its checks) and
    // stores a new statement before its first line. A new line still untouched stays.
    if (key.key() == Qt::Key_Down && key.modifiers() == Qt::NoModifier && Q_Item.Active()
        && (Q_Item.IsEmpty() || grd_Item->currentIndex().row() == DS_Item->rowCount() - 1)) {
        // The key is consumed even when no line is added, so Down never moves past the last line;
        // a new line still untouched stays as it is.
        if (!untouchedNewLine() && Q_Item.Tag != 0 && b_Adiciona->isEnabled() && LinhasAlteraveis())
            b_AdicionaClick();
        return true;
    }
    // F3 opens the lookup of the current column, but only while the line is being changed.
    if (key.key() != Qt::Key_F3 || !lineBeingChanged())
        return false;
    return openLookup(grd_Item->currentIndex().column());
}

void TF_ExtratoBancarioDetalhe::nextCell()
{
    const QModelIndex current = grd_Item->currentIndex();
    if (!current.isValid())
        return;
    // The next shown cell of the line; after the last one, the first of the next line.
    int row = current.row();
    // Hidden columns are skipped. After the last shown column the move goes to column 0 of the
    // next line; on the last line it stays on the same line.
    int column = current.column() + 1;
    while (column < DS_Item->columnCount() && grd_Item->isColumnHidden(column))
        ++column;
    if (column >= DS_Item->columnCount()) {
        column = 0;
        if (row + 1 < DS_Item->rowCount())
            ++row;
    }
    grd_Item->setCurrentIndex(DS_Item->index(row, column));
}

void TF_ExtratoBancarioDetalhe::moveFocusAfterLookup(ItemColumn to)
{
    // A move by a lookup leaves the cell like any other move, with its checks.
    const int lost = focusedColumn_;
    // focusCell updates the tracking itself, so the lost column is taken before it.
    focusCell(to);
    if (lost != colOf(to))
        view_ItemFocusedItemChanged(lost, colOf(to));
}

bool TF_ExtratoBancarioDetalhe::openLookup(int column)
{
    using Handler = void (TF_ExtratoBancarioDetalhe::*)();
    // Maps each lookup column to its button handler; openLookup refuses read-only columns and
    // returns false for any other column, so F3 falls through.
    const std::pair<ItemColumn, Handler> lookups[] = {
        {ItemColumn::Historico, &TF_ExtratoBancarioDetalhe::view_ItemCODIGO_HISTORICO_BANCARIOPropertiesButtonClick},
        {ItemColumn::Especie, &TF_ExtratoBancarioDetalhe::view_ItemCODIGO_ESPECIE_MOVIMENTOPropertiesButtonClick},
        {ItemColumn::Empenho, &TF_ExtratoBancarioDetalhe::view_ItemCODIGO_EMPENHOPropertiesButtonClick},
        {ItemColumn::ObjetoCusto, &TF_ExtratoBancarioDetalhe::view_ItemCODIGO_OBJETO_CUSTOPropertiesButtonClick},
        {ItemColumn::Cliente, &TF_ExtratoBancarioDetalhe::view_ItemCODIGO_CLIENTEPropertiesButtonClick},
    };
    for (const auto& [c, handler] : lookups)
        if (column == colOf(c) && !columnReadOnly(c)) {
            (this->*handler)();
            return true;
        }
    return false;
}

QVariant TF_ExtratoBancarioDetalhe::lookup(const QString& sql, int resultField, int defaultField,
                                           int defaultOperator)
{
    // Without the global search window, every lookup yields null and nothing changes.
    if (!F_PesquisaGlobal5)
        return {};
    return F_PesquisaGlobal5->Open(sql, resultField, defaultField, defaultOperator, pgWordSearch);
}

void TF_ExtratoBancarioDetalhe::view_ItemCODIGO_HISTORICO_BANCARIOPropertiesButtonClick()
{
    if (!lineBeingChanged() || columnReadOnly(ItemColumn::Historico))
        return;
    // The history lookup works only on a statement in situation "A" or "D".
    if (situacao() != QLatin1String("A") && situacao() != QLatin1String("D"))
        return;
    const QVariant v = lookup(statement::pesquisaHistoricoSql(), 1, 2, 3);
    if (v.isNull())
        return;
    // Snapshot of the fields the history fills in, taken before the new code and its defaults are
    // written.
    const QVariantList before = statement::historyDefaultsOf(Q_Item);
    Q_Item.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->setValue(v);
    Q_Item.FieldByName(QStringLiteral("DESCRICAO"))
        ->setValue(BuscaCampo(QStringLiteral("TAVRO_FIN.HISTORICO_BANCARIO"), QStringLiteral("DESCRICAO"),
                              QStringLiteral("CODIGO_HISTORICO_BANCARIO"), v));
    AplicaPadraoHistorico();
    try {
        moveFocusAfterLookup(ItemColumn::Documento);
    } catch (...) {
        // Refused (another undefined-credit setting): the history is back, and so is the rest.
        if (Q_Item.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->AsVariant() != v)
            statement::restoreHistoryDefaults(Q_Item, before);
        throw;
    }
}

void TF_ExtratoBancarioDetalhe::view_ItemCODIGO_ESPECIE_MOVIMENTOPropertiesButtonClick()
{
    if (!lineBeingChanged() || columnReadOnly(ItemColumn::Especie))
        return;
    const statement::HistorySettings s =
        statement::readHistory(Q_Item.FieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))->AsVariant());
    if (!s.exists)
        return;
    // A history that does not allow changing the species locks the column, so the button stops
    // offering it.
    if (s.permiteAlterarEspecie.isNull() || s.permiteAlterarEspecie.toDouble() != 1) {
        setColumnReadOnly(ItemColumn::Especie, true);
        refreshColumns();
        return;
    }
    // The species of an automatic line is not looked up; it stays as imported.
    if (Q_Item.FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("A"))
        return;
    // Re-opens the column, which the history-driven check above may have locked earlier.
    setColumnReadOnly(ItemColumn::Especie, false);
    const QVariant v = lookup(statement::pesquisaEspecieSql(), 1, 1, 1);
    if (v.isNull())
        return;
    Q_Item.FieldByName(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"))->setAsString(v.toString());
    moveFocusAfterLookup(ItemColumn::Valor);
}

void TF_ExtratoBancarioDetalhe::view_ItemCODIGO_EMPENHOPropertiesButtonClick()
{
    if (!lineBeingChanged() || columnReadOnly(ItemColumn::Empenho))
        return;
    QString sql = statement::pesquisaEmpenhoSql();
    // With unified chart setting 1, the list is narrowed by the line's company.
    if (plano_contas_unificado == 1)
        sql += statement::pesquisaEmpenhoContaSql(qint64(lineContext().codigoEmpresa));
    const QVariant v = lookup(sql, 1, 1, 1);
    if (v.isNull())
        return;
    Q_Item.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->setValue(v);
    moveFocusAfterLookup(ItemColumn::ObjetoCusto);
}

void TF_ExtratoBancarioDetalhe::view_ItemCODIGO_OBJETO_CUSTOPropertiesButtonClick()
{
    if (!lineBeingChanged() || columnReadOnly(ItemColumn::ObjetoCusto))
        return;
    QString sql;
    const db::Field* empenhoField = Q_Item.FieldByName(QStringLiteral("CODIGO_EMPENHO"));
    // Without a commitment, the general cost-object list is used; with one, the list is either the
    // unified one or the one filtered by that commitment.
    if (empenhoField->IsNull() || empenhoField->AsString().isEmpty()) {
        sql = statement::pesquisaObjetoCustoSql();
    } else {
        const qint64 empenho = statement::codeAsInteger(empenhoField->AsVariant());
        if (plano_contas_unificado != 0)
            sql = statement::pesquisaObjetoCustoUnificadoSql();
        else
            sql = statement::pesquisaObjetoCustoEmpenhoSql(empenho);
        const statement::LedgerAccount account =
            statement::readLedgerAccount(empenho, lineContext().codigoEmpresa);
        // Under unified setting 1, a ledger account whose cost-object setting is above 1 narrows
        // the list further to that account and commitment.
        if (plano_contas_unificado == 1 && account.possuiObjetoCusto.toDouble() > 1)
            sql += statement::pesquisaObjetoCustoContaSql(account.codigoContaContabil.toLongLong(), empenho);
    }
    const QVariant v = lookup(sql, 1, 1, 1);
    if (v.isNull())
        return;
    Q_Item.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->setValue(v);
    moveFocusAfterLookup(ItemColumn::Cliente);
}

void TF_ExtratoBancarioDetalhe::view_ItemCODIGO_CLIENTEPropertiesButtonClick()
{
    if (!lineBeingChanged() || columnReadOnly(ItemColumn::Cliente))
        return;
    const QVariant v = lookup(statement::pesquisaClienteSql(), 2, 1, 1);
    if (v.isNull())
        return;
    Q_Item.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->setValue(v);
    // Tag is set after choosing a customer, so a following Down on the last line may start a new
    // line.
    Q_Item.Tag = 1;
}
