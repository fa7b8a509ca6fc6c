// Window tests need a QApplication before any widget exists; offscreen unless told otherwise.
#include "framework/scripted_interaction.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    fw::ScriptedInteraction::setProblemReporter(
        [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
    return RUN_ALL_TESTS();
}
