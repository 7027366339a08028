/*
 * Keeps the open modal forms in a process-wide list and raises the newest whenever one is shown or
 * hidden. A TModalForm puts itself at the end when shown and takes itself off when hidden or
 * destroyed. The entries are guarded pointers, so a deleted window turns null and is dropped when
 * the list is next cleaned.
 */
#include "ModalForms.h"

#include "WindowTitle.h"

#include <QShowEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace ravo {

namespace {

TRaiseWindowProc &raiseProc()
{
    static TRaiseWindowProc proc;
    return proc;
}

QPointer<QWidget> &mainForm()
{
    static QPointer<QWidget> form;
    return form;
}

void removeFromStack(QWidget *w)
{
    auto &stack = ModalWindowStack();
    stack.erase(std::remove_if(stack.begin(), stack.end(),
                               [w](const QPointer<QWidget> &p) { return p.isNull() || p == w; }),
                stack.end());
}

} // namespace

std::vector<QPointer<QWidget>> &ModalWindowStack()
{
    static std::vector<QPointer<QWidget>> stack;
    return stack;
}

QWidget *BringModalToFront()
{
    auto &stack = ModalWindowStack();
    // Only dead entries at the end are dropped here; removeFromStack clears those further down.
    while (!stack.empty() && stack.back().isNull())
        stack.pop_back();
    if (stack.empty())
        return nullptr;
    QWidget *w = stack.back();
    if (raiseProc())
        raiseProc()(w);
    else
        w->raise();
    return w;
}

void SetRaiseWindowProc(TRaiseWindowProc proc)
{
    raiseProc() = std::move(proc);
}

QWidget *ApplicationMainForm()
{
    return mainForm();
}

void SetApplicationMainForm(QWidget *form)
{
    mainForm() = form;
}

void CentreOn(QWidget *window, QWidget *on)
{
    if (!on)
        on = ApplicationMainForm();
    QScreen *screen = on ? on->screen() : window->screen();
    QRect area = screen ? screen->availableGeometry() : QRect();
    QRect frame = window->frameGeometry();
    QPoint centre = on && on->isVisible() ? on->frameGeometry().center() : area.center();
    frame.moveCenter(centre);
    if (area.isValid()) {
        // On an area from 0 to 1919, a frame 400 wide gets at most Left 1520. The lower bound is
        // applied last, so a window larger than the area keeps its top left corner in view.
        frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
        frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
    }
    window->move(frame.topLeft());
}

TModalForm::TModalForm(QWidget *owner) : TCloseQueryDialog(owner ? owner->window() : ApplicationMainForm())
{
}

TModalForm::~TModalForm()
{
    // Needed for a form destroyed while shown: once the base destructors run, a hide no longer
    // reaches this class's hideEvent.
    removeFromStack(this);
}

int TModalForm::ShowModal()
{
    return exec();
}

void TModalForm::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, for example on restoring a minimised window,
    // and leave the order alone.
    if (!event->spontaneous()) {
        FitTitle(this);
        if (!testAttribute(Qt::WA_Moved))
            CentreOn(this, parentWidget());
        // Taken off first, so that a form shown again moves to the end instead of standing there
        // twice.
        removeFromStack(this);
        ModalWindowStack().emplace_back(this);
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        BringModalToFront();
}

void TModalForm::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous()) {
        // Must precede the raise, which would otherwise pick the form being hidden.
        removeFromStack(this);
        BringModalToFront();
    }
    QDialog::hideEvent(event);
}

} // namespace ravo
