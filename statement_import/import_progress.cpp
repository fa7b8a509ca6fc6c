/*
 * Shows a long import's progress in a QProgressDialog with a cancel button. The constructor builds
 * the dialog as a busy indicator labelled for reading. Each call of step relabels the dialog when
 * the phase changes, sets its range and value, and returns whether the person has pressed cancel.
 */
#include "statement_import/import_progress.h"

#include <QProgressDialog>

namespace {

// Shared by every instance and read only by the constructor, so a change counts for dialogs built
// after it.
int showAfterMs = 500;

// Gives an empty label for a phase value outside the three handled cases.
QString label(finance::ImportPhase phase)
{
    switch (phase) {
    case finance::ImportPhase::Reading: return QStringLiteral("Lendo o arquivo...");
    case finance::ImportPhase::Staging: return QStringLiteral("Carregando os lançamentos...");
    case finance::ImportPhase::Validating: return QStringLiteral("Validando os lançamentos...");
    }
    return QString();
}

} // namespace

void ImportProgress::setShowAfterMs(int ms) { showAfterMs = ms; }

// A range of 0 to 0 shows a busy indicator until step gives a real maximum.
ImportProgress::ImportProgress(QWidget* parent)
    : dialog_(std::make_unique<QProgressDialog>(label(finance::ImportPhase::Reading), QStringLiteral("Cancelar"), 0,
                                                0, parent))
{
    dialog_->setObjectName(QStringLiteral("ProgressoImportacao"));
    dialog_->setWindowTitle(QStringLiteral("Importação de Extrato"));
    // Modal to its window, so that setValue lets the window paint and the cancel button work.
    dialog_->setWindowModality(Qt::WindowModal);
    // Without these two, reaching the maximum would hide or reset the dialog between phases.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(showAfterMs);
    dialog_->setValue(0);
}

ImportProgress::~ImportProgress() = default;

bool ImportProgress::step(finance::ImportPhase phase, qint64 done, qint64 total)
{
    if (phase != phase_) {
        phase_ = phase;
        dialog_->setLabelText(label(phase));
    }
    // Lines of a file fit an int range only when scaled.
    const int scale = total > 1'000'000'000 ? 1000 : 1;
    if (dialog_->maximum() != int(total / scale))
        dialog_->setMaximum(int(total / scale));
    // The value is clamped to the total, so a done count past the total still sits at the maximum.
    dialog_->setValue(int(std::min(done, total) / scale));
    return !dialog_->wasCanceled();
}
