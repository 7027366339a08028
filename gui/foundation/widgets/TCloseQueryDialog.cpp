#include "TCloseQueryDialog.h"

#include "MessageDialogs.h"

namespace ravo {

TCloseQueryDialog::TCloseQueryDialog(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
}

bool TCloseQueryDialog::CloseQuery(int)
{
    return true;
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
