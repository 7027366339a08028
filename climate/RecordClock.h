// The time column a text reader makes of the dates of its records [h]: the
// hours from one hour before the first dated record. A record whose date
// cannot be read follows the previous record by a step; the first record
// without a date stands at 1 h.
#pragma once

#include <cstdint>

namespace ravoclimate {

class RecordClock {
public:
    // The time of the next record: dated by seconds on the 365-day scale when
    // valid, else stepHours after the previous record.
    double timeOf(bool valid, std::int64_t seconds, double stepHours);
    // The time of the next hourly record of a file that gives day, month and
    // hour but counts the years itself: a date before the previous record's
    // belongs to the next year, and year is advanced.
    double hourlyTimeOf(int day, int month, int &year, double hour);

private:
    std::int64_t base_ = 0;               // [s] one hour before the first dated record
    bool haveBase_ = false;
    std::int64_t previousSeconds_ = -1;   // [s] date of the previous dated record
    double previousTime_ = 0.0;           // [h]
    bool first_ = true;
};

} // namespace ravoclimate
