#pragma once
// The statement list window's two reports: the listing of the statements as the list shows
// them (ppReport1) and the conference report of the current statement's lines
// (ppReportConferencia), A4 landscape. Each fills its code-set texts before it prints.
#include "framework/report.h"

#include <memory>

class TF_ExtratoBancario;

namespace statement {

std::unique_ptr<fw::report::Report> criaListagem(TF_ExtratoBancario& window);
std::unique_ptr<fw::report::Report> criaConferencia(TF_ExtratoBancario& window);

// The texts set in code before each report prints.
void ppReport1BeforePrint(TF_ExtratoBancario& window, fw::report::Report& report);
void ppReportConferenciaBeforePrint(TF_ExtratoBancario& window, fw::report::Report& report);

} // namespace statement
