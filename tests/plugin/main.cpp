// The plug-in's windows need a QApplication; the tests run offscreen.
#include "framework/scripted_interaction.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::ScriptedInteraction::setProblemReporter(
        [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
