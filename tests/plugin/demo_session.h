#pragma once
// The demo database as the host opens it (its recent days ending 15/12/2026), with the
// plug-in loaded and synchronised on it.
#include "db/connection.h"
#include "db/erp/demo_data.h"
#include "db/erp/session.h"
#include "plugin/library.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

class DemoSession {
public:
    DemoSession()
    {
        path_ = dir_.filePath(QStringLiteral("demo.db"));
        db::erp::createDatabase(path_, true, QDate(2026, 12, 15));
        connection_ = db::erp::openErpDatabase(path_);
        plugin::Load();
        plugin::DBSync(connection_.get());
    }
    ~DemoSession() { plugin::LibExit(); }
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    db::Connection& connection() { return *connection_; }

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<db::Connection> connection_;
};
