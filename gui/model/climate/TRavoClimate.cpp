/*
 * Keeps the climate settings of a component surface and carries them along several routes:
 * copying, comparing, conversion to numbers for the calculation, an XML exchange text, saving and
 * loading, and the start of an export. The constructor registers the text, flag, date and number
 * fields with the base class; copy, save and load call the base class first and then treat the
 * byte codes and the EN 13788 curve themselves. Sections are opened and closed in pairs, and
 * reading follows the order of writing. A new field therefore needs a place in the registration or
 * the byte list, in the comparison and, if exchanged, in the exchange list.
 */
#include "TRavoClimate.h"

#include "CacheFile.h"
#include "ClimateDataConnector.h"
#include "DateTime.h"
#include "NumberFormat.h"
#include "Quantities.h"
#include "TClimateExporter.h"
#include "TFilerStack.h"
#include "TXMLNode.h"
#include "Tools.h"

#include <QBuffer>

#include <atomic>
#include <cmath>
#include <numbers>

namespace ravo {

namespace {

// This and the next constant are values of RadiationModel in the surface parameters; 0 there means
// neither of the two.
constexpr int kRadiationBalance = 2;
constexpr int kNightTimeCooling = 1;
constexpr double kAshraeRainFactor = 0.2;
constexpr std::uint8_t kSourceClimateFile = 1;
// Sizes the scalar table, is written as its "Count" and limits how many scalars are read back.
constexpr int kScalarCount = 14;
// The ids in the table are even and belong to the left side; the right side uses the next odd one,
// so 48 becomes 49 and no two ids collide.
constexpr int kRightSideIdOffset = 1;

TDateTime dateOf(int year, int month, int day)
{
    TDateTime d = 0;
    TryEncodeDateTime({year, month, day, 0, 0, 0, 0}, d);
    return d;
}

QString dayOfYearText(TDateTime date)
{
    const TDateTimeParts parts = DecodeDateTime(date);
    // Whole days since 1 January plus 1, so that 1 January is day 1. The floors drop a time of
    // day. 3 June 2002 lies 153 days after 1 January and gives "154".
    const double day = std::floor(date) - std::floor(dateOf(parts.Year, 1, 1)) + 1;
    return QString::number(static_cast<long long>(day));
}

int nextClimateId()
{
    // The first id is 1. The atomic increment keeps ids distinct when climates are created in
    // several threads; counting starts again with each program run.
    static std::atomic<int> counter{0};
    return ++counter;
}

// The entry holds a bare pointer, so the data must live as long as the list is used. The void
// pointer hides the type, so the kind has to match what it points to: a UInt8 kind for a
// std::uint8_t field, for example.
TPT named(void *data, std::uint16_t kind, const char *name, bool attribute = false)
{
    return TPT{data, kind, QString::fromLatin1(name), attribute};
}

// A point of the saved EN 13788 curve: attributes of a section "XY".
TPTList pointPTs(std::int32_t &index, QString &x, QString &y)
{
    return {named(&index, PTKind::Int32, "Index", true), named(&x, PTKind::String, "X", true),
            named(&y, PTKind::String, "Y", true)};
}

// The fourteen scalars of the exchange text: id of the left side, name, unit.
struct TScalarInfo {
    int Id;
    const char *Name;
    const char16_t *Unit;
    QString TRavoClimate::*Field;
};
// The order of the rows is part of the format: FromXML assigns the values by position and looks at
// neither id nor name. Inserting or swapping rows changes which field an existing text fills.
const TScalarInfo kScalars[kScalarCount] = {
    {48, "WTATempMean", u"°C", &TRavoClimate::WTATemperatureMean},
    {50, "WTATempAmpl", u"°C", &TRavoClimate::WTATemperatureAmplitude},
    {56, "WTARHMean", u"%", &TRavoClimate::WTARHMean},
    {58, "WTARHAmpl", u"%", &TRavoClimate::WTARHAmplitude},
    {62, "EN13788Temp", u"°C", &TRavoClimate::CENTemperature},
    {72, "WETConstRH", u"%", &TRavoClimate::WETConstantRH},
    {78, "ASH160FloatShift", u"°C", &TRavoClimate::ASHFloatShift},
    {80, "ASH160SetPointH", u"°C", &TRavoClimate::ASHSetPointH},
    {82, "ASH160SetPointC", u"°C", &TRavoClimate::ASHSetPointC},
    {84, "ASH160SetPointDehum", u"%", &TRavoClimate::ASHSetPointDehum},
    {92, "ASH160MoisRate", u"kg/s", &TRavoClimate::ASHMoisRate},
    {96, "ASH160AirChangeRate", u"1/h", &TRavoClimate::ASHAirChangeRate},
    {98, "ASH160Volume", u"m³", &TRavoClimate::ASHVolume},
    {102, "TempShift", u"°C", &TRavoClimate::TempShift},
};

// The points of a curve as an element with "Count" and "XY" children.
void writeCurve(TXMLNode &parent, const char *name, IFunction *curve)
{
    TXMLNode *e = parent.AddChild(QString::fromLatin1(name));
    // A null curve is written like an empty one, with Count 0 and no points, and readCurve turns
    // it into an empty curve.
    const int n = curve ? curve->GetCount() : 0;
    e->SetAttribute(QStringLiteral("Count"), QString::number(n));
    for (int i = 0; i < n; ++i) {
        TXMLNode *xy = e->AddChild(QStringLiteral("XY"));
        // The written index starts at 1 while the curve counts from 0. readCurve ignores it and
        // takes the points in document order.
        xy->SetAttribute(QStringLiteral("Index"), QString::number(i + 1));
        xy->SetAttribute(QStringLiteral("X"), curve->GetX(i));
        xy->SetAttribute(QStringLiteral("Y"), curve->GetY(i));
    }
}

// A new curve from such an element (an empty one when it is missing); never
// more points than the element holds.
IPtr<IFunction> readCurve(const TXMLNode &parent, const char *name, std::int32_t kind)
{
    IPtr<IFunction> curve(MakeObj<TCENFunction>(kind));
    const TXMLNode *e = parent.FindNode(QString::fromLatin1(name));
    if (!e)
        return curve;
    std::int32_t count = 0;
    // A missing or unreadable Count becomes 0, which ends the loop below at once, so the points
    // are ignored too.
    if (!TryStrToInt(e->Attribute(QStringLiteral("Count")), count))
        count = 0;
    // The limit is on points added and not on children visited, so other elements between the
    // points do not use up the Count. With Count 3 and two "XY" children the curve gets two
    // points.
    for (int i = 0; i < e->ChildCount() && curve->GetCount() < count; ++i) {
        const TXMLNode *xy = e->Child(i);
        if (xy->NodeName() == QLatin1String("XY"))
            curve->Add(xy->Attribute(QStringLiteral("X")), xy->Attribute(QStringLiteral("Y")));
    }
    return curve;
}

} // namespace

// Tries a plain cast first and asks QueryInterface only when that fails. The result holds a
// reference of its own; it is empty for null and for an object that does not offer the interface.
IPtr<IRavoClimate> RavoClimateOf(IInterface *object)
{
    if (!object)
        return {};
    if (auto *c = dynamic_cast<IRavoClimate *>(object))
        return IPtr<IRavoClimate>(c);
    void *p = nullptr;
    if (object->QueryInterface(IRavoClimate::IID, &p) != S_OK || !p)
        return {};
    auto *c = static_cast<IRavoClimate *>(p);
    // The smart pointer takes its reference before the one from QueryInterface is released. In the
    // opposite order the object could be destroyed in between.
    IPtr<IRavoClimate> result(c);
    c->_Release();  // the reference of QueryInterface
    return result;
}

TRavoClimate::TRavoClimate()
    : StartDate(dateOf(1991, 1, 1)), WTADateOfTemperatureMax(dateOf(2002, 6, 3)),
      WTADateOfRHMax(dateOf(2002, 8, 16)), CENFunction(MakeObj<TCENFunction>(kCENFunctionKind)),
      ExchangeId(nextClimateId())
{
    // Fields and names are matched by position, so each list of pointers and its list of names
    // must have the same length and order; an entry added to one only would shift the rest. The
    // std::uint8_t codes are not registered here but listed in bytePTs.
    RegisterNamedPTs<QString>(
        {&Filename, &WETConstantRH, &WTATemperatureMean, &WTATemperatureAmplitude, &WTARHMean, &WTARHAmplitude,
         &CENTemperature, &Azimut, &Inclination, &R1, &R2, &ASHAirChangeRate, &ASHFloatShift, &ASHMoisRate,
         &ASHSetPointC, &ASHSetPointDehum, &ASHSetPointH, &ASHVolume, &CloudIndex, &GroundShortWaveReflectivity,
         &GroundLongWaveReflectivity, &GroundLongWaveEmissivity, &FD, &FE, &TempShift},
        PTKind::String,
        {"Filename", "WETConstantRH", "WTATemperatureMean", "WTATemperatureAmplitude", "WTARHMean",
         "WTARHAmplitude", "CENTemperature", "Azimut", "Inclination", "R1", "R2", "ASHAirChangeRate",
         "ASHFloatShift", "ASHMoisRate", "ASHSetPointC", "ASHSetPointDehum", "ASHSetPointH", "ASHVolume",
         "CloudIndex", "GroundShortWaveReflectivity", "GroundLongWaveReflectivity", "GroundLongWaveEmissivity", "FD",
         "FE", "TempShift"});
    RegisterNamedPTs<bool>({&WETUseWesternRadiation, &WETUseDrivingRain, &WETAdjustRH, &WTATemperatureConstant,
                            &WTARHConstant, &ASHUserDefMRate, &ASHWhirlPool, &HTCContainsLongWaveParts,
                            &IsRadiationBalanceEnabled, &IsAshraeRainEstimation, &SimpleNightTimeCooling},
                           PTKind::Boolean,
                           {"WETUseWesternRadiation", "WETUseDrivingRain", "WETAdjustRH", "WTATemperatureConstant",
                            "WTARHConstant", "ASHUserDefMRate", "ASHWhirlPool", "HTCContainsLongWaveParts",
                            "IsRadiationBalanceEnabled", "IsAshraeRainEstimation", "SimpleNightTimeCooling"});
    RegisterNamedPTs<TDateTime>({&StartDate, &WTADateOfTemperatureMax, &WTADateOfRHMax}, PTKind::DateTime,
                                {"StartDate", "WTADateOfTemperatureMax", "WTADateOfRHMax"});
    RegisterNamedPTs<std::int32_t>({&ClimateFileNumber, &MapX, &MapY, &ASHBedroomCount, &ASHConstruction},
                                   PTKind::Int32,
                                   {"ClimateFileNumber", "MapX", "MapY", "ASHBedroomCount", "ASHConstruction"});
    RegisterNamedPTs<double>({&MapZoomFactor, &ASHHumidityRatio}, PTKind::Double, {"MapZoomFactor", "ASHHumidityRatio"});
}

QString TRavoClimate::ClimateFileName(const QString &surfaceName)
{
    // The set begins with a space, so spaces are replaced as well: "Wall 1/2" becomes
    // "Wall_1_2.bcli". Letters outside ASCII stay as they are.
    static const QString replaced = QStringLiteral(" \"'*,./:;<>?\\|");
    QString name = surfaceName;
    for (QChar &c : name)
        if (c.unicode() < 32 || c.unicode() == 127 || replaced.contains(c))
            c = u'_';
    return name + QStringLiteral(".bcli");
}

QString TRavoClimate::ClimateFilePath(const QString &surfaceName)
{
    // The two parts are joined without a separator, so the directory text has to end with one.
    return CacheDirectory() + ClimateFileName(surfaceName);
}

// The one-byte codes, which Save, Load and AssignFrom pass on separately from the registered
// fields. The entries point into this object, so a list must not outlive it. AssignFrom pairs the
// lists of two objects by position, which works because the order is fixed.
TPTList TRavoClimate::bytePTs()
{
    return {named(&ConstructionSideType, PTKind::UInt8, "ConstructionSideType"),
            named(&ClimateType, PTKind::UInt8, "ClimateType"),
            named(&ClimateFileSelectType, PTKind::UInt8, "ClimateFileSelectType"),
            named(&KLIClimateSide, PTKind::UInt8, "KLIClimateSide"),
            named(&WETTemperature, PTKind::UInt8, "WETTemperature"),
            named(&WTAMoistureLoad, PTKind::UInt8, "WTAMoistureLoad"),
            named(&CENMoistureLoad, PTKind::UInt8, "CENMoistureLoad"),
            named(&TC89MoistureLoad, PTKind::UInt8, "TC89MoistureLoad"),
            named(&ASHACSystem, PTKind::UInt8, "ASHACSystem")};
}

void TRavoClimate::AssignFrom(IInterface *source)
{
    TIObj::AssignFrom(source);
    IPtr<IRavoClimate> other = RavoClimateOf(source);
    // Only another TRavoClimate has the fields to copy. For a different implementation of the
    // interface, for null and for the object itself, nothing happens beyond the base class call
    // above.
    auto *o = dynamic_cast<TRavoClimate *>(other.get());
    if (!o || o == this)
        return;
    // StartDate is a registered field that the base class assignment may overwrite, so the
    // object's own date is kept aside and put back: a copy takes over the settings but not the
    // start of the calculation.
    const TDateTime start = StartDate;
    TObj::Assign(o);
    StartDate = start;
    TPTList mine = bytePTs(), theirs = o->bytePTs();
    for (std::size_t i = 0; i < mine.size(); ++i)
        AssignField(mine[i], theirs[i]);
    CENFunction = CopyFunction(o->CENFunction.get(), kCENFunctionKind);
}

std::uint8_t TRavoClimate::GetSourceKind()
{
    // A location of the weather database is chosen on the map and carries
    // its catalogue number; everything else names its file.
    return ClimateFileSelectType == 0 && ClimateFileNumber != 0 ? 0 : kSourceClimateFile;
}

QString TRavoClimate::GetWTARHMaximumDay()
{
    return dayOfYearText(WTADateOfRHMax);
}

QString TRavoClimate::GetWTATemperatureMaximumDay()
{
    return dayOfYearText(WTADateOfTemperatureMax);
}

// Sides 0 and 1 also reset the WTA moisture load, so a caller who wants another load must set it
// after the side. Any other side leaves the load alone. Load and AssignFrom write the field
// directly and so keep the load that comes with it.
void TRavoClimate::SetConstructionSideType(std::uint8_t side)
{
    ConstructionSideType = side;
    if (side == 0)
        WTAMoistureLoad = 3;
    else if (side == 1)
        WTAMoistureLoad = 1;
}

// Turns the texts into numbers for both public getters. With strict set, the first unusable text
// throws and names its field, leaving the parameters filled up to that point; otherwise such a
// text counts as 0. A text is examined only if the chosen options need it: a faulty R1 goes
// unnoticed while the ASHRAE estimate is on.
void TRavoClimate::orientation(TSurfaceParameters &p, bool strict)
{
    auto number = [strict](const QString &text, const char *field) {
        double v = 0;
        // The finite test also turns away infinities and NaN, should the conversion accept them,
        // because they would spread through the calculation.
        if (!TryStrToFloatDot(text, v) || !std::isfinite(v)) {
            if (strict)
                throw EConvertError(Format(ClimateTexts().SInvalidInputFor, {QString::fromLatin1(field)}) +
                                    QStringLiteral(": \"") + text + u'"');
            // Needed because v may already hold a non-finite number here.
            v = 0;
        }
        return v;
    };
    constexpr double toRadians = std::numbers::pi / 180;
    p.StartDate = StartDate;
    // The texts are in degrees and the parameters in radians: "90" gives about 1.5708.
    p.Azimuth = number(Azimut, "Azimut") * toRadians;
    p.Inclination = number(Inclination, "Inclination") * toRadians;
    if (IsAshraeRainEstimation) {
        // The estimate replaces both driving-rain coefficients: R1 is 0, and FE 1.4 with FD 0.5
        // gives R2 = 0.2 * 1.4 * 0.5 = 0.14.
        p.R1 = 0;
        p.R2 = kAshraeRainFactor * number(FE, "FE") * number(FD, "FD");
    } else {
        p.R1 = number(R1, "R1");
        p.R2 = number(R2, "R2");
    }
    // The radiation balance wins when both flags are set, so night-time cooling takes effect only
    // without it.
    p.RadiationModel = IsRadiationBalanceEnabled ? kRadiationBalance : SimpleNightTimeCooling ? kNightTimeCooling : 0;
    if (p.RadiationModel != 0) {
        p.CloudIndex = number(CloudIndex, "CloudIndex");
        p.GroundLongWaveEmissivity = number(GroundLongWaveEmissivity, "GroundLongWaveEmissivity");
        p.GroundLongWaveReflectivity = number(GroundLongWaveReflectivity, "GroundLongWaveReflectivity");
    } else {
        // Without a radiation model the long-wave values are set to 0 unread, so leftover texts in
        // these fields cannot raise an error.
        p.CloudIndex = p.GroundLongWaveEmissivity = p.GroundLongWaveReflectivity = 0;
    }
    p.GroundShortWaveReflectivity = number(GroundShortWaveReflectivity, "GroundShortWaveReflectivity");
}

void TRavoClimate::GetSurfaceParameters(TSurfaceParameters &parameters)
{
    orientation(parameters, false);
}

void TRavoClimate::GetOrientationParameters(TSurfaceParameters &parameters)
{
    orientation(parameters, true);
}

// Returns 0 for equal settings and a nonzero value otherwise; null or another class counts as
// different. The first difference ends the comparison, and a nonzero result of the numeric text
// comparison is passed on as it is. StartDate takes no part, in line with AssignFrom, so a copy
// with another start date can still be equal.
int TRavoClimate::Compare(IInterface *other)
{
    IPtr<IRavoClimate> intf = RavoClimateOf(other);
    auto *o = dynamic_cast<TRavoClimate *>(intf.get());
    if (!o)
        return 1;
    if (o == this)
        return 0;
    auto numbers = [&](std::initializer_list<QString TRavoClimate::*> fields) {
        for (QString TRavoClimate::*f : fields)
            if (int c = CompareNumericStrings(this->*f, o->*f))
                return c;
        return 0;
    };
    // Gives an int, so that many results can be joined with the bitwise or below. That evaluates
    // every term, which is harmless because the comparisons change nothing.
    auto differs = [](const auto &a, const auto &b) { return a == b ? 0 : 1; };
    if (int c = numbers({&TRavoClimate::Azimut, &TRavoClimate::Inclination, &TRavoClimate::R1, &TRavoClimate::R2,
                         &TRavoClimate::FE, &TRavoClimate::FD, &TRavoClimate::CloudIndex,
                         &TRavoClimate::GroundShortWaveReflectivity, &TRavoClimate::GroundLongWaveReflectivity,
                         &TRavoClimate::GroundLongWaveEmissivity}))
        return c;
    // The night-time cooling changes the radiation mode of the export, so it
    // counts as a change.
    for (bool TRavoClimate::*f : {&TRavoClimate::IsAshraeRainEstimation, &TRavoClimate::IsRadiationBalanceEnabled,
                                  &TRavoClimate::HTCContainsLongWaveParts, &TRavoClimate::SimpleNightTimeCooling})
        if (this->*f != o->*f)
            return 1;
    // Two climates with the same nonzero number skip the name test. With numbers 12 and 15, or
    // with both 0, the file name decides.
    if (ClimateFileNumber != o->ClimateFileNumber || ClimateFileNumber == 0)
        if (Filename != o->Filename)
            return 1;
    if (int c = numbers({&TRavoClimate::WTATemperatureMean, &TRavoClimate::WTATemperatureAmplitude,
                         &TRavoClimate::WTARHMean, &TRavoClimate::WTARHAmplitude, &TRavoClimate::CENTemperature,
                         &TRavoClimate::ASHFloatShift, &TRavoClimate::ASHSetPointH, &TRavoClimate::ASHSetPointC,
                         &TRavoClimate::ASHSetPointDehum, &TRavoClimate::ASHVolume, &TRavoClimate::TempShift,
                         &TRavoClimate::WETConstantRH}))
        return c;
    const int step4 = differs(ClimateType, o->ClimateType) | differs(ConstructionSideType, o->ConstructionSideType) |
                      differs(ClimateFileSelectType, o->ClimateFileSelectType) |
                      differs(KLIClimateSide, o->KLIClimateSide) |
                      differs(UseClimateFileLink, o->UseClimateFileLink) |
                      differs(WETTemperature, o->WETTemperature) |
                      differs(WETUseWesternRadiation, o->WETUseWesternRadiation) |
                      differs(WETUseDrivingRain, o->WETUseDrivingRain) | differs(WETAdjustRH, o->WETAdjustRH) |
                      differs(MapX, o->MapX) | differs(MapY, o->MapY) | differs(MapZoomFactor, o->MapZoomFactor) |
                      differs(WTAMoistureLoad, o->WTAMoistureLoad) |
                      differs(WTATemperatureConstant, o->WTATemperatureConstant) |
                      differs(WTARHConstant, o->WTARHConstant) |
                      differs(WTADateOfTemperatureMax, o->WTADateOfTemperatureMax) |
                      differs(WTADateOfRHMax, o->WTADateOfRHMax) | differs(CENMoistureLoad, o->CENMoistureLoad);
    if (step4)
        return 1;
    if (!SameFunctionPoints(CENFunction.get(), o->CENFunction.get()))
        return 1;
    if (differs(TC89MoistureLoad, o->TC89MoistureLoad) | differs(ASHACSystem, o->ASHACSystem) |
        differs(ASHBedroomCount, o->ASHBedroomCount) | differs(ASHWhirlPool, o->ASHWhirlPool) |
        differs(ASHUserDefMRate, o->ASHUserDefMRate))
        return 1;
    if (int c = numbers({&TRavoClimate::ASHMoisRate}))
        return c;
    if (ASHConstruction != o->ASHConstruction)
        return 1;
    if (int c = numbers({&TRavoClimate::ASHAirChangeRate}))
        return c;
    // The ratio is a floating-point number, so differences up to 1e-9 count as equal. A NaN on
    // either side fails the test and counts as a change.
    return std::fabs(ASHHumidityRatio - o->ASHHumidityRatio) <= 1e-9 ? 0 : 1;
}

// Exchange text ---------------------------------------------------------------

namespace {

// The elements of one side of the exchange text; the map values are written
// as 0, 0 and 1 and never read back.
struct TExchangeFields {
    std::uint8_t MapX = 0, MapY = 0, MapZoom = 1;
    // The entries point into the climate and, with the map, into this object, so both must stay
    // alive until the list has been written or read. ToXML and FromXML share the list, which keeps
    // element names and types the same in both directions.
    TPTList List(TRavoClimate &c, bool withMap)
    {
        TPTList l = {named(&c.ClimateType, PTKind::UInt8, "ClimateTypeID"),
                     named(&c.UseClimateFileLink, PTKind::Boolean, "UseClimateFileLink"),
                     named(&c.ClimateFileSelectType, PTKind::UInt8, "ClimateSelectTypeID"),
                     named(&c.ClimateFileNumber, PTKind::Int32, "ClimateFileID"),
                     named(&c.Filename, PTKind::String, "ClimateFileName"),
                     named(&c.KLIClimateSide, PTKind::UInt8, "KLIClimateSideID"),
                     named(&c.WETUseWesternRadiation, PTKind::Boolean, "WETUseWestRadiation"),
                     named(&c.WETUseDrivingRain, PTKind::Boolean, "WETUseDrivingRain")};
        // The map elements have their fixed place in the middle, which is why the list is built in
        // two parts. When reading they are left out, so the climate's own map position is not
        // overwritten by the placeholders.
        if (withMap) {
            l.push_back(named(&MapX, PTKind::UInt8, "MapX"));
            l.push_back(named(&MapY, PTKind::UInt8, "MapY"));
            l.push_back(named(&MapZoom, PTKind::UInt8, "MapZoom"));
        }
        const TPTList rest = {named(&c.WTAMoistureLoad, PTKind::UInt8, "WTAMoistureLoadID"),
                              named(&c.WTATemperatureConstant, PTKind::Boolean, "WTAIsTempConstant"),
                              named(&c.WTADateOfTemperatureMax, PTKind::DateTime, "WTATempMaxDate"),
                              named(&c.WTARHConstant, PTKind::Boolean, "WTAIsRHConstant"),
                              named(&c.WTADateOfRHMax, PTKind::DateTime, "WTARHMaxDate"),
                              named(&c.CENMoistureLoad, PTKind::UInt8, "EN13788MoistureLoadID"),
                              named(&c.TC89MoistureLoad, PTKind::UInt8, "EN15026MoistureLoadID"),
                              named(&c.WETTemperature, PTKind::UInt8, "WETTempID"),
                              named(&c.WETAdjustRH, PTKind::Boolean, "WETIsRHAdjusted"),
                              named(&c.ASHACSystem, PTKind::UInt8, "ASH160ACSystemID"),
                              named(&c.ASHBedroomCount, PTKind::Int32, "ASH160BedroomCount"),
                              named(&c.ASHWhirlPool, PTKind::Boolean, "ASH160HasJettedTub"),
                              named(&c.ASHUserDefMRate, PTKind::Boolean, "ASH160IsUserDefMoisRate"),
                              named(&c.ASHConstruction, PTKind::Int32, "ASH160ConstructionID"),
                              named(&c.SimpleNightTimeCooling, PTKind::Boolean, "NighttimeRadiationCooling")};
        l.insert(l.end(), rest.begin(), rest.end());
        return l;
    }
};

} // namespace

QString TRavoClimate::ToXML()
{
    // Declared before the scope, and so destroyed after it, because the writer keeps working on
    // this buffer until the scope ends.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    OpenXMLStreamWriter(&buffer, QStringLiteral("RavoClimate"));
    TFilerScope scope;
    TPTFiler *filer = CurrentFiler();
    TXMLNode *root = filer->GetCurrentNode();
    root->SetAttribute(QStringLiteral("UnitSystem"), QStringLiteral("0"));
    root->SetAttribute(QStringLiteral("variante"), QStringLiteral("#1"));
    BeginSection(QStringLiteral("Climate"));
    filer->GetCurrentNode()->SetAttribute(QStringLiteral("Id"), QString::number(ExchangeId));
    // Both sides get the values of this one climate and differ only in section name and scalar
    // ids. A reader therefore finds the same settings whichever side it picks.
    for (int side = 0; side < 2; ++side) {
        BeginSection(side == 0 ? QStringLiteral("ClimateLeft") : QStringLiteral("ClimateRight"));
        TExchangeFields fields;
        WritePTs(fields.List(*this, true));
        TXMLNode *node = filer->GetCurrentNode();
        TXMLNode *scalars = node->AddChild(QStringLiteral("Scalars"));
        scalars->SetAttribute(QStringLiteral("Count"), QString::number(kScalarCount));
        for (const TScalarInfo &s : kScalars) {
            TXMLNode *e = scalars->AddChild(QStringLiteral("Scalar"));
            e->SetAttribute(QStringLiteral("id"), QString::number(s.Id + side * kRightSideIdOffset));
            e->SetAttribute(QStringLiteral("name"), QString::fromLatin1(s.Name));
            e->SetAttribute(QStringLiteral("unit"), QString::fromUtf16(s.Unit));
            e->SetAttribute(QStringLiteral("value"), this->*s.Field);
        }
        writeCurve(*node, "MoistureLoad", CENFunction.get());
        writeCurve(*node, "EN15026MoistureLoad", TC89Function.get());
        EndSection();
    }
    EndSection();
    // The text is taken from the buffer only after the scope has been closed.
    scope.Close();
    return QString::fromUtf8(buffer.data());
}

void TRavoClimate::FromXML(const QString &text)
{
    OpenXMLStringReader(text);
    TFilerScope scope;
    if (BeginSection(QStringLiteral("Climate"))) {
        // The side is taken from this object and not from the text, so ConstructionSideType must
        // be set before the call. 0 reads the left section and any other value the right one.
        if (BeginSection(ConstructionSideType != 0 ? QStringLiteral("ClimateRight") : QStringLiteral("ClimateLeft"))) {
            TExchangeFields fields;
            ReadPTs(fields.List(*this, false));
            const TXMLNode *node = CurrentFiler()->GetCurrentNode();
            if (const TXMLNode *scalars = node->FindNode(QStringLiteral("Scalars"))) {
                // Counts the "Scalar" elements found, separately from the child position, so that
                // other elements do not shift the assignment. If the text has only ten, the last
                // four fields of the table keep their values.
                int next = 0;
                for (int i = 0; i < scalars->ChildCount() && next < kScalarCount; ++i)
                    if (scalars->Child(i)->NodeName() == QLatin1String("Scalar"))
                        this->*kScalars[next++].Field = scalars->Child(i)->Attribute(QStringLiteral("value"));
            }
            // Both curves are replaced even if their elements are missing; the climate then has
            // empty curves and not its earlier ones.
            CENFunction = readCurve(*node, "MoistureLoad", kCENFunctionKind);
            TC89Function = readCurve(*node, "EN15026MoistureLoad", kTC89FunctionKind);
        }
        // Called whether or not the section was found, since each BeginSection here is paired with
        // an EndSection. Load follows the same rule.
        EndSection();
    }
    EndSection();
    scope.Close();
}

// Persistence -------------------------------------------------------------------

void TRavoClimate::Save()
{
    TObj::Save();
    WritePTs(bytePTs());
    // The EN 13788 user curve, which the climate needs to be built again.
    BeginSection(QStringLiteral("MoistureLoad"));
    // Without a curve the section is still written, with Count 0, so that loading produces an
    // empty curve.
    std::int32_t count = CENFunction ? CENFunction->GetCount() : 0;
    WritePTs({named(&count, PTKind::Int32, "Count", true)});
    for (std::int32_t i = 0; i < count; ++i) {
        // The entries need addresses to point to, so index and texts are put into local variables
        // that last until the section is written.
        std::int32_t index = i + 1;
        QString x = CENFunction->GetX(i), y = CENFunction->GetY(i);
        BeginSection(QStringLiteral("XY"));
        WritePTs(pointPTs(index, x, y));
        EndSection();
    }
    EndSection();
}

void TRavoClimate::Load()
{
    TObj::Load();
    ReadPTs(bytePTs());
    // If the section is missing, the present curve stays, unlike in FromXML, where it is replaced
    // by an empty one.
    if (BeginSection(QStringLiteral("MoistureLoad"))) {
        std::int32_t count = 0;
        ReadPTs({named(&count, PTKind::Int32, "Count", true)});
        IPtr<IFunction> curve(MakeObj<TCENFunction>(kCENFunctionKind));
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t index = 0;
            QString x, y;
            const bool present = BeginSection(QStringLiteral("XY"));
            if (present)
                ReadPTs(pointPTs(index, x, y));
            // The section is closed before the break, so that leaving the loop early does not
            // upset the nesting.
            EndSection();
            // The first missing point ends the loop, so a Count of 1000 with two stored points
            // gives a curve of two.
            if (!present)
                break;
            curve->Add(x, y);
        }
        // Assigned only when complete, so an exception while reading the points leaves the earlier
        // curve in place.
        CENFunction = curve;
    }
    EndSection();
}

// Export ------------------------------------------------------------------------

void TRavoClimate::StartExport(TDateTime startDate, const QString &surfaceName,
                               const std::vector<std::int64_t> &timeSteps,
                               const std::vector<std::int64_t> &repeatCounts,
                               double defaultHeatTransferCoefficient, TClimateErrorCallback onError,
                               const QString &fileName)
{
    // Set before the export starts, because GetSurfaceParameters and GetOrientationParameters hand
    // out this field as the start date. The new date stays in the object afterwards.
    StartDate = startDate;
    StartClimateExport(this, surfaceName, timeSteps, repeatCounts, defaultHeatTransferCoefficient,
                       std::move(onError), fileName);
}

} // namespace ravo
