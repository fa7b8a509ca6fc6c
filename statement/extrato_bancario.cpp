#include "statement/extrato_bancario.h"

TF_ExtratoBancario* F_ExtratoBancario = nullptr;

TF_ExtratoBancario::TF_ExtratoBancario(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ExtratoBancario"));
    siLang->caption(QString(), {QStringLiteral("Lançamento de Extrato Bancário"),
                                QStringLiteral("Lanzamiento de Extracto Bancario"),
                                QStringLiteral("Bank Statement Entry")});
    FormCreate();
}

TF_ExtratoBancario::~TF_ExtratoBancario()
{
    if (F_ExtratoBancario == this)
        F_ExtratoBancario = nullptr;
}

void TF_ExtratoBancario::FormCreate()
{
    TF_Single_Form5::FormCreate();
}
