#pragma once
// A loaded plug-in over a fresh ERP database: the load-time block has run, the host's
// connection is the fixture's, and LibExit runs at the end.
#include "db/connection.h"
#include "db/database.h"
#include "framework/scripted_interaction.h"
#include "plugin/library.h"
#include "tests/support/erp_fixture.h"

#include <QPair>
#include <QString>
#include <gtest/gtest.h>

class PluginSession : public ::testing::Test {
protected:
    PluginSession()
    {
        // The plug-in's data module owns the name every query uses.
        fx.database().setDatabaseName(QString());
        plugin::Load();
    }
    ~PluginSession() override { plugin::LibExit(); }

    // What the host leaves in its session table before calling DBSync.
    void hostWrites(const QList<QPair<QString, QString>>& rows)
    {
        int order = 0;
        for (const auto& [name, value] : rows)
            fx.sqlite(QStringLiteral("INSERT INTO tavro__tavro_session (name, c_value, n_value) VALUES ('%1', %2, %3)")
                          .arg(name, value.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + value + QLatin1Char('\''))
                          .arg(++order));
    }

    testsupport::ErpFixture fx;
    fw::ScriptedInteraction ui;
};
