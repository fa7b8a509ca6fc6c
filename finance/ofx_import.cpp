// ImportaOFX: the transactions of an OFX file staged for the chosen account, each given a
// movement kind of the system by its transaction type.
#include "finance/statement_import.h"

#include "db/error.h"
#include "db/field.h"
#include "db/query.h"
#include "finance/routines.h"
#include "import/core/ofx_reader.h"
#include "import/staging/review_sql.h"

#include <cmath>
#include <map>

namespace finance {

namespace {

// A text that must be a number, read as the locale's parser reads it; anything else is the
// conversion error a person sees in the error window.
double numberFrom(const QString& text)
{
    // Trims, then refuses any text holding a dot before reading a comma as the decimal separator:
    // "  12,5 " gives 12.5, while "1.234,56" and an empty text both fail. The message quotes the
    // text as given, untrimmed.
    const QString t = text.trimmed();
    bool ok = !t.contains(QLatin1Char('.'));
    double v = 0;
    if (ok)
        v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

// The OTH/XFE rule: the sign of the amount decides between debit and credit.
void rewriteOtherKinds(QString& kind, double& amount)
{
    // Only OTH and XFE change; any other kind keeps its amount and sign. Amount -30 gives DEB and
    // 30, amount 0 gives DEB and 0, and amount 30 gives CRE and 30.
    if (kind == QStringLiteral("OTH") || kind == QStringLiteral("XFE")) {
        if (amount <= 0) {
            kind = QStringLiteral("DEB");
            amount = std::fabs(amount);
        } else {
            kind = QStringLiteral("CRE");
        }
    }
}

// Directions of the movement kinds met so far ("" for a kind not registered).
class KindDirections {
public:
    // Queries a kind once and caches the answer, an empty optional included, so an unregistered
    // kind is not queried again. Callers treat the empty optional as not registered and compare a
    // found TIPO with "C" and "D".
    std::optional<QString> direction(const QString& kind)
    {
        auto known = cache_.find(kind);
        if (known == cache_.end()) {
            db::Query q;
            q.SQL() = import::staging::movementKindDirection();
            q.ParamByName(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO")).AsString(kind);
            q.Open();
            std::optional<QString> d;
            if (!q.IsEmpty())
                d = q.FieldByName(QStringLiteral("TIPO"))->AsString();
            // The find above failed, so emplace always inserts here and its iterator points at the
            // new entry.
            known = cache_.emplace(kind, d).first;
        }
        return known->second;
    }

private:
    std::map<QString, std::optional<QString>> cache_;
};

// The parts of the file's account text that splitAccount fills; a case that does not set a part
// leaves it 0 or empty.
struct AccountText {
    double number = 0; // N
    QString digit;     // G
    QString joined;    // T: agency and account run together
};

// A hyphen wins over a slash. "12345-6" gives number 12345 and digit "6"; "0001/12345" gives
// joined "0001" and number 12345; a text with neither is read whole as the number and also kept as
// joined. Any part that is not a number makes numberFrom throw.
AccountText splitAccount(const QString& a, double bank)
{
    AccountText r;
    const qsizetype hyphen = a.indexOf(QLatin1Char('-'));
    const qsizetype slash = a.indexOf(QLatin1Char('/'));
    if (hyphen >= 0) {
        r.number = numberFrom(a.left(hyphen));
        r.digit = a.mid(hyphen + 1).trimmed();
    } else if (slash >= 0) {
        r.joined = a.left(slash);
        r.number = numberFrom(a.mid(slash + 1));
    } else if ((a.size() == 16 || a.size() == 17) && bank == 748) {
        // A 16-character text is padded to 17 with a leading zero: "1234567890123456" becomes
        // "01234567890123456", giving joined "0123", number 456789012345 and digit "6".
        const QString p = a.rightJustified(17, QLatin1Char('0'));
        r.joined = p.left(4);
        r.number = numberFrom(p.mid(4, 12));
        r.digit = p.mid(16, 1);
    } else {
        r.number = numberFrom(a);
        r.joined = a;
    }
    return r;
}

// Shifts only a to z; accented and other letters stay as they are, so "café" becomes "CAFé".
QString upperAscii(QString text)
{
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return text;
}

// Cents of an amount read from the file, so that totals add up exactly.
qint64 centsOf(double amount) { return std::llround(amount * 100.0); }

} // namespace

// Works in two passes over the same in-period items. The first checks that every kind is
// registered and sums debits and credits in cents. The second stages one line per item carrying
// those totals. Validation and the conciliated-days check follow, and the review opens only when
// nothing was thrown.
void StatementImport::ImportaOFX(const QString& fileName, const QString& bankText)
{
    prepareTransaction();
    lots_.clear(); // the OFX totals are the reader's own sums: nothing to hold them against
    // The order of the handlers below matters: RoadStopped must be caught before the catch-all, or
    // every stop would also undo the staging.
    try {
        takeFile(fileName);

        db::Query formato;
        formato.SQL() = import::staging::ofxAccountSettings();
        formato.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat(choice_.account);
        formato.Open();
        // With no settings row the reader gets an empty mask and a memo end of 0.
        const QString mask = formato.IsEmpty() ? QString() : formato.FieldByName(QStringLiteral("FORMATO_CONTA_ARQUIVO_OFX"))->AsString();
        const int memoEnd = formato.IsEmpty() ? 0 : int(formato.FieldByName(QStringLiteral("POSICAO_FINAL_TAG_MEMO_OFX"))->AsInteger());

        import::TQZOFXReader reader;
        reader.setOFXFile(fileName);
        reader.processBytes(file_->bytes(), mask, memoEnd);

        import::Period period;
        if (choice_.onlyPeriod) {
            period.start = choice_.start;
            period.end = choice_.end;
        }
        // Indices rather than copies, so both passes read the same items and total is the count
        // that progress is reported against.
        std::vector<int> inPeriod;
        for (int i = 0; i < reader.Count(); ++i)
            if (period.contains(reader.Get(i).MovDate))
                inPeriod.push_back(i);
        const qint64 total = qint64(inPeriod.size());

        // Every kind must be registered before anything is staged.
        KindDirections kinds;
        // Summed in cents so the totals are exact; a kind whose direction is neither "C" nor "D"
        // counts in neither total.
        qint64 debit = 0, credit = 0;
        progress(ImportPhase::Reading, 0, total);
        for (int i : inPeriod) {
            const import::TOFXItem& item = reader.Get(i);
            QString kind = item.MovType.left(3);
            double amount = item.Value;
            rewriteOtherKinds(kind, amount);
            const std::optional<QString> direction = kinds.direction(kind);
            // No line has been staged by this call yet; the transaction is undone here because
            // RoadStopped passes the handlers below without undoStaging.
            if (!direction) {
                host_.message(MessageIcon::Error, QStringLiteral("A Espécie de Movimento ") + kind
                                                      + QStringLiteral(" não foi Cadastrada. Por favor, verifique!"));
                DesfazTransacao();
                throw RoadStopped();
            }
            if (*direction == QStringLiteral("C"))
                credit += centsOf(amount);
            else if (*direction == QStringLiteral("D"))
                debit += centsOf(amount);
        }

        // The staging table is cleared before the first insert, and one line object is reused, so
        // the two totals set once travel with every staged line.
        StagingWriter writer(StagingVariant::Ofx);
        writer.clear();
        OfxStagingLine line;
        line.total_debito = import::toReal(debit);
        line.total_credito = import::toReal(credit);
        bool accountFound = false;
        // The account of the file, looked up once it is needed.
        auto findAccount = [&] {
            line.banco = reader.BankID != 0 ? double(reader.BankID) : numberFrom(bankText);
            const AccountText account = splitAccount(reader.AccountID, line.banco);
            db::Query contas;
            contas.SQL() = import::staging::accountsByFileNumber();
            contas.ParamByName(QStringLiteral("numero_conta")).AsFloat(account.number);
            contas.ParamByName(QStringLiteral("digito_conta")).AsString(account.digit);
            contas.ParamByName(QStringLiteral("codigo_banco")).AsFloat(line.banco);
            contas.ParamByName(QStringLiteral("sequencial_agencia")).AsFloat(choice_.agency);
            contas.ParamByName(QStringLiteral("agencia_conta")).AsString(account.joined);
            contas.Open();
            if (!contas.IsEmpty()) {
                line.conta = numberFrom(contas.FieldByName(QStringLiteral("numero_conta"))->AsString());
                line.digito_conta = contas.FieldByName(QStringLiteral("digito_conta"))->AsString();
                line.agencia = numberFrom(contas.FieldByName(QStringLiteral("codigo_agencia"))->AsString());
                line.digito_agencia = contas.FieldByName(QStringLiteral("digito"))->AsString();
            } else {
                line.conta = account.number;
                line.digito_conta = account.digit;
            }
            // Set whether or not a registered account matched, so the lookup is not repeated for
            // later items.
            accountFound = true;
        };

        progress(ImportPhase::Staging, 0, total);
        qint64 staged = 0;
        for (int i : inPeriod) {
            const import::TOFXItem& item = reader.Get(i);
            QString kind = item.MovType.left(3);
            double amount = item.Value;
            // The rewrite is repeated because the first pass kept no result per item.
            rewriteOtherKinds(kind, amount);
            // This happens only in the second pass: a positive CHE is staged as CH and its
            // direction is looked up then, and value_or stages an empty tipo for a kind with no
            // direction.
            if (kind == QStringLiteral("CHE") && amount > 0)
                kind = QStringLiteral("CH");
            line.tipo = kinds.direction(kind).value_or(QString());
            if (!accountFound)
                findAccount();
            line.data_lancamento = item.MovDate;
            line.valor = amount;
            line.historico = upperAscii(item.Desc);
            // At most 80 characters are taken before trimming, so the stored text can be shorter
            // than 80.
            line.numero_documento = item.Document.left(80).trimmed();
            line.id = item.ID;
            line.linha = item.Line;
            writer.insert(line);
            // Progress is reported once per 1024 staged lines rather than per line.
            if (++staged % 1024 == 0)
                progress(ImportPhase::Staging, staged, total);
        }

        // Nothing fell in the period: the person gets an information message only.
        if (staged == 0) {
            host_.message(MessageIcon::Information, QStringLiteral("Não existe dados para o período selecionado.! "));
            throw RoadStopped();
        }

        // Every value left under this key in the scratch list is removed before the validation
        // pass.
        ExcluiClausulaIn(kConciliatedDaysKey);
        const ValidationRules rules = readerRules(StagingVariant::Ofx, bankText);
        progress(ImportPhase::Validating, 0, staged);
        // The count passed to the callback is capped at staged so the bar never passes its end.
        const ValidationPass pass = checkRows(rules, [&](qint64 rows) {
            progress(ImportPhase::Validating, std::min(rows, staged), staged);
        });
        // Zero rows from the validation pass is reported as a file whose structure is invalid.
        if (pass.rows == 0) {
            host_.message(MessageIcon::Error, QStringLiteral("Estrutura do Arquivo inválida! "));
            throw RoadStopped();
        }
        // A day that is already conciliated stops the import: the transaction is undone, the days
        // are listed in the warning and the import window is closed.
        if (const std::optional<QString> days = VerificaDiasConciliados()) {
            DesfazTransacao();
            host_.message(MessageIcon::Warning,
                          QStringLiteral("Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) ")
                              + *days
                              + QStringLiteral(" conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!"));
            host_.closeImport();
            throw RoadStopped();
        }
        checkLastDate(pass, rules);
    } catch (const Cancelled&) {
        // A cancel undoes the staging and leaves as RoadStopped.
        undoStaging(StagingVariant::Ofx);
        throw RoadStopped();
    } catch (const RoadStopped&) {
        // Every stop raised above leaves unchanged, without undoStaging.
        throw;
    } catch (...) {
        undoStaging(StagingVariant::Ofx);
        throw;
    }
    host_.review(*this);
}

} // namespace finance
