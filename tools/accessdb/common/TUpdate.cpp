/*
 * Shows a progress bar while work runs on the same thread as the user interface. ShowProgress
 * waits in a local event loop until the window is exposed or the time is up, and SetProgress
 * handles pending events at each step, since nothing else would repaint the form during the work.
 */
#include "TUpdate.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace ravo::accessdb {

namespace {

constexpr int kExposeWaitMs = 5000;

// Ends a wait when the window it watches becomes exposed.
class TExposeWatch : public QObject {
public:
    explicit TExposeWatch(QEventLoop &loop) : Loop(loop) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Expose events also come when a window is covered or hidden, hence the second test. The
        // zero timer ends the loop after this event has been handled.
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            QTimer::singleShot(0, &Loop, &QEventLoop::quit);
        return false;
    }

private:
    QEventLoop &Loop;
};

} // namespace

TUpdate::TUpdate(QWidget *parent, const QString &caption) : QDialog(parent, Qt::Tool | Qt::WindowTitleHint)
{
    setWindowTitle(caption);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ProgressBar1);
    setFixedSize(453, 19);
}

void TUpdate::ShowProgress()
{
    // On a free area of 1920 by 1080 at the origin, (959, 539) minus (226, 9) puts the form at
    // (733, 530).
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    if (!OnScreen()) {
        // The window system exposes the form when it is mapped.
        QEventLoop loop;
        TExposeWatch watch(loop);
        // The window handle exists only once the form has been shown.
        windowHandle()->installEventFilter(&watch);
        QTimer::singleShot(kExposeWaitMs, &loop, &QEventLoop::quit);
        // Checked again with the filter in place, so an exposure that has already happened does
        // not cost the full wait.
        if (!OnScreen())
            loop.exec();
        windowHandle()->removeEventFilter(&watch);
    }
    QApplication::processEvents();
}

void TUpdate::SetProgress(int Percent)
{
    ProgressBar1->setValue(std::clamp(Percent, 0, 100));
    QApplication::processEvents();
}

void TUpdate::HideProgress()
{
    setResult(QDialog::Accepted);
    hide();
}

bool TUpdate::OnScreen() const
{
    return isVisible() && windowHandle() && windowHandle()->isExposed();
}

} // namespace ravo::accessdb
