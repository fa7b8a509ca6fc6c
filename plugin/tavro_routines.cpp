/*
 * Free helper functions over the "Data_Base" connection, most of which run one short query in a
 * local db::Query and return a single value: the server's clock, the session's company and user, a
 * company's name or logo, a sequence's next value, one field of a table, and one configuration
 * column. Others write and delete rows of TAVRO.CLAUSULA_IN, read and then delete the session
 * parameters that DBSync applies, and set the input controls of a widget tree to be enabled or
 * read-only. None of them keeps state between calls.
 */
#include "plugin/tavro_routines.h"
#include "framework/record_changed.h"

#include "db/error.h"
#include "db/field.h"
#include "db/query.h"
#include "db/values.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaType>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

const QString kDatabase = QStringLiteral("Data_Base");

} // namespace

QDateTime DataHoraServidor()
{
    db::Query q(kDatabase);
    // SYSDATE is the database server's own clock, not this machine's.
    q.SQL() << QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL");
    q.Open();
    return q.FieldByName(QStringLiteral("Data"))->AsDateTime();
}

QVariant EmpresaAtual()
{
    db::Query q(kDatabase);
    q.SQL() << QStringLiteral("select TAVRO.PKG_TAVRO.Get_Empresa EMPRESA from dual");
    q.Open();
    return QVariant(int(q.FieldByName(QStringLiteral("EMPRESA"))->AsInteger()));
}

QString UsuarioBanco()
{
    db::Query q(kDatabase);
    q.SQL() << QStringLiteral("select user \"USER\" from dual");
    q.Open();
    return q.FieldByName(QStringLiteral("USER"))->AsString();
}

QString NomeRazaoEmpresa(double empresa)
{
    // A code of zero or less stands for every company, and no query is run.
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query q(kDatabase);
    q.SQL() << QStringLiteral("select RAZAO_SOCIAL NOME from TAVRO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    // The code is bound as a number, not spliced into the SQL text.
    q.ParamByName(QStringLiteral("empresa")).AsFloat(empresa);
    q.Open();
    return q.FieldByName(QStringLiteral("NOME"))->AsString().toUpper();
}

QImage LogotipoEmpresa()
{
    // Reports print without a logo rather than fail.
    try {
        db::Query q(kDatabase);
        // The company is the session's current one, taken by the package function on the server,
        // not passed in.
        q.SQL() << QStringLiteral("SELECT LOGOTIPO FROM TAVRO_FIS.EMPRESA")
                << QStringLiteral(" WHERE CODIGO_EMPRESA = TAVRO.PKG_TAVRO.GET_EMPRESA");
        q.Open();
        // No row and a null logo both give a null image, just as a failure does below.
        if (q.IsEmpty())
            return QImage();
        db::Field* logo = q.FieldByName(QStringLiteral("LOGOTIPO"));
        if (logo->IsNull())
            return QImage();
        return QImage::fromData(logo->AsVariant().toByteArray());
    } catch (...) {
        return QImage();
    }
}

double ProximoSequencial(const QString& sequenceName)
{
    // A sequence name cannot be bound as a parameter, so the trimmed name is spliced into the SQL
    // text.
    const QString name = sequenceName.trimmed();
    try {
        db::Query q(kDatabase);
        q.SQL() << QStringLiteral("SELECT ") + name + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL");
        q.Open();
        return q.FieldByName(QStringLiteral("SEQUENCIAL"))->AsFloat();
    } catch (const db::Error& e) {
        // Only the server's "no such sequence" means that; a busy file or a lost connection
        // keeps its own message, or the user would look for a sequence that is there.
        if (e.message().startsWith(QLatin1String("ORA-02289")))
            throw db::Error(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
        // Any other database error is rethrown with its own message.
        throw;
    }
}

QVariant BuscaCampo(const QString& table, const QString& resultColumn, const QString& keyColumn,
                    const QVariant& key, const QString& condition)
{
    // Table and column names are spliced into the text; only the key is bound, and it is bound as
    // text, so the server converts it to the key column's type.
    db::Query q(QStringLiteral("data_base"));
    q.SQL() << QStringLiteral("SELECT ") + resultColumn + QStringLiteral(" FROM ") + table
                   + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :1");
    // The extra condition goes in parentheses, so an OR inside it cannot escape the AND with the
    // key.
    if (!condition.isEmpty())
        q.SQL() << QStringLiteral("AND (") + condition + QStringLiteral(")");
    q.ParamByName(QStringLiteral("1")).AsString(db::values::toText(key));
    q.Open();
    // No match gives a null QVariant; when several rows match, the first column of the first one
    // is returned.
    if (q.IsEmpty())
        return QVariant();
    return q.Fields(0)->AsVariant();
}

QVariant ValorConfig(const QString& column)
{
    db::Query q(QStringLiteral("data_base"));
    // The configuration table is read whole; the named column of its first row is the result.
    q.SQL() << QStringLiteral("SELECT ") + column + QStringLiteral(" FROM TAVRO.CONFIG_TAVRO");
    q.Open();
    if (q.IsEmpty())
        return QVariant();
    return q.FieldByName(column)->AsVariant();
}

void InsereClausulaIn(int chave, const QVariant& value)
{
    enum class Column { Numero, Data, Caracter };
    Column column;
    // A null value is mapped to UnknownType, so it falls to the default case and throws.
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        column = Column::Numero;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        column = Column::Data;
        break;
    case QMetaType::QString:
        column = Column::Caracter;
        break;
    default: // null, 64-bit integers, booleans and anything else
        throw db::Error(QStringLiteral("Tipo de dado inválido!"));
    }

    db::Query q(kDatabase);
    // The target column follows the value's type: numbers go to NUMERO, dates to DATA, text to
    // CARACTER.
    q.SQL() << QStringLiteral("INSERT INTO TAVRO.CLAUSULA_IN ( CHAVE , ");
    switch (column) {
    case Column::Numero: q.SQL() << QStringLiteral("NUMERO ) "); break;
    case Column::Data: q.SQL() << QStringLiteral("DATA )"); break;
    case Column::Caracter: q.SQL() << QStringLiteral("CARACTER ) "); break;
    }
    q.SQL() << QStringLiteral("VALUES ( :CHAVE , :DADOS )");
    q.ParamByName(QStringLiteral("CHAVE")).AsInteger(chave);
    // The server would convert the text back by its session formats; binding the typed
    // value stores the same number or date without depending on those formats.
    db::Param& dados = q.ParamByName(QStringLiteral("DADOS"));
    switch (column) {
    case Column::Numero: dados.AsFloat(value.toDouble()); break;
    case Column::Data:
        // A QDate is bound as a date and a QDateTime as a date-time, so a time of day is kept only
        // when there is one.
        if (value.typeId() == QMetaType::QDate)
            dados.AsDate(value.toDate());
        else
            dados.AsDateTime(value.toDateTime());
        break;
    case Column::Caracter: dados.AsString(value.toString()); break;
    }
    q.ExecSQL();
}

void ExcluiClausulaIn(int chave)
{
    db::Query q(kDatabase);
    // Every row under this key is deleted at once.
    q.SQL() << QStringLiteral("DELETE TAVRO.CLAUSULA_IN WHERE CHAVE = :Chave");
    q.ParamByName(QStringLiteral("Chave")).AsInteger(chave);
    q.ExecSQL();
}

QString ParametrosSessao()
{
    const QString marker = QStringLiteral("*BDE*");
    QStringList lines;
    db::Query q(kDatabase);
    // Only names that begin with the marker are read, ordered by n_value; a row named
    // "*BDE*LANGUAGE" with c_value "2" becomes the line "LANGUAGE=2".
    q.SQL() << QStringLiteral("select * from tavro.tavro_session where name like '*BDE*%' order by n_value");
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        QString name = q.FieldByName(QStringLiteral("name"))->AsString();
        name.remove(marker, Qt::CaseSensitive);
        lines << name + QLatin1Char('=') + q.FieldByName(QStringLiteral("c_value"))->AsString();
    }
    // The rows that were read are then deleted, so they are handed out once: a second call finds
    // none and returns an empty string.
    q.Close();
    q.SQL().clear();
    q.SQL() << QStringLiteral("delete tavro.tavro_session where name like '*BDE*%'");
    q.ExecSQL();
    // Lines are joined with '\n', the separator DBSync splits them on.
    return lines.join(QLatin1Char('\n'));
}

namespace {

// Controls that take input as a whole; their inner widgets are theirs, not ours to walk.
bool isEditor(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QAbstractItemView*>(w);
}

} // namespace

void HabilitaControles(QWidget* container, bool enable)
{
    if (!container)
        return;
    // Only direct children are taken here; containers are walked by recursion, while editors'
    // inner widgets are left alone.
    const auto children = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (!isEditor(child)) {
            // A non-editor without child widgets, a label for instance, is left as it is.
            if (!child->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
                HabilitaControles(child, enable);
            continue;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(child))
            edit->setReadOnly(!enable); // stays enabled so its text can still be selected
        else
            child->setEnabled(enable);
    }
}

bool RegistroAlterado(db::Query* query)
{
    // Forwards to the framework's check, unchanged.
    return fw::RegistroAlterado(query);
}

QVariant Iif(const QVariant& condition, const QVariant& whenTrue, const QVariant& whenFalse)
{
    // The condition is converted with toBool, so a null or empty QVariant picks whenFalse.
    return condition.toBool() ? whenTrue : whenFalse;
}
