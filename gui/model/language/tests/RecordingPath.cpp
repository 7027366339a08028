/*
 * Turns path events, lexer labels and canvas calls into lines of text that a test can compare as a
 * list. Most path methods also pass the call on to TPath, so points and graphics state build up as
 * in a real run, while the canvas methods just format their arguments and drawing state into
 * Calls. The lexer writes into the same event list as the path, which keeps labels in order with
 * the points around them. A flag shared by Fill, Stroke, Show and NewPath hides the new path that
 * ends a drawing event.
 */
#include "RecordingPath.h"

#include "NumberText.h"

#include <cmath>

using namespace ravo;

namespace ravotest {

namespace {

QString number(double v)
{
    // Hides rounding noise: a coordinate of 6e-17 left by a 90 degree rotation becomes 0, and
    // 0.9999999999999999 becomes 1.
    double r = std::nearbyint(v * 1e9) / 1e9;
    if (r == 0)
        r = 0;  // no "-0"
    return QString::fromStdString(platform::shortestDouble(r));
}

QString devicePoints(const TPointArray &points)
{
    QStringList list;
    for (const TPoint &p : points)
        list.append(QStringLiteral("(%1,%2)").arg(p.X).arg(p.Y));
    return list.join(u' ');
}

} // namespace

QString pointText(const TFPoint &p) { return QStringLiteral("(%1,%2)").arg(number(p.X), number(p.Y)); }

void TRecordingPath::AddPoint(const TFPoint &p)
{
    // The base goes first because LastPoint is read afterwards to print the stored point.
    TPath::AddPoint(p);
    Record(QStringLiteral("AddPoint ") + pointText(LastPoint));
}

void TRecordingPath::ClosePath()
{
    Record(QStringLiteral("ClosePath"));
    TPath::ClosePath();
}

void TRecordingPath::Fill()
{
    Record(QStringLiteral("Fill"));
    // TPath::Fill starts a new path through the virtual NewPath, which would otherwise add an
    // event after "Fill".
    quiet_ = true;
    TPath::Fill();
    quiet_ = false;
}

void TRecordingPath::NewPath()
{
    if (!quiet_)
        Record(QStringLiteral("NewPath"));
    TPath::NewPath();
}

void TRecordingPath::SetFont() { Record(QStringLiteral("SetFont")); }

void TRecordingPath::Stroke()
{
    Record(QStringLiteral("Stroke"));
    quiet_ = true;
    TPath::Stroke();
    quiet_ = false;
}

void TRecordingPath::Show()
{
    Record(QStringLiteral("Show ") + Text);
    quiet_ = true;
    // Empties the path as a real Show does, without going through TPath::Show.
    NewPath();
    quiet_ = false;
}

void TRecordingLexer::Name()
{
    // The base has to run first, since it puts the label into path_->Name.
    TPSLexer::Name();
    path_->Record(QStringLiteral("Name ") + path_->Name);
}

void TRecordingCanvas::MoveTo(int x, int y) { Calls.append(QStringLiteral("MoveTo %1 %2").arg(x).arg(y)); }

void TRecordingCanvas::LineTo(int x, int y)
{
    Calls.append(QStringLiteral("LineTo %1 %2 pen %3/%4").arg(x).arg(y).arg(Pen.Color).arg(Pen.Width));
}

void TRecordingCanvas::TextOut(int x, int y, const QString &text)
{
    const TFontHandle &font = SelectedFont();
    QString fontText = QStringLiteral("default");
    if (font)
        fontText = QStringLiteral("%1 %2px esc %3").arg(font->FaceName).arg(font->Height).arg(font->Escapement);
    Calls.append(QStringLiteral("TextOut %1 %2 \"%3\" colour %4 font %5").arg(x).arg(y).arg(text).arg(Font.Color).arg(fontText));
}

void TRecordingCanvas::Polygon(const TPointArray &points)
{
    Calls.append(QStringLiteral("Polygon %1 pen %2/%3 brush %4")
                     .arg(devicePoints(points))
                     .arg(Pen.Color)
                     .arg(Pen.Width)
                     .arg(Brush.Color));
}

void TRecordingCanvas::Polyline(const TPointArray &points)
{
    Calls.append(QStringLiteral("Polyline %1 pen %2/%3").arg(devicePoints(points)).arg(Pen.Color).arg(Pen.Width));
}

void TRecordingCanvas::Rectangle(const TRect &r)
{
    Calls.append(QStringLiteral("Rectangle %1 %2 %3 %4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom));
}

void TRecordingCanvas::DrawFocusRect(const TRect &r)
{
    Calls.append(QStringLiteral("DrawFocusRect %1 %2 %3 %4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom));
}

void TRecordingCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    Calls.append(QStringLiteral("Ellipse %1 %2 %3 %4").arg(x1).arg(y1).arg(x2).arg(y2));
}

} // namespace ravotest
