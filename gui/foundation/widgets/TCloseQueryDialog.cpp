/*
 * Puts CloseQuery in front of QDialog::done, so a refusal leaves the dialog open with no result
 * set.
 */
#include "TCloseQueryDialog.h"

#include "MessageDialogs.h"
#include "WindowTitle.h"

#include <QShowEvent>

namespace ravo {

TCloseQueryDialog::TCloseQueryDialog(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
}

bool TCloseQueryDialog::CloseQuery(int)
{
    return true;
}

void TCloseQueryDialog::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, as after minimizing, and needs no new fit.
    if (!event->spontaneous())
        FitTitle(this);
    QDialog::showEvent(event);
}

void TCloseQueryDialog::done(int modalResult)
{
    if (!CloseQuery(modalResult))
        return;
    QDialog::done(modalResult);
}

void TCloseQueryDialog::reject()
{
    done(mr::Cancel);
}

} // namespace ravo
