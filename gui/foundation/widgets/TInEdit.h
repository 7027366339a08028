// A free-standing in-place edit that reports why it is being left (Tab,
// Enter, Escape, arrow and page keys, or the loss of the focus) and lets its
// owner refuse to let it go.
#pragma once

#include <QLineEdit>

#include <functional>

namespace ravo {

enum TGoingOffReason { goNone, goLeft, goRight, goUp, goDown, goRTab, goLTab, goEnter, goEscape, goPgUp, goPgDn, goHome, goEnd };

class TInEdit;

using TGoingOffEvent = std::function<void(TInEdit *Sender, TGoingOffReason Reason, const QString &Value, bool &AllowExit)>;

class TInEdit : public QLineEdit {
    Q_OBJECT

public:
    // Hidden until its owner shows it.
    explicit TInEdit(QWidget *parent = nullptr);

    void SetOnGoingOff(TGoingOffEvent e) { OnGoingOff_ = std::move(e); }
    // The reason a key press gives, goNone for a key the edit keeps.
    TGoingOffReason ReasonOfKey(const QKeyEvent *event) const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Asks the owner; true when the edit may be left.
    bool GoingOff(TGoingOffReason reason);

    TGoingOffEvent OnGoingOff_;
    bool Active_ = false;  // set while the edit has the focus and is not left
};

} // namespace ravo
