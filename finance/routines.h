#pragma once
// Free routines that every window uses for the same few questions to the database. Each one
// builds its own query on "Data_Base", runs it and frees it before returning, also on failure.
#include <QDateTime>
#include <QByteArray>
#include <QString>
#include <QVariant>

// The server's clock: the time of record for defaults and checks.
QDateTime DataHoraServidor();
// The session's current company.
QVariant EmpresaAtual();
// The database user name.
QString UsuarioBanco();
// "<Todas>" for 0 or less; else the company's legal name in upper case (empty when unknown).
QString NomeRazaoEmpresa(double empresa);
// The current company's logo as stored (the image file's bytes); empty when there is none or
// anything fails. Reports decode it.
QByteArray LogotipoEmpresa();
// Next value of a sequence named by the program's own constants ("SCHEMA.SEQ"). A sequence
// the database does not have is "Sequence <name> não existe!"; any other failure keeps its
// own message.
double ProximoSequencial(const QString& sequenceName);
// One column of the first row matching the key (bound as text) and the optional condition;
// null when nothing matches. Table, columns and condition come from program constants.
QVariant BuscaCampo(const QString& table, const QString& resultColumn, const QString& keyColumn,
                    const QVariant& key, const QString& condition = QString());
// A column of the configuration table's first row; null when the table is empty.
QVariant ValorConfig(const QString& column);
// Adds a value to the scratch list under a key; the column follows the value's type.
void InsereClausulaIn(int chave, const QVariant& value);
void ExcluiClausulaIn(int chave);
// The host's "*BDE*" session rows as "NAME=VALUE" lines in n_value order; consumes them.
QString ParametrosSessao();
QVariant Iif(const QVariant& condition, const QVariant& whenTrue, const QVariant& whenFalse);
