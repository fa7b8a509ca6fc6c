/*
 * Runs the program named at build time by ERP_SESSION_DRIVER with "hold FILE MILLISECONDS", and
 * the constructor blocks until the child prints "holding" or stops running. finish waits up to two
 * minutes, then joins the exit code and standard error.
 */
#include "tests/support/other_session.h"

namespace testsupport {

QString sessionDriver() { return QStringLiteral(ERP_SESSION_DRIVER); }

OtherProcessWriting::OtherProcessWriting(const QString& file, int milliseconds) {
    process_.start(sessionDriver(), {QStringLiteral("hold"), file, QString::number(milliseconds)});
    process_.waitForStarted();
    QByteArray out;
    while (!out.contains("holding") && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(10000);
        out += process_.readAllStandardOutput();
    }
}

OtherProcessWriting::~OtherProcessWriting() { finish(); }

QString OtherProcessWriting::finish() {
    if (process_.state() != QProcess::NotRunning) process_.waitForFinished(120000);
    return QString::number(process_.exitCode()) + QString::fromUtf8(process_.readAllStandardError());
}

} // namespace testsupport
