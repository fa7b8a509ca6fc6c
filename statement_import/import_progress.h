#pragma once
// The progress of a long import: a dialog with a cancel button that appears only when the
// work outlasts half a second, and lets the window paint while the import runs.
#include "finance/import_host.h"

#include <memory>

class QProgressDialog;
class QWidget;

class ImportProgress {
public:
    explicit ImportProgress(QWidget* parent);
    ~ImportProgress();

    // Shows where the import is; false once the person has pressed cancel.
    bool step(finance::ImportPhase phase, qint64 done, qint64 total);

    QProgressDialog* dialog() const { return dialog_.get(); }

    // How long work runs before the dialog appears (tests set 0).
    static void setShowAfterMs(int ms);

private:
    std::unique_ptr<QProgressDialog> dialog_;
    finance::ImportPhase phase_ = finance::ImportPhase::Reading;
};
