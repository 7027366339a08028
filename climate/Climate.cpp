/*
 * Keeps the clock shared by the climates and gives default answers for operations a climate need
 * not override. startCalc sets the clock to a date and fixes the end of the calculation year; each
 * nextTimeStep then moves it through moveClock. The time in whole seconds is the leading value,
 * from which moveClock derives the calendar fields again.
 */
#include "Climate.h"

#include "codes.h"
#include "textutil.h"
#include "timescale.h"

#include <climits>
#include <cmath>

namespace ravoclimate {

namespace {
// Steps beyond this many hours cannot move a clock (the seconds would overflow).
constexpr double kMaxStepHours = 1e12;
} // namespace

Climate::Climate()
    : dataStartSeconds_(kNoDataStart)
{
}

Climate::~Climate() = default;

const std::string &Climate::getFileName() const
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kNotOuter = "not Outer";
    return kNotOuter;
}

bool Climate::channelAvailable(int) const
{
    return true;
}

int Climate::startCalc(int year, int month, int day, double hour)
{
    firstStep_ = true;
    year_ = year;
    month_ = month;
    day_ = day;
    hour_ = hour;
    std::int64_t seconds = 0;
    int status = dateToSeconds(day, month, year, hour, false, seconds);
    if (status != kOk)
        return status;
    currentSeconds_ = seconds;
    startSeconds_ = seconds;
    cycleEndSeconds_ = startSeconds_ + kSecondsPerYear;
    dayOfYear_ = dayOfYearOf(day, month);
    hourOfYear_ = 24.0 * (dayOfYear_ - 1) + std::trunc(hour) + 1.0;
    return kOk;
}

int Climate::getNumberOfTimeSteps()
{
    // Counts hours of the calculation year, whatever step length is passed to nextTimeStep.
    return roundHalfUp(double(cycleEndSeconds_ - startSeconds_) / 3600.0, 0);
}

int Climate::nextTimeStep(double hours, bool)
{
    return moveClock(hours);
}

int Climate::setParameters(const ParameterSet &)
{
    return kOk;
}

int Climate::moveClock(double dtHours)
{
    // The first call after a start leaves the clock alone, so the first step falls on the start
    // time itself.
    if (firstStep_) {
        firstStep_ = false;
        return kOk;
    }
    // Written as a negated comparison so that NaN is rejected too.
    if (!(std::fabs(dtHours) < kMaxStepHours))
        return kInvalidDate;
    const std::int64_t previous = currentSeconds_;
    // Fractions of a second are dropped towards zero.
    currentSeconds_ += std::int64_t(std::trunc(dtHours * 3600.0));
    int d, m, y;
    double h;
    int status = secondsToDate(currentSeconds_, false, d, m, y, h);
    if (status != kOk) {
        // A failed conversion restores the seconds; the calendar fields are assigned only after
        // success, so the clock stays consistent.
        currentSeconds_ = previous;
        return status;
    }
    day_ = d;
    month_ = m;
    year_ = y;
    hour_ = h;
    dayOfYear_ = dayOfYearOf(d, m);
    // 2 January 5:30 gives 24 + 5.5 + 1 = 30.5.
    hourOfYear_ = 24.0 * (dayOfYear_ - 1) + h + 1.0;
    return kOk;
}

void Climate::setStationName(const std::string &name)
{
    stationName_ = name;
    hasStationName_ = true;
}

void Climate::setStationNameIfAny(std::string_view text)
{
    const std::string name = trimLineEnd(text);
    if (!name.empty())
        setStationName(name);
}

} // namespace ravoclimate
