/*
 * Builds the form with a translated title and a white backing panel, then takes partner logos one
 * at a time and stacks them in a column. The size is settled only when the form is shown:
 * showEvent measures the children added by then, resizes around them and spreads the panel behind.
 * A press on a logo is caught by the event filter before it can reach the form's own mouse
 * handler, which would close the form.
 */
#include "TFormCooperations.h"

#include "MessageDialogs.h"
#include "ShellActions.h"
#include "TranslateForm.h"
#include "WindowRegistry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVariant>

#include <algorithm>
#include <climits>

namespace ravo {

namespace {

constexpr int kMargin = 16;
constexpr int kGap = 12;

} // namespace

TFormCooperations::TFormCooperations(QWidget *owner) : TModalForm(owner)
{
    setObjectName(QStringLiteral("FormCooperations"));
    Panel1_ = new QWidget(this);
    Panel1_->setObjectName(QStringLiteral("Panel1"));
    Panel1_->setAutoFillBackground(true);
    QPalette pal = Panel1_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel1_->setPalette(pal);
    Title_ = new QLabel(QStringLiteral("Our Cooperation Partners"), this);
    Title_->setObjectName(QStringLiteral("Title"));
    QFont f = Title_->font();
    f.setBold(true);
    Title_->setFont(f);
    Title_->adjustSize();
    Title_->move(kMargin, kMargin);
    TranslateForm(this);
    // Measured a second time because the translated caption can be longer or shorter than the
    // first.
    Title_->adjustSize();
}

QLabel *TFormCooperations::AddPartner(const QPixmap &logo, const QString &address)
{
    auto *label = new QLabel(this);
    label->setPixmap(logo);
    label->setToolTip(address);
    label->setCursor(Qt::PointingHandCursor);
    label->adjustSize();
    // QRect::bottom() is the last pixel row inside, hence the + 1: a title at y 16 and 20 high has
    // bottom 35, so the first logo starts at 35 + 1 + 12 = 48.
    int top = Title_->geometry().bottom() + 1 + kGap;
    if (!Logos_.isEmpty())
        top = Logos_.last()->geometry().bottom() + 1 + kGap;
    label->move(kMargin, top);
    label->installEventFilter(this);
    Logos_.append(label);
    return label;
}

QString TFormCooperations::WebAddress(const QString &hint)
{
    return hint.contains(QStringLiteral("http"), Qt::CaseInsensitive) ? hint : QStringLiteral("http://") + hint;
}

void TFormCooperations::showEvent(QShowEvent *event)
{
    // The client area fits the controls, the background panel behind them.
    int left = INT_MAX, top = INT_MAX, right = 0, bottom = 0;
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w == Panel1_)
            continue;
        const QRect g = w->geometry();
        left = std::min(left, g.left());
        top = std::min(top, g.top());
        right = std::max(right, g.right() + 1);
        bottom = std::max(bottom, g.bottom() + 1);
    }
    if (right > 0) {
        // The smallest left edge is repeated as the right margin: a 200 wide logo at x 16 gives 16
        // + 216 = 232, unless the minimum width is larger.
        const int width = std::max(left + right, minimumWidth());
        resize(width, top + bottom);
        Title_->move((width - Title_->width()) / 2, Title_->y());
        if (!Logos_.isEmpty())
            Logos_.first()->move((width - Logos_.first()->width()) / 2, Logos_.first()->y());
    }
    // Done after the resize, so that rect() is the final client area; lower() keeps the panel from
    // covering the logos.
    Panel1_->setGeometry(rect());
    Panel1_->lower();
    TModalForm::showEvent(event);
}

void TFormCooperations::keyPressEvent(QKeyEvent *)
{
    done(mr::Cancel);
}

void TFormCooperations::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        done(mr::Cancel);
}

bool TFormCooperations::eventFilter(QObject *watched, QEvent *event)
{
    auto *logo = qobject_cast<QLabel *>(watched);
    if (logo && Logos_.contains(logo) && event->type() == QEvent::MouseButtonPress) {
        OpenWithDesktop(WebAddress(logo->toolTip()));
        return true;
    }
    return TModalForm::eventFilter(watched, event);
}

namespace {

const TWindowRegistration registration("TFormCooperations", "",
                                       [](QWidget *owner) { return std::make_unique<TFormCooperations>(owner); });

} // namespace

} // namespace ravo
