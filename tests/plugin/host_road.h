#pragma once
// The plug-in as a person meets it: a fresh demo database, the library loaded with dlopen and
// synchronised as the host does it, the statement window open (modeless, so the test keeps
// the thread), and helpers that press real keys and clicks on the real widgets and answer
// the modal windows that come up. The library keeps its own copy of every class, so the
// test finds its widgets by name and knows them only as Qt widgets.
#include "db/connection.h"
#include "db/database.h"
#include "db/erp/demo_data.h"
#include "db/erp/session.h"
#include "db/field.h"
#include "db/query.h"
#include "tests/plugin/loaded_library.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace road {

inline QString u(const char* text) { return QString::fromUtf8(text); }

template <class T = QWidget>
T* child(QWidget* parent, const QString& name)
{
    T* found = parent ? parent->findChild<T*>(name) : nullptr;
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

inline QWidget* topLevelNamed(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// The widget that has the keyboard now (the active window when nothing in it has).
inline QWidget* keyboard()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    // Under a modal window only that window takes keys, whatever still holds the focus.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* focus = QApplication::focusWidget();
    if (focus && (!modal || modal->isAncestorOf(focus) || focus == modal))
        return focus;
    if (modal)
        return modal->focusWidget() ? modal->focusWidget() : modal;
    return QApplication::activeWindow();
}

// Keys go to the window the widget is in, as on a desktop where the window with the
// keyboard is the active one (the offscreen platform may activate another one after a
// message box).
inline void activate(QWidget* target)
{
    QWidget* window = target->window();
    // An open drop-down list keeps the keyboard; activating its window would close it.
    if (QApplication::activePopupWidget())
        return;
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
}

// Gives a widget the keyboard, its window first.
inline void focusOn(QWidget* widget)
{
    activate(widget);
    widget->setFocus(Qt::TabFocusReason);
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = keyboard();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard";
    activate(target);
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
    // A button's accelerator clicks it a moment later (it shows the button pressed first).
    (void)QTest::qWaitFor([] {
        const QWidgetList all = QApplication::allWidgets();
        return std::none_of(all.begin(), all.end(), [](QWidget* w) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            return button && button->isVisible() && button->isDown();
        });
    }, 1000);
}

inline void type(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = keyboard();
        ASSERT_NE(target, nullptr) << "no widget has the keyboard";
        activate(target);
        QTest::keyClicks(target, QString(c));
    }
    QApplication::processEvents();
}

// A left click in the middle of a grid cell, as the mouse does it.
inline void clickCell(QTableView* grid, int row, int column)
{
    activate(grid);
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
}

inline QString cellText(QAbstractItemView* grid, int row, int column)
{
    return grid->model()->index(row, column).data(Qt::DisplayRole).toString();
}

// Runs steps inside the modal windows that come up, and answers message boxes and the
// error window, keeping their texts. Whatever nobody expected is answered with its escape
// or only button and kept in `unexpected`.
class Modals {
public:
    Modals()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    // The next time a window of that name is the active modal one, step runs inside it.
    void when(const QString& name, std::function<void(QWidget&)> step) { steps_.push_back({name, std::move(step)}); }
    // The next message box is answered with the button of that caption ("&Sim", "&Não", "Cancelar", "OK").
    void answer(const QString& caption) { answers_.push_back(caption); }

    QStringList messages;    // every message box and error window seen, in order
    QStringList unexpected;  // those nobody had an answer or a step for
    bool pending() const { return !steps_.empty(); }

private:
    struct Step {
        QString name;
        std::function<void(QWidget&)> run;
    };

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || handled(modal))
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            handled_.append(modal);
            messages << box->text();
            QAbstractButton* button = nullptr;
            if (!answers_.empty()) {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == answers_.front())
                        button = b;
                answers_.pop_front();
            } else {
                unexpected << box->text();
            }
            if (!button)
                button = box->escapeButton() ? box->escapeButton() : box->buttons().value(0);
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        if (modal->objectName() == QLatin1String("F_Erro")) {
            handled_.append(modal);
            const auto* memo = modal->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
            messages << (memo ? memo->toPlainText() : modal->windowTitle());
            unexpected << messages.last();
            if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("SpeedButton1")))
                QTest::mouseClick(ok, Qt::LeftButton);
            return;
        }
        if (!steps_.empty() && steps_.front().name == modal->objectName()) {
            handled_.append(modal);
            const Step step = steps_.front();
            steps_.pop_front();
            modal->activateWindow();
            QApplication::setActiveWindow(modal);
            QPointer<QWidget> guard = modal;
            // A timer does not fire inside its own slot: another one serves the windows that
            // the step opens.
            QTimer inner;
            inner.setInterval(20);
            QObject::connect(&inner, &QTimer::timeout, [this] { poll(); });
            inner.start();
            step.run(*modal);
            inner.stop();
            // A step that forgot to close its window would hang the road: close it.
            if (guard && guard->isVisible() && QApplication::activeModalWidget() == guard) {
                unexpected << QStringLiteral("still open after its step: ") + guard->objectName();
                if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
                    dialog->reject();
            }
            // The windows of steps are kept and shown again: the next showing is a new one.
            handled_.removeAll(guard);
            return;
        }
        // A window nobody expected.
        handled_.append(modal);
        unexpected << QStringLiteral("window ") + modal->objectName();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }

    // Message boxes live on the stack, so the next one may have the last one's address: only
    // a widget still alive counts as handled.
    bool handled(QWidget* widget)
    {
        handled_.removeAll(QPointer<QWidget>());
        return std::any_of(handled_.begin(), handled_.end(), [widget](const QPointer<QWidget>& w) { return w == widget; });
    }

    QTimer timer_;
    std::deque<Step> steps_;
    std::deque<QString> answers_;
    QList<QPointer<QWidget>> handled_;
};

// Keeps the Qt warnings of a road ("... editor that does not belong to this view").
class QtWarnings {
public:
    QtWarnings() { previous_ = qInstallMessageHandler(&QtWarnings::handle); current() = this; }
    ~QtWarnings()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QStringList seen;

private:
    static QtWarnings*& current()
    {
        static QtWarnings* instance = nullptr;
        return instance;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // The offscreen platform's own note on every dialog is no finding of ours.
        if (type != QtDebugMsg && type != QtInfoMsg && current() && !text.contains(QLatin1String("propagateSizeHints")))
            current()->seen << text;
    }
    QtMessageHandler previous_ = nullptr;
};

// The host's side: database, library, DBSync, the statement window shown without a modal
// loop. Ends with LibExit and dlclose as the host does.
class HostRoad {
public:
    explicit HostRoad(int company = 1, int language = 1)
    {
        path_ = dir_.filePath(QStringLiteral("demo.db"));
        db::erp::createDatabase(path_, true, QDate::currentDate());
        host_ = db::erp::openErpDatabase(path_);
        host_->Execute(QStringLiteral("BEGIN TAVRO.SET_NLS_PARAMETERS; END;"));
        host_->Execute(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(%1); END;").arg(company));
        host_->Execute(QStringLiteral("INSERT INTO tavro.tavro_session (name, c_value, n_value) VALUES "
                                      "('*BDE*LANGUAGE', '%1', 1)").arg(language));
        reader_ = db::erp::openErpDatabase(path_);
        readerDatabase_.AdoptHandle(reader_.get());
    }

    ~HostRoad()
    {
        readerDatabase_.ReleaseHandle();
        if (library_) {
            library_->libExit();
            dlclose(library_->handle);
        }
    }

    // Loads the library and synchronises it; the statement window is not open yet.
    void load()
    {
        library_ = std::make_unique<LoadedLibrary>();
        ASSERT_TRUE(library_->complete()) << dlerror();
        library_->dbSync(nullptr, host_.get(), nullptr);
    }

    // The statement window, shown modelessly and active.
    QWidget* open()
    {
        if (!library_)
            load();
        library_->exFExtratoBancario(nullptr, 0);
        QWidget* window = topLevelNamed(QStringLiteral("F_ExtratoBancario"));
        EXPECT_NE(window, nullptr) << "no statement window";
        if (window) {
            window->activateWindow();
            QApplication::setActiveWindow(window);
        }
        return window;
    }

    LoadedLibrary& library() { return *library_; }
    db::Connection& hostConnection() { return *host_; }

    // Rows of a statement as tab-joined texts, read on a connection of the test's own.
    QStringList rows(const QString& sql)
    {
        db::Query q(&readerDatabase_);
        q.SQL() << sql;
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << q.Fields(i)->AsString();
            out << cells.join(QLatin1Char('\t'));
        }
        return out;
    }
    void execute(const QString& sql) { reader_->Execute(sql); }

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<db::Connection> reader_;
    db::Database readerDatabase_;
    std::unique_ptr<LoadedLibrary> library_;
};

// Chooses the account by typing its number into "Conta Corrente" and leaving it with Tab.
inline void chooseAccount(QWidget* list, const QString& number)
{
    auto* account = child<QLineEdit>(list, QStringLiteral("Edit_Conta"));
    focusOn(account);
    account->selectAll();
    type(number);
    press(Qt::Key_Tab);
}

} // namespace road
