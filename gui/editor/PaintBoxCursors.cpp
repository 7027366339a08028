#include "PaintBoxCursors.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

#include <functional>
#include <map>
#include <tuple>

namespace ravo {

namespace {

constexpr int kSize = 32;

// A cursor drawn black with a white rim, so it shows on any background.
QCursor drawnCursor(const std::function<void(QPainter &)> &draw, int hotX, int hotY)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const auto &[color, width] : {std::pair{Qt::white, 4}, std::pair{Qt::black, 2}}) {
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        draw(painter);
    }
    painter.end();
    return QCursor(pixmap, hotX, hotY);
}

// A magnifying glass whose lens centre is the hot spot, with a plus or a minus.
QCursor magnifier(bool plus)
{
    return drawnCursor(
        [plus](QPainter &p) {
            p.drawEllipse(QPoint(12, 12), 8, 8);
            p.drawLine(18, 18, 27, 27);
            p.drawLine(8, 12, 16, 12);
            if (plus)
                p.drawLine(12, 8, 12, 16);
        },
        12, 12);
}

// Four arrows from the centre.
QCursor moveCursor()
{
    return drawnCursor(
        [](QPainter &p) {
            p.drawLine(16, 3, 16, 29);
            p.drawLine(3, 16, 29, 16);
            for (const auto &[tip, a, b] : {std::tuple{QPoint(16, 3), QPoint(12, 7), QPoint(20, 7)},
                                            {QPoint(16, 29), QPoint(12, 25), QPoint(20, 25)},
                                            {QPoint(3, 16), QPoint(7, 12), QPoint(7, 20)},
                                            {QPoint(29, 16), QPoint(25, 12), QPoint(25, 20)}}) {
                p.drawLine(tip, a);
                p.drawLine(tip, b);
            }
        },
        16, 16);
}

// Kept to the end of the process: the pixmaps must not be freed after the
// application object is gone.
std::map<int, QCursor> &cursors()
{
    static auto *registered = new std::map<int, QCursor>;
    return *registered;
}

} // namespace

void RegisterPaintBoxCursors()
{
    std::map<int, QCursor> &registered = cursors();
    if (!registered.empty())
        return;
    registered[crZoomIn] = magnifier(true);
    registered[crZoomOut] = magnifier(false);
    registered[crMove] = moveCursor();
}

QCursor PaintBoxCursor(int id)
{
    RegisterPaintBoxCursors();
    const auto it = cursors().find(id);
    return it != cursors().end() ? it->second : QCursor(Qt::ArrowCursor);
}

} // namespace ravo
