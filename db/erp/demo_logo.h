#pragma once
// The demo head office's logo: a small PNG drawn without a GUI library.
#include <QByteArray>

namespace db::erp {

QByteArray demoLogoPng();

} // namespace db::erp
