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
        seriesLength_ = 0;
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
    hourIndex_ = (long long)std::trunc(hourOfYear_ - 0.5);
    if (!parent_)
        return kUnspecified;
    status = prepare(year, month, day, hour);
    if (status != kOk)
        return status;
    if (seriesLength_ <= 0)
        return kUnspecified;
    hourIndex_ %= seriesLength_;
    return kOk;
}

int Indoor::prepare(int year, int month, int day, double hour)
{
    int status = parent_->startCalc(year, month, day, hour);
    if (status != kOk)
        return status;
    seriesLength_ = parent_->recordCount();
    outdoorTemperatures_.assign(std::size_t(seriesLength_), 0.0);
    outdoorHumidities_.assign(std::size_t(seriesLength_), 0.0);
    status = collectParentSeries();
    if (status != kOk)
        return status;
    const int w = averagingWindow();
    if (seriesLength_ >= w) {
        cyclicRunningMean(outdoorTemperatures_.data(), outdoorTemperatures_.data(), seriesLength_, w);
        cyclicRunningMean(outdoorHumidities_.data(), outdoorHumidities_.data(), seriesLength_, w);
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
    const Outer::WalkState saved = parent_->saveWalk();
    if (parent_->rewindToFirstRecord() == kOk) {
        double pressure, temperature, humidity;
        parent_->nextTimeStep(0.0, false);
        for (int i = 0; i < seriesLength_; ++i) {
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
    if (seriesLength_ <= 0 || series.size() != std::size_t(seriesLength_))
        return 0.0;
    return series[std::size_t(((hourIndex_ % seriesLength_) + seriesLength_) % seriesLength_)];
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
        hourIndex_ += (long long)std::trunc(after - std::trunc(before));
    } else if (parent_ && hourIndex_ + 1 < seriesLength_) {
        ++hourIndex_;
    } else {
        hourIndex_ = (long long)std::trunc(after - 1.0);
    }
    if (parent_ && seriesLength_ > 0)
        hourIndex_ %= seriesLength_;
    if (hours > 0.0)
        dataStepHours_ = hours;
    return kOk;
}

void Indoor::getClimateDataExt(int, double, double, double, double, int count, const int *numbers, double *values)
{
    double basic[3];
    getClimateData(basic[0], basic[1], basic[2]);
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
