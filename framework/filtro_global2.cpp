/*
 * Runs the "Filtro" dialog: Q_Criterio is a cached query with no rows of its own, and each of its
 * rows is shown as one row of combo boxes and line edits inside DBCtrlGrid1. Edits reach
 * Q_Criterio only through write, and rebuildRows recreates every row's widgets from Q_Criterio
 * after each insert or delete. Filtro reads the main query's fields and parameters, shows the
 * dialog, turns the rows into fw::FilterCondition values, has filterStatement build the new
 * statement, test-opens it and then re-opens the main query with it. The conditions stay in
 * Q_Criterio between calls, so the next Filtro shows them again.
 */
#include "framework/filtro_global2.h"

#include "db/field.h"
#include "framework/failure.h"
#include "framework/filter_statement.h"
#include "framework/interaction.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Columns of Q_Criterio, by position (the list window copies them by position too).
enum Column { kConector, kCampo, kOperador, kValor1, kValor2 };

// kVisibleRows sets the scroll area's height in rows; kValueLength is the longest value a box
// accepts and matches the 40-character VALOR columns.
constexpr int kVisibleRows = 8;
constexpr int kValueLength = 40;
constexpr int kClientWidth = 602;
constexpr int kClientHeight = 309;

QString nulo() { return QStringLiteral("NULO"); }
QString entre() { return QStringLiteral("ENTRE"); }

// Only as many parameters as both lists have are copied; extras on either side are left alone.
void assignByPosition(db::Params& to, const std::vector<db::Param>& values)
{
    for (int i = 0; i < to.Count() && size_t(i) < values.size(); ++i) {
        to[i].setDataType(values[size_t(i)].DataType());
        to[i].Value(values[size_t(i)].Value());
    }
}

// Focus entering any control of a row makes that row the current one.
class RowFocus : public QObject {
public:
    // onFocus runs for both focus-in and mouse press. A click on a control that already has focus
    // still selects its row.
    RowFocus(QObject* parent, std::function<void()> onFocus) : QObject(parent), onFocus_(std::move(onFocus)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
            onFocus_();
        // The base call lets the event go on to the control.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onFocus_;
};

} // namespace

namespace fw {

void copyCriteria(db::Query& from, db::Query& to)
{
    // to is emptied by closing and reopening it before the copy.
    to.Close();
    to.Open();
    if (!from.Active())
        from.Open();
    // Values are copied by column index, up to the smaller field count. Afterwards from is left at
    // its end and to on its first row.
    for (from.First(); !from.Eof(); from.Next()) {
        to.Append();
        for (int i = 0; i < from.FieldCount() && i < to.FieldCount(); ++i)
            to.Fields(i)->setValue(from.Fields(i)->AsVariant());
        to.Post();
    }
    to.First();
}

} // namespace fw

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent) : TF_Global_Form5(parent), Q_Criterio(QStringLiteral("Data_Base"))
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    siLang->caption(QString(), {QStringLiteral("Filtro"), QStringLiteral("Filtro"), QStringLiteral("Filter")});
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::black);
    setPalette(text);

    B_OK = addToolButton(QStringLiteral("B_OK"), {QStringLiteral("&OK"), QStringLiteral("&OK"), QStringLiteral("&OK")},
                         {QString(), QString(), QString()}, QStyle::SP_DialogOkButton, 65);
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"),
                              {QStringLiteral("&Cancela"), QStringLiteral("&Cancela"), QStringLiteral("&Cancel")},
                              {QString(), QString(), QString()}, QStyle::SP_DialogCancelButton, 65);
    fw::onClicked(B_OK, this, &TF_FiltroGlobal2::B_OK1Click);
    fw::onClicked(B_Cancela, this, &TF_FiltroGlobal2::B_Cancela1Click);

    Label_Criterio = new QLabel(QStringLiteral("Critério de Seleção"), ClientArea);
    Label_Criterio->setObjectName(QStringLiteral("Label_Criterio"));
    QFont bold = Label_Criterio->font();
    bold.setBold(true);
    Label_Criterio->setFont(bold);

    DBNavigator1 = new QWidget(ClientArea);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* navigator = new QHBoxLayout(DBNavigator1);
    navigator->setContentsMargins(0, 0, 0, 0);
    navigator->setSpacing(0);
    auto navigatorButton = [&](const QString& name, const QString& glyph, const QString& hint) {
        auto* button = new QToolButton(DBNavigator1);
        button->setObjectName(name);
        button->setText(glyph);
        button->setToolTip(hint);
        button->setFixedSize(28, 22);
        button->setFocusPolicy(Qt::NoFocus);
        navigator->addWidget(button);
        return button;
    };
    DBNavigator1Insert = navigatorButton(QStringLiteral("DBNavigator1Insert"), QStringLiteral("+"), QStringLiteral("Inserir registro"));
    DBNavigator1Delete = navigatorButton(QStringLiteral("DBNavigator1Delete"), QStringLiteral("−"), QStringLiteral("Excluir registro"));
    fw::onClicked(DBNavigator1Insert, this, &TF_FiltroGlobal2::insertCondition);
    fw::onClicked(DBNavigator1Delete, this, &TF_FiltroGlobal2::deleteCondition);

    auto* heading = new QHBoxLayout;
    heading->addWidget(Label_Criterio);
    heading->addStretch(1);
    heading->addWidget(DBNavigator1);

    // The column labels line up with the row controls (same widths, same spacing).
    auto* labels = new QHBoxLayout;
    labels->setContentsMargins(4, 0, 4, 0);
    labels->setSpacing(4);
    auto label = [&](const QString& caption, int width, int stretch) {
        auto* l = new QLabel(caption, ClientArea);
        if (width > 0)
            l->setFixedWidth(width);
        labels->addWidget(l, stretch);
    };
    // The widths 50, 150 and 110, with spacing 4 and side margins 4, match the connector, field
    // and operator boxes of makeRow.
    label(QString(), 50, 0);
    label(QStringLiteral("Campo"), 150, 0);
    label(QStringLiteral("Operador"), 110, 0);
    label(QStringLiteral("Valor"), 0, 1);

    rowsWidget_ = new QWidget;
    rowsWidget_->setObjectName(QStringLiteral("DBCtrlGrid1Rows"));
    rowsLayout_ = new QVBoxLayout(rowsWidget_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    // The stretch stays last; rows are inserted at their index before it, so they stack from the
    // top.
    rowsLayout_->addStretch(1);
    DBCtrlGrid1 = new QScrollArea(ClientArea);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->setWidget(rowsWidget_);
    DBCtrlGrid1->setWidgetResizable(true);
    DBCtrlGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBCtrlGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(2);
    layout->addLayout(heading);
    layout->addLayout(labels);
    layout->addWidget(DBCtrlGrid1, 1);

    // The rpad columns give the widths 2, 30, 15, 40 and 40; "where 1 = 0" makes the query open
    // with no rows.
    Q_Criterio.SQL() << "select  rpad(' ',2) CONECTOR, "
                     << "           rpad(' ',30) CAMPO,"
                     << "           rpad(' ',15) OPERADOR,"
                     << "           rpad(' ',40) VALOR1,"
                     << "           rpad(' ',40) VALOR2"
                     << "    from dual"
                     << "where 1 = 0";
    // Each of the three update statements is only a comment.
    Upd_Criterio.ModifySQL() << "/* inserido para permitir alterar */";
    Upd_Criterio.InsertSQL() << "/* inserido para permitir inserir */";
    Upd_Criterio.DeleteSQL() << "/* inserido para permitir excluir */";
    Q_Criterio.setCachedUpdates(true);
    Q_Criterio.setUpdateObject(&Upd_Criterio);
    // Every Append, including the one in insertCondition, fills the new row's defaults through
    // Q_CriterioAfterInsert.
    Q_Criterio.AfterInsert = [this](db::Query&) { Q_CriterioAfterInsert(); };

    // Eight rows fill the panel; the window keeps its designed size unless the font needs more.
    const int rowHeight = makeRow(0).panel->sizeHint().height();
    qDeleteAll(rowsWidget_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    // Eight rows plus the frame at top and bottom; one scroll step moves exactly one row.
    DBCtrlGrid1->setFixedHeight(kVisibleRows * rowHeight + 2 * DBCtrlGrid1->frameWidth());
    DBCtrlGrid1->verticalScrollBar()->setSingleStep(rowHeight);
    // The width is fixed; the height grows past kClientHeight only when the layout asks for more.
    setFixedSize(kClientWidth, std::max(kClientHeight, sizeHint().height()));
}

TF_FiltroGlobal2::~TF_FiltroGlobal2()
{
    // The AfterInsert callback captures this, so it is cleared before the query is closed.
    Q_Criterio.AfterInsert = nullptr;
    Q_Criterio.Close();
}

void TF_FiltroGlobal2::openConditions()
{
    if (!Q_Criterio.Active())
        Q_Criterio.Open();
}

void TF_FiltroGlobal2::Filtro(db::Query& MTable)
{
    // OK turns true only at the end, after the main query opened with the new statement.
    OK = false;
    // ParametersValues is cleared on every way out of Filtro, including thrown errors.
    struct ClearParameters {
        std::vector<db::Param>& values;
        ~ClearParameters() { values.clear(); }
    } clearParameters{ParametersValues};

    if (!MTable.Active())
        MTable.Open();
    fieldNames_.clear();
    std::vector<fw::FilterField> fields;
    for (int i = 0; i < MTable.FieldCount(); ++i) {
        fieldNames_ << MTable.Fields(i)->FieldName();
        fields.push_back({MTable.Fields(i)->FieldName(), MTable.Fields(i)->DataType()});
    }
    // value(0) gives an empty name when the query has no fields; new rows then start with no
    // field.
    CampoDefault = fieldNames_.value(0);
    ParametersValues.clear();
    for (int i = 0; i < MTable.Params().Count(); ++i)
        ParametersValues.push_back(MTable.Params()[i]);
    // The statement is copied before the dialog runs; this copy, not the live text, is the one
    // that gets filtered.
    const QStringList working = MTable.SQL();
    openConditions();
    Q_Criterio.First();
    // The conditions left from an earlier call are shown again.
    rebuildRows();

    if (fw::Interaction::current().showModal(*this) != mrOk)
        return;

    std::vector<fw::FilterCondition> conditions;
    // Rows are read in Q_Criterio's order, so the first row is the one whose connector is ignored.
    for (Q_Criterio.First(); !Q_Criterio.Eof(); Q_Criterio.Next())
        conditions.push_back({Q_Criterio.Fields(kConector)->AsString(), Q_Criterio.Fields(kCampo)->AsString(),
                              Q_Criterio.Fields(kOperador)->AsString(), Q_Criterio.Fields(kValor1)->AsString(),
                              Q_Criterio.Fields(kValor2)->AsString()});
    Q_Criterio.First();

    const QString criterionError = QStringLiteral("Erro no Critério de Seleção!");
    fw::FilteredStatement filtered;
    try {
        filtered = fw::filterStatement(working, conditions, fields);
    } catch (const fw::FilterDateError&) {
        fw::showError(QStringLiteral("Data Inválida!\nFormato válido : DD/MM/AAAA"));
        return;
    } catch (const fw::FilterConditionError&) {
        fw::showError(criterionError);
        return;
    }

    // The statement must open before the list gets it; a refusal leaves the list as it was.
    try {
        // The test runs on the same database with the same parameters, so a statement the server
        // refuses is caught before the main query is touched.
        db::Query check(&MTable.Database());
        check.SQL() = filtered.check;
        assignByPosition(check.Params(), ParametersValues);
        check.Open();
        check.Close();
    } catch (const std::exception&) {
        fw::showError(criterionError);
        return;
    }

    // Re-opened also when the text stays the same (no filter before, none now): the list is
    // read again.
    const QStringList before = MTable.SQL();
    MTable.Close();
    MTable.SQL() = filtered.statement;
    assignByPosition(MTable.Params(), ParametersValues);
    // When the filtered open fails, the old text and parameters go back. The reopening runs under
    // fw::guarded and the first failure is rethrown.
    try {
        MTable.Open();
    } catch (...) {
        // The list goes back to what it showed; the failure still reaches the error window.
        MTable.SQL() = before;
        assignByPosition(MTable.Params(), ParametersValues);
        fw::guarded([&] { MTable.Open(); });
        throw;
    }
    OK = true;
}

void TF_FiltroGlobal2::B_OK1Click() { done(mrOk); }

void TF_FiltroGlobal2::B_Cancela1Click() { done(mrCancel); }

void TF_FiltroGlobal2::reject() { B_Cancela1Click(); }

// Defaults of a new condition: connector "E", operator "IGUAL" and the main query's first field.
void TF_FiltroGlobal2::Q_CriterioAfterInsert()
{
    Q_Criterio.Fields(kConector)->setAsString(QStringLiteral("E"));
    Q_Criterio.Fields(kOperador)->setAsString(QStringLiteral("IGUAL"));
    Q_Criterio.Fields(kCampo)->setAsString(CampoDefault);
}

void TF_FiltroGlobal2::DBComboBox2Change(int row)
{
    const QString op = rows_[size_t(row)].op->currentText();
    if (op == nulo()) {
        // write also updates the line edit, so the cleared value shows at once.
        write(row, kValor1, QString());
        write(row, kValor2, QString());
    } else if (op != entre()) {
        write(row, kValor2, QString());
    }
    showRowState(row);
}

void TF_FiltroGlobal2::insertCondition()
{
    openConditions();
    // Append runs Q_CriterioAfterInsert; Post stores the defaults before rebuildRows reads them.
    Q_Criterio.Append();
    Q_Criterio.Post();
    rebuildRows();
    // The new row is always the last, since Append adds it at the end.
    const int row = conditionCount() - 1;
    setCurrent(row);
    DBCtrlGrid1->ensureWidgetVisible(rows_[size_t(row)].panel, 0, 0);
    rows_[size_t(row)].field->setFocus();
}

void TF_FiltroGlobal2::deleteCondition()
{
    if (current_ < 0 || current_ >= conditionCount())
        return;
    // RecNo counts from 1, rows from 0.
    Q_Criterio.setRecNo(current_ + 1);
    Q_Criterio.Delete();
    // conditionCount still holds the old count here, so conditionCount() - 2 is the new last
    // index. Deleting row 2 of 3 gives min(2, 1) = 1; deleting the only row gives -1, and no row
    // gets focus.
    const int next = std::min(current_, conditionCount() - 2);
    rebuildRows();
    setCurrent(next);
    if (next >= 0)
        rows_[size_t(next)].field->setFocus();
}

// Moves Q_Criterio's cursor to the row; trimming removes the blanks the rpad columns carry.
QString TF_FiltroGlobal2::read(int row, int column)
{
    Q_Criterio.setRecNo(row + 1);
    return Q_Criterio.Fields(column)->AsString().trimmed();
}

void TF_FiltroGlobal2::write(int row, int column, const QString& text)
{
    // While rebuildRows fills the widgets, their change signals must not write back into
    // Q_Criterio.
    if (filling_)
        return;
    Q_Criterio.setRecNo(row + 1);
    Q_Criterio.Edit();
    Q_Criterio.Fields(column)->setAsString(text);
    Q_Criterio.Post();
    if (column == kValor1 || column == kValor2) {
        QLineEdit* box = column == kValor1 ? rows_[size_t(row)].value1 : rows_[size_t(row)].value2;
        // The box is set only when its text differs, for example when DBComboBox2Change clears it.
        // The blocker keeps the box's textChanged from calling write again.
        if (box->text() != text) {
            const QSignalBlocker quiet(box);
            box->setText(text);
        }
    }
}

// The handlers capture the row index. That stays correct because rebuildRows recreates every row
// after each insert or delete.
TF_FiltroGlobal2::ConditionRow TF_FiltroGlobal2::makeRow(int row)
{
    ConditionRow r;
    r.panel = new QWidget(rowsWidget_);
    r.panel->setObjectName(QStringLiteral("Condicao%1").arg(row + 1));
    r.panel->setAutoFillBackground(true);
    auto* line = new QHBoxLayout(r.panel);
    line->setContentsMargins(4, 1, 4, 1);
    line->setSpacing(4);
    r.connector = new QComboBox(r.panel);
    r.connector->setObjectName(QStringLiteral("DBComboBox3"));
    r.connector->addItems({QStringLiteral("E"), QStringLiteral("OU")});
    r.connector->setFixedWidth(50);
    r.field = new QComboBox(r.panel);
    r.field->setObjectName(QStringLiteral("DBComboBox1"));
    r.field->addItems(fieldNames_);
    r.field->setFixedWidth(150);
    r.op = new QComboBox(r.panel);
    r.op->setObjectName(QStringLiteral("DBComboBox2"));
    r.op->addItems(fw::filterOperators());
    r.op->setFixedWidth(110);
    r.value1 = new QLineEdit(r.panel);
    r.value1->setObjectName(QStringLiteral("DBEdit1"));
    r.value1->setMaxLength(kValueLength);
    r.value2 = new QLineEdit(r.panel);
    r.value2->setObjectName(QStringLiteral("DBEdit2"));
    r.value2->setMaxLength(kValueLength);
    line->addWidget(r.connector);
    line->addWidget(r.field);
    line->addWidget(r.op);
    line->addWidget(r.value1, 1);
    line->addWidget(r.value2, 1);

    // The filter is a child of the panel and is deleted with it.
    auto* focus = new RowFocus(r.panel, [this, row] { setCurrent(row); });
    for (QWidget* w : {static_cast<QWidget*>(r.connector), static_cast<QWidget*>(r.field),
                       static_cast<QWidget*>(r.op), static_cast<QWidget*>(r.value1), static_cast<QWidget*>(r.value2)})
        w->installEventFilter(focus);

    connect(r.connector, &QComboBox::currentTextChanged, this,
            [this, row](const QString& t) { fw::guarded([&] { write(row, kConector, t); }); });
    connect(r.field, &QComboBox::currentTextChanged, this,
            [this, row](const QString& t) { fw::guarded([&] { write(row, kCampo, t); }); });
    connect(r.op, &QComboBox::currentTextChanged, this, [this, row](const QString& t) {
        fw::guarded([&] {
            // During rebuildRows the row is not yet in rows_; without this check DBComboBox2Change
            // would index rows_ out of range.
            if (filling_)
                return;
            write(row, kOperador, t);
            DBComboBox2Change(row);
        });
    });
    connect(r.value1, &QLineEdit::textChanged, this,
            [this, row](const QString& t) { fw::guarded([&] { write(row, kValor1, t); }); });
    connect(r.value2, &QLineEdit::textChanged, this,
            [this, row](const QString& t) { fw::guarded([&] { write(row, kValor2, t); }); });
    return r;
}

void TF_FiltroGlobal2::rebuildRows()
{
    // Deleting a panel deletes its controls and its RowFocus.
    for (const ConditionRow& r : rows_)
        delete r.panel;
    rows_.clear();
    // Resetting current_ makes the setCurrent(0) below repaint the highlight instead of returning
    // early.
    current_ = -1;
    openConditions();
    // filling_ returns to false when the function leaves, also on a throw.
    const QScopedValueRollback<bool> filling(filling_, true);
    for (int row = 0; row < Q_Criterio.RecordCount(); ++row) {
        ConditionRow r = makeRow(row);
        // A stored text that is not in the list gives index -1, and the box shows nothing.
        r.connector->setCurrentIndex(r.connector->findText(read(row, kConector)));
        r.field->setCurrentIndex(r.field->findText(read(row, kCampo)));
        r.op->setCurrentIndex(r.op->findText(read(row, kOperador)));
        r.value1->setText(read(row, kValor1));
        r.value2->setText(read(row, kValor2));
        rowsLayout_->insertWidget(row, r.panel);
        r.panel->show(); // now, so that a new row can take the focus at once
        rows_.push_back(r);
        // Called after push_back, because showRowState reads the row from rows_.
        showRowState(row);
    }
    if (!rows_.empty())
        setCurrent(0);
}

// Value box 1 is closed to "NULO", value box 2 open only to "ENTRE".
void TF_FiltroGlobal2::showRowState(int row)
{
    const ConditionRow& r = rows_[size_t(row)];
    const QString op = r.op->currentText();
    auto lock = [](QLineEdit* box, bool locked) {
        // The boxes are read-only but not disabled, so they still take focus and make their row
        // current.
        box->setReadOnly(locked);
        box->setCursor(locked ? Qt::ForbiddenCursor : Qt::IBeamCursor);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, locked ? QColor(236, 236, 236) : QColor(Qt::white));
        box->setPalette(p);
    };
    lock(r.value1, op == nulo());
    lock(r.value2, op != entre());
}

void TF_FiltroGlobal2::setCurrent(int row)
{
    // A row that is already current is not repainted. Row -1 is never in the loop, so every row
    // gets the plain background.
    if (row == current_)
        return;
    current_ = row;
    for (int i = 0; i < conditionCount(); ++i) {
        QPalette p = rows_[size_t(i)].panel->palette();
        p.setColor(QPalette::Window, i == row ? QColor(204, 228, 247) : palette().color(QPalette::Window));
        rows_[size_t(i)].panel->setPalette(p);
    }
}
