#pragma once
// Small helpers shared by the window tests.
#include "framework/scripted_interaction.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>

namespace fwtest {

// Shows a window and waits until it is the active one, so shortcuts and focus work. The
// platform window may report active before the application has taken it as its active
// window: wait for both.
inline bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window) && QTest::qWaitFor([&] { return window.isActiveWindow(); });
}

// Collects the problems a scripted interaction reports instead of failing the test.
class CaptureProblems {
public:
    CaptureProblems() {
        fw::ScriptedInteraction::setProblemReporter([this](const QString& p) { seen.append(p); });
    }
    ~CaptureProblems() {
        fw::ScriptedInteraction::setProblemReporter(
            [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
    }
    QStringList seen;
};

} // namespace fwtest
