#pragma once
// Statement texts of the session: the parameters the host leaves for the plug-in, and what
// the data module runs on a connection of its own (role, session formats, company).
#include <QString>
#include <QStringList>

namespace finance {

// The host's "*BDE*" rows in n_value order, then their removal once read.
QStringList sessionParametersSql();
QStringList sessionParametersDeleteSql();

// The role is enabled with its password in the text (the statement takes no parameter):
// callers pass only a password they have checked to be plain letters, digits and '_'.
QStringList setRoleSql(const QString& password);
QStringList setNlsParametersSql();
// The session's company: :empresa.
QStringList setCompanySql();

} // namespace finance
