// An indoor climate derived from an optional outdoor parent. It keeps its own
// clock; the models that follow the outdoor climate collect the parent's
// series once per start and smooth it.
#pragma once

#include "Climate.h"
#include "codes.h"

#include <vector>

namespace ravoclimate {

class Outer;

class Indoor : public Climate {
public:
    explicit Indoor(Outer *parent);

    bool getValue(int code, double &value) override;
    bool isOutdoor() const override { return false; }
    int startCalc(int year, int month, int day, double hour) override;
    int getNumberOfTimeSteps() override;
    int nextTimeStep(double hours, bool averageOverStep) override;
    void getClimateDataExt(int mode, double azimuth, double inclination, double rain1, double rain2, int count,
                           const int *numbers, double *values) override;
    void getOrientedClimateData(int mode, double azimuth, double inclination, double rain1, double rain2,
                                OrientedOutputs &out) override;
    int checkData() override;
    int load() override { return kOk; }
    void forgetParent(const Climate *climate) override;

    // Hours of the centred running mean over the parent's series.
    virtual int averagingWindow() const { return 24; }
    // Starts the parent and collects and smooths its series; 0 or an error.
    virtual int prepare(int year, int month, int day, double hour);
    // Fills the two series from the parent, one entry per parent record.
    virtual int collectParentSeries();

    static constexpr double kIndoorPressure = kStandardPressure;   // [Pa]

protected:
    // Walks the parent from its first record, one hour per entry, and stores
    // its temperature and humidity; the parent's walk is put back afterwards.
    void walkParent();
    // The smoothed outdoor values at the current hour.
    double outdoorTemperature() const;
    double outdoorHumidity() const;
    // The entry of a series at the current hour; 0 without a series.
    double atCurrentHour(const std::vector<double> &series) const;
    // Entries of the two series: the parent's records, 0 before they were collected.
    int seriesLength() const { return int(outdoorTemperatures_.size()); }

    Outer *parent_;                            // not owned
    std::vector<double> outdoorTemperatures_;  // [°C] one per parent record
    std::vector<double> outdoorHumidities_;    // [-], or [Pa] as vapour pressure
    long long hourIndex_ = 0;
};

} // namespace ravoclimate
