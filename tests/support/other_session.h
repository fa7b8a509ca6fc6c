#pragma once
// Another clerk's session in a process of its own (erp-session-driver), for tests of
// several sessions on one ERP database file.
#include <QProcess>
#include <QString>

namespace testsupport {

// A process that has made itself the file's writer (a header written in an open
// transaction) and keeps the write lock for the time given before it commits.
class OtherProcessWriting {
public:
    OtherProcessWriting(const QString& file, int milliseconds);
    ~OtherProcessWriting();
    // "0" once it has committed, else its exit status and error output.
    QString finish();

private:
    QProcess process_;
};

// The session driver program.
QString sessionDriver();

} // namespace testsupport
