// extrato-read: shows what a bank statement file holds, as the importer would read it, one
// JSON object per line. Support staff use it before an import; our tests use it too.
#include "import/core/ofx_reader.h"
#include "import/core/read_error.h"
#include "import/core/statement_reader.h"
#include "tools/common/json_line.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

namespace {

using tools::JsonLine;

// Printed to standard output by -h/--help, and after any problem to standard error by usage.
const char kUsage[] =
    "uso: extrato-read --layout febraban|bradesco|sofisa|txt|ofx ARQUIVO\n"
    "                  [--from dd/mm/aaaa --to dd/mm/aaaa] [--ofx-format MASCARA]\n"
    "                  [--ofx-memo-end N]\n";

struct Options {
    QString layout;
    QString file;
    import::Period period;
    QString ofxAccountMask;
    // Passed to Process together with the account mask; it stays 0 unless --ofx-memo-end is given.
    int ofxMemoEnd = 0;
    bool periodGiven = false;
};

// Never returns: argument errors exit with 2, kept apart from read errors, which exit with 1.
[[noreturn]] void usage(const QString &problem)
{
    std::fprintf(stderr, "extrato-read: %s\n%s", problem.toLocal8Bit().constData(), kUsage);
    std::exit(2);
}

QDate parseDate(const QString &text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        usage(QStringLiteral("data inválida: %1").arg(text));
    return d;
}

Options parseArgs(const QStringList &args)
{
    Options o;
    bool from = false, to = false;
    // Reset before the options are read. When neither --from nor --to is given, this default
    // period is still what the fixed-width reader receives.
    o.period = import::Period();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                usage(QStringLiteral("falta o valor de %1").arg(a));
            return args[++i];
        };
        // The layout name is only stored here. main checks it, so an unknown layout is reported
        // only after all the other arguments have parsed.
        if (a == u"--layout") {
            o.layout = value();
        } else if (a == u"--from") {
            o.period.start = parseDate(value());
            from = true;
        } else if (a == u"--to") {
            o.period.end = parseDate(value());
            to = true;
        } else if (a == u"--ofx-format") {
            o.ofxAccountMask = value();
        } else if (a == u"--ofx-memo-end") {
            bool ok = false;
            // toInt must accept the whole text, so "abc" or an empty value fails. Negative numbers
            // pass.
            o.ofxMemoEnd = value().toInt(&ok);
            if (!ok)
                usage(QStringLiteral("--ofx-memo-end espera um número"));
        } else if (a == u"-h" || a == u"--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a.startsWith(u"--")) {
            usage(QStringLiteral("opção desconhecida: %1").arg(a));
        } else if (o.file.isEmpty()) {
            o.file = a;
        } else {
            usage(QStringLiteral("mais de um arquivo"));
        }
    }
    if (o.layout.isEmpty() || o.file.isEmpty())
        usage(QStringLiteral("informe --layout e o arquivo"));
    if (from != to)
        usage(QStringLiteral("--from e --to vão juntos"));
    o.periodGiven = from;
    return o;
}

// Maps the four fixed-width names. "ofx" and any other name give nullopt, and main then tests for
// ofx itself.
std::optional<import::Layout> fixedWidthLayout(const QString &name)
{
    if (name == u"febraban") return import::Layout::Febraban;
    if (name == u"bradesco") return import::Layout::Bradesco;
    if (name == u"sofisa") return import::Layout::Sofisa;
    if (name == u"txt") return import::Layout::Txt;
    return std::nullopt;
}

void printFixedWidth(import::Layout layout, const Options &o)
{
    // The totals are read and printed first, then one line per record, so the first output line
    // always carries the opening totals.
    auto reader = import::StatementReader::open(layout, o.file, o.period);
    const import::OpeningTotals t = reader->readTotals();
    JsonLine()
        .key("saldo_inicial").cents(t.saldo_inicial)
        .key("total_debito").cents(t.total_debito)
        .key("total_credito").cents(t.total_credito)
        .print();
    reader->readRecords([](const import::StagedLine &l) {
        JsonLine j;
        j.key("banco").unsignedInteger(l.banco);
        // The agency is optional: when it is absent the key is still written, with a JSON null
        // value.
        j.key("agencia");
        if (l.agencia)
            j.unsignedInteger(*l.agencia);
        else
            j.null();
        j.key("digito_agencia").text(l.digito_agencia)
            .key("conta").unsignedInteger(l.conta)
            .key("digito_conta").text(l.digito_conta)
            .key("data_lancamento").date(l.data_lancamento)
            .key("valor").cents(l.valor)
            .key("tipo").text(l.tipo)
            .key("historico").text(l.historico)
            .key("numero_documento").text(l.numero_documento)
            .key("saldo_inicial").cents(l.saldo_inicial)
            .key("total_debito").cents(l.total_debito)
            .key("total_credito").cents(l.total_credito)
            .print();
    });
}

void printOfx(const Options &o)
{
    import::TQZOFXReader reader;
    reader.setOFXFile(o.file);
    // When Process fails, the ReadError message depends on whether the file exists: missing <OFX>
    // line or file not found. main catches it and exits 1.
    if (!reader.Process(o.ofxAccountMask, o.ofxMemoEnd)) {
        throw import::ReadError(QFile::exists(o.file)
                                    ? QStringLiteral("O arquivo %1 não tem a linha <OFX>.").arg(o.file)
                                    : QStringLiteral("Arquivo não encontrado: %1").arg(o.file));
    }
    JsonLine()
        .key("BankID").integer(reader.BankID)
        .key("AccountID").str(reader.AccountID)
        .key("AccountType").str(reader.AccountType)
        .key("FormatLing").str(reader.FormatLing)
        .key("InitialBalance").real(reader.InitialBalance)
        .key("FinalBalance").real(reader.FinalBalance)
        .print();
    for (int i = 0; i < reader.Count(); ++i) {
        const import::TOFXItem &t = reader.Get(i);
        // Only with a given period are items skipped: an invalid date or one outside the period
        // leaves the item out. The header line above is never filtered.
        if (o.periodGiven && !(t.MovDate.isValid() && o.period.contains(t.MovDate)))
            continue;
        JsonLine()
            .key("MovType").str(t.MovType)
            .key("MovDate").date(t.MovDate)
            .key("Value").real(t.Value)
            .key("ID").str(t.ID)
            .key("Document").str(t.Document)
            .key("Desc").str(t.Desc)
            .print();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Parsed outside the try block, so argument errors leave through usage with status 2.
    const Options o = parseArgs(QCoreApplication::arguments());
    try {
        if (const auto layout = fixedWidthLayout(o.layout)) {
            printFixedWidth(*layout, o);
        } else if (o.layout == u"ofx") {
            printOfx(o);
        } else {
            usage(QStringLiteral("leiaute desconhecido: %1").arg(o.layout));
        }
    } catch (const import::StructureError &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s (%s)\n", e.what(), e.detail().toUtf8().constData());
        return 1;
    } catch (const import::ReadError &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
