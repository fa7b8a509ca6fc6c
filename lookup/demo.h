#pragma once
// A developer's way to try the lookups on an ERP database file (e.g. the demo database):
// opens the file as "Data_Base", shows a lookup over the bank accounts and prints what it
// returned to standard output. Needs a QApplication.
#include <QString>

namespace lookup {

// TF_PesquisaGlobal5; prints the chosen account's key. Returns 0 when a row was chosen, 1
// when cancelled.
int runDemo(const QString& databasePath);

// TF_PesquisaGlobal5Report: with multiple selection (marks in the first column) and/or the
// "Ativos"/"Inativos" panel over the accounts' active flag. Prints each returned value on a
// line. Returns 0 when the dialog was confirmed, 1 when cancelled.
int runReportDemo(const QString& databasePath, bool multiple, bool active);

} // namespace lookup
