#include "TDBResultTimer.h"

namespace ravo {

TDBResultTimer::TDBResultTimer(QObject *owner) : QObject(owner)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kInterval);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Deliver(); });
}

void TDBResultTimer::SetResult(const QString &text)
{
    text_ = text;
    since_.start();
    timer_.start(kInterval);
}

void TDBResultTimer::Deliver()
{
    // A timer may fire a little early; the result waits the full interval.
    const qint64 waited = since_.isValid() ? since_.elapsed() : kInterval;
    if (waited < kInterval) {
        timer_.start(static_cast<int>(kInterval - waited));
        return;
    }
    timer_.stop();
    // Cleared before the call, so that the handler may install the next one.
    TResultHandler handler = std::move(ResultHandler);
    ResultHandler = nullptr;
    if (handler)
        handler(this, text_);
}

} // namespace ravo
