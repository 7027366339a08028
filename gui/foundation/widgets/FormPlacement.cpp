/*
 * Saves a form's bounds and window state under its class name and puts them back later.
 * RestorePlacement reads the five keys that StorePlacement writes, corrects values that would
 * leave the form out of reach, and applies the bounds before the state. Forms of one class share a
 * section, so the last one stored wins.
 */
#include "FormPlacement.h"

#include "IConfig.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ravo {

namespace {

constexpr int kMinimumVisibleWidth = 30;
constexpr int kTopTolerance = -4;
constexpr int kScreenMargin = 20;

QSize screenSize(const QWidget *form)
{
    // The virtual size spans the whole desktop that the screen belongs to, so a place on a second
    // screen to the right still counts as within reach.
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->virtualSize() : QSize(1024, 768);
}

int stateNumber(Qt::WindowStates s)
{
    // Tested first, so a form that is both minimised and maximised is stored as 1.
    if (s & Qt::WindowMinimized)
        return 1;
    if (s & Qt::WindowMaximized)
        return 2;
    return 0;
}

} // namespace

QString FormSectionName(const QWidget *form)
{
    QString name = QString::fromLatin1(form->metaObject()->className());
    const qsizetype colon = name.lastIndexOf(u':');
    return colon >= 0 ? name.mid(colon + 1) : name;
}

void RestorePlacement(QWidget *form)
{
    IConfig *config = Config();
    if (!config)
        return;
    const QString section = FormSectionName(form);
    const QRect g = form->geometry();
    int width = config->ReadOption(section, QStringLiteral("Width"), g.width());
    int height = config->ReadOption(section, QStringLiteral("Height"), g.height());
    int left = config->ReadOption(section, QStringLiteral("Left"), g.x());
    int top = config->ReadOption(section, QStringLiteral("Top"), g.y());
    int state = config->ReadOption(section, QStringLiteral("WindowState"), stateNumber(form->windowState()));

    const QSize screen = screenSize(form);
    // Width 200 with Left -180 leaves 20 pixels in view, fewer than 30, so Left becomes 0. The sum
    // uses the width as read, before a negative one is replaced below.
    if (width + left < kMinimumVisibleWidth)
        left = 0;
    if (top < kTopTolerance)
        top = 0;
    if (height < 0)
        height = screen.height() - kScreenMargin;
    if (width < 0)
        width = screen.width() - kScreenMargin;
    if (state < 0 || state > 2)
        state = 0;
    if (left > screen.width())
        left = 0;
    if (top > screen.height())
        top = 0;

    // Other state bits, such as full screen, are carried over unchanged.
    Qt::WindowStates states = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    // A form that was never placed and has no stored place keeps its size
    // only, so that it opens where a new window opens.
    if (!form->testAttribute(Qt::WA_Moved) && left == g.x() && top == g.y())
        form->resize(width, height);
    else
        form->setGeometry(left, top, width, height);
    if (state == 1)
        states |= Qt::WindowMinimized;
    else if (state == 2)
        states |= Qt::WindowMaximized;
    // Set after the bounds, so that a maximised form has a normal size to return to.
    form->setWindowState(states);
}

void StorePlacement(QWidget *form)
{
    IConfig *config = Config();
    if (!config)
        return;
    const QString section = FormSectionName(form);
    const int state = stateNumber(form->windowState());
    // While the form is maximised, geometry() is the enlarged size; storing that would lose the
    // normal one.
    const QRect g = state == 0 ? form->geometry() : form->normalGeometry();
    config->WriteOption(section, QStringLiteral("Width"), g.width());
    config->WriteOption(section, QStringLiteral("Height"), g.height());
    config->WriteOption(section, QStringLiteral("Left"), g.x());
    config->WriteOption(section, QStringLiteral("Top"), g.y());
    config->WriteOption(section, QStringLiteral("WindowState"), state);
}

} // namespace ravo
