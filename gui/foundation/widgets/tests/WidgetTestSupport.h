// Helpers of the control tests: waiting for a condition, an active window,
// counting beeps, colours of grabbed pictures.
#pragma once

#include "Beep.h"

#include <QApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QColor &c, std::ostream *os)
{
    *os << c.name().toStdString();
}

namespace widgettest {

// Processes events until the condition holds; false after the timeout.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

// Shows a top-level widget and makes it the active window, so that focus
// and keys behave as for a user.
inline bool showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

// Counts the beeps while it lives.
class BeepCounter {
public:
    BeepCounter() { ravo::SetBeepProc([this] { ++Count; }); }
    ~BeepCounter() { ravo::SetBeepProc({}); }
    BeepCounter(const BeepCounter &) = delete;
    BeepCounter &operator=(const BeepCounter &) = delete;
    int Count = 0;
};

inline QColor pixel(const QImage &image, QPoint at)
{
    return QColor(image.pixel(at));
}

} // namespace widgettest
