/*
 * In-place cell editing for the grids. CellLineEdit is a frameless line edit that takes text,
 * whole numbers or decimal amounts written with a comma, and it turns its text back into a null or
 * a number. cellFormatOf chooses the kind and the number of decimals from the DatasetModel's field
 * and column. CellDelegate creates these editors, copies values in and out, adds lookup buttons,
 * and filters keys so that Enter, moves between cells and F3 first commit and close the editor.
 * Each editor stores its column as a dynamic property so the key filter can find that column's
 * lookup.
 */
#include "framework/cell_editor.h"

#include "db/field.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/display_format.h"
#include "framework/number_text.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <cmath>

namespace fw {

namespace {

const char* const kColumnProperty = "fwCellColumn";

// True for 12.0 and false for 12.5, 1e16 and NaN.
bool isWhole(double value) { return std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15; }

QAbstractItemView* viewOf(QWidget* editor) {
    // The search starts at the parent, since the editor itself is never the view.
    for (QWidget* w = editor ? editor->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            return view;
    return nullptr;
}

// The keypad modifier is ignored, so the keypad's Enter counts as a plain key.
bool plainKey(const QKeyEvent& key) { return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

} // namespace

// ---- the line edit -------------------------------------------------------------------------

CellLineEdit::CellLineEdit(CellKind kind, int decimals, QWidget* parent)
    : QLineEdit(parent), kind_(kind), decimals_(decimals) {
    setFrame(false);
    // The editor covers the whole cell: nothing of the text under it shows beside it.
    setAutoFillBackground(true);
    if (kind_ == CellKind::Number) {
        // Thousands separators are taken when pasted, never needed when typed.
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*(,[0-9]*)?")), this));
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else if (kind_ == CellKind::WholeNumber) {
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), this));
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void CellLineEdit::setValue(const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        clear();
        return;
    }
    if (kind_ == CellKind::Text) {
        setText(value.toString());
        return;
    }
    const double number = value.toDouble();
    if (kind_ == CellKind::WholeNumber)
        setText(QString::number(qint64(number)));
    else if (decimals_ >= 0)
        setText(fixedNumberText(number, decimals_));
    else
        setText(formatFloat(QString(), number));
}

QVariant CellLineEdit::value() const {
    if (kind_ == CellKind::Text)
        return text().isEmpty() ? QVariant() : QVariant(text());
    // Text that normalizes to nothing gives a null, so a cleared cell stores null, not zero.
    if (normalizedNumberText(text()).isEmpty())
        return QVariant();
    return parseNumberText(text());
}

bool CellLineEdit::event(QEvent* event) {
    // Esc belongs to the cell (it drops what was typed), not to the window's close entry.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // Accepting the override keeps a plain Esc from the window's shortcuts and lets the line
        // edit handle it as a key press.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CellLineEdit::keyPressEvent(QKeyEvent* event) {
    // Whatever the keyboard's layout says, the decimal key of a Brazilian amount is ",".
    if (kind_ == CellKind::Number && event->text() == QLatin1String(".")) {
        // The "." is replaced by a comma key event, and whether it was accepted is copied back to
        // the original event.
        QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","),
                        event->isAutoRepeat(), ushort(event->count()));
        QLineEdit::keyPressEvent(&comma);
        event->setAccepted(comma.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

CellFormat cellFormatOf(const QModelIndex& index) {
    CellFormat format;
    const auto* model = qobject_cast<const DatasetModel*>(index.model());
    const db::Field* field = model ? model->fieldAt(index.column()) : nullptr;
    if (!field)
        return format;
    if (field->DataType() == db::ftInteger) {
        // Integer fields are always edited as whole numbers.
        format.kind = CellKind::WholeNumber;
        format.decimals = 0;
    } else if (field->DataType() == db::ftFloat) {
        const GridColumn& column = model->columns()[size_t(index.column())];
        // The column's display format takes precedence over the field's own when both are set.
        format.decimals = formatDecimals(column.displayFormat.isEmpty() ? field->DisplayFormat : column.displayFormat);
        // A code (no decimals shown) is typed as a whole number, unless it holds a fraction.
        const QVariant value = index.data(Qt::EditRole);
        const bool whole = value.isNull() || isWhole(value.toDouble());
        // A null value counts as whole. With no decimals shown, 42 is edited as a whole number but
        // 3.5 as a Number, so its fraction can still be typed.
        format.kind = format.decimals <= 0 && whole ? CellKind::WholeNumber : CellKind::Number;
    }
    return format;
}

// ---- the delegate --------------------------------------------------------------------------

CellDelegate::CellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CellDelegate::setLookupButton(int column, std::function<void(int)> action) {
    lookups_.insert(column, std::move(action));
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    const CellFormat format = cellFormatOf(index);
    auto* editor = new CellLineEdit(format.kind, format.decimals, parent);
    const int column = index.column();
    // The column is stored on the editor so eventFilter can find its lookup when F3 is pressed.
    editor->setProperty(kColumnProperty, column);
    if (lookups_.contains(column)) {
        QAction* button = editor->addAction(editor->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                            QLineEdit::TrailingPosition);
        button->setObjectName(QStringLiteral("LookupButton"));
        // createEditor is const, but the button's action needs runLookup, which is not.
        auto* self = const_cast<CellDelegate*>(this);
        connect(button, &QAction::triggered, self, [self, editor, column] { self->runLookup(editor, column); });
    }
    // onEditorOpened is called after the editor is built and before it is returned to the view.
    if (onEditorOpened)
        onEditorOpened(column);
    return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* line = qobject_cast<CellLineEdit*>(editor))
        line->setValue(index.data(Qt::EditRole));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* line = qobject_cast<CellLineEdit*>(editor);
    if (!line) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // An untouched editor writes nothing, so opening a cell does not start an edit.
    if (!line->isModified())
        return;
    // The editor's value goes into the model in EditRole, which is a null for an emptied cell.
    model->setData(index, line->value(), Qt::EditRole);
}

void CellDelegate::finishEditing(QWidget* editor) {
    if (!editor)
        return;
    emit commitData(editor);
    // NoHint closes the editor without moving to another cell; the callers choose where to go.
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void CellDelegate::runLookup(QWidget* editor, int column) {
    // The editor goes first, so its text cannot overwrite the value the lookup chooses.
    finishEditing(editor);
    // value() gives an empty function when the column has no lookup, so the call is guarded.
    if (const auto action = lookups_.value(column))
        action(column);
}

bool CellDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<CellLineEdit*>(watched);
    if (!editor || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int column = editor->property(kColumnProperty).toInt();
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with a modifier is left to the base filter.
        if (!plainKey(*key))
            break;
        {
            QAbstractItemView* view = viewOf(editor);
            finishEditing(editor);
            // A set onEnter takes precedence over the grid's move to the next column.
            if (onEnter)
                onEnter();
            else if (auto* grid = qobject_cast<DataGrid*>(view))
                grid->selectNextColumn();
        }
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Moving between cells and lines, never changing the value. Tab goes on to the next
        // cell without opening its editor, so a refusal of the cell being left keeps the
        // person there with nothing else open.
        if (!plainKey(*key) && key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Tab)
            break;
        if (QAbstractItemView* view = viewOf(editor)) {
            // A copy of the key is sent to the view after the editor is closed, so the view
            // carries out the move itself.
            QKeyEvent forwarded(key->type(), key->key(), key->modifiers(), key->text());
            finishEditing(editor);
            QCoreApplication::sendEvent(view, &forwarded);
            return true;
        }
        break;
    case Qt::Key_F3:
        // F3 opens a lookup only when the column has one; otherwise the key goes to the base
        // filter.
        if (plainKey(*key) && lookups_.contains(column)) {
            runLookup(editor, column);
            return true;
        }
        break;
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace fw
