#pragma once
// TF_Single_Form5: base of single-purpose windows with a toolbar whose first button is
// "Sair". Esc runs whatever the window bound to B_Sair; Enter walks the controls.
//
// Derived windows:
//  - add toolbar buttons with addToolButton (65 wide, to the right of B_Sair) and bind them
//    with fw::onClicked so failures reach the error window;
//  - override a handler by the same name and call the base one (B_SairClick: last);
//  - call their own FormCreate() at the end of their constructor (it calls the base first),
//    and FormDestroy() from their destructor.
#include "framework/global_form5.h"

class QAction;
class QKeyEvent;
class QMenu;

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    // Lets pending window messages through once, so the window paints before the derived
    // creation work goes on.
    virtual void FormCreate();
    virtual void FormShow();
    // The Enter rule; true when the key is swallowed.
    virtual bool FormKeyPress(QKeyEvent& key);
    virtual void Sair1Click();
    virtual void B_SairClick();
    virtual void FormDestroy();

protected:
    // A toolbar button 65 wide, after the existing ones.
    QToolButton* addToolButton(const QString& name, const fw::Texts& captions,
                               const fw::Texts& hints, QStyle::StandardPixmap glyph);
    QToolButton* addToolButton(const QString& name, const fw::Texts& captions,
                               const fw::Texts& hints, const QIcon& glyph);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
