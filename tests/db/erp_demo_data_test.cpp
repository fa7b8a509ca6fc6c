// The demo database: the registers the sample files rely on, and a year of statements.
#include "db/connection.h"
#include "db/erp/demo_data.h"
#include "db/erp/session.h"
#include "db/error.h"
#include "db/params.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The demo database is built once for the whole suite and its directory is deleted afterwards.
// Each test opens its own connection in SetUp, and reads go either through rows() on the raw
// SQLite handle or through Execute.
class DemoDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The directory is held through a static pointer so it outlives each test; only the delete
        // in TearDownTestSuite removes it.
        dir_ = new QTemporaryDir;
        path_ = dir_->filePath("demo.db");
        db::erp::createDatabase(path_, true);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { connection_ = db::erp::openErpDatabase(path_); }

    // Plain SQLite: the rows as stored.
    QStringList rows(const QString& sql) const {
        // This runs the SQL through sqlite3 directly on the connection's handle, so tables must be
        // named in their stored form, such as tavro_fin__conta_corrente, not in the schema.table
        // form Execute accepts.
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(connection_->handle(), sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK)
            << sqlite3_errmsg(connection_->handle());
        QStringList out;
        // If prepare fails, stmt stays null: the EXPECT records the error, the loop is skipped, an
        // empty list is returned, and sqlite3_finalize accepts the null.
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // Each cell is read as text. SQL NULL becomes the literal "NULL", and the cells of
                // a row are joined with '|'.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                cells << (t ? QString::fromUtf8(t) : QStringLiteral("NULL"));
            }
            out << cells.join('|');
        }
        sqlite3_finalize(stmt);
        return out;
    }
    // Returns the first row, or an empty QString when the query gives no rows.
    QString value(const QString& sql) const { return rows(sql).value(0); }

    static QTemporaryDir* dir_;
    static QString path_;
    std::unique_ptr<db::Connection> connection_;
};

QTemporaryDir* DemoDatabase::dir_ = nullptr;
QString DemoDatabase::path_;

} // namespace

TEST_F(DemoDatabase, AccountsAreThoseTheSampleFilesName) {
    // The nine accounts in order. Account 6 is inactive ('N'), account 8 belongs to company 2, and
    // only accounts 5 and 9 set the last column.
    EXPECT_EQ(rows("SELECT c.sequencial_conta_corrente, c.codigo_empresa, a.codigo_banco, a.codigo_agencia,"
                   "       a.digito, c.numero_conta, c.digito, c.ativa,"
                   "       c.formato_conta_arquivo_ofx, c.posicao_final_tag_memo_ofx"
                   "  FROM tavro_fin__conta_corrente c JOIN tavro_fin__agencia a USING (sequencial_agencia)"
                   " ORDER BY 1"),
              (QStringList{
                  "1|1|1|1234|5|12345|6|S|NULL|NULL",
                  "2|1|237|2345|0|67890|1|S|NULL|NULL",
                  "3|1|637|0001|NULL|98765|NULL|S|NULL|NULL",
                  "4|1|341|0432|1|55555|5|S|NULL|NULL",
                  "5|1|748|0710|NULL|123456|7|S|NULL|0",
                  "6|1|1|1234|5|22222|2|N|NULL|NULL",
                  "7|1|341|4321|9|12345|6|S|NULL|NULL",
                  "8|2|1|1234|5|33333|3|S|NULL|NULL",
                  "9|1|341|4321|9|77777|NULL|S|XXXXCCCCCD|20",
              }));
}

TEST_F(DemoDatabase, CompaniesBranchAndFinanceParameters) {
    // Both companies have a finance parameters row; the checked column is 0 for company 1 and 1
    // for company 2. tavro_fis__filial links company 1 to company 2.
    EXPECT_EQ(rows("SELECT e.codigo_empresa, e.razao_social, p.bloquear_alteracao_extrato_imp"
                   "  FROM tavro_fis__empresa e JOIN tavro_fin__parametros p USING (codigo_empresa) ORDER BY 1"),
              (QStringList{"1|Comercial Aurora Ltda|0", "2|Aurora Distribuidora Ltda - Filial Sul|1"}));
    EXPECT_EQ(rows("SELECT codigo_empresa, codigo_empresa_filial FROM tavro_fis__filial"), QStringList{"1|2"});
    EXPECT_EQ(value("SELECT plano_contas_unificado FROM tavro__config_tavro"), "1");
    // The head office prints a logo, the branch none.
    EXPECT_EQ(rows("SELECT codigo_empresa, hex(substr(logotipo, 1, 4)) FROM tavro_fis__empresa ORDER BY 1"),
              (QStringList{"1|89504E47", "2|"}));
}

TEST_F(DemoDatabase, SameHistoryMappingsForEveryBank) {
    const QStringList expected{
        "DEPOSITO EM DINHEIRO|0|NULL|20|NULL", "PAGAMENTO|1|NULL|NULL|11", "PIX RECEBIDO|1|NULL|21|NULL",
        "RESGATE APLICACAO|0|NULL|10|NULL",    "TARIFA BANCARIA|0|1|NULL|10", "TED ENVIADA|0|0|NULL|12",
    };
    // The same six mapping rows, ordered by their text, are expected under each of the five bank
    // codes.
    for (const char* bank : {"1", "237", "341", "637", "748"}) {
        EXPECT_EQ(rows(QStringLiteral("SELECT historico_correspondente, forma_busca_hist_bancario, atualiza_extrato,"
                                      " codigo_historico_bancario, codigo_historico_bancario_deb"
                                      " FROM tavro_fin__historico_conciliacao_extrato WHERE codigo_banco = %1"
                                      " ORDER BY 1").arg(bank)),
                  expected)
            << bank;
    }
    // History 10 is a debit history, so the credit mapping of RESGATE APLICACAO points the wrong way.
    EXPECT_EQ(rows("SELECT h.codigo_historico_bancario, e.tipo FROM tavro_fin__historico_bancario h"
                   "  JOIN tavro_fin__especie_movimento e USING (codigo_especie_movimento)"
                   " WHERE h.codigo_historico_bancario IN (10, 11, 12, 20, 21) ORDER BY 1"),
              (QStringList{"10|D", "11|D", "12|D", "20|C", "21|C"}));
}

TEST_F(DemoDatabase, RegistersCoverTheLineRules) {
    // OFX kinds, with the CHECK rewrite's CH.
    EXPECT_EQ(rows("SELECT codigo_especie_movimento || tipo FROM tavro_fin__especie_movimento"
                   " WHERE codigo_especie_movimento IN ('CRE','DEB','CHE','CH') ORDER BY 1"),
              (QStringList{"CHC", "CHED", "CREC", "DEBD"}));
    // Undefined credit with and without, a commitment forbidding bank movements.
    EXPECT_EQ(value("SELECT count(*) FROM tavro_fin__historico_bancario WHERE gera_credito_indefinido = 1"), "2");
    EXPECT_EQ(value("SELECT count(*) FROM tavro_ger__empenho WHERE permite_movimento_bancario = 0"), "1");
    // Unified chart: a leaf account of each company with two cost objects.
    EXPECT_EQ(rows("SELECT c.codigo_empresa, c.conta FROM tavro_fis__conta_contabil c"
                   " WHERE (SELECT count(*) FROM tavro_fis__conta_contabil_objeto_custo o"
                   "         WHERE o.codigo_conta_contabil = c.codigo_conta_contabil) = 2 ORDER BY 1"),
              (QStringList{"1|310102", "2|310104"}));
    // The package function is called through Execute against dual; for accounts 7 and 9 it returns
    // 1 and 0.
    const db::Result leaf = connection_->Execute(
        "select TAVRO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(7) p, TAVRO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(9) q from dual");
    // Execute returns each row as a vector of QVariant, which is compared here against plain ints.
    EXPECT_EQ(leaf.rows[0], (std::vector<QVariant>{1, 0}));
}

TEST_F(DemoDatabase, StatementsCoverTheYearInEveryStateOnActiveAccountsOnly) {
    // Dates are stored as "YYYY-MM-DD HH:MM:SS" text, so min, max and the string comparisons below
    // order them by date.
    EXPECT_EQ(value("SELECT min(data_movimento) || '|' || max(data_movimento) FROM tavro_fin__extrato_bancario"),
              "2026-01-02 00:00:00|2026-11-30 00:00:00");
    // Ordering inside the subquery is what makes group_concat list the distinct situations in
    // sorted order.
    EXPECT_EQ(value("SELECT group_concat(DISTINCT situacao) FROM (SELECT situacao FROM tavro_fin__extrato_bancario"
                    " ORDER BY 1)"),
              "A,C,D");
    // A NULL origem is counted as 'M', so manual and imported statements give exactly two values.
    EXPECT_EQ(value("SELECT group_concat(DISTINCT origem) FROM (SELECT coalesce(origem, 'M') origem"
                    " FROM tavro_fin__extrato_bancario ORDER BY 1)"),
              "A,M");
    // No statement may belong to an account whose ativa is anything other than 'S'.
    EXPECT_EQ(value("SELECT count(*) FROM tavro_fin__extrato_bancario e JOIN tavro_fin__conta_corrente c"
                    " USING (sequencial_conta_corrente) WHERE c.ativa <> 'S'"),
              "0");
    // Business days only, one statement per account and day.
    EXPECT_EQ(value("SELECT count(*) FROM tavro_fin__extrato_bancario WHERE strftime('%w', data_movimento) IN ('0','6')"),
              "0");
    EXPECT_EQ(value("SELECT count(*) FROM (SELECT 1 FROM tavro_fin__extrato_bancario"
                    " GROUP BY sequencial_conta_corrente, data_movimento HAVING count(*) > 1)"),
              "0");
    // Old months conciliated, the last fortnight open.
    EXPECT_EQ(value("SELECT count(*) FROM tavro_fin__extrato_bancario"
                    " WHERE data_movimento < '2026-09-01' AND situacao = 'A'"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM tavro_fin__extrato_bancario"
                    " WHERE data_movimento >= '2026-11-16' AND situacao <> 'A'"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM tavro_fin__extrato_bancario"
                    " WHERE situacao = 'C' AND (data_conciliacao IS NULL OR usuario_conciliacao IS NULL)"), "0");
    // Imported statements carry lines of both origins.
    EXPECT_EQ(value("SELECT count(DISTINCT i.origem) FROM tavro_fin__extrato_bancario_item i"
                    " JOIN tavro_fin__extrato_bancario e USING (id_extrato_bancario) WHERE e.origem = 'A'"), "2");
    // There must be more than 2000 statement items.
    EXPECT_GT(value("SELECT count(*) FROM tavro_fin__extrato_bancario_item").toInt(), 2000);
}

TEST_F(DemoDatabase, SequencesContinueAfterTheDemoKeys) {
    // NEXTVAL on the statement sequence returns max id + 1, and the item sequence's last_value in
    // ora_sequence equals the max item id. New keys therefore follow the demo keys.
    const db::Result next = connection_->Execute(
        "SELECT TAVRO_FIN.SQ_EXTRATO_BANCARIO.NEXTVAL A FROM DUAL");
    EXPECT_EQ(next.rows[0][0].toLongLong(),
              value("SELECT max(id_extrato_bancario) + 1 FROM tavro_fin__extrato_bancario").toLongLong());
    EXPECT_EQ(value("SELECT last_value FROM ora_sequence WHERE name = 'tavro_fin__sq_extrato_bancario_item'"),
              value("SELECT max(id_extrato_bancario_item) FROM tavro_fin__extrato_bancario_item"));
}

TEST(DemoDatabaseCreation, IsDeterministicAndRefusesAnExistingFile) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.db"), b = dir.filePath("b.db");
    db::erp::createDatabase(a, true);
    db::erp::createDatabase(b, true);
    // The fingerprint is the row count, the sum of values and the total length of three text
    // columns over all statement items, so two builds agree only if their data matches.
    const auto fingerprint = [](const QString& path) {
        auto c = db::erp::openErpDatabase(path);
        const db::Result r = c->Execute(
            "SELECT COUNT(1) N, SUM(I.VALOR) V, SUM(LENGTH(E.SITUACAO || E.ORIGEM || I.DOCUMENTO)) T"
            "  FROM TAVRO_FIN.EXTRATO_BANCARIO E, TAVRO_FIN.EXTRATO_BANCARIO_ITEM I"
            " WHERE I.ID_EXTRATO_BANCARIO = E.ID_EXTRATO_BANCARIO");
        return r.rows.at(0);
    };
    EXPECT_EQ(fingerprint(a), fingerprint(b));

    // The second argument is false here too, and empty.db below is created with it, so the throw
    // comes from a.db already existing.
    EXPECT_THROW(db::erp::createDatabase(a, false), db::Error);
    const QString empty = dir.filePath("empty.db");
    db::erp::createDatabase(empty, false);
    auto c = db::erp::openErpDatabase(empty);
    EXPECT_EQ(c->Execute("SELECT COUNT(1) N FROM TAVRO_FIN.EXTRATO_BANCARIO").rows[0][0].toInt(), 0);
    // Even an empty database answers the DUAL query with 'X'.
    EXPECT_EQ(c->Execute("SELECT DUMMY FROM DUAL").rows[0][0].toString(), "X");
}

TEST(DemoDatabaseCreation, GivenTodayAddsOpenStatementsOnTheDaysBeforeItAndLeavesTheRestAlone) {
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.db"), recent = dir.filePath("recent.db"),
                  early = dir.filePath("early.db");
    db::erp::createDatabase(plain, true);
    // The third argument is the given today.
    db::erp::createDatabase(recent, true, QDate(2026, 12, 15));
    // Every recent day falls on the year's statements or on the sample files' days.
    db::erp::createDatabase(early, true, QDate(2026, 12, 4));

    // This helper goes through Execute, so the SQL uses schema-qualified names and
    // TO_CHAR/TO_DATE, and each value is printed with QVariant::toString.
    const auto rows = [](const QString& path, const char* sql) {
        auto c = db::erp::openErpDatabase(path);
        QStringList out;
        for (const auto& row : c->Execute(QString::fromLatin1(sql)).rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            out << cells.join('|');
        }
        return out;
    };
    // Groups the statements dated after the last day of the plain build by day. Any 'C' on a day
    // shows up in either the minimum or the maximum situacao.
    const char* days = "SELECT TO_CHAR(DATA_MOVIMENTO, 'YYYY-MM-DD') D, MIN(SITUACAO) S, MAX(SITUACAO) T"
                       "  FROM TAVRO_FIN.EXTRATO_BANCARIO WHERE DATA_MOVIMENTO > TO_DATE('30/11/2026', 'DD/MM/YYYY')"
                       " GROUP BY TO_CHAR(DATA_MOVIMENTO, 'YYYY-MM-DD') ORDER BY 1";
    // The plain build adds nothing after that day, and neither does the early today, whose
    // preceding days are all covered already.
    EXPECT_EQ(rows(plain, days), QStringList());
    EXPECT_EQ(rows(early, days), QStringList());
    const QStringList recentDays = rows(recent, days);
    ASSERT_FALSE(recentDays.isEmpty());
    // Each added day is no earlier than the checked cutoff and is never conciliated. The last two
    // are today and the day before it.
    for (const QString& day : recentDays) {
        const QStringList cells = day.split('|');
        EXPECT_GE(cells[0], QStringLiteral("2026-12-07")) << "no statement on the sample files' days";
        EXPECT_NE(cells[1], QStringLiteral("C")) << day.toStdString();
        EXPECT_NE(cells[2], QStringLiteral("C")) << day.toStdString();
    }
    EXPECT_TRUE(recentDays.last().startsWith(QStringLiteral("2026-12-15")));
    EXPECT_TRUE(recentDays.at(recentDays.size() - 2).startsWith(QStringLiteral("2026-12-14")));

    // The year before stays as it is without a today.
    const char* year = "SELECT COUNT(1) N, SUM(I.VALOR) V FROM TAVRO_FIN.EXTRATO_BANCARIO E, TAVRO_FIN.EXTRATO_BANCARIO_ITEM I"
                       " WHERE I.ID_EXTRATO_BANCARIO = E.ID_EXTRATO_BANCARIO"
                       "   AND E.DATA_MOVIMENTO <= TO_DATE('30/11/2026', 'DD/MM/YYYY')";
    // Up to the plain build's last day, the count and sum of values are the same with and without
    // today, so the extra days only add statements.
    EXPECT_EQ(rows(plain, year), rows(recent, year));
}
