#pragma once
// RB_Inconsistencias, "Relatório de Inconsistências": the distinct inconsistencies of a staged
// import grouped by the name of their type, error and solution side by side, their count at
// the end. A4 portrait.
#include "framework/report.h"

#include <memory>

namespace db {
class Query;
}

// The report over Q_Inconsistencias (columns ERRO, SOLUCAO, TIPO, ordered by TIPO), which must
// stay alive while the report does; it prints the rows the query holds when it is run.
std::unique_ptr<fw::report::Report> RB_Inconsistencias(db::Query& Q_Inconsistencias);

// Shows the report over the open query in the preview window (which also prints it) and
// returns when the preview is closed.
void VisualizaRelatorioInconsistencias(db::Query& Q_Inconsistencias);
