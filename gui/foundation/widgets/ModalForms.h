// The base of the program's modal forms and the process-wide stack of open
// modal windows.  A form is on the stack while it is shown; showing or
// hiding one raises the window on top of the stack again, so that the most
// recent modal window stays above all others (embedded Java windows
// included).  Closing a form with a modal result asks CloseQuery first.
#pragma once

#include "TCloseQueryDialog.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace ravo {

// The open modal windows, oldest first.
std::vector<QPointer<QWidget>> &ModalWindowStack();
// Raises the last window of the stack (without activating it); returns it,
// or none when the stack is empty.
QWidget *BringModalToFront();

// How a window is raised (QWidget::raise unless replaced; tests watch it).
using TRaiseWindowProc = std::function<void(QWidget *window)>;
void SetRaiseWindowProc(TRaiseWindowProc proc);

// The application's main window, which forms without an owner are centred
// on (set by the program body; none in tools and tests unless set).
QWidget *ApplicationMainForm();
void SetApplicationMainForm(QWidget *form);

class TModalForm : public TCloseQueryDialog {
    Q_OBJECT

public:
    // The owner is the first window up the owner chain, else the
    // application's main window; a form not placed otherwise is centred on
    // it when shown.
    explicit TModalForm(QWidget *owner = nullptr);
    ~TModalForm() override;

    // Shows the form modally; returns its modal result (mr::OK, mr::Cancel,
    // ...).
    int ShowModal();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

// Centres a top-level widget on another (on the main window without one),
// kept within the screen's available area.
void CentreOn(QWidget *window, QWidget *on);

} // namespace ravo
