/*
 * Shows a TLegend as a scrollable column, a heading above a stack of colour boxes, and hands the
 * user's clicks back to it. A click asks for a colour and changes the legend; the legend's
 * OnDisplayChanged runs Sync, which brings the widgets in line with the legend and arranges them.
 * Box numbers start at 1, while boxes_ is indexed from 0.
 */
#include "TColorScrollBox.h"

#include "ViewerDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace ravo::viewer {

namespace {

// Room beside the heading's words.
constexpr int kHeadingPadding = 4;

QString CssColor(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return QStringLiteral("rgb(%1,%2,%3)").arg(GetRValue(rgb)).arg(GetGValue(rgb)).arg(GetBValue(rgb));
}

} // namespace

TColorScrollBox::TColorScrollBox(QWidget *parent) : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // ArrangeBoxes sizes the content itself, so the scroll area must not resize it.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    content_ = new QWidget;
    content_->setAutoFillBackground(true);
    heading_ = new QLabel(content_);
    heading_->setAlignment(Qt::AlignCenter);
    // A long name takes more lines.
    heading_->setWordWrap(true);
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    // QLabel has no click signal, so eventFilter watches for the mouse release.
    heading_->installEventFilter(this);
    setWidget(content_);
    OnColorBoxClick = [](int, TColor &c, QStringList &custom) { return ChooseColor(c, custom); };
    // Sync uses heading_ and content_, so both must exist before this callback is set.
    legend_.OnDisplayChanged = [this] { Sync(); };
    Sync();
}

TColorBox *TColorScrollBox::Box(int k) const
{
    return k >= 1 && k <= BoxWidgetCount() ? boxes_[static_cast<std::size_t>(k - 1)] : nullptr;
}

void TColorScrollBox::Sync()
{
    const int n = legend_.BoxCount();
    // Boxes are added and removed at the end, so the remaining ones keep the index given at
    // construction.
    while (BoxWidgetCount() > n) {
        delete boxes_.back();
        boxes_.pop_back();
    }
    while (BoxWidgetCount() < n) {
        auto *b = new TColorBox(BoxWidgetCount() + 1, content_);
        b->OnClick = [this](int k, TColor c) { BoxClicked(k, c); };
        // A child added to a parent that is already visible stays hidden until it is shown.
        b->show();
        boxes_.push_back(b);
    }
    const TColor text = TLegend::TextColorOn(legend_.Color());
    for (int k = 1; k <= n; ++k) {
        TColorBox *b = boxes_[static_cast<std::size_t>(k - 1)];
        b->SetBoxColor(legend_.BoxColorAt(k));
        b->SetCaption(legend_.BoxCaption(k));
        b->SetTextColor(text);
    }
    heading_->setText(legend_.Caption);
    heading_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(CssColor(text)));
    QPalette pal = content_->palette();
    pal.setColor(QPalette::Window, ToQColor(legend_.Color()));
    content_->setPalette(pal);
    ArrangeBoxes();
    // The panel around the legend widens with its longest text.
    updateGeometry();
}

void TColorScrollBox::ArrangeBoxes()
{
    const int w = viewport()->width();
    heading_->setGeometry(0, 0, w, heading_->heightForWidth(w));
    // With a heading 30 high and a 12 pixel font the first box starts at 29 + 1 + 6 = 36; boxes 24
    // high follow at 60 and 84.
    int top = heading_->geometry().bottom() + 1 + QFontInfo(font()).pixelSize() / 2;
    for (TColorBox *b : boxes_) {
        const int h = b->sizeHint().height();
        b->setGeometry(0, top, w, h);
        top += h;
    }
    content_->resize(w, top);
}

int TColorScrollBox::NeededWidth() const
{
    int w = 0;
    for (const TColorBox *b : boxes_)
        w = std::max(w, b->sizeHint().width());
    const QFontMetrics heading(heading_->font());
    // The heading wraps at spaces, so its widest word counts, not its full length.
    for (const QString &word : heading_->text().split(u' ', Qt::SkipEmptyParts))
        w = std::max(w, heading.horizontalAdvance(word) + 2 * heading_->margin() + kHeadingPadding);
    // The scroll bar's width is reserved even while the bar is hidden, so its appearance does not
    // cut off captions.
    return w + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

QSize TColorScrollBox::sizeHint() const { return QSize(NeededWidth(), QScrollArea::sizeHint().height()); }

QSize TColorScrollBox::minimumSizeHint() const
{
    return QSize(NeededWidth(), QScrollArea::minimumSizeHint().height());
}

int TColorScrollBox::ClientHeight() const
{
    return boxes_.empty() ? heading_->geometry().bottom() + 1 : boxes_.back()->geometry().bottom() + 1;
}

void TColorScrollBox::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    ArrangeBoxes();
}

bool TColorScrollBox::eventFilter(QObject *o, QEvent *e)
{
    if (o == heading_ && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        ChooseBackground();
        return true;
    }
    return QScrollArea::eventFilter(o, e);
}

void TColorScrollBox::BoxClicked(int k, TColor color)
{
    TColor c = color;
    // The handler works on the legend's own custom colours, so its changes to them stay even when
    // it returns false. An unchanged colour is not passed on.
    if (OnColorBoxClick && OnColorBoxClick(k, c, legend_.CustomColor) && c != color)
        legend_.BoxClicked(k, c);
}

void TColorScrollBox::ChooseBackground()
{
    TColor c = legend_.Color();
    // A copy, so a cancelled dialog leaves the legend's custom colours as they were.
    QStringList custom = legend_.CustomColor;
    if (!ChooseColor(c, custom))
        return;
    legend_.CustomColor = custom;
    legend_.SetColor(c);
}

void TColorScrollBox::EditBoxColor(int k)
{
    if (!legend_.CanEdit || k < 1 || k > legend_.BoxCount())
        return;
    if (legend_.ColorsLinear() && k != 1 && k != legend_.BoxCount())
        return;
    QStringList custom;
    for (int b = 1; b <= legend_.BoxCount(); ++b) {
        const TColor rgb = ColorToRGB(legend_.BoxColorAt(b));
        // Box 2 with components 255, 128 and 0 gives "ColorB=ff8000"; from box 27 the letters
        // start again at A.
        custom << QStringLiteral("Color%1=%2%3%4")
                      .arg(QChar(QLatin1Char('A').unicode() + (b - 1) % 26))
                      .arg(GetRValue(rgb), 2, 16, QLatin1Char('0'))
                      .arg(GetGValue(rgb), 2, 16, QLatin1Char('0'))
                      .arg(GetBValue(rgb), 2, 16, QLatin1Char('0'));
    }
    TColor c = legend_.BoxColorAt(k);
    if (ChooseColor(c, custom))
        legend_.SetBoxColorAt(k, c);
}

QImage TColorScrollBox::Picture()
{
    // At least one pixel each way, since a painter cannot draw on an empty image. Rendering the
    // content instead of the viewport includes boxes scrolled out of view.
    QImage image(std::max(content_->width(), 1), std::max(ClientHeight(), 1), QImage::Format_RGB32);
    QPainter p(&image);
    content_->render(&p, QPoint(), QRegion(0, 0, image.width(), image.height()));
    return image;
}

void TColorScrollBox::CopyToClipboard() { QApplication::clipboard()->setImage(Picture()); }

} // namespace ravo::viewer
