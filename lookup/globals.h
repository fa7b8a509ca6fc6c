#pragma once
// The lookup dialogs the plug-in keeps for its whole life: created when the library loads,
// released by LibExit. Every opening reuses the instance, so the search text and case mode
// carry over.
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

// Needs a QApplication. Creating twice keeps the existing instances.
void createLookupGlobals();
void destroyLookupGlobals();
