// extrato-import: imports a bank statement file the way the import dialog and its review
// window do, without windows, for people who import from a script. It runs the same import
// road (reading, staging, validation, commit) on a session of its own, answering the review
// as a clerk who presses "&Grava" when nothing is inconsistent would.
//
// Standard output: JSON lines, one per inconsistency (with "linha", the file lines it
// concerns) and one per message a window would
// show; after a commit, the statements written. Exit status: 0 clean (and committed with
// --commit), 2 stopped on inconsistencies or on a message of the road, 1 bad arguments, an
// unreadable file, a conversion or database error (reason on standard error).
#include "db/connection.h"
#include "db/database.h"
#include "db/erp/session.h"
#include "db/error.h"
#include "db/field.h"
#include "db/params.h"
#include "db/query.h"
#include "db/values.h"
#include "finance/extrato_bancario_sql.h"
#include "finance/history_mapping.h"
#include "finance/statement_import.h"
#include "import/core/read_error.h"
#include "tools/common/json_line.h"

#include <QCoreApplication>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using tools::JsonLine;

// Printed to standard output by -h/--help, and to standard error after the reason of every
// BadArguments.
const char kUsage[] =
    "uso: extrato-import --db ARQUIVO --account CHAVE --layout febraban|ofx|txt\n"
    "                    [--from dd/mm/aaaa --to dd/mm/aaaa] [--commit]\n"
    "                    [--map \"TEXTO=CREDITO/DEBITO[,prefix]\"]... EXTRATO\n"
    "  --map  ensina o histórico correspondente do banco da conta antes da validação:\n"
    "         TEXTO exato (ou seu início, com ,prefix) nos históricos bancários de crédito\n"
    "         e de débito (um deles pode ficar vazio); fica gravado no cadastro.\n";

// Thrown by every parsing helper below; main catches it only around parseArgs, printing the reason
// and the usage and exiting with status 1.
struct BadArguments {
    QString reason;
};

struct Options {
    QString database;
    // Kept as a double because main binds it with AsFloat in the account query and copies it into
    // the import choice.
    double account = 0;
    finance::ImportLayout layout = finance::ImportLayout::Febraban;
    // True only when both --from and --to were given; otherwise from and to stay invalid and main
    // uses today's date for both ends.
    bool onlyPeriod = false;
    QDate from, to;
    bool commit = false;
    QString file;
    std::vector<finance::HistoryMapping> maps; // bank filled from the account
};

// A blank side yields no history, so a mapping can name only credit or only debit. Otherwise the
// text must parse as a positive whole number: " 12 " gives 12, while "0", "-3", "1.5" or "abc"
// throw. The option argument is the whole --map value, quoted in the message.
std::optional<double> historyCode(const QString& text, const QString& option)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double code = text.trimmed().toDouble(&ok);
    if (!ok || code <= 0 || code != std::floor(code))
        throw BadArguments{QStringLiteral("--map: histórico bancário inválido: %1 em %2").arg(text, option)};
    return code;
}

// TEXT=CREDIT/DEBIT[,prefix]: the text may itself hold '=', the histories never do.
finance::HistoryMapping parseMap(const QString& value)
{
    // The last '=' splits the value, so the text may hold '=' itself: "TED=DOC=12/34,prefix" gives
    // the text "TED=DOC" and the histories "12/34,prefix". A result of -1 (no '=') or 0 (empty
    // text) is refused.
    const qsizetype eq = value.lastIndexOf(u'=');
    if (eq <= 0)
        throw BadArguments{QStringLiteral("--map espera TEXTO=CREDITO/DEBITO[,prefix]: %1").arg(value)};
    finance::HistoryMapping m;
    QString histories = value.mid(eq + 1);
    // Whatever follows the first comma must trim to exactly "prefix". The histories are cut before
    // the comma so that the split below sees only CREDIT/DEBIT.
    const qsizetype comma = histories.indexOf(u',');
    if (comma >= 0) {
        if (histories.mid(comma + 1).trimmed() != u"prefix")
            throw BadArguments{QStringLiteral("--map: forma desconhecida (só \"prefix\"): %1").arg(value)};
        m.form = finance::MappingForm::Prefix;
        histories.truncate(comma);
    }
    // Exactly one '/' is required. "12/" gives credit 12 and no debit, while "12" or "1/2/3"
    // throw.
    const QStringList sides = histories.split(u'/');
    if (sides.size() != 2)
        throw BadArguments{QStringLiteral("--map espera TEXTO=CREDITO/DEBITO[,prefix]: %1").arg(value)};
    m.creditHistory = historyCode(sides[0], value);
    m.debitHistory = historyCode(sides[1], value);
    if (!m.creditHistory && !m.debitHistory)
        throw BadArguments{QStringLiteral("--map: informe o histórico de crédito, o de débito ou ambos: %1").arg(value)};
    // The stored text comes from finance::mappingText for the chosen form, and it is refused when
    // it trims to empty.
    m.text = finance::mappingText(value.left(eq), m.form);
    if (m.text.trimmed().isEmpty())
        throw BadArguments{QStringLiteral("--map: texto vazio: %1").arg(value)};
    return m;
}

QDate parseDate(const QString& text)
{
    // Only the dd/MM/yyyy form is accepted. An impossible day, or text in another form, yields an
    // invalid date and throws.
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw BadArguments{QStringLiteral("data inválida: %1").arg(text)};
    return d;
}

Options parseArgs(const QStringList& args)
{
    Options o;
    // These flags record which required options were seen, because the defaults (account 0,
    // Febraban layout) cannot tell a given value from a default one.
    bool account = false, layout = false, from = false, to = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Consumes the next argument by advancing i, so the loop does not read it again as an
        // option or a file. An option at the end with no value throws, naming the option.
        auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw BadArguments{QStringLiteral("falta o valor de %1").arg(a)};
            return args[++i];
        };
        // A repeated option overwrites the earlier value; only --map accumulates, in command-line
        // order.
        if (a == u"--db") {
            o.database = value();
        } else if (a == u"--account") {
            bool ok = false;
            o.account = value().toDouble(&ok);
            if (!ok)
                throw BadArguments{QStringLiteral("--account espera o sequencial da conta corrente")};
            account = true;
        } else if (a == u"--layout") {
            const QString name = value();
            if (name == u"febraban")
                o.layout = finance::ImportLayout::Febraban;
            else if (name == u"ofx")
                o.layout = finance::ImportLayout::Ofx;
            else if (name == u"txt")
                o.layout = finance::ImportLayout::Txt;
            else
                throw BadArguments{QStringLiteral("leiaute desconhecido: %1").arg(name)};
            layout = true;
        } else if (a == u"--from") {
            o.from = parseDate(value());
            from = true;
        } else if (a == u"--to") {
            o.to = parseDate(value());
            to = true;
        } else if (a == u"--map") {
            o.maps.push_back(parseMap(value()));
        } else if (a == u"--commit") {
            o.commit = true;
        } else if (a == u"-h" || a == u"--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a.startsWith(u"--")) {
            throw BadArguments{QStringLiteral("opção desconhecida: %1").arg(a)};
        } else if (o.file.isEmpty()) {
            o.file = a;
        } else {
            throw BadArguments{QStringLiteral("mais de um arquivo de extrato")};
        }
    }
    // The required options are checked after the loop, so they may come in any order.
    if (o.database.isEmpty() || !account || !layout || o.file.isEmpty())
        throw BadArguments{QStringLiteral("informe --db, --account, --layout e o arquivo do extrato")};
    // Giving only one of --from and --to is an error.
    if (from != to)
        throw BadArguments{QStringLiteral("--from e --to vão juntos")};
    o.onlyPeriod = from;
    return o;
}

// Gives the lowercase name written in the "icon" field. The return after the switch covers any
// value outside the three enumerators, answering "error".
const char* iconName(finance::MessageIcon icon)
{
    switch (icon) {
    case finance::MessageIcon::Information: return "information";
    case finance::MessageIcon::Warning: return "warning";
    case finance::MessageIcon::Error: return "error";
    }
    return "error";
}

void printMessage(finance::MessageIcon icon, const QString& text)
{
    JsonLine().key("message").str(text).key("icon").str(QString::fromLatin1(iconName(icon))).print();
    // Flushed at once so that a reader of the pipe gets the line before the process goes on or
    // writes its reason to standard error.
    std::fflush(stdout);
}

// Prints every staged inconsistency, texts as stored, as the rows are read (a file with
// an inconsistency on every line prints in the same memory); returns how many there are.
int printInconsistencies()
{
    // Looks up the database that main registers as "Data_Base", so this may only run after main
    // has adopted the connection.
    db::Connection& connection = *db::Database::Find(QStringLiteral("Data_Base"))->Handle();
    const QString sql = QStringLiteral("SELECT tipo, erro, solucao, data_movimento, numero_documento, historico, linha"
                                       "  FROM tavro_fin.temp_erro_extrato_bancario");
    int count = 0;
    // The callback runs once per row and returns true to keep reading. The query has no ORDER BY,
    // so rows are printed in whatever order the database returns them.
    connection.ExecuteEach(sql, db::Params(), [&](const std::vector<db::Column>&, const std::vector<QVariant>& v) {
        // A null column becomes an empty string rather than going through db::values::toText.
        auto text = [&](int i) { return v[size_t(i)].isNull() ? QString() : db::values::toText(v[size_t(i)]); };
        JsonLine line;
        line.key("tipo").text(text(0))
            .key("erro").text(text(1))
            .key("solucao").text(text(2))
            .key("data").date(v[3].isNull() ? QDate() : db::values::toDateTime(v[3]).date())
            .key("documento").text(text(4))
            .key("historico").text(text(5))
            .key("linha").text(text(6))
            .print();
        ++count;
        return true;
    });
    std::fflush(stdout);
    return count;
}

// The review answered as a clerk would: with nothing inconsistent, "&Grava" (when asked
// to commit); otherwise the inconsistencies are reported and nothing is written.
class BatchHost : public finance::ImportHost {
public:
    explicit BatchHost(bool commit) : commit_(commit) {}

    int exitStatus = 2; // a road that never reaches the review stopped on a message

    void message(finance::MessageIcon icon, const QString& text) override { printMessage(icon, text); }

    // Called by the import when its road reaches the review. It has three outcomes: any
    // inconsistency gives 2 with nothing written; a clean review without --commit gives 0 as a dry
    // run; a clean review with --commit commits and maps the outcome to 0, 2 or 1.
    void review(finance::StatementImport& import) override
    {
        if (printInconsistencies() > 0) {
            exitStatus = 2;
        } else if (!commit_) {
            exitStatus = 0;
        } else {
            switch (import.commit()) {
            case finance::CommitOutcome::Committed: {
                // The JSON array is built by hand as text. A comma goes in only when something
                // already follows "[", that is from the second statement on. The whole array is
                // then printed raw as one "committed" line.
                std::string statements = "[";
                for (const finance::CommittedStatement& s : import.committed()) {
                    if (statements.size() > 1)
                        statements += ',';
                    statements += JsonLine()
                                       .key("id").integer(qint64(s.id))
                                       .key("date").date(s.date)
                                       .key("lines").integer(s.lines)
                                       .object();
                }
                JsonLine().key("committed").raw(statements + "]").print();
                exitStatus = 0;
                break;
            }
            case finance::CommitOutcome::Refused:
                exitStatus = 2;
                break;
            // A failed commit exits with 1. Its reason is kept in failure, and main prints it
            // through fail after run returns.
            case finance::CommitOutcome::Failed:
                exitStatus = 1;
                failure = QStringLiteral("a gravação do extrato falhou e foi desfeita");
                break;
            }
        }
        import.DesfazTransacao();
    }

    // Nothing to close, and progress ignores its phase and counts and always returns true.
    void closeImport() override {}
    bool progress(finance::ImportPhase, qint64, qint64) override { return true; }

    // Empty unless the commit failed. main checks it before exitStatus, so a failure always ends
    // with status 1.
    QString failure;

private:
    bool commit_;
};

// Flushes standard output first so that the JSON lines already written come before the reason on
// standard error. It returns 1 so callers can write return fail(...).
int fail(const QString& reason)
{
    std::fflush(stdout);
    std::fprintf(stderr, "extrato-import: %s\n", reason.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Built before parsing, because QCoreApplication::arguments needs the application object.
    QCoreApplication app(argc, argv);
    Options o;
    try {
        // Only BadArguments is caught here. File and database errors are handled by the second try
        // block.
        o = parseArgs(QCoreApplication::arguments());
    } catch (const BadArguments& e) {
        std::fprintf(stderr, "extrato-import: %s\n%s", e.reason.toUtf8().constData(), kUsage);
        return 1;
    }

    try {
        // Checked first so that a missing path is reported by name, before anything is handed to
        // openErpDatabase.
        if (!QFile::exists(o.database))
            return fail(QStringLiteral("banco de dados não encontrado: %1").arg(o.database));
        // The unique_ptr owns the connection, and the Database adopts its raw handle under the
        // name printInconsistencies looks up. Being declared later, the Database is destroyed
        // before the connection.
        std::unique_ptr<db::Connection> connection = db::erp::openErpDatabase(o.database);
        db::Database database;
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.AdoptHandle(connection.get());

        // The account as the list window shows it.
        db::Query conta;
        // The account is read with the list window's own SQL. No row means exit 1 before anything
        // is staged.
        conta.SQL() = statement::contaSql();
        conta.ParamByName(QStringLiteral("sequencial_conta_corrente")).AsFloat(o.account);
        conta.Open();
        if (conta.IsEmpty())
            return fail(QStringLiteral("conta corrente ativa não encontrada: %1").arg(o.account));

        finance::ImportChoice choice;
        choice.fileName = o.file;
        choice.bankText = conta.FieldByName(QStringLiteral("codigo_banco"))->AsString();
        choice.account = o.account;
        choice.agency = conta.FieldByName(QStringLiteral("sequencial_agencia"))->AsFloat();
        choice.onlyPeriod = o.onlyPeriod;
        // Without a period both ends are today, so the check below passes. With one, a --from
        // later than --to prints the dialog's message and exits 2.
        choice.start = o.onlyPeriod ? o.from : QDate::currentDate();
        choice.end = o.onlyPeriod ? o.to : QDate::currentDate();

        // The import dialog's own checks.
        if (choice.end < choice.start) {
            printMessage(finance::MessageIcon::Error,
                         QStringLiteral("ATENÇÃO! A Data Inicial deve ser menor ou igual a Data Final. Por favor verifique."));
            return 2;
        }
        // A missing statement file prints the dialog's message on standard output and the reason
        // on standard error, then exits 1 through fail.
        if (!QFile::exists(o.file)) {
            printMessage(finance::MessageIcon::Error, QStringLiteral("Arquivo Inexistente !"));
            return fail(QStringLiteral("arquivo inexistente: %1").arg(o.file));
        }

        // The mappings taught on the command line, for the account's bank, before the file is
        // read: each is stored at once, like the review window's "Mapear histórico".
        if (!o.maps.empty()) {
            // The account's bank text must be numeric to key the mappings: for example " 001 "
            // trims and parses to 1, while a non-numeric text exits 1.
            bool numeric = false;
            const double bank = choice.bankText.trimmed().toDouble(&numeric);
            if (!numeric)
                return fail(QStringLiteral("--map: o banco da conta não é um código numérico: %1").arg(choice.bankText));
            for (finance::HistoryMapping& m : o.maps)
                m.bank = bank;
            // All checked before any is stored: a refused one leaves the register as it was.
            for (const finance::HistoryMapping& m : o.maps) {
                if (const std::optional<QString> problem = finance::mappingProblem(m)) {
                    printMessage(finance::MessageIcon::Error, *problem);
                    return 2;
                }
            }
            // Each mapping is inserted in command-line order. If one is refused, the process stops
            // with 2, and the mappings inserted before it stay stored.
            for (const finance::HistoryMapping& m : o.maps) {
                const finance::MappingResult r = finance::insertHistoryMapping(m);
                if (!r.inserted) {
                    printMessage(finance::MessageIcon::Error, r.refusal);
                    return 2;
                }
            }
        }

        // The host is declared before the import, so it outlives it. exitStatus keeps its default
        // of 2 when run returns without reaching the review.
        BatchHost host(o.commit);
        finance::StatementImport import(host);
        import.setChoice(choice);
        // A stopped road undoes the staging transaction and exits 2; the message that stopped it
        // has already been printed through the host.
        try {
            import.run(o.layout);
        } catch (const finance::RoadStopped&) {
            import.DesfazTransacao();
            return 2;
        }
        // A failed commit wins over exitStatus and is reported on standard error with status 1.
        if (!host.failure.isEmpty())
            return fail(host.failure);
        return host.exitStatus;
    } catch (const import::ReadError& e) {
        return fail(e.message());
    } catch (const db::Error& e) {
        return fail(e.message());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
