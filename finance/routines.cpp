/*
 * Answers the windows' common database questions; each routine builds a db::Query from a statement
 * text of the finance statement functions, runs it and reads one field of the first row. No state
 * is kept between calls beyond the database itself; the scratch list of InsereClausulaIn and
 * ExcluiClausulaIn lives in a table, under an integer key that callers share. Failures reach the
 * caller as thrown errors, except in LogotipoEmpresa, which turns any failure into an empty
 * result, and ProximoSequencial, which rewords one server message.
 */
#include "finance/routines.h"

#include "finance/routines_sql.h"
#include "finance/session_sql.h"

#include "db/error.h"
#include "db/field.h"
#include "db/query.h"
#include "db/values.h"

#include <QMetaType>

namespace {

constexpr QLatin1String kDatabase("Data_Base");

} // namespace

QDateTime DataHoraServidor()
{
    db::Query q(kDatabase);
    q.SQL() = finance::serverTimeSql();
    q.Open();
    return q.FieldByName(QStringLiteral("Data"))->AsDateTime();
}

QVariant EmpresaAtual()
{
    db::Query q(kDatabase);
    q.SQL() = finance::currentCompanySql();
    q.Open();
    return QVariant(int(q.FieldByName(QStringLiteral("EMPRESA"))->AsInteger()));
}

QString UsuarioBanco()
{
    db::Query q(kDatabase);
    q.SQL() = finance::databaseUserSql();
    q.Open();
    return q.FieldByName(QStringLiteral("USER"))->AsString();
}

QString NomeRazaoEmpresa(double empresa)
{
    // Zero or less answers without a query: -1 gives "<Todas>".
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query q(kDatabase);
    q.SQL() = finance::companyNameSql();
    q.ParamByName(QStringLiteral("empresa")).AsFloat(empresa);
    q.Open();
    return q.FieldByName(QStringLiteral("NOME"))->AsString().toUpper();
}

QByteArray LogotipoEmpresa()
{
    // Reports print without a logo rather than fail.
    try {
        db::Query q(kDatabase);
        q.SQL() = finance::companyLogoSql();
        q.Open();
        if (q.IsEmpty())
            return QByteArray();
        db::Field* logo = q.FieldByName(QStringLiteral("LOGOTIPO"));
        if (logo->IsNull())
            return QByteArray();
        return logo->AsVariant().toByteArray();
    } catch (...) {
        return QByteArray();
    }
}

double ProximoSequencial(const QString& sequenceName)
{
    // The trimmed name goes both into the statement and into the message, so " SCHEMA.SEQ " is
    // queried as "SCHEMA.SEQ".
    const QString name = sequenceName.trimmed();
    try {
        db::Query q(kDatabase);
        q.SQL() = finance::nextValueSql(name);
        q.Open();
        return q.FieldByName(QStringLiteral("SEQUENCIAL"))->AsFloat();
    } catch (const db::Error& e) {
        // Only the server's "no such sequence" means that; a busy file or a lost connection
        // keeps its own message, or the user would look for a sequence that is there.
        if (e.message().startsWith(QLatin1String("ORA-02289")))
            throw db::Error(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
        throw;
    }
}

QVariant BuscaCampo(const QString& table, const QString& resultColumn, const QString& keyColumn,
                    const QVariant& key, const QString& condition)
{
    db::Query q(QStringLiteral("data_base"));
    q.SQL() = finance::fieldLookupSql(table, resultColumn, keyColumn, condition);
    // The key is always bound as text through db::values::toText, whatever its type, and only the
    // first column of the first row is read.
    q.ParamByName(QStringLiteral("1")).AsString(db::values::toText(key));
    q.Open();
    if (q.IsEmpty())
        return QVariant();
    return q.Fields(0)->AsVariant();
}

QVariant ValorConfig(const QString& column)
{
    db::Query q(QStringLiteral("data_base"));
    q.SQL() = finance::configValueSql(column);
    q.Open();
    if (q.IsEmpty())
        return QVariant();
    return q.FieldByName(column)->AsVariant();
}

void InsereClausulaIn(int chave, const QVariant& value)
{
    using Column = finance::ClauseInColumn;
    Column column;
    // A null QVariant is tested first and sent to the error case. QVariant(5) goes to NUMERO and a
    // QDate to DATA, while QVariant(qint64(5)) or QVariant(true) throws.
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        column = Column::Number;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        column = Column::Date;
        break;
    case QMetaType::QString:
        column = Column::Text;
        break;
    default: // null, 64-bit integers, booleans and anything else
        throw db::Error(QStringLiteral("Tipo de dado inválido!"));
    }

    db::Query q(kDatabase);
    q.SQL() = finance::clauseInInsertSql(column);
    q.ParamByName(QStringLiteral("CHAVE")).AsInteger(chave);
    // The server would convert the text back by its session formats; binding the typed
    // value stores the same number or date without depending on those formats.
    db::Param& dados = q.ParamByName(QStringLiteral("DADOS"));
    switch (column) {
    case Column::Number: dados.AsFloat(value.toDouble()); break;
    // A QDate is bound as a date; a QDateTime is bound as a date-time.
    case Column::Date:
        if (value.typeId() == QMetaType::QDate)
            dados.AsDate(value.toDate());
        else
            dados.AsDateTime(value.toDateTime());
        break;
    case Column::Text: dados.AsString(value.toString()); break;
    }
    q.ExecSQL();
}

void ExcluiClausulaIn(int chave)
{
    db::Query q(kDatabase);
    q.SQL() = finance::clauseInDeleteSql();
    q.ParamByName(QStringLiteral("Chave")).AsInteger(chave);
    q.ExecSQL();
}

QString ParametrosSessao()
{
    const QString marker = QStringLiteral("*BDE*");
    QStringList lines;
    db::Query q(kDatabase);
    q.SQL() = finance::sessionParametersSql();
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        QString name = q.FieldByName(QStringLiteral("name"))->AsString();
        // The marker is removed wherever it occurs in the name: "*BDE*ABC" with value "1" becomes
        // "ABC=1".
        name.remove(marker, Qt::CaseSensitive);
        lines << name + QLatin1Char('=') + q.FieldByName(QStringLiteral("c_value"))->AsString();
    }
    // The query is closed before the same object runs the delete; once read, the rows are gone, so
    // a second call returns an empty text.
    q.Close();
    q.SQL() = finance::sessionParametersDeleteSql();
    q.ExecSQL();
    return lines.join(QLatin1Char('\n'));
}

QVariant Iif(const QVariant& condition, const QVariant& whenTrue, const QVariant& whenFalse)
{
    // QVariant::toBool decides: null is false, and a text is true unless it is empty, "0" or
    // "false".
    return condition.toBool() ? whenTrue : whenFalse;
}
