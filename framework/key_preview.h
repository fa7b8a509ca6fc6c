#pragma once
// Lets a window see every key press aimed at it or at one of its controls before the
// control does. The handler returns true to swallow the key; it runs guarded.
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

} // namespace fw
