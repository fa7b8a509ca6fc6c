/*
 * Extends the main lookup for reports, with an optional multiple selection through a mark column
 * SEL, which must come first, and an optional active or inactive filter over a status column. Open
 * works from a copy of parametrosPesquisa, which is reset after every opening. It wraps and opens
 * the statement, checks the mark and result columns, fills the field combo and shows the dialog.
 * It returns the chosen result values as text, or nullopt on a cancel or on any setup failure.
 * Marks are edited into Query's cached rows only. Rows whose status is not "1" are drawn in red.
 */
#include "lookup/pesquisa_global5_report.h"

#include "db/field.h"
#include "db/values.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/failure.h"
#include "framework/interaction.h"
#include "lookup/statement_wrapper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Pixel width of the mark column when multiple selection is on.
constexpr int kMarkWidth = 41;
// More listed columns than this and the grid sizes them to their contents.
constexpr int kFillWidthColumns = 3;

// The mark column shows a check box for "1" and an empty one otherwise, never the digit.
class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Text is cleared so the digit is never drawn. Any value other than "1", including null and
    // "0", shows unchecked.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = index.data(Qt::DisplayRole).toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        option->text.clear();
    }
};

// Space on the grid toggles the current row's mark.
class SpaceToggles : public QObject {
public:
    SpaceToggles(QObject* parent, std::function<void()> toggle) : QObject(parent), toggle_(std::move(toggle)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only an unmodified Space is taken and consumed, so the grid never sees it. Shift+Space
        // goes through to the grid.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            fw::guarded(toggle_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> toggle_;
};

// The glyph of a mark button: the style's check box in the given state.
QIcon checkGlyph(QWidget* widget, QStyle::StateFlag state)
{
    // Paints the style's check-box indicator into a transparent 16x16 pixmap. State_On, State_Off
    // and State_NoChange give the checked, empty and partial glyphs.
    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = QRect(0, 0, 16, 16);
    option.state = QStyle::State_Enabled | state;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    return QIcon(pixmap);
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : TF_PesquisaGlobal5(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    cxGrid1 = DBGrid1;
    // Cached updates let Edit and Post change a row's mark in memory.
    Query.setCachedUpdates(true);
    Query.setUpdateObject(&noUpdates_); // marks stay in the cache: there is nothing to write

    pnlAtivo = new QFrame(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto* states = new QHBoxLayout(pnlAtivo);
    states->setContentsMargins(6, 0, 0, 0);
    states->addWidget(chkAtivos);
    states->addWidget(chkInativos);
    // Row 1, column 3 of the panel layout. It stays hidden until Open finds a status column.
    panel_.layout->addWidget(pnlAtivo, 1, 3);
    pnlAtivo->hide();
    for (QCheckBox* box : {chkAtivos, chkInativos})
        connect(box, &QCheckBox::clicked, this, [this] { fw::guarded([this] { B_LocalizaClick(); }); });

    pnlMultiplasSelecao = new QFrame(ClientArea);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* marks = new QHBoxLayout(pnlMultiplasSelecao);
    marks->setContentsMargins(0, 0, 0, 0);
    // No focus policy, so clicking these buttons leaves focus on the grid.
    auto markButton = [&](const QString& name, const QString& hint, QStyle::StateFlag glyph) {
        auto* button = new QToolButton(pnlMultiplasSelecao);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setAutoRaise(true);
        button->setIcon(checkGlyph(button, glyph));
        button->setFixedSize(26, 24);
        button->setFocusPolicy(Qt::NoFocus);
        marks->addWidget(button);
        return button;
    };
    b_SelecionarTodos = markButton(QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"), QStyle::State_On);
    b_DesmarcarTodos = markButton(QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"), QStyle::State_Off);
    b_InverterSelecao = markButton(QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"), QStyle::State_NoChange);
    marks->addStretch(1);
    static_cast<QVBoxLayout*>(ClientArea->layout())->addWidget(pnlMultiplasSelecao);
    pnlMultiplasSelecao->hide();
    fw::onClicked(b_SelecionarTodos, this, &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    fw::onClicked(b_DesmarcarTodos, this, &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    fw::onClicked(b_InverterSelecao, this, &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);

    markDelegate_ = new MarkDelegate(this);
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Only a click on the mark column toggles the mark; clicks elsewhere just move the row.
        if (multiple_ && index.column() == 0)
            fw::guarded([&] { setMarked(index.row(), !isMarked(index.row())); });
    });
    DBGrid1->installEventFilter(new SpaceToggles(this, [this] {
        // RecNo counts from 1 and grid rows count from 0, hence the -1.
        if (multiple_ && Query.Active() && !Query.IsEmpty())
            setMarked(Query.RecNo() - 1, !isMarked(Query.RecNo() - 1));
    }));

    // The inactive colour group gets the same highlight, so the selected row stays dark blue with
    // white text when the grid loses focus.
    QPalette rows = DBGrid1->palette();
    rows.setColor(QPalette::Highlight, QColor(10, 36, 106));
    rows.setColor(QPalette::HighlightedText, Qt::white);
    rows.setColor(QPalette::Inactive, QPalette::Highlight, QColor(10, 36, 106));
    rows.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    DBGrid1->setPalette(rows);
    model_->setCellColour([this](int row, int, bool selected) { return cxGrid1DBTableView1CustomDrawCell(row, selected); });
}

// Cleared so the model keeps no callback into a dialog that is being destroyed.
TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() { model_->setCellColour(nullptr); }

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    struct ResetParameters {
        TParametrosPesquisa& parameters;
        // parametrosPesquisa goes back to its defaults on every exit, so the caller must fill it
        // again before each opening.
        ~ResetParameters() { parameters = TParametrosPesquisa(); }
    } reset{parametrosPesquisa};
    lookup::CloseAfter closeAfter{Query};
    const TParametrosPesquisa p = parametrosPesquisa;

    try {
        multiple_ = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multiple_);
        // A null delegate gives column 0 back its default painting in single mode.
        DBGrid1->setItemDelegateForColumn(0, multiple_ ? markDelegate_ : nullptr);
        activeColumn_ = p.nomeCampoAtivo.trimmed().toUpper();
        // With no column named, a statement that contains "ATIVO" anywhere, in any case, selects
        // the column ATIVO.
        if (activeColumn_.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            activeColumn_ = QStringLiteral("ATIVO");

        Query.Close();
        Query.SQL() = lookup::wrapReportStatement(p.Sql);
        reopen();

        // A statement that only mentions the word gets no panel for a column it lacks.
        const db::Field* active = activeColumn_.isEmpty() ? nullptr : Query.FindField(activeColumn_);
        activeIndex_ = active ? active->Index() : -1;
        if (!active)
            activeColumn_.clear();
        pnlAtivo->setVisible(activeShown());

        // The check is case-insensitive. The throw is caught below and Open returns nullopt.
        if (multiple_ && (Query.FieldCount() == 0 || Query.Fields(0)->FieldName().compare(QLatin1String("SEL"), Qt::CaseInsensitive) != 0))
            throw std::invalid_argument("multiple selection needs the mark column SEL first");
        // ResultField counts from 1. In multiple mode SEL takes index 0, so 1 becomes index 1. For
        // SEL, CODE, NAME with ResultField 2, the result is NAME at index 2. A non-numeric value
        // converts to 0 and fails the range check in either mode.
        resultIndex_ = p.ResultField.toInt() - (multiple_ ? 0 : 1);
        if (resultIndex_ < (multiple_ ? 1 : 0) || resultIndex_ >= Query.FieldCount())
            throw std::out_of_range("result column out of range");

        ComboBox1->clear();
        for (int i = 0; i < Query.FieldCount(); ++i) {
            const QString name = Query.Fields(i)->FieldName();
            // Skips the mark, status and ROWID columns, so DefaultField counts only the listed
            // columns. For SEL, CODE, NAME, ATIVO, the combo lists CODE and NAME, and DefaultField
            // 2 picks NAME. Any out-of-range value picks the first item.
            if ((multiple_ && i == 0) || i == activeIndex_ || lookup::isRowid(name))
                continue;
            ComboBox1->addItem(name);
        }
        showColumns();
        const int defaultField = p.DefaultField.toInt() - 1;
        ComboBox1->setCurrentIndex(defaultField >= 0 && defaultField < ComboBox1->count() ? defaultField : 0);
        ComboBox2->setCurrentIndex(p.DefaultOperator.toInt() - 1);
    } catch (const std::exception&) {
        return std::nullopt; // as the caller's contract has it: not reported, nothing chosen
    }

    if (fw::Interaction::current().showModal(*this) != lookup::kModalOk)
        return std::nullopt;
    // An empty list means the dialog was confirmed but nothing was chosen.
    return chosenValues();
}

QStringList TF_PesquisaGlobal5Report::chosenValues()
{
    QStringList values;
    if (!Query.Active() || Query.IsEmpty())
        return values;
    // Single mode takes the current row. In multiple mode a lone row is taken whether it is marked
    // or not, because a one-row search confirms before anything can be marked. Otherwise every
    // marked row is taken, in query order.
    if (!multiple_) {
        values << Query.Fields(resultIndex_)->AsString();
    } else if (Query.RecordCount() == 1) {
        Query.First();
        values << Query.Fields(resultIndex_)->AsString();
    } else {
        for (Query.First(); !Query.Eof(); Query.Next())
            if (markedHere())
                values << Query.Fields(resultIndex_)->AsString();
    }
    return values;
}

void TF_PesquisaGlobal5Report::FormShow()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
    // Each show starts with active rows only. setChecked emits no clicked signal, so it doesn't
    // trigger extra searches.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // showing_ is true only for this call and is restored on exit, even when an exception is
    // thrown.
    const QScopedValueRollback<bool> showing(showing_, true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    // With the status panel shown and both boxes unchecked, the search is refused.
    if (activeShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        fw::showInformation(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    const lookup::Filter filter = panel_.filter();
    Query.Close();
    QStringList& sql = Query.SQL();
    lookup::replaceFilter(sql, filter.line);
    // A status filter is added only when exactly one box is checked; with both checked every row
    // is listed. Ativos alone passes true.
    if (activeShown() && chkAtivos->isChecked() != chkInativos->isChecked())
        lookup::addStateFilter(sql, filter.line, activeColumn_, chkAtivos->isChecked());
    Query.ParamByName(lookup::kSearchParam).AsString(filter.value);
    reopen();
    showColumns();

    if (Query.RecordCount() == 1) {
        // Shown just now: the dialog's own loop is not running yet, so the confirmation waits
        // for it.
        if (showing_)
            QTimer::singleShot(0, this, [this] {
                // The dialog may already have been closed by the time the queued call runs.
                if (isVisible())
                    fw::guarded([this] { B_OKClick(); });
            });
        else
            B_OKClick();
    } else if (Query.RecordCount() >= 2) {
        Query.First();
    }
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick()
{
    // In multiple mode a double click marks the row before confirming, so it joins any rows
    // already marked.
    if (multiple_ && Query.Active() && !Query.IsEmpty())
        markHere(true);
    B_OKClick();
}

void TF_PesquisaGlobal5Report::DBGrid1TitleClick(int column)
{
    // The inherited sort reopens Query, which brings back the default column layout, so
    // showColumns applies its settings again.
    TF_PesquisaGlobal5::DBGrid1TitleClick(column);
    showColumns();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    remark([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    remark([](bool) { return false; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    remark([](bool marked) { return !marked; });
}

bool TF_PesquisaGlobal5Report::markedHere()
{
    // Reads the mark of the current record, so callers must position Query first.
    return Query.Fields(0)->AsString() == QLatin1String("1");
}

void TF_PesquisaGlobal5Report::markHere(bool marked)
{
    // Edit and Post write the mark into the cache only.
    Query.Edit();
    Query.Fields(0)->setAsString(marked ? QStringLiteral("1") : QStringLiteral("0"));
    Query.Post();
}

bool TF_PesquisaGlobal5Report::isMarked(int row)
{
    // Reads by row index without moving the current record; used by the click handlers.
    return db::values::toText(Query.rowValue(row, 0)) == QLatin1String("1");
}

void TF_PesquisaGlobal5Report::setMarked(int row, bool marked)
{
    // Moves the current record to the clicked row, so clicking a mark also selects that row.
    Query.setRecNo(row + 1);
    markHere(marked);
}

void TF_PesquisaGlobal5Report::remark(const std::function<bool(bool)>& mark)
{
    if (!multiple_ || !Query.Active() || Query.IsEmpty())
        return;
    // Walks every row and then puts the current record back. Nothing happens outside multiple mode
    // or when there are no rows.
    const int current = Query.RecNo();
    for (Query.First(); !Query.Eof(); Query.Next())
        markHere(mark(markedHere()));
    Query.setRecNo(current);
}

std::optional<QColor> TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int row, bool selected) const
{
    // Selected rows use white text to match the highlight. When the status column is in use, any
    // row whose status is not "1" is red and the rest are black.
    if (selected)
        return QColor(Qt::white);
    if (activeShown() && activeIndex_ >= 0 && db::values::toText(Query.rowValue(row, activeIndex_)) != QLatin1String("1"))
        return QColor(Qt::red);
    return QColor(Qt::black);
}

// After every opening: the mark column without a title, the active column hidden, and the
// columns sized to their contents or filling the width.
void TF_PesquisaGlobal5Report::showColumns()
{
    const int count = int(model_->columns().size());
    if (multiple_ && count > 0) {
        // A single space gives the mark column a blank title. The model reset makes the grid show
        // the new caption.
        model_->column(0).caption = QStringLiteral(" ");
        model_->reset();
    }
    for (int i = 0; i < count; ++i)
        DBGrid1->setColumnHidden(i, i == activeIndex_ || lookup::isRowid(fieldOfGridColumn(i)));
    QHeaderView* header = DBGrid1->horizontalHeader();
    // With more than three listed columns, for example four, the columns take their content width.
    // With three or fewer they stretch to fill the grid.
    const bool fitContents = ComboBox1->count() > kFillWidthColumns;
    for (int i = 0; i < count; ++i)
        header->setSectionResizeMode(i, fitContents ? QHeaderView::Interactive : QHeaderView::Stretch);
    if (fitContents)
        DBGrid1->resizeColumnsToContents();
    if (multiple_ && count > 0) {
        // Set after the loop so that the mark column keeps its fixed 41 pixels.
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        DBGrid1->setColumnWidth(0, kMarkWidth);
    }
}
