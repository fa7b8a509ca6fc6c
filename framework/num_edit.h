#pragma once
// TNumEdit: a one-line edit box for a number with Brazilian separators. It keeps its text a
// valid number while the person types (digits, one decimal comma, a sign toggled by "-", the
// decimals never exceeding Decimals), shows thousands separators while it does not have the
// focus, and may refuse to be left while its value is out of range.
#include <QLineEdit>
#include <functional>

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

    explicit TNumEdit(QWidget* parent = nullptr);

    double Value() const;
    void setValue(double value);
    int Decimals() const { return decimals_; }
    void setDecimals(int decimals);
    TAlignment Alignment() const { return alignment_; }
    void setAlignment(TAlignment alignment);
    bool ShowSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);

    // MinValue = MaxValue = 0: no range.
    double MinValue = 0;
    double MaxValue = 0;
    // Called instead of the beep when the value is out of range on leaving.
    std::function<void(TNumEdit&)> OnOutOfRange;
    // The box's own key-press event, before the key filter; it may change or drop the key
    // (set it to a null character).
    std::function<void(TNumEdit&, QChar& key)> OnKeyPress;

    // The text as the box shows it now: grouped while not focused, as typed while focused.
    QString DisplayedText() const;
    // True when the value lies in the range (or there is none).
    bool InRange() const;

signals:
    // The box was left for another control after its range check passed.
    void exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The key filter for one typed character; true when the character goes on to the box.
    bool filterKey(QChar& key);
    void refuse();
    void outOfRange();
    void rewriteText();
    bool allSelected() const;
    bool fitsBox(const QString& text) const;

    int decimals_ = 2;
    TAlignment alignment_ = TAlignment::taRightJustify;
    bool showSeparator_ = true;
    bool selectAllOnRelease_ = false;
};
