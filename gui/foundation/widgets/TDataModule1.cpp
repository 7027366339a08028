/*
 * Paints small flag pictures with QPainter instead of loading them from image files. The
 * constructor runs through the language indices, LanguageFlag opens a painter on a new pixmap for
 * each, and drawFlag picks the drawing by index, with stripes and nordic as helpers for the
 * patterns that recur. The position in ImageList3 is the language index, so the case numbers in
 * drawFlag and the order of appending must stay in step.
 */
#include "TDataModule1.h"

#include <QPainter>
#include <QPolygon>

namespace ravo {

namespace {

// Both edges of a band are computed from its index and then subtracted, so integer division leaves
// neither gap nor overlap. Two bands over a height of 9 come out 4 and 5 pixels high.
void stripes(QPainter &p, std::initializer_list<QColor> colours, bool vertical)
{
    const int n = static_cast<int>(colours.size());
    int i = 0;
    for (const QColor &c : colours) {
        if (vertical)
            p.fillRect(kFlagWidth * i / n, 0, kFlagWidth * (i + 1) / n - kFlagWidth * i / n, kFlagHeight, c);
        else
            p.fillRect(0, kFlagHeight * i / n, kFlagWidth, kFlagHeight * (i + 1) / n - kFlagHeight * i / n, c);
        ++i;
    }
}

// A Nordic cross: the field, the cross (and an inner cross when given).
void nordic(QPainter &p, QColor field, QColor cross, QColor inner = {})
{
    p.fillRect(0, 0, kFlagWidth, kFlagHeight, field);
    p.fillRect(4, 0, 3, kFlagHeight, cross);
    p.fillRect(0, 3, kFlagWidth, 3, cross);
    // A default QColor is invalid, so a flag given without an inner colour keeps its plain cross.
    // The inner lines run through the middle of the three-pixel bars, column 5 of 4 to 6 and row 4
    // of 3 to 5.
    if (inner.isValid()) {
        p.fillRect(5, 0, 1, kFlagHeight, inner);
        p.fillRect(0, 4, kFlagWidth, 1, inner);
    }
}

void drawFlag(QPainter &p, int index)
{
    const QColor red(206, 17, 38), white(Qt::white), blue(0, 56, 168), yellow(255, 206, 0), green(0, 140, 69);
    switch (index) {
    case 0: stripes(p, {Qt::black, QColor(221, 0, 0), yellow}, false); break;
    case 1:
        p.fillRect(0, 0, kFlagWidth, kFlagHeight, QColor(1, 33, 105));
        p.setPen(QPen(white, 2));
        p.drawLine(0, 0, kFlagWidth, kFlagHeight);
        p.drawLine(0, kFlagHeight, kFlagWidth, 0);
        p.setPen(QPen(red, 1));
        p.drawLine(0, 0, kFlagWidth, kFlagHeight);
        p.drawLine(0, kFlagHeight, kFlagWidth, 0);
        // The upright cross comes after the diagonals so that it covers them where they meet; red
        // goes on last and leaves one pixel of white on both sides.
        p.fillRect(6, 0, 3, kFlagHeight, white);
        p.fillRect(0, 3, kFlagWidth, 3, white);
        p.fillRect(7, 0, 1, kFlagHeight, red);
        p.fillRect(0, 4, kFlagWidth, 1, red);
        break;
    case 2: nordic(p, white, QColor(0, 47, 108)); break;
    case 3: p.fillRect(0, 0, kFlagWidth, 4, white); p.fillRect(0, 4, kFlagWidth, 5, QColor(220, 20, 60)); break;
    case 4: stripes(p, {QColor(0, 35, 149), white, QColor(237, 41, 57)}, true); break;
    case 5: nordic(p, QColor(186, 12, 47), white, QColor(0, 32, 91)); break;
    case 6: nordic(p, QColor(0, 106, 167), QColor(254, 204, 0)); break;
    case 7: p.fillRect(0, 0, kFlagWidth, kFlagHeight, QColor(170, 21, 27)); p.fillRect(0, 2, kFlagWidth, 5, yellow); break;
    case 8: stripes(p, {green, white, red}, true); break;
    case 9:
        p.fillRect(0, 0, 6, kFlagHeight, QColor(0, 102, 0));
        p.fillRect(6, 0, kFlagWidth - 6, kFlagHeight, QColor(255, 0, 0));
        p.fillRect(5, 3, 3, 3, yellow);
        break;
    case 10:
        p.fillRect(0, 0, kFlagWidth, 4, white);
        p.fillRect(0, 4, kFlagWidth, 5, QColor(215, 20, 26));
        // Without this the default pen would add an outline around the filled shape.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(17, 69, 126));
        p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(7, 4), QPoint(7, 5), QPoint(0, kFlagHeight)}));
        break;
    case 11:
        p.fillRect(0, 0, kFlagWidth, kFlagHeight, white);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(188, 0, 45));
        p.drawEllipse(QPointF(7.5, 4.5), 2.7, 2.7);
        break;
    case 12:
        p.fillRect(0, 0, kFlagWidth, kFlagHeight, QColor(222, 41, 16));
        p.setPen(Qt::NoPen);
        p.setBrush(yellow);
        p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(4, 3), QPoint(6, 3), QPoint(4, 4), QPoint(5, 6), QPoint(3, 5),
                                QPoint(1, 6), QPoint(2, 4), QPoint(0, 3), QPoint(2, 3)}));
        break;
    case 13:
        p.fillRect(0, 0, kFlagWidth, kFlagHeight, white);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(205, 46, 58));
        // Qt counts pie angles in sixteenths of a degree, counterclockwise from three o'clock, so
        // this is the upper half and the next pie the lower one.
        p.drawPie(QRectF(4.5, 1.5, 6, 6), 0, 180 * 16);
        p.setBrush(QColor(0, 71, 160));
        p.drawPie(QRectF(4.5, 1.5, 6, 6), 180 * 16, 180 * 16);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(1, 1, 2, 2);
        p.drawLine(13, 1, 12, 2);
        p.drawLine(1, 7, 2, 6);
        p.drawLine(13, 7, 12, 6);
        break;
    default: p.fillRect(0, 0, kFlagWidth, kFlagHeight, white); break;
    }
}

} // namespace

QPixmap LanguageFlag(int languageIndex)
{
    QPixmap pm(kFlagWidth, kFlagHeight);
    // The pixels of a new pixmap are undefined until it is filled.
    pm.fill(Qt::white);
    QPainter p(&pm);
    drawFlag(p, languageIndex);
    return pm;
}

TDataModule1::TDataModule1()
{
    for (int i = 0; i < kLanguageCount; ++i)
        ImageList3.append(LanguageFlag(i));
}

} // namespace ravo
