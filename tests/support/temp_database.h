#pragma once
// A fresh SQLite file per test, removed with the fixture.
#include "db/connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace test {

class TempDatabase {
public:
    TempDatabase();
    const QString& path() const { return path_; }
    // Opened on first use, with the dialect engine.
    db::Connection& connection();
    // Runs SQLite text as it stands (fixture tables and checks), bypassing the engine.
    void exec(const QString& sqliteText);
    // The first column of the first row as text, read as SQLite stores it; "<null>" for NULL.
    QString scalar(const QString& sqliteText);

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<db::Connection> connection_;
};

} // namespace test
