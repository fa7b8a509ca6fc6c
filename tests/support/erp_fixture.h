#pragma once
// A fresh ERP database file in a temporary folder with a small data set of its own, opened
// as the connection behind the database name "Data_Base", so that db::Query("Data_Base")
// runs on it exactly as the windows' queries do.
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

namespace db {
class Connection;
class Database;
}

namespace testsupport {

// Keys of the fixture's data set (chosen far from what the sequences hand out).
namespace fx {
// Companies: 1 head office, 2 its branch (locks imported lines), 12 two digits,
// 125 three digits, 4 without finance parameters, 5 the user may not access.
constexpr int kEmpresaMatriz = 1, kEmpresaFilial = 2, kEmpresa12 = 12, kEmpresa125 = 125,
              kEmpresaSemParametros = 4, kEmpresaSemPermissao = 5;
constexpr int kBanco001 = 1, kBanco237 = 237, kBanco748 = 748;
// Agencies: 001/1234-5, 237/2345-0, 748/0710 (no digit).
constexpr int kAgencia001 = 10, kAgencia237 = 11, kAgencia748 = 12;
// Accounts of company 1 unless said otherwise.
constexpr int kContaMovimento = 100;  // 001 1234-5, 12345-6
constexpr int kContaInativa = 101;    // 001 1234-5, 22222-2, inactive
constexpr int kContaSemDigito = 102;  // 237 2345-0, 98765 (no digit), OFX mask
constexpr int kContaGemea = 103;      // 237 2345-0, 12345-7: shares its number with 100
constexpr int kContaFilial = 104;     // company 2, 001 1234-5, 33333-3
constexpr int kContaCoop = 105;       // 748 0710, 123456-7
// Statements of account 100 (period 01/03/2026..31/03/2026 holds the first three).
constexpr int kExtratoAberto = 9001;       // 02/03/2026, 'A', 'M', four lines
constexpr int kExtratoConciliado = 9002;   // 03/03/2026, 'C', 'A', one line
constexpr int kExtratoSemLinhas = 9003;    // 04/03/2026, 'D', origin empty, no lines
constexpr int kExtratoForaPeriodo = 9004;  // 27/02/2026
constexpr int kExtratoOutraConta = 9005;   // account 102, 02/03/2026
// Lines of 9001: debit 12.34 (hist 10), credit 100.00 (hist 20), debit 7.66 (hist 11,
// automatic, with commitment, cost object and customer), 1.00 without a movement kind.
constexpr int kItemTarifa = 9101, kItemDeposito = 9102, kItemPagamento = 9103,
              kItemSemEspecie = 9105;
constexpr int kItemConciliado = 9104; // of 9002: credit 50.00 (hist 21)
constexpr const char* kUsuario = "USUARIO_TESTE";
constexpr const char* kUsuarioRestrito = "USUARIO_RESTRITO"; // no rights, company 1 only
} // namespace fx

class ErpFixture {
public:
    // withData false leaves the created database empty of rows (schema and sequences only).
    explicit ErpFixture(bool withData = true, const QString& user = QString::fromLatin1(fx::kUsuario));
    ~ErpFixture();
    ErpFixture(const ErpFixture&) = delete;
    ErpFixture& operator=(const ErpFixture&) = delete;

    const QString& path() const { return path_; }
    db::Connection& connection() { return *connection_; }
    db::Database& database() { return *database_; }

    // Plain SQLite on the fixture's connection (tables in the schema__table form), for
    // arranging rows and reading effects without going through the dialect engine.
    void sqlite(const QString& sql) const;
    QVariant sqliteValue(const QString& sql) const; // first column of the first row, or null
    int count(const QString& table, const QString& where = QString()) const;

    // A second, independent connection to the same file (another database session).
    std::unique_ptr<db::Connection> openAnotherSession(const QString& user = QString::fromLatin1(fx::kUsuario)) const;

private:
    void insertDataSet() const;

    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<db::Connection> connection_;
    std::unique_ptr<db::Database> database_;
};

} // namespace testsupport
