/*
 * Runs an indoor climate on its own clock beside an outdoor parent. startCalc sets the clock and
 * hourIndex_, then prepare starts the parent, copies its temperature and humidity into two series
 * and smooths them. nextTimeStep later moves this clock and hourIndex_ without stepping the
 * parent, and atCurrentHour uses that index to pick the smoothed value. Oriented data are 0 here,
 * and value codes not handled in getValue go on to the parent.
 */
#include "Indoor.h"

#include "Outer.h"
#include "codes.h"
#include "runningmean.h"
#include "timescale.h"

#include <cmath>

namespace ravoclimate {

namespace {
constexpr int kHoursPerYear = 8760;
} // namespace

Indoor::Indoor(Outer *parent)
    : parent_(parent)
{
}

void Indoor::forgetParent(const Climate *climate)
{
    if (parent_ == climate) {
        parent_ = nullptr;
        // With the series gone seriesLength is 0, so the outdoor values read as 0 instead of those
        // of a deleted parent.
        outdoorTemperatures_.clear();
        outdoorHumidities_.clear();
    }
}

bool Indoor::getValue(int code, double &value)
{
    switch (code) {
    case kValueHourOfYear: value = hourOfYear_; return true;
    case kValueDayNumber: value = double(currentSeconds_) / double(kSecondsPerDay); return true;
    case kValueDataStep: value = dataStepHours_; return true;
    case kValuePeriodOver: {
        int steps = kHoursPerYear;
        if (parent_)
            steps = parent_->getNumberOfTimeSteps();
        // Compares elapsed hours with the number of steps: without a parent the answer turns to 1
        // once 8760 hours have passed.
        value = double(currentSeconds_ - startSeconds_) / 3600.0 >= steps ? 1.0 : 0.0;
        return true;
    }
    case kValueHasLongWave:
    case kValueHasWind:
    case CI: value = 0.0; return true;
    default:
        if (code >= ISGH && code <= WV) {
            value = 0.0;
            return true;
        }
        return parent_ ? parent_->getValue(code, value) : false;
    }
}

int Indoor::startCalc(int year, int month, int day, double hour)
{
    int status = Climate::startCalc(year, month, day, hour);
    if (status != kOk)
        return status;
    // An hourOfYear_ of 12.0 gives entry 11, and 12.5 gives entry 12.
    hourIndex_ = (long long)std::trunc(hourOfYear_ - 0.5);
    if (!parent_)
        return kUnspecified;
    status = prepare(year, month, day, hour);
    if (status != kOk)
        return status;
    if (seriesLength() <= 0)
        return kUnspecified;
    // The remainder needs a length above 0, which is known only after prepare has filled the
    // series.
    hourIndex_ %= seriesLength();
    return kOk;
}

int Indoor::prepare(int year, int month, int day, double hour)
{
    int status = parent_->startCalc(year, month, day, hour);
    if (status != kOk)
        return status;
    outdoorTemperatures_.assign(std::size_t(parent_->recordCount()), 0.0);
    outdoorHumidities_.assign(std::size_t(parent_->recordCount()), 0.0);
    status = collectParentSeries();
    if (status != kOk)
        return status;
    const int w = averagingWindow();
    // A series shorter than the window is left unsmoothed.
    if (seriesLength() >= w) {
        cyclicRunningMean(outdoorTemperatures_.data(), outdoorTemperatures_.data(), seriesLength(), w);
        cyclicRunningMean(outdoorHumidities_.data(), outdoorHumidities_.data(), seriesLength(), w);
    }
    return kOk;
}

int Indoor::collectParentSeries()
{
    walkParent();
    return kOk;
}

void Indoor::walkParent()
{
    // The walk steps the parent itself, so its state is saved here and put back even when the
    // rewind fails; the entries then keep the 0.0 that prepare gave them.
    const Outer::WalkState saved = parent_->saveWalk();
    if (parent_->rewindToFirstRecord() == kOk) {
        double pressure, temperature, humidity;
        // Entry 0 is read after a step of 0 hours, each later one after a step of 1 hour.
        parent_->nextTimeStep(0.0, false);
        for (int i = 0; i < seriesLength(); ++i) {
            if (i > 0)
                parent_->nextTimeStep(1.0, false);
            parent_->getClimateData(pressure, temperature, humidity);
            outdoorTemperatures_[std::size_t(i)] = temperature;
            outdoorHumidities_[std::size_t(i)] = humidity;
        }
    }
    parent_->restoreWalk(saved);
}

double Indoor::atCurrentHour(const std::vector<double> &series) const
{
    const long long n = (long long)series.size();
    if (n == 0)
        return 0.0;
    // The remainder keeps the sign of hourIndex_, so n is added: -1 with 8760 entries gives 8759.
    return series[std::size_t(((hourIndex_ % n) + n) % n)];
}

double Indoor::outdoorTemperature() const
{
    return atCurrentHour(outdoorTemperatures_);
}

double Indoor::outdoorHumidity() const
{
    return atCurrentHour(outdoorHumidities_);
}

int Indoor::getNumberOfTimeSteps()
{
    if (parent_)
        return parent_->getNumberOfTimeSteps();
    return Climate::getNumberOfTimeSteps();
}

int Indoor::nextTimeStep(double hours, bool)
{
    const double before = hourOfYear_;
    int status = moveClock(hours);
    if (status != kOk)
        return status;
    const double after = hourOfYear_;
    if (after >= before) {
        // Counts the full hours reached: 10.5 to 11.5 adds 1, while 10.5 to 10.75 adds 0.
        hourIndex_ += (long long)std::trunc(after - std::trunc(before));
    } else if (parent_ && hourIndex_ + 1 < seriesLength()) {
        // The hour of the year fell back, as at a year's end. While the series has further entries
        // it simply goes on; otherwise the index restarts from the new hour, 0.5 and 1.0 both
        // giving 0.
        ++hourIndex_;
    } else {
        hourIndex_ = (long long)std::trunc(after - 1.0);
    }
    if (parent_ && seriesLength() > 0)
        hourIndex_ %= seriesLength();
    if (hours > 0.0)
        dataStepHours_ = hours;
    return kOk;
}

void Indoor::getClimateDataExt(int, double, double, double, double, int count, const int *numbers, double *values)
{
    double basic[3];
    getClimateData(basic[0], basic[1], basic[2]);
    // Numbers 0, 1 and 2 select pressure, temperature and humidity; other numbers give 0.
    for (int i = 0; i < count; ++i)
        values[i] = numbers[i] >= 0 && numbers[i] <= 2 ? basic[numbers[i]] : 0.0;
}

void Indoor::getOrientedClimateData(int, double, double, double, double, OrientedOutputs &out)
{
    out.fill(0.0);
}

int Indoor::checkData()
{
    return parent_ ? parent_->checkData() : kOk;
}

} // namespace ravoclimate
