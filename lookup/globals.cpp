#include "lookup/globals.h"

#include "lookup/pesquisa_global.h"
#include "lookup/pesquisa_global2.h"
#include "lookup/pesquisa_global5.h"
#include "lookup/pesquisa_global5_report.h"

#include <utility>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

void createLookupGlobals() {
    if (!F_PesquisaGlobal) F_PesquisaGlobal = new TF_PesquisaGlobal;
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    if (!F_PesquisaGlobal5) F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    if (!F_PesquisaGlobal5Report) F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
}

// In the order the plug-in releases them; each global is cleared before its object goes, so
// nothing can reach a dialog that is being destroyed. The report lookup goes too: left alive
// it would outlive the application object of the host that loaded us, and a later load would
// reuse a window that belongs to no application.
void destroyLookupGlobals() {
    delete std::exchange(F_PesquisaGlobal, nullptr);
    delete std::exchange(F_PesquisaGlobal2, nullptr);
    delete std::exchange(F_PesquisaGlobal5, nullptr);
    delete std::exchange(F_PesquisaGlobal5Report, nullptr);
}
