#pragma once
// One statement text of the system run the way its window runs it (a db::Query on
// "Data_Base" with typed parameters) against the ERP fixture, and the check of Oracle's
// answer. Shared by the statement_*_test.cpp suites.
#include "db/connection.h"
#include "db/error.h"
#include "db/field.h"
#include "db/query.h"
#include "db/values.h"
#include "tests/support/erp_fixture.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <vector>

namespace stmt {

using testsupport::ErpFixture;
namespace fx = testsupport::fx;

// A parameter as the window binds it.
struct Bind {
    QString name;
    db::DataType type;
    QVariant value; // null QVariant binds NULL of that type
};
inline Bind F(const char* n, double v) { return {QString::fromUtf8(n), db::ftFloat, v}; }
inline Bind I(const char* n, qint64 v) { return {QString::fromUtf8(n), db::ftInteger, v}; }
inline Bind S(const char* n, const QString& v) { return {QString::fromUtf8(n), db::ftString, v}; }
inline Bind D(const char* n, int y, int m, int d) { return {QString::fromUtf8(n), db::ftDate, QDate(y, m, d).startOfDay()}; }
inline Bind DT(const char* n, const QDateTime& v) { return {QString::fromUtf8(n), db::ftDateTime, v}; }
inline Bind B(const char* n, const QByteArray& v) { return {QString::fromUtf8(n), db::ftBlob, v}; }
inline Bind Null(const char* n, db::DataType t) { return {QString::fromUtf8(n), t, QVariant()}; }

inline void bindAll(db::Query& q, const std::vector<Bind>& binds) {
    for (const Bind& b : binds) {
        db::Param& p = q.ParamByName(b.name);
        if (!b.value.isValid()) {
            p.setDataType(b.type);
            p.Clear();
            continue;
        }
        switch (b.type) {
        case db::ftFloat: p.AsFloat(b.value.toDouble()); break;
        case db::ftInteger: p.AsInteger(b.value.toLongLong()); break;
        case db::ftDate: p.AsDate(b.value.toDateTime()); break;
        case db::ftDateTime: p.AsDateTime(b.value.toDateTime()); break;
        case db::ftBlob: p.AsBlob(b.value.toByteArray()); break;
        default: p.AsString(b.value.toString()); break;
        }
    }
}

enum class Run { Open, Exec };

struct Case {
    const char* name;                                   // the owner of the text
    QStringList sql;                                    // exactly as the window sends it
    std::vector<Bind> params;
    Run run = Run::Open;
    std::function<void(ErpFixture&)> arrange;           // optional
    std::function<void(ErpFixture&, db::Query&)> check; // Oracle's answer
    const char* user = fx::kUsuario;                    // database user of the session
    const char* error = nullptr;                        // the text must fail with this message
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Runs one text on a fresh fixture: arrange, bind, Open/ExecSQL, check.
inline void runCase(const Case& c) {
    ErpFixture f(true, QString::fromLatin1(c.user));
    if (c.arrange)
        c.arrange(f);
    db::Query q;
    q.SQL() = c.sql;
    try {
        bindAll(q, c.params);
        if (c.run == Run::Open)
            q.Open();
        else
            q.ExecSQL();
    } catch (const db::Error& e) {
        if (c.error) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.error))) << e.what();
            return;
        }
        FAIL() << "the database refused the text: " << e.what();
    }
    if (c.error)
        ADD_FAILURE() << "the text should have failed with: " << c.error;
    if (c.check)
        c.check(f, q);
}

// Helpers for checks ------------------------------------------------------------------------

// Rows of an open query, each by upper-case field name (a name used twice keeps the first).
using Row = std::map<QString, QVariant>;
inline std::vector<Row> rowsOf(db::Query& q) {
    std::vector<Row> rows;
    for (q.First(); !q.Eof(); q.Next()) {
        Row r;
        for (int i = 0; i < q.FieldCount(); ++i)
            r.emplace(q.Fields(i)->FieldName().toUpper(), q.Fields(i)->AsVariant());
        rows.push_back(std::move(r));
    }
    return rows;
}

inline QStringList fieldNames(db::Query& q) {
    QStringList names;
    for (int i = 0; i < q.FieldCount(); ++i)
        names << q.Fields(i)->FieldName();
    return names;
}

// Opens another text on the fixture's database (for checks that read an effect back).
inline std::vector<Row> select(const QStringList& sql, const std::vector<Bind>& binds = {}) {
    db::Query q;
    q.SQL() = sql;
    bindAll(q, binds);
    q.Open();
    return rowsOf(q);
}

// Compares the named columns of a row: numbers by value, dates as date-times, texts as texts,
// a null QVariant as SQL NULL.
inline void expectRow(const Row& row, const std::vector<std::pair<const char*, QVariant>>& expected,
                      const char* where = "") {
    for (const auto& [column, want] : expected) {
        const QString key = QString::fromUtf8(column).toUpper();
        auto it = row.find(key);
        if (it == row.end()) {
            ADD_FAILURE() << where << ": no column " << column;
            continue;
        }
        const QVariant& got = it->second;
        if (want.isNull()) {
            EXPECT_TRUE(got.isNull()) << where << ": " << column << " = " << got.toString().toStdString();
        } else if (want.typeId() == QMetaType::Double || want.typeId() == QMetaType::Int ||
                   want.typeId() == QMetaType::LongLong) {
            EXPECT_FALSE(got.isNull()) << where << ": " << column << " is NULL";
            EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble()) << where << ": " << column;
        } else if (want.typeId() == QMetaType::QDateTime) {
            EXPECT_EQ(got.toDateTime(), want.toDateTime()) << where << ": " << column;
        } else {
            EXPECT_EQ((got.isNull() ? QStringLiteral("<NULL>") : got.toString()).toStdString(), want.toString().toStdString())
                << where << ": " << column;
        }
    }
}

inline double num(const QVariant& v) { return v.toDouble(); }
inline QString txt(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// A date-time as the data layer gives it: a calendar value, the same in every time zone.
inline QDateTime when(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return db::values::calendarDateTime(QDate(y, m, d), QTime(h, mi, s));
}
// This machine's wall clock as such a calendar value (SYSDATE reads the same clock).
inline QDateTime wallClockNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return db::values::calendarDateTime(now.date(), now.time());
}

} // namespace stmt

// Qt values in gtest messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << (v.isNull() ? std::string("NULL") : v.toString().toStdString()) << " (" << v.typeName() << ')';
}
