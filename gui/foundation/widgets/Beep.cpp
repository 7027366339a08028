/*
 * Sounds the replacement held in beepProc()'s static, which SetBeepProc() fills, or Qt's beep
 * while it is empty.
 */
#include "Beep.h"

#include <QApplication>

namespace ravo {

namespace {

TBeepProc &beepProc()
{
    static TBeepProc proc;
    return proc;
}

} // namespace

void Beep()
{
    if (beepProc())
        beepProc()();
    else
        QApplication::beep();
}

void SetBeepProc(TBeepProc proc)
{
    beepProc() = std::move(proc);
}

} // namespace ravo
