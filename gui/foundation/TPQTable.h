// The quantity table: for each of the 51 physical quantities its names, its
// SI and IP unit texts, the factor between the systems (SI value = IP value x
// Factor), the valid range in SI and the significant digits to show.
#pragma once

#include <QString>

#include <vector>

namespace ravo {

constexpr int kQuantityCount = 51;
constexpr int kQuantityTemperature = 14;
constexpr int kQuantityDewpoint = 31;
// The factor entry of the two temperature rows, which convert by formula.
constexpr double kFactorByFormula = -9000000000.0;
// A minimum of exactly this value marks a range open at 0.
constexpr double kOpenAtZero = 1e-10;

struct TPQDataSet {
    QString SIUnit;
    QString IPUnit;
    double Factor = 1;
    double Min = 0;
    double Max = 0;
    int SIDigits = 3;
    int IPDigits = 3;
    QString Name;
    QString ShortName;
};

class TPQTable {
public:
    void AddRow(const QString &siUnit, const QString &ipUnit, double factor, double min, double max, int siDigits,
                int ipDigits, const QString &name, const QString &shortName);
    int Count() const { return static_cast<int>(Rows_.size()); }
    const TPQDataSet &Row(int index) const { return Rows_.at(static_cast<std::size_t>(index)); }

    // The table of the program, with its unit texts looked up from the loaded
    // unit texts (UnitText).
    static TPQTable Build();

private:
    std::vector<TPQDataSet> Rows_;
};

// The process-wide table; built on first use (from the built-in unit texts
// when none were loaded before).
const TPQTable &QuantityTable();
// Builds it again from the unit texts loaded now.
void RebuildQuantityTable();

} // namespace ravo
