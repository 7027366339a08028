/*
 * Estimates the width a title needs from the application font and widens the window to it, capped
 * by its screen and maximum width.
 */
#include "WindowTitle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ravo {

int TitleBarReserve()
{
    const int bar = QFontMetrics(QApplication::font()).height() + 10;
    // A font height of 16 gives a bar of 26 and a reserve of 104.
    return 4 * bar;
}

void FitTitle(QWidget *window)
{
    if (!window || !window->isWindow() || window->windowTitle().isEmpty() ||
        (window->windowFlags() & Qt::FramelessWindowHint))
        return;
    int needed = QFontMetrics(QApplication::font()).horizontalAdvance(window->windowTitle()) + TitleBarReserve();
    if (const QScreen *screen = window->screen())
        needed = std::min(needed, screen->availableGeometry().width());
    needed = std::min(needed, window->maximumWidth());
    // Only grows; a wider window keeps its size.
    if (window->width() < needed)
        window->resize(needed, window->height());
}

} // namespace ravo
