#pragma once
// The bank statement list window that the host opens. Its companions (detail editor,
// import and print dialogs) reach the current one through F_ExtratoBancario.
#include "framework/single_form5.h"

class TF_ExtratoBancario : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ExtratoBancario(QWidget* parent = nullptr);
    ~TF_ExtratoBancario() override;

    void FormCreate() override;
};

// The statement window alive now, or nullptr; one at a time.
extern TF_ExtratoBancario* F_ExtratoBancario;
