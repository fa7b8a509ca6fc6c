#pragma once
// TFilter5: base of modal parameter dialogs with "OK" (modal result 1) and "Cancela"
// (modal result 2) on the white toolbar. Both finish the focused control's edit first;
// when its exit check fails the dialog stays open. A derived dialog binds its own OK by
// overriding SpeedButton2Click.
#include "framework/language.h"
#include "framework/tool_bar.h"

#include <QDialog>

class QFrame;
class QKeyEvent;
class QToolButton;

class TFilter5 : public QDialog {
    Q_OBJECT
public:
    enum ModalResult { mrOk = 1, mrCancel = 2 };

    explicit TFilter5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QWidget* ToolBar1;
    QFrame* Panel_Separator_1;
    QFrame* Bevel_Panel;
    QToolButton* SpeedButton2;  // "&OK"
    QToolButton* SpeedButton1;  // "&Cancela"
    // Where a derived dialog puts its controls (give it a layout).
    QWidget* ClientArea;
    fw::TranslationTable* siLang;

    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();
    // The Enter rule; true when the key is swallowed.
    virtual bool FormKeyPress(QKeyEvent& key);

    // Closing by the window's close box answers "Cancela" (without finishing the edit).
    void reject() override;

protected:
    QToolButton* addToolButton(const QString& name, const fw::Texts& captions,
                               const fw::Texts& hints, const QIcon& glyph);
    void keyPressEvent(QKeyEvent* event) override;

private:
    fw::ToolBarPanel bar_;
};
