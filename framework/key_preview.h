#pragma once
// Lets a window see every key press aimed at it or at one of its controls before the
// control does. The handler returns true to swallow the key; it runs guarded. An Alt+letter
// that no enabled accelerator took (a disabled button's, or nobody's) is swallowed too, so
// it never types its letter into the focused field.
#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace fw {

class KeyPreview : public QObject {
    Q_OBJECT
public:
    KeyPreview(QWidget* window, std::function<bool(QKeyEvent&)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool(QKeyEvent&)> handler_;
};

// An Alt+printable key press that reached a control: no accelerator of the window took it.
bool isLeftoverAccelerator(const QKeyEvent& key);

} // namespace fw
