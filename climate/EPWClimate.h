// EnergyPlus weather files (.EPW): eight header records, then hourly records
// of comma-separated fields; 29 February is dropped. The constructor reads the
// header, so the location and the ground temperatures are known before loading.
#pragma once

#include "RAClimate.h"

#include <array>
#include <vector>

namespace ravoclimate {

class EPWClimate : public RAClimate {
public:
    explicit EPWClimate(std::string fileName);

    bool getValue(int code, double &value) override;
    bool readHeader(ClimateFile &file) override;
    void readData(ClimateFile &file) override;
    double atmosphericLongWave(double cloudIndex, double skyView, double temperature) override;

    int groundDepthCount() const { return int(ground_.size()); }

private:
    struct GroundRow {
        bool complete = false;          // all thirteen values were in the file
        double depth = 0.0;             // [m]
        std::array<double, 12> monthly{};   // [°C] January first
    };
    bool groundValue(int code, int month, double &value) const;

    std::vector<GroundRow> ground_;
};

} // namespace ravoclimate
