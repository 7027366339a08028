/*
 * Drives a progress window for a copy that runs in the same thread. ShowProgress blocks in a local
 * event loop until the window is exposed or the wait times out. The copy does not return to an
 * event loop between steps, so SetProgress and HideProgress process pending events themselves to
 * get their change drawn.
 */
#include "TDataPumpForm.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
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
        // The filter runs before the window handles the event, so the quit is queued, not called
        // here.
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            QTimer::singleShot(0, &Loop, &QEventLoop::quit);
        return false;
    }

private:
    QEventLoop &Loop;
};

} // namespace

TDataPumpForm::TDataPumpForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Ravoplex DB data pump"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    setFixedSize(360, 60);
}

void TDataPumpForm::ShowProgress()
{
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    if (!OnScreen()) {
        // The window system exposes the window when it is mapped.
        QEventLoop loop;
        TExposeWatch watch(loop);
        windowHandle()->installEventFilter(&watch);
        // With loop as context, a timer still pending when loop is destroyed does nothing.
        QTimer::singleShot(kExposeWaitMs, &loop, &QEventLoop::quit);
        if (!OnScreen())
            loop.exec();
        windowHandle()->removeEventFilter(&watch);
    }
    QApplication::processEvents();
}

void TDataPumpForm::SetProgress(int Percent)
{
    // QProgressBar ignores values outside its range: 130 unclamped would leave the bar where it
    // was, clamped it shows 100.
    ProgressBar1->setValue(std::clamp(Percent, 0, 100));
    QApplication::processEvents();
}

void TDataPumpForm::HideProgress()
{
    hide();
    QApplication::processEvents();
}

bool TDataPumpForm::OnScreen() const
{
    // After show() isVisible is already true while the window may still be unexposed;
    // windowHandle() is null until a native window exists.
    return isVisible() && windowHandle() && windowHandle()->isExposed();
}

} // namespace ravo::accessdb
