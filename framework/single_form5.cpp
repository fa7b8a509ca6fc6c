/*
 * Builds the base dialog window with the B_Sair toolbar button, an Esc action (Sair1) in a
 * right-click menu, and a key preview that applies the Enter rule. Esc triggers Sair1, whose
 * handler clicks B_Sair, so whatever a derived window bound to B_Sair runs before B_SairClick
 * closes the window. Each key first goes to the KeyPreview callback FormKeyPress. Keys it does not
 * swallow reach keyPressEvent, where a leftover Esc is offered to Sair1. FormShow runs inside
 * fw::guarded on each show the program itself asks for.
 */
#include "framework/single_form5.h"

#include "framework/enter_rule.h"
#include "framework/failure.h"
#include "framework/key_preview.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

namespace {
constexpr int kButtonWidth = 65;
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    // CustomizeWindowHint limits the frame to the hints listed here, so the window gets a title,
    // system menu, minimize and close, but no maximize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // WindowText is forced to black on the window palette, and child widgets inherit it.
    QPalette text = palette();
    text.setColor(QPalette::WindowText, Qt::black);
    setPalette(text);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), {"&Sair", "&Salir", "E&xit"},
                           {"Fechar a tela", "Cerrar la ventana", "Close the window"},
                           QStyle::SP_DialogCloseButton);
    fw::onClicked(B_Sair, this, &TF_Single_Form5::B_SairClick);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    // WindowShortcut makes Esc fire only while this window is the active one.
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1);  // the shortcut works without the menu being open
    siLang->caption(QStringLiteral("Sair1"), {"&Sair", "&Salir", "E&xit"});
    fw::onTriggered(Sair1, this, &TF_Single_Form5::Sair1Click);
    // With CustomContextMenu, a right click emits customContextMenuRequested with widget
    // coordinates, and the lambda maps them to the screen so the menu opens at the cursor.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->popup(mapToGlobal(at)); });

    // The KeyPreview is parented to this window, so it lives and dies with it.
    new fw::KeyPreview(this, [this](QKeyEvent& key) { return FormKeyPress(key); });
}

TF_Single_Form5::~TF_Single_Form5() {
    // The call is qualified, so it runs this class's FormDestroy; the header makes derived windows
    // call their own FormDestroy from their destructor.
    TF_Single_Form5::FormDestroy();
}

QToolButton* TF_Single_Form5::addToolButton(const QString& name, const fw::Texts& captions,
                                            const fw::Texts& hints, QStyle::StandardPixmap glyph) {
    return TF_Global_Form5::addToolButton(name, captions, hints, glyph, kButtonWidth);
}

QToolButton* TF_Single_Form5::addToolButton(const QString& name, const fw::Texts& captions,
                                            const fw::Texts& hints, const QIcon& glyph) {
    return TF_Global_Form5::addToolButton(name, captions, hints, glyph, kButtonWidth);
}

void TF_Single_Form5::FormCreate() {
    // Excluding user input lets pending paints and other window messages through, while clicks and
    // keys typed meanwhile stay queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_Single_Form5::FormShow() {}

bool TF_Single_Form5::FormKeyPress(QKeyEvent& key) {
    // With the single-window rule, Enter moves focus to the next child.
    return fw::applyEnterRule(*this, key, fw::EnterRule::SingleWindow, [this] { focusNextChild(); });
}

void TF_Single_Form5::Sair1Click() {
    // Going through click() rather than calling B_SairClick directly emits the clicked signal, so
    // the handler a derived window bound with fw::onClicked runs.
    B_Sair->click();
}

void TF_Single_Form5::B_SairClick() {
    close();
}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window, so only shows the program asks for run FormShow.
    if (!event->spontaneous())
        fw::guarded([this] { FormShow(); });
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event) {
    // Esc reaches here only when its shortcut did not fire (e.g. the window is not the
    // active one).
    if (!fw::takeLeftoverKey(*event, *Sair1))
        TF_Global_Form5::keyPressEvent(event);
}
