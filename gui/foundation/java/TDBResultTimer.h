// Hands a result of the Java database windows to the program 50 ms after it
// arrived, outside the Java call that brought it.  Two results before the
// timer fires: the handler receives the last one, once.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace ravo {

// (the timer, the text)
using TResultHandler = std::function<void(QObject *sender, const QString &text)>;

class TDBResultTimer : public QObject {
public:
    static constexpr int kInterval = 50;  // [ms]

    explicit TDBResultTimer(QObject *owner = nullptr);

    // Receives the next result, then is cleared.
    TResultHandler ResultHandler;

    // Stores the text and (re)arms the timer.
    void SetResult(const QString &text);
    bool Enabled() const { return timer_.isActive(); }
    // The timer event: disarms the timer and hands the text to the handler.
    void Deliver();

private:
    QTimer timer_;
    QElapsedTimer since_;  // since the last result arrived
    QString text_;
};

} // namespace ravo
