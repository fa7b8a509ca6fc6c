#pragma once
// "Relação Inconsistências Contabilização": the accounting inconsistencies that a failed
// online accounting recorded, with the company and period of the window that lists them.
// A4 portrait.
#include "framework/report.h"

#include <memory>

namespace db {
class Query;
}

// The report over the window's list query (not owned; it must outlive the report). The
// company and period texts are set by the caller before it prints (ppEmpresa, ppPeriodo).
std::unique_ptr<fw::report::Report> RelatorioInconsistenciaContabil(db::Query& Q_Inconsistencia);
