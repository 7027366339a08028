// The data model that the result readers fill and every view and tool of the
// viewer reads: quantity codes and their names, the per-step field buffers,
// material records.
//
// Cells: the grid has nx columns along x and ny rows along y, both counting
// the border cells; cell (i, j) has the index k = i*ny + j, and every
// per-cell array holds nx*ny entries in that order.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace ravo::viewer {

// Quantity codes: 0 water content, 1 relative humidity, 2 temperature,
// 3 vapour partial pressure, 4 capillary flux, 5 diffusion flux, 6 heat flux,
// 7 air velocity; 8 means that a slot shows no quantity.
enum TQuantityCode : int {
    qcWaterContent = 0,
    qcRelHumidity = 1,
    qcTemperature = 2,
    qcVapourPressure = 3,
    qcCapillaryFlux = 4,
    qcDiffusionFlux = 5,
    qcHeatFlux = 6,
    qcVelocity = 7,
    qcEmpty = 8,
};
constexpr int kQuantityCodes = 9;  // 0..8
constexpr int kQuantitySlots = 8;  // slots of a result (and codes with a range)

// Codes 4-7 carry a direction buffer beside the magnitude.
constexpr bool IsVectorQuantity(int code) { return code >= qcCapillaryFlux && code <= qcVelocity; }

// The viewer's name tables, indexed by quantity code.  The short and long
// names end with " " and the unit ("Heat Flux [J/(m²s)]"); the key names
// the view's section of the session file.  They hold the English names
// until TranslateQuantityNames runs at start.
const QString &QuantityKey(int code);       // session section
const QString &QuantityShortName(int code); // legend
const QString &QuantityLongName(int code);  // window caption
const QString &QuantityUnit(int code);
// A title read from a result file with its unit as the unit table writes
// it: a bracketed unit at its end is replaced by the quantity's unit.
QString TitleWithQuantityUnit(const QString &title, int code);
// Translates the key, short and long name of every code from the English
// names (running it again translates afresh, the unit is kept).
void TranslateQuantityNames();

// The value and direction buffer of one quantity in the current step:
// pointers into the reader's step buffer, null when the quantity is absent
// (the direction also for scalar quantities).
struct TFieldBuffer {
    float *Value = nullptr;
    float *Direction = nullptr; // degrees, counter-clockwise from the x axis
};
using TFieldBufferTable = std::array<TFieldBuffer, kQuantityCodes>;

// The colour legend's initial range of one quantity.
struct TMinMax {
    float Min = 0.0f;
    float Max = 0.0f;
};
using TMinMaxTable = std::array<TMinMax, kQuantitySlots>;

// The tables of a material record, in the record's table order.
enum TMaterialTable : int {
    mtLambdaX,     // thermal conductivity, x direction ("lamw")
    mtLambdaY,     // thermal conductivity, y direction
    mtDiffusionX,  // vapour diffusion resistance factor, x ("diff")
    mtDiffusionY,
    mtStorage,     // moisture storage function ("soriso")
    mtLtcsX,       // liquid transport coefficient, suction, x
    mtLtcsY,
    mtLtcrX,       // liquid transport coefficient, redistribution, x
    mtLtcrY,
    kMaterialTables
};

// One tabulated material function: Count points of ValuesPerPoint floats
// each, the first the abscissa and the second the value.
struct TMaterialFunction {
    int Count = 0;
    int ValuesPerPoint = 2;
    std::vector<float> Values; // Count * ValuesPerPoint

    float X(int point) const { return Values[static_cast<std::size_t>(point * ValuesPerPoint)]; }
    float Y(int point) const { return Values[static_cast<std::size_t>(point * ValuesPerPoint + 1)]; }
};

// Slots of the eleven material scalars that the viewer shows.
constexpr int kMatScalars = 11;
constexpr int msBulkDensity = 0;       // kg/m³
constexpr int msHeatCapacity = 2;      // J/(kg K)
constexpr int msPorosity = 6;          // m³/m³
constexpr int msFreeSaturation = 7;    // free water saturation, kg/m³

struct TMaterial {
    QString Name;
    std::array<unsigned char, 6> Reserved{}; // 6 bytes of the older stream, kept, not used
    std::array<float, kMatScalars> Scalars{};
    std::array<TMaterialFunction, kMaterialTables> Tables{};
};

} // namespace ravo::viewer
