/*
 * Draws a frameless, translucent window with a picture on a white rounded panel and changes its
 * opacity by timer. Each tick adds the signed Step_ to Opacity_ through SetOpacity, and reaching
 * 255 or 0 calls Opaque or Transparent. Nothing here starts the timer or sets Step_.
 */
#include "TFadingForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ravo {

namespace {

constexpr int kPictureSize = 96;
constexpr int kPictureMargin = 12;

} // namespace

QPixmap ProgramLogo()
{
    // A wall section: brick courses on the cold side, insulation, plaster,
    // with a moisture drop and a temperature curve across it.
    QPixmap pm(kPictureSize, kPictureSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor brick(176, 72, 48), mortar(222, 210, 196), insulation(250, 214, 84), plaster(236, 236, 236);
    p.fillRect(8, 8, 36, 80, mortar);
    p.save();
    p.setClipRect(9, 8, 35, 80);
    // Even rows start at x = 9 and odd rows at 0, which staggers the joints. Bricks of 16 by 8 at
    // steps of 18 and 10 leave 2 pixels of mortar. In odd rows the bricks at 0 and 36 overrun the
    // wall, and the clip cuts them to 9..44.
    for (int row = 0; row < 8; ++row)
        for (int x = row % 2 ? 0 : 9; x < 44; x += 18)
            p.fillRect(x, 9 + row * 10, 16, 8, brick);
    p.restore();
    p.fillRect(44, 8, 28, 80, insulation);
    p.setPen(QPen(QColor(200, 160, 40), 1));
    for (int y = 12; y < 88; y += 8)
        p.drawLine(46, y, 70, y + 4);
    p.fillRect(72, 8, 14, 80, plaster);
    p.setPen(QPen(QColor(200, 30, 30), 3));
    QPainterPath curve(QPointF(8, 78));
    curve.cubicTo(QPointF(40, 74), QPointF(56, 30), QPointF(86, 22));
    p.drawPath(curve);
    QPainterPath drop(QPointF(24, 30));
    drop.cubicTo(QPointF(14, 44), QPointF(18, 54), QPointF(24, 54));
    drop.cubicTo(QPointF(30, 54), QPointF(34, 44), QPointF(24, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 220));
    p.drawPath(drop);
    return pm;
}

TFadingForm::TFadingForm(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setAttribute(Qt::WA_TranslucentBackground);
    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setPixmap(ProgramLogo());
    Image1_->setGeometry(kPictureMargin, kPictureMargin, kPictureSize, kPictureSize);
    Timer1_.setObjectName(QStringLiteral("Timer1"));
    connect(&Timer1_, &QTimer::timeout, this, &TFadingForm::Tick);
}

void TFadingForm::SetOpacity(int opacity)
{
    Opacity_ = std::clamp(opacity, 0, 255);
    // The offscreen platform (tests, batch runs) has no window opacity and
    // would complain at every step.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        setWindowOpacity(Opacity_ / 255.0);
}

void TFadingForm::Tick()
{
    if (Step_ == 0)
        return;
    // The clamp makes the ends exact for any step size: 250 plus a step of 10 is stored as 255, so
    // the equality tests below cannot be jumped over.
    SetOpacity(Opacity_ + Step_);
    if (Opacity_ == 255)
        Opaque();
    else if (Opacity_ == 0)
        Transparent();
}

void TFadingForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Source mode replaces the old pixels with transparent ones; with SourceOver the fill would
    // change nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The division is between integers: a longer side of 125 gives 12 and a corner radius of 6.
    const qreal d = std::max(width(), height()) / 10;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(rect()), d / 2, d / 2);
}

} // namespace ravo
