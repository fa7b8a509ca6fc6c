// The shared database routines against a fresh ERP database.
#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "db/values.h"
#include "finance/routines.h"
#include "finance/session_sql.h"
#include "framework/enable_controls.h"
#include "framework/record_changed.h"
#include "tests/support/erp_fixture.h"
#include "tests/support/other_session.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

using testsupport::ErpFixture;

namespace {

// Runs action and returns the message of a db::Error it throws, or the marker "<no failure>" when
// it returns normally. Any other exception passes through to the test.
QString errorText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const db::Error& e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

void setCompany(int empresa)
{
    // Sets the session's current company through setCompanySql, with the code passed as a float
    // parameter.
    db::Query q;
    q.SQL() = finance::setCompanySql();
    q.ParamByName(QStringLiteral("empresa")).AsFloat(empresa);
    q.ExecSQL();
}

} // namespace

TEST(Routines, SessionValuesComeFromTheServer)
{
    ErpFixture fx;
    // The fixture connection is told the server's clock runs 3600 s ahead, so DataHoraServidor
    // must read about an hour later than ours.
    fx.connection().setClockOffsetSeconds(3600);
    // the server's clock is its wall clock, a calendar value: compared with ours by the fields
    const QDateTime now = QDateTime::currentDateTime();
    // Our time is rebuilt from its date and time fields, as the server's clock is, so the two
    // compare as calendar values. The 2 s of slack covers the time between the two reads.
    const qint64 ahead = db::values::calendarDateTime(now.date(), now.time()).secsTo(DataHoraServidor());
    EXPECT_NEAR(ahead, 3600, 2);

    // The company set through the session is the one EmpresaAtual reads back, and the user is the
    // fixture's database user.
    setCompany(12);
    EXPECT_EQ(EmpresaAtual(), QVariant(12));
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("USUARIO_TESTE"));
}

TEST(Routines, NomeRazaoEmpresa)
{
    ErpFixture fx;
    const struct {
        double code;
        const char* name;
    } cases[] = {{0, "<Todas>"}, {-1, "<Todas>"}, {12, "BETA SERVICOS SA"}, {999, ""}};
    // Codes 0 and -1 both give "<Todas>". An unknown code such as 999 gives an empty name rather
    // than an error.
    for (const auto& c : cases)
        EXPECT_EQ(NomeRazaoEmpresa(c.code), QString::fromUtf8(c.name)) << c.code;
}

TEST(Routines, LogotipoEmpresaOfTheCurrentCompanyOrNothing)
{
    ErpFixture fx;
    // A 3×2 red image is saved as PNG in memory and stored on company 12 as a hex blob literal.
    QImage logo(3, 2, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    logo.save(&buffer, "PNG");
    fx.sqlite(QStringLiteral("UPDATE tavro_fis__empresa SET logotipo = X'%1' WHERE codigo_empresa = 12")
                  .arg(QString::fromLatin1(png.toHex())));

    setCompany(12);
    // Decoding the stored bytes gives back the 3×2 size.
    EXPECT_EQ(QImage::fromData(LogotipoEmpresa()).size(), QSize(3, 2));
    setCompany(2); // no logo stored
    EXPECT_TRUE(LogotipoEmpresa().isEmpty());
    setCompany(1); // bytes that are no picture: the report that decodes them prints no logo
    EXPECT_TRUE(QImage::fromData(LogotipoEmpresa()).isNull());
    // With the company table gone, LogotipoEmpresa returns empty bytes instead of failing.
    fx.sqlite(QStringLiteral("DROP TABLE tavro_fis__empresa"));
    EXPECT_TRUE(LogotipoEmpresa().isEmpty());
}

TEST(Routines, ProximoSequencial)
{
    ErpFixture fx;
    // The name may carry spaces around it. The next call, on the trimmed name, returns first + 1,
    // so both calls reach the same sequence and it steps by one.
    const double first = ProximoSequencial(QStringLiteral("  TAVRO_FIN.SQ_EXTRATO_BANCARIO "));
    EXPECT_EQ(ProximoSequencial(QStringLiteral("TAVRO_FIN.SQ_EXTRATO_BANCARIO")), first + 1);
}

// Only a sequence the database does not have is reported as missing; every other failure
// keeps its own message, and a writer in another process is waited for.
TEST(Routines, ProximoSequencialReportsWhatWentWrong)
{
    // Each case runs on a fresh fixture. sqlite runs on the file before the call, otherWritesMs
    // keeps another process writing for that long, and expected is matched as a prefix.
    const struct {
        const char* name;
        const char* sqlite;   // run on the file first
        int otherWritesMs;    // another process holds the write lock meanwhile
        const char* sequence;
        const char* expected; // start of the message; nullptr for a value
    } cases[] = {
        {"missing sequence", nullptr, 0, " TAVRO_FIN.SQ_NAO_EXISTE ", "Sequence TAVRO_FIN.SQ_NAO_EXISTE não existe!"},
        {"another process writing for a moment", nullptr, 400, "TAVRO_FIN.SQ_EXTRATO_BANCARIO", nullptr},
        {"sequences gone from the database", "DROP TABLE ora_sequence", 0, "TAVRO_FIN.SQ_EXTRATO_BANCARIO",
         "no such table: ora_sequence"},
    };
    for (const auto& c : cases) {
        ErpFixture fx;
        if (c.sqlite)
            fx.sqlite(QString::fromLatin1(c.sqlite));
        // The other writer lives until the end of the iteration, when the unique_ptr destroys it.
        std::unique_ptr<testsupport::OtherProcessWriting> other;
        if (c.otherWritesMs > 0)
            other = std::make_unique<testsupport::OtherProcessWriting>(fx.path(), c.otherWritesMs);
        const QString error = errorText([&] { ProximoSequencial(QString::fromLatin1(c.sequence)); });
        // Only a prefix is compared, since the message may go on after the part that matters.
        if (c.expected) {
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.expected))) << c.name << ": " << error.toStdString();
        } else {
            EXPECT_EQ(error, QStringLiteral("<no failure>")) << c.name;
        }
    }

    // A file kept busy past the wait: the busy file is what the user reads.
    ErpFixture fx;
    // The wait is 100 ms while the other process holds the file for 1500 ms, so the call gives up
    // and names the busy file by its path.
    fx.connection().setBusyTimeoutMs(100);
    testsupport::OtherProcessWriting other(fx.path(), 1500);
    const QString error = errorText([] { ProximoSequencial(QStringLiteral("TAVRO_FIN.SQ_EXTRATO_BANCARIO")); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("O banco de dados %1 está ocupado").arg(fx.path()))) << error.toStdString();
}

TEST(Routines, BuscaCampo)
{
    ErpFixture fx;
    const QString table = QStringLiteral("TAVRO_FIN.CONTA_CORRENTE");
    const QString column = QStringLiteral("SEQUENCIAL_CONTA_CORRENTE");
    const QString key = QStringLiteral("NUMERO_CONTA");
    // No account has number 99999, so the lookup gives a null value.
    EXPECT_TRUE(BuscaCampo(table, column, key, QStringLiteral("99999")).isNull());
    // 12345 is the number of accounts 100 and 103.
    EXPECT_EQ(BuscaCampo(table, column, key, 12345).toInt(), 100);
    // The extra condition narrows the match to account 103.
    EXPECT_EQ(BuscaCampo(table, column, key, QStringLiteral("12345"), QStringLiteral("sequencial_agencia = 11")).toInt(),
              103);
    // Column and key swap roles here: the name is looked up by sequence 102.
    EXPECT_EQ(BuscaCampo(table, QStringLiteral("NOME"), column, 102).toString(), QStringLiteral("CONTA SEM DIGITO"));
}

TEST(Routines, ValorConfig)
{
    ErpFixture fx;
    // After every configuration row is deleted, the same lookup gives null.
    EXPECT_EQ(ValorConfig(QStringLiteral("plano_contas_unificado")).toInt(), 1);
    fx.sqlite(QStringLiteral("DELETE FROM tavro__config_tavro"));
    EXPECT_TRUE(ValorConfig(QStringLiteral("plano_contas_unificado")).isNull());
}

// InsereClausulaIn picks the column from the value's type. int and double go to numero; QDate and
// QDateTime go to data as "yyyy-MM-dd HH:mm:ss" text; QString goes to caracter even when it reads
// as a date. An int comes back from its column as qint64.
TEST(Routines, InsereClausulaInChoosesTheColumnByType)
{
    ErpFixture fx;
    const struct {
        QVariant value;
        const char* column;
        QVariant stored;
    } cases[] = {
        {QVariant(42), "numero", QVariant(qint64(42))},
        {QVariant(1.5), "numero", QVariant(1.5)},
        {QVariant(QDate(2026, 3, 2)), "data", QVariant(QStringLiteral("2026-03-02 00:00:00"))},
        {QVariant(QDateTime(QDate(2026, 3, 2), QTime(10, 5))), "data", QVariant(QStringLiteral("2026-03-02 10:05:00"))},
        {QVariant(QStringLiteral("02/03/2026")), "caracter", QVariant(QStringLiteral("02/03/2026"))},
    };
    int chave = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        InsereClausulaIn(chave, c.value);
        EXPECT_EQ(fx.sqliteValue(QStringLiteral("SELECT %1 FROM tavro__clausula_in WHERE chave = %2")
                                     .arg(QLatin1String(c.column))
                                     .arg(chave)),
                  c.stored);
        // Exactly one row per key holds a value in any of the three columns.
        EXPECT_EQ(fx.count(QStringLiteral("tavro__clausula_in"),
                           QStringLiteral("chave = %1 AND coalesce(numero, data, caracter) IS NOT NULL").arg(chave)),
                  1);
        ++chave;
    }

    // bool, qint64, an invalid variant and bytes are all refused with the same message, and key 99
    // gets no row. A qint64 is refused even though an int of the same value is accepted.
    for (const QVariant& invalid : {QVariant(true), QVariant(qint64(7)), QVariant(), QVariant(QByteArray("x"))}) {
        EXPECT_EQ(errorText([&] { InsereClausulaIn(99, invalid); }), QStringLiteral("Tipo de dado inválido!"))
            << invalid.typeName();
    }
    EXPECT_EQ(fx.count(QStringLiteral("tavro__clausula_in"), QStringLiteral("chave = 99")), 0);

    // ExcluiClausulaIn removes key 7 only; the five rows of keys 1 to 5 remain.
    InsereClausulaIn(7, QStringLiteral("03/03/2026"));
    ExcluiClausulaIn(7);
    EXPECT_EQ(fx.count(QStringLiteral("tavro__clausula_in"), QStringLiteral("chave = 7")), 0);
    EXPECT_EQ(fx.count(QStringLiteral("tavro__clausula_in")), 5);
}

TEST(Routines, RegistroAlterado)
{
    ErpFixture fx;
    // A null query counts as unchanged.
    EXPECT_FALSE(fw::RegistroAlterado(nullptr));

    db::Query q;
    q.SQL() << QStringLiteral("select numero_conta, nome, digito from tavro_fin.conta_corrente")
            << QStringLiteral(" where sequencial_conta_corrente = :seq");
    q.ParamByName(QStringLiteral("seq")).AsInteger(100);
    EXPECT_FALSE(fw::RegistroAlterado(&q)); // closed
    q.Open();
    EXPECT_FALSE(fw::RegistroAlterado(&q)); // browsing

    // Entering edit mode alone counts as no change; a field that differs from its stored value
    // does.
    q.Edit();
    EXPECT_FALSE(fw::RegistroAlterado(&q));
    q.FieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("OUTRO NOME"));
    EXPECT_TRUE(fw::RegistroAlterado(&q));
    // CONTA MOVIMENTO is the name account 100 already holds, so the record compares equal again.
    // The check is by value, not by whether a field was written.
    q.FieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("CONTA MOVIMENTO"));
    EXPECT_FALSE(fw::RegistroAlterado(&q)); // changed and changed back
    q.Cancel();

    // A new record counts as changed only once one of its fields is given a value.
    q.Insert();
    EXPECT_FALSE(fw::RegistroAlterado(&q)); // a new record with nothing typed
    q.FieldByName(QStringLiteral("DIGITO"))->setAsString(QStringLiteral("9"));
    EXPECT_TRUE(fw::RegistroAlterado(&q));
    q.Cancel();

    // No account has sequence -1, so the reopened query has no current record.
    q.ParamByName(QStringLiteral("seq")).AsInteger(-1);
    q.Close();
    q.Open();
    EXPECT_FALSE(fw::RegistroAlterado(&q)); // no current record
}

TEST(Routines, HabilitaControlesOnAPanel)
{
    // Every child is parented to the panel or to the group, so it is deleted when the panel goes
    // out of scope.
    QFrame panel;
    auto* edit = new QLineEdit(&panel);
    auto* button = new QPushButton(QStringLiteral("OK"), &panel);
    auto* label = new QLabel(QStringLiteral("Conta"), &panel);
    auto* group = new QGroupBox(&panel);
    auto* check = new QCheckBox(group);
    auto* date = new QDateEdit(group);
    auto* grid = new QTableView(&panel);
    // This is the date editor's inner line edit, which is checked below to stay writable.
    QLineEdit* dateText = date->findChild<QLineEdit*>();
    ASSERT_NE(dateText, nullptr);

    // Disabling keeps line edits enabled but makes them read-only. It disables buttons, check
    // boxes, date editors and grids, even inside the group box, and leaves the panel, the group
    // and labels enabled.
    fw::HabilitaControles(&panel, false);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabledTo(&panel));
    EXPECT_FALSE(button->isEnabledTo(&panel));
    EXPECT_FALSE(check->isEnabledTo(&panel)); // depth first, inside the group box
    EXPECT_FALSE(date->isEnabledTo(&panel));
    EXPECT_FALSE(grid->isEnabledTo(&panel));
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_TRUE(group->isEnabledTo(&panel));
    EXPECT_TRUE(label->isEnabledTo(&panel));
    EXPECT_FALSE(dateText->isReadOnly()); // an editor's own parts are left to it

    // Enabling undoes each of those changes.
    fw::HabilitaControles(&panel, true);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_TRUE(button->isEnabledTo(&panel));
    EXPECT_TRUE(check->isEnabledTo(&panel));
    EXPECT_TRUE(date->isEnabledTo(&panel));
    EXPECT_TRUE(grid->isEnabledTo(&panel));
}

TEST(Routines, Iif)
{
    const QVariant a(QStringLiteral("a")), b(2);
    // Iif returns the second value when the condition is true and the third otherwise.
    EXPECT_EQ(Iif(true, a, b), a);
    EXPECT_EQ(Iif(false, a, b), b);
    EXPECT_EQ(Iif(1, a, b), a);
    EXPECT_EQ(Iif(0, a, b), b);
    // A null QVariant condition counts as false, just as 0 does, while 1 counts as true.
    EXPECT_EQ(Iif(QVariant(), a, b), b);
}
