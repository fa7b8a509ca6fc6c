#include "framework/enable_controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// Controls that take input as a whole; their inner widgets are theirs, not ours to walk.
bool isEditor(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QAbstractItemView*>(w);
}

} // namespace

namespace fw {

void HabilitaControles(QWidget* container, bool enable)
{
    if (!container)
        return;
    const auto children = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (!isEditor(child)) {
            if (!child->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
                HabilitaControles(child, enable);
            continue;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(child))
            edit->setReadOnly(!enable); // stays enabled so its text can still be selected
        else
            child->setEnabled(enable);
    }
}

} // namespace fw
