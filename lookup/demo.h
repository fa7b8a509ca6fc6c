#pragma once
// A developer's way to try the lookup on an ERP database file (e.g. the demo database):
// opens the file as "Data_Base", shows TF_PesquisaGlobal5 over the bank accounts and prints
// the chosen account to standard output. Needs a QApplication. Returns 0 when a row was
// chosen, 1 when cancelled.
#include <QString>

namespace lookup {

int runDemo(const QString& databasePath);

} // namespace lookup
