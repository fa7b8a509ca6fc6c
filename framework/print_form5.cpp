/*
 * Builds a fixed-size print dialog whose toolbar holds five buttons. "Exportar" and "Envia" are
 * hidden and have no connection. Clicks on "Visualiza" and "Imprime" go through ReportAction,
 * which runs the handler held in EventoVisualizaFilho or EventoImprimeFilho; by default these call
 * the virtual B_VisualizaClick and B_ImprimeClick. BotaoClicado is the busy flag they share: it is
 * set while a handler runs and cleared when it returns, so a click that arrives meanwhile is
 * dropped. FormShow runs on shows the program asks for, and every key passes through FormKeyPress
 * first.
 */
#include "framework/print_form5.h"

#include "framework/active_control.h"
#include "framework/enter_rule.h"
#include "framework/failure.h"
#include "framework/key_preview.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QToolButton>

namespace {
// The same width is passed to addToolButton for every toolbar button.
constexpr int kButtonWidth = 65;
}

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Each caption and hint list is given in the order Portuguese, Spanish, English.
    siLang->caption(QString(), {"Relatorio", "Informe", "Report"});
    setFixedSize(481, 199);
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::black);
    setPalette(text);

    B_Visualiza = addToolButton(QStringLiteral("B_Visualiza"), {"&Visualiza", "&Visualiza", "&Preview"},
                                {"Exibir o relatório em vídeo", "Mostrar el informe en pantalla",
                                 "Show the report on screen"},
                                QStyle::SP_FileDialogContentsView, kButtonWidth);
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), {"&Imprime", "&Imprime", "&Print"},
                              {"Imprimir o relatório", "Imprimir el informe", "Print the report"},
                              QStyle::SP_FileDialogDetailedView, kButtonWidth);
    B_Exportar = addToolButton(QStringLiteral("B_Exportar"), {"E&xportar", "E&xportar", "E&xport"},
                               {"Exportar", "Exportar", "Export"}, QStyle::SP_DialogSaveButton, kButtonWidth);
    B_Envia = addToolButton(QStringLiteral("B_Envia"), {"&Envia", "&Envía", "&Send"},
                            {"Enviar E-mail", "Enviar E-mail", "Send E-mail"}, QStyle::SP_ArrowRight, kButtonWidth);
    B_Sair = addToolButton(QStringLiteral("B_Sair"), {"&Sair", "&Salir", "E&xit"},
                           {"Fechar a janela", "Cerrar la ventana", "Close the window"},
                           QStyle::SP_DialogCloseButton, kButtonWidth);
    // These two buttons are built so the toolbar has them, but they stay hidden and no click of
    // theirs is connected.
    B_Exportar->hide();
    B_Envia->hide();
    auto* divider = new QFrame(ToolBar1);
    divider->setObjectName(QStringLiteral("Template_Separator1"));
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(9);
    // The cast assumes ToolBar1 has a QHBoxLayout; the divider is inserted before that layout's
    // last item.
    auto* row = static_cast<QHBoxLayout*>(ToolBar1->layout());
    row->insertWidget(row->count() - 1, divider);

    // The handlers default to the virtual click methods, so derived overrides take effect unless a
    // derived dialog assigns a different handler.
    EventoVisualizaFilho = [this](QObject* sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject* sender) { B_ImprimeClick(sender); };
    // Both buttons route through ReportAction rather than calling a handler directly, so the busy
    // check applies to either one.
    connect(B_Visualiza, &QToolButton::clicked, this, [this] { fw::guarded([this] { ReportAction(B_Visualiza); }); });
    connect(B_Imprime, &QToolButton::clicked, this, [this] { fw::guarded([this] { ReportAction(B_Imprime); }); });
    fw::onClicked(B_Sair, this, &TF_Print_Form5::B_SairClick);

    new fw::KeyPreview(this, [this](QKeyEvent& key) { return FormKeyPress(key); });
}

void TF_Print_Form5::FormCreate() {
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow() {}
void TF_Print_Form5::B_VisualizaClick(QObject*) {}
void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::B_SairClick() {
    close();
}

bool TF_Print_Form5::FormKeyPress(QKeyEvent& key) {
    return fw::applyEnterRule(*this, key, fw::EnterRule::SingleWindow, [this] { focusNextChild(); });
}

void TF_Print_Form5::ReportAction(QToolButton* button) {
    // The pending edit is finished even when the click is then ignored as busy.
    fw::ClearActiveControl(*this);
    if (BotaoClicado)
        return;
    BotaoClicado = true;
    // The flag is cleared in a destructor so that it is reset on normal return and also when the
    // handler throws; without this, an exception would leave both buttons dead.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{BotaoClicado};
    // Any button other than B_Imprime selects the preview handler.
    const Handler& handler = button == B_Imprime ? EventoImprimeFilho : EventoVisualizaFilho;
    if (handler)
        handler(button);
}

void TF_Print_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    // Spontaneous show events, the ones sent by the window system, skip FormShow; only a show the
    // program requests runs it.
    if (!event->spontaneous())
        fw::guarded([this] { FormShow(); });
}
