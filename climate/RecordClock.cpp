/*
 * Turns record dates into hours counted from one hour before the first dated record. Records must
 * come in file order, since each call builds on the time and date the last one stored.
 */
#include "RecordClock.h"

#include "codes.h"
#include "timescale.h"

namespace ravoclimate {

namespace {

constexpr std::int64_t kSecondsPerHour = 3600;

} // namespace

double RecordClock::timeOf(bool valid, std::int64_t seconds, double stepHours)
{
    double time;
    if (valid) {
        if (!haveBase_) {
            base_ = seconds - kSecondsPerHour;
            haveBase_ = true;
        }
        previousSeconds_ = seconds;
        time = double(seconds - base_) / double(kSecondsPerHour);
    } else {
        time = first_ ? 1.0 : previousTime_ + stepHours;
    }
    previousTime_ = time;
    first_ = false;
    return time;
}

double RecordClock::hourlyTimeOf(int day, int month, int &year, double hour)
{
    std::int64_t seconds = 0;
    bool valid = dateToSeconds(day, month, year, hour, false, seconds) == kOk;
    // A step back from 31 December to 1 January means a new year, so the date is converted again
    // with year + 1.
    if (valid && seconds < previousSeconds_) {
        ++year;
        valid = dateToSeconds(day, month, year, hour, false, seconds) == kOk;
    }
    return timeOf(valid, seconds, 1.0);
}

} // namespace ravoclimate
