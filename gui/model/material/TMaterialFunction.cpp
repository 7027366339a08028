/*
 * Evaluates, inverts and validates the curves of a material, each either a table of text points or
 * a formula over scalar parameters of that material. A Check first brings the inputs in: for a
 * generated curve it copies the parameters into member fields and sets the grid where that depends
 * on them, so Approximate and Value give meaningful results only after it. Value then goes either
 * to the formula or to a shared bisection with linear interpolation, and the inverse runs the same
 * lookup with x and y swapped. The liquid transport curves also read the storage function of the
 * same material, so a fault there surfaces in their messages. Check can write too: it replaces the
 * first point where that mirrors a dry value.
 */
#include "TMaterialFunction.h"

#include "NumberFormat.h"
#include "Quantities.h"
#include "StreamIO.h"
#include "TMaterial.h"
#include "TRealKurve.h"
#include "Tools.h"
#include "Translator.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace ravo {

namespace {

// Stands for "no value": GeneratedValue uses it to notice that a formula wrote nothing, and
// CheckPointsAscending takes it as "no upper limit".
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Two abscissae closer than this are the same point.
constexpr double kHitTolerance = 1e-5;
// Keeps the interpolation defined for segments of zero width.
constexpr double kTiny = 1e-30;
// Bounds of the scalar parameters.
constexpr double kMinWaterContent = 1e-6;
// Both bounds keep the mode-1 storage formula defined: at exactly 0.8 the logarithm in the
// denominator of d would be ln 1 = 0, and at 1 the inner ln(phi_p) would be 0.
constexpr double kMinAdditionalRH = 0.800001;
constexpr double kMaxAdditionalRH = 0.999999;
constexpr double kReferenceRH = 0.8;
constexpr double kFreeSaturationRH = 1.0;
// The hyperbola of a storage function of fewer than two points has its pole here.
constexpr double kHyperbolaPole = 1.0105;
// Serves twice in the storage inverse: as the distance at which a water content counts as 0 or
// wmax, and as the interval width in x at which the bisection stops.
constexpr double kInverseTolerance = 1e-6;
constexpr double kWaterDensity = 1000;  // [kg/m³]
// Suction, mode 0: g = 3.8 (A / wf)², falling by 1000 from wf down to 0.
constexpr double kSuctionFactor = 3.8;
constexpr double kSuctionRange = 1000;
// Suction, mode 1: the fixed-point solve for the ratio Dwf / D0.
constexpr double kStartD0 = 2e-10;
constexpr double kStartRatio = 1000;
constexpr double kRatioTolerance = 1e-6;
constexpr int kMaxRatioIterations = 10000;
// D0 is divided by 10 until the ratio exceeds the drying factor; a double
// underflows to 0 after some 330 divisions, so this many cannot succeed.
constexpr int kMaxD0Reductions = 400;
// Outside mode 1 the redistribution coefficient at wf is the suction coefficient divided by this.
constexpr double kDefaultDryingFactor = 10;
constexpr double kReferenceTemperature = 10;  // [°C] of the dry conductivity
constexpr int kPointBytes = 8;

// Quantity numbers under which names, units and ranges are looked up; they have to agree with the
// numbering used by QuantityName, RangeText and IsOutOfRange.
constexpr int kQuantityWaterContent = 6;
constexpr int kQuantityRelativeHumidity = 11;
constexpr int kQuantityLiquidTransport = 12;
constexpr int kQuantityConductivity = 4;
constexpr int kQuantityDiffusionResistance = 5;

QString tr(const char *text) { return TranslateText(QString::fromUtf8(text)); }

QString notAscending(int quantity)
{
    return QuantityName(quantity, 0) + u' ' + tr("not ascending");
}

QString invalidInput() { return tr("Invalid Input"); }

// Bisection and linear interpolation over a table of abscissae xs, as the
// tabulated functions evaluate: the segment found is extended beyond the
// ends; a single point that is not hit gives 0.  segment is the index of the
// interpolated segment, -1 when a point was hit exactly at the end.
double lookup(const std::vector<double> &xs, const std::vector<double> &ys, double x, int *segment = nullptr)
{
    if (segment)
        *segment = -1;
    const int n = static_cast<int>(xs.size()) - 1;
    if (n < 0)
        return 0;
    // The last point is tested apart because the bisection never lands on it: mid stays below n
    // for tables of two or more points.
    if (std::fabs(x - xs[static_cast<std::size_t>(n)]) < kHitTolerance)
        return ys[static_cast<std::size_t>(n)];
    int lo = 0, hi = n, mid = n / 2;
    // The loop ends when lo and hi are neighbours, leaving mid = lo as the left end of the
    // segment. An x below the first point ends in segment 0 and one above the last in segment n -
    // 1, which is how both ends are extrapolated.
    while (mid > lo) {
        if (std::fabs(x - xs[static_cast<std::size_t>(mid)]) < kHitTolerance)
            break;
        if (x - xs[static_cast<std::size_t>(mid)] < kHitTolerance)
            hi = mid;
        else
            lo = mid;
        mid = (lo + hi) / 2;
    }
    // True only for n = 0, a single point that was not hit; there is no right neighbour to
    // interpolate to.
    if (mid >= n)
        return 0;
    const auto m = static_cast<std::size_t>(mid);
    if (segment)
        *segment = mid;
    // For ordinary widths the added 1e-30 vanishes in rounding. For two equal abscissae it
    // replaces a division by zero, so x exactly at the point still returns ys[m].
    return ys[m] + (x - xs[m]) / (xs[m + 1] - xs[m] + kTiny) * (ys[m + 1] - ys[m] + kTiny);
}

} // namespace

const std::array<QString, kMaterialFunctionCount> &MaterialFunctionNames()
{
    // Built once, on the first call; later calls return the same texts, including the quantity
    // names inserted then.
    static const std::array<QString, kMaterialFunctionCount> names = [] {
        std::array<QString, kMaterialFunctionCount> n = {
            QStringLiteral("Moisture Storage Function"), QStringLiteral("~, Suction"),
            QStringLiteral("~, Redistribution"),         QStringLiteral("~, moisture-dependent"),
            QStringLiteral("~, moisture-dependent"),     QStringLiteral("~, temperature-dependent"),
            QStringLiteral("Enthalpy, temperature-dependent"),
        };
        // One entry for each function type in enum order; -1 marks the names that have no "~" to
        // replace.
        const int quantityOf[kMaterialFunctionCount] = {-1, kQuantityLiquidTransport, kQuantityLiquidTransport,
                                                        kQuantityConductivity, kQuantityDiffusionResistance,
                                                        kQuantityConductivity, -1};
        for (int i = 0; i < kMaterialFunctionCount; ++i)
            if (quantityOf[i] >= 0)
                n[static_cast<std::size_t>(i)].replace(u'~', QuantityName(quantityOf[i], 0));
        return n;
    }();
    return names;
}

QString OutOfRangeText(const QString &caption, const QString &separator, const QString &range)
{
    return caption + separator + tr("out of Range") + u' ' + range;
}

// TMaterialFunction ---------------------------------------------------------

TMaterialFunction::TMaterialFunction(TMaterial *material, int kind, TPQ *quantity, bool registerIt)
    : TFunction(kind, quantity, registerIt), Material(material)
{
}

// The cast starts from the IMaterialFunction base because the class has several bases and a caster
// needs the right subobject. On failure the caller's pointer is null. No reference is counted, so
// the result is valid only as long as the material keeps the function.
std::int32_t TMaterialFunction::QueryInterface(const TGUID &iid, void **obj)
{
    if (!obj)
        return E_NOINTERFACE;
    *obj = nullptr;
    if (TInterfaceCaster cast = FindInterfaceCaster(iid))
        *obj = cast(static_cast<IMaterialFunction *>(this));
    return *obj ? S_OK : E_NOINTERFACE;
}

// Raises when the text is no number and also when the index is outside the points, so checks call
// PointsAreNumbers before they use it.
double TMaterialFunction::PointX(int index) const
{
    return StrToFloatChecked(Points.at(static_cast<std::size_t>(index)).x);
}

double TMaterialFunction::PointY(int index) const
{
    return StrToFloatChecked(Points.at(static_cast<std::size_t>(index)).y);
}

void TMaterialFunction::SetFirstPoint(const QString &x, const QString &y)
{
    if (Points.empty())
        Add(SPoint(x, y));
    else
        SetPoint(0, SPoint(x, y));
}

// A generated function is sampled at Grid, whatever points it still stores; Count() remains the
// number of stored points in both states.
int TMaterialFunction::GridCount()
{
    return Generated ? static_cast<int>(Grid.size()) : Count();
}

double TMaterialFunction::GridX(int index)
{
    if (Generated)
        return Grid.at(static_cast<std::size_t>(index));
    return PointX(index);
}

// Parses all point texts anew on each call, so edits take effect at once but a single bad text
// raises for every x.
double TMaterialFunction::TableValue(double x) const
{
    std::vector<double> xs, ys;
    for (int i = 0; i < Count(); ++i) {
        xs.push_back(PointX(i));
        ys.push_back(PointY(i));
    }
    return lookup(xs, ys, x);
}

double TMaterialFunction::GeneratedValue(double x)
{
    // The boolean result is ignored on purpose of the contract: y alone decides. A failing formula
    // that did write a y still counts, and one that wrote nothing yields 0.
    double y = kNaN;
    Approximate(y, x);
    return std::isnan(y) ? 0 : y;
}

double TMaterialFunction::Value(double x)
{
    if (Generated)
        return GeneratedValue(x);
    return TableValue(x);
}

// Needs values that ascend over the grid, since they become the abscissae of the lookup. The
// answer 2 lies outside the modelled humidities and is returned for fewer than two stored points,
// even when the function is generated.
double TMaterialFunction::InverseValue(double y)
{
    if (Count() < 2)
        return 2;
    std::vector<double> xs, ys;
    const int n = GridCount();
    for (int i = 0; i < n; ++i) {
        xs.push_back(GridX(i));
        ys.push_back(Value(xs.back()));
    }
    if (xs.empty())
        return 2;
    // Values at or above the last one give the last abscissa, so the inverse is not extrapolated
    // upwards; below the first value it is.
    if (std::fabs(y - ys.back()) < kHitTolerance || y > ys.back())
        return xs.back();
    int segment = -1;
    double x = lookup(ys, xs, y, &segment);
    // On a flat segment a y that is, say, 5e-6 above the lower end counts as a hit and is then
    // divided by 1e-30, giving a huge x. The right end of the segment bounds it.
    if (segment >= 0)
        x = std::min(x, xs[static_cast<std::size_t>(segment) + 1]);
    return x;
}

bool TMaterialFunction::PointsAreNumbers() const
{
    TRealKurve real;
    return real.Assign(this);
}

// Goes through the points in order, x before y, and stops at the first bad text. Texts that parse
// to infinity or NaN count as no number; if no text is bad, the plain message remains.
QString TMaterialFunction::InvalidInputText() const
{
    for (std::size_t i = 0; i < Points.size(); ++i)
        for (const auto &[axis, text] : {std::pair{"x", Points[i].x}, std::pair{"y", Points[i].y}}) {
            double v = 0;
            QString what;
            if (text.trimmed().isEmpty())
                what = tr("empty");
            else if (ValFloat(text, v) != 0 || !std::isfinite(v))
                what = Format(tr("\"%s\", not a number"), {text});
            else
                continue;
            return invalidInput() + QStringLiteral(" (") +
                   Format(tr("point %d: the %s value is %s"), {static_cast<int>(i) + 1, QString::fromLatin1(axis), what}) +
                   u')';
        }
    return invalidInput();
}

// True means a fault was found. Texts that are no numbers also answer true, with the full message
// in name and an empty range. In each point x is judged before y.
bool TMaterialFunction::CheckPointRanges(QString &name, QString &range) const
{
    TRealKurve real;
    if (!real.Assign(this)) {
        name = InvalidInputText();
        range.clear();
        return true;
    }
    std::optional<TFunctionQuantities> q = FunctionQuantities(Kind);
    if (!q)
        return false;
    for (const TRPoint &p : real.Points) {
        int quantity = -1;
        if (IsOutOfRange(q->X, kUnitSI, 0, p.x))
            quantity = q->X;
        else if (IsOutOfRange(q->Y, kUnitSI, 0, p.y))
            quantity = q->Y;
        if (quantity >= 0) {
            name = QuantityName(quantity, 0);
            range = RangeText(quantity, kUnitSI, 0);
            return true;
        }
    }
    return false;
}

// Leaves message alone when all points are in range, so callers clear it first. They also run
// CheckPointsAscending beforehand, which has already dealt with texts that are no numbers.
void TMaterialFunction::ReportPointRanges(QString &message) const
{
    QString name, range;
    if (CheckPointRanges(name, range))
        message = OutOfRangeText(name, QStringLiteral("; "), range);
}

bool TMaterialFunction::CheckPointsAscending(const QString &xName, double lastXLimit,
                                             const QString &limitSeparator, QString &message) const
{
    // Has to come first: PointX below raises on a text that is no number, while checks are to
    // return messages.
    if (!PointsAreNumbers()) {
        message = InvalidInputText();
        return false;
    }
    // Bit 1 stands for ascending x, bit 2 for ascending y; only x matters here, as the storage
    // function alone requires both.
    const std::uint8_t ascending = CheckAscending();
    if (!(ascending & 1)) {
        message = xName + u' ' + tr("not ascending");
        return false;
    }
    if (!std::isnan(lastXLimit) && PointX(Count() - 1) > lastXLimit) {
        message = OutOfRangeText(QuantityName(kQuantityWaterContent, 0), limitSeparator, QStringLiteral("]0..wmax["));
        return false;
    }
    return true;
}

// Seven bytes, version (2), flag (1) and mode (4), precede the data of the base class.
// LoadFromStream must read them in the same order. The grid and the copied parameters are not
// stored, so a loaded generated function needs a check before use.
void TMaterialFunction::SaveToStream(QIODevice &stream) const
{
    WriteUInt16LE(stream, 1);
    WriteUInt8(stream, Generated ? 1 : 0);
    WriteInt32LE(stream, GenerationMode);
    TFunction::SaveToStream(stream);
}

void TMaterialFunction::LoadFromStream(QIODevice &stream)
{
    // With another version number the flag and mode keep their present values and the base class
    // reads on directly after the two version bytes.
    if (ReadUInt16LE(stream) == 1) {
        Generated = ReadUInt8(stream) != 0;
        GenerationMode = ReadInt32LE(stream);
    }
    TFunction::LoadFromStream(stream);
}

// Works on the stored points, not on the grid, so for a generated function GetCount does not
// change with it. A negative count empties the list.
void TMaterialFunction::SetCount(int count)
{
    while (Count() > std::max(count, 0))
        Points.pop_back();
    while (Count() < count)
        Add(SPoint({}, {}));
}

void TMaterialFunction::Exchange(int index1, int index2)
{
    if (index1 < 0 || index2 < 0 || index1 >= Count() || index2 >= Count())
        return;
    std::swap(Points[static_cast<std::size_t>(index1)], Points[static_cast<std::size_t>(index2)]);
}

void TMaterialFunction::SetYText(int index, const QString &text)
{
    if (index >= 0 && index < Count())
        SetPoint(index, SPoint(Points[static_cast<std::size_t>(index)].x, text));
}

void TMaterialFunction::SetXText(int index, const QString &text)
{
    if (index >= 0 && index < Count())
        SetPoint(index, SPoint(text, Points[static_cast<std::size_t>(index)].y));
}

// The source must be another function, because the own points are cleared before it is read. Kind,
// grid and copied parameters are not taken over; a generated copy gets the latter two from its
// next check.
void TMaterialFunction::AssignFrom(IMaterialFunction *source)
{
    Clear();
    if (!source)
        return;
    const bool generated = source->GetGenerated();
    // With the flag on, GetCount would answer the grid size instead of the number of points. The
    // flag is put back after the copy. A dry-value source without points still answers 1, so the
    // copy then receives one empty point.
    source->SetGenerated(false);
    const int n = source->GetCount();
    for (int i = 0; i < n; ++i)
        Add(SPoint(source->GetXText(i), source->GetYText(i)));
    source->SetGenerated(generated);
    Generated = generated;
    GenerationMode = source->GetGenerationMode();
}

std::int32_t TMaterialFunction::MarkGenerated()
{
    Generated = true;
    return -1;
}

// Moisture storage ------------------------------------------------------------

namespace {

// The checks of wf and w80 that the storage function and the liquid
// transport functions over a generated storage function share.
void checkStorageScalars(TMaterial &m, double &wf, double &w80, QString &message)
{
    QString range;
    bool ok = ScalarValue(m.FreeWaterSaturation, wf, range);
    if (!ok || wf < kMinWaterContent || wf > m.Wmax)
        message = OutOfRangeText(m.FreeWaterSaturation.GetCaption(), QStringLiteral("; "), QStringLiteral("]0..wmax["));
    ok = ScalarValue(m.ReferenceWaterContent, w80, range);
    if (!ok || w80 < kMinWaterContent || !(w80 < wf))
        message = OutOfRangeText(m.ReferenceWaterContent.GetCaption(), QStringLiteral("; "), QStringLiteral("]0..wf["));
}

} // namespace

TMoistureStorageFunction::TMoistureStorageFunction(TMaterial *material, TPQ *bulkDensity, bool registerIt)
    : TMaterialFunction(material, mfMoistureStorage, bulkDensity, registerIt)
{
    Add(SPoint(QStringLiteral("0"), QStringLiteral("0")));
    // The steps narrow towards 1, where the storage curve climbs steeply.
    Grid = {0,    0.1,  0.2,  0.3,  0.4,  0.5,  0.55,  0.6,    0.65,   0.7,
            0.75, 0.8,  0.85, 0.9,  0.91, 0.92, 0.93,  0.94,   0.95,   0.96,
            0.97, 0.98, 0.99, 0.995, 0.999, 0.9995, 0.9999, 1.0};
}

bool TMoistureStorageFunction::ApproximateMode0(double &y, double x) const
{
    // Requires w80 and wf to be at least 1e-6 apart; otherwise b would approach 0 and the curve
    // would lose its shape. On false y is not written.
    if (!(W80 > 0 && Wf >= 0 && W80 <= Wf - kMinWaterContent))
        return false;
    if (x > 1) {
        // A straight line that reaches wmax at 1.01.
        y = Wf + (100 * x - 100) * (Material->Wmax - Wf);
        return true;
    }
    const double m = kReferenceRH * Wf - W80;
    // Here w80 is 0.8 wf, so (0, 0), (0.8, w80) and (1, wf) lie on one line and b would be
    // infinite; the line itself is used.
    if (std::fabs(m) < kMinWaterContent) {
        y = x * Wf;
        return true;
    }
    // b is the pole of the hyperbola through (0, 0), (0.8, w80) and (1, wf). For wf = 200 and w80
    // = 40, m = 120 and b = 0.8 * 160 / 120 = 1.0667; at x = 0.8 this gives 0.0667 * 200 * 0.8 /
    // 0.2667 = 40, as required.
    const double b = kReferenceRH * (Wf - W80) / m;
    y = (b - 1) * Wf * x / (b - x);
    return true;
}

bool TMoistureStorageFunction::Approximate(double &y, double x)
{
    if (GenerationMode != 1)
        return ApproximateMode0(y, x);
    double probe = 0;
    // The mode-0 call serves only to test w80 and wf. The limits on the additional point make both
    // logarithms in d positive, so d > 0 and the curve rises to wf at x = 1.
    if (!ApproximateMode0(probe, 0.5) || AdditionalRH < kMinAdditionalRH || AdditionalRH > kMaxAdditionalRH ||
        AdditionalW < W80 + kMinWaterContent || AdditionalW > Wf - kMinWaterContent)
        return false;
    if (x > 1)
        return ApproximateMode0(y, x);
    // Answered directly because ln 0 is infinite.
    if (x == 0) {
        y = 0;
        return true;
    }
    if (x < 0)
        return false;
    // The curve through (0.8, w80) and (phi_p, w_p).
    const double d = std::log(AdditionalW * (Wf - W80) / ((Wf - AdditionalW) * W80)) /
                     std::log(std::log(kReferenceRH) / std::log(AdditionalRH));
    const double c = std::log(kReferenceRH) / std::exp(std::log((Wf - W80) / W80) / d);
    y = Wf / (std::pow(std::log(x) / c, d) + 1);
    return true;
}

// Later faults overwrite earlier ones, so the message names the last one found. The additional
// point is read only for a generated function in mode 1.
void TMoistureStorageFunction::CheckParameters(QString &message)
{
    message.clear();
    TMaterial &m = *Material;
    checkStorageScalars(m, Wf, W80, message);
    QString range;
    if (Generated && GenerationMode == 1) {
        bool ok = ScalarValue(m.AdditionalPointRH, AdditionalRH, range);
        if (!ok || AdditionalRH < kMinAdditionalRH || AdditionalRH > kMaxAdditionalRH)
            message = OutOfRangeText(m.AdditionalPointRH.GetCaption(), QStringLiteral("; "), QStringLiteral("]0,8..1["));
        ok = ScalarValue(m.AdditionalPointWaterContent, AdditionalW, range);
        if (!ok || AdditionalW < W80 + kMinWaterContent || AdditionalW > Wf - kMinWaterContent)
            message = OutOfRangeText(m.AdditionalPointWaterContent.GetCaption(), QStringLiteral("; "),
                                     QStringLiteral("]w80..wf["));
    }
    double y = 0;
    // A trial evaluation catches parameters that pass the single tests but that the formula still
    // refuses.
    if (message.isEmpty() && !Approximate(y, 0.5))
        message = QStringLiteral("#0");
}

double TMoistureStorageFunction::Value(double x)
{
    if (Generated)
        return GeneratedValue(x);
    const double wmax = Material->Wmax;
    if (x >= kMaxRelativeHumidity)
        return wmax;
    // The table is closed with (1.01, wmax), so humidities above the last stored point run towards
    // wmax instead of along the last segment.
    if (Count() >= 2) {
        std::vector<double> xs, ys;
        for (int i = 0; i < Count(); ++i) {
            xs.push_back(PointX(i));
            ys.push_back(PointY(i));
        }
        xs.push_back(kMaxRelativeHumidity);
        ys.push_back(wmax);
        return lookup(xs, ys, x);
    }
    // Through (0, 0) and (1.01, wmax) with the pole at 1.0105.
    const double a = wmax * kHyperbolaPole * (kHyperbolaPole - kMaxRelativeHumidity) / kMaxRelativeHumidity;
    return a / (kHyperbolaPole - x) - a / kHyperbolaPole;
}

double TMoistureStorageFunction::InverseValue(double y)
{
    const double wmax = Material->Wmax;
    if (std::fabs(wmax - y) < kInverseTolerance)
        return kMaxRelativeHumidity;
    if (y < kInverseTolerance)
        return 0;
    if (Count() < 2 || Generated) {
        // Bisection over 0 to 1.01, relying on a curve that rises with x. The interval falls below
        // 1e-6 after 20 halvings, so one inverse costs 20 evaluations.
        double lo = 0, hi = kMaxRelativeHumidity, mid = 0;
        while (hi - lo > kInverseTolerance) {
            mid = (lo + hi) / 2;
            if (Value(mid) > y)
                hi = mid;
            else
                lo = mid;
        }
        return mid;
    }
    std::vector<double> xs, ys;
    for (int i = 0; i < Count(); ++i) {
        // Only tabulated functions get here, so GridX is the stored abscissa. The closing point
        // (1.01, wmax) is the same one that Value appends, which keeps both directions consistent.
        xs.push_back(GridX(i));
        ys.push_back(Value(xs.back()));
    }
    xs.push_back(kMaxRelativeHumidity);
    ys.push_back(wmax);
    if (std::fabs(y - wmax) < kHitTolerance || y > wmax)
        return kMaxRelativeHumidity;
    return std::min(lookup(ys, xs, y), kMaxRelativeHumidity);
}

// For tables both columns must ascend, since InverseValue searches the water contents. A last
// point below humidity 1 is only a warning, because Value fills the gap up to wmax.
void TMoistureStorageFunction::Check(QStringList *warnings, QString &message)
{
    message.clear();
    if (Generated) {
        CheckParameters(message);
        return;
    }
    const std::uint8_t ascending = CheckAscending();
    if (!PointsAreNumbers())
        message = InvalidInputText();
    else if (!(ascending & 1))
        message = notAscending(kQuantityRelativeHumidity);
    else if (!(ascending & 2))
        message = notAscending(kQuantityWaterContent);
    else if (PointY(Count() - 1) > Material->Wmax + kMinWaterContent)
        message = OutOfRangeText(QuantityName(kQuantityWaterContent, 0), QStringLiteral("; "), QStringLiteral("]0..wmax["));
    else if (Count() > 1 && PointX(Count() - 1) < kFreeSaturationRH && warnings)
        warnings->append(MaterialFunctionNames()[mfMoistureStorage] + QStringLiteral(": ") + tr("not complete"));
}

// Liquid transport ----------------------------------------------------------

TTransportCoefSuction::TTransportCoefSuction(TMaterial *material, TPQ *bulkDensity, bool registerIt)
    : TTransportCoefSuction(material, mfSuction, bulkDensity, registerIt)
{
}

TTransportCoefSuction::TTransportCoefSuction(TMaterial *material, int kind, TPQ *bulkDensity, bool registerIt)
    : TMaterialFunction(material, kind, bulkDensity, registerIt)
{
    Add(SPoint(QStringLiteral("0"), QStringLiteral("0")));
    // Three places that the parameter check overwrites with 0, w80 and wf.
    Grid = {0, 0, 0};
}

// Finds a pair D0, Dwf whose ratio r satisfies an implicit equation and exceeds the drying factor.
// With A = 0.01, wf = 200 and w80 = 40, k is 12.27 and r settles near 25.2; for a drying factor of
// 10 this is accepted at once, with Dwf about 5.0e-9. For a factor of 30, D0 drops to 2e-11 and r
// rises to about 460.
bool TTransportCoefSuction::SolveMode1(double &d0, double &dwf) const
{
    d0 = kStartD0;
    dwf = 0;
    // Each of these values would make a divisor zero or meaningless.
    if (!std::isfinite(DryingFactor) || DryingFactor == 0 || Wf == 0 || W80 == Wf)
        return false;
    for (int reduction = 0; reduction < kMaxD0Reductions && d0 != 0; ++reduction) {
        const double k = std::numbers::pi * A * A / (4 * d0 * Wf * (Wf - W80));
        double r = kStartRatio;
        bool converged = false;
        for (int i = 0; i < kMaxRatioIterations; ++i) {
            const double next = 1 + (0.61 + 0.025 * std::exp(-0.91 * std::log10(r) - 3)) * std::log(r) * k;
            // Leaves converged false, which ends the whole solve: smaller D0 values are not tried
            // after a failed iteration.
            if (!std::isfinite(next))
                break;
            const bool close = std::fabs(r - next) < kRatioTolerance;
            r = next;
            if (close) {
                converged = true;
                break;
            }
        }
        if (!converged)
            return false;
        dwf = r * d0;
        // Accepting only Dwf / DryingFactor > D0 ensures that the redistribution coefficient at
        // wf, which is that quotient, stays above the one below wf.
        if (dwf / DryingFactor > d0)
            return true;
        // A tenth of D0 makes k ten times larger and so raises the ratio for the next round.
        d0 /= 10;
    }
    return false;
}

bool TTransportCoefSuction::Approximate(double &y, double x)
{
    if (GenerationMode == 1) {
        if (x == 0) {
            y = 0;
            return true;
        }
        double d0 = 0, dwf = 0;
        // The solve is repeated for every x other than 0, so sampling a mode-1 curve costs one
        // full iteration per point.
        const bool solved = SolveMode1(d0, dwf);
        if (!solved) {
            // Below wf the start value still stands.
            if (x <= Wf - kMinWaterContent)
                y = kStartD0;
            return false;
        }
        // Mode 1 is a step: D0 for all contents below wf, Dwf from wf (less 1e-6) upwards.
        y = x <= Wf - kMinWaterContent ? d0 : dwf;
        return true;
    }
    if (!(Wf > 0 && x >= 0 && A >= 0))
        return false;
    if (x == 0) {
        y = 0;
        return true;
    }
    // With A = 0.01 and wf = 200, g = 3.8 * (5e-5)² = 9.5e-9. At x = 40 the exponent is -0.8 and y
    // = 9.5e-9 * 0.00398 = 3.8e-11. Towards 0 the curve tends to g / 1000, while x = 0 itself was
    // answered with 0 above.
    const double g = kSuctionFactor * (A / Wf) * (A / Wf);
    y = x >= Wf ? g : g * std::pow(kSuctionRange, x / Wf - 1);
    return true;
}

void TTransportCoefSuction::CheckParameters(QString &message)
{
    checkParameters(message, nullptr);
}

// Split from CheckParameters so that Check can pass its warnings on. A is read first but its fault
// is reported last, where it replaces other messages; only a faulty storage table returns before
// that.
void TTransportCoefSuction::checkParameters(QString &message, QStringList *warnings)
{
    message.clear();
    TMaterial &m = *Material;
    QString range, rangeA;
    const bool validA = ScalarValue(m.WaterAbsorptionCoefficient, A, rangeA);
    if (GenerationMode == 1) {
        if (!ScalarValue(m.DryingFactor, DryingFactor, range))
            message = OutOfRangeText(m.DryingFactor.GetCaption(), QStringLiteral(", "), range);
    } else {
        DryingFactor = kDefaultDryingFactor;
    }
    TMoistureStorageFunction &storage = m.MoistureStorage;
    // A generated storage function gives wf and w80 straight from the scalars; a tabulated one has
    // them read off its curve at humidity 1 and 0.8.
    if (storage.Generated) {
        checkStorageScalars(m, Wf, W80, message);
    } else {
        QString storageMessage;
        // Gets no warnings list, so an incomplete storage table is not reported here under the
        // storage function's name. A fault returns at once, since the interpolation below needs a
        // valid table.
        storage.Check(nullptr, storageMessage);
        if (!storageMessage.isEmpty()) {
            message = storageMessage;
            return;
        }
        TRealKurve points;
        points.Assign(&storage);
        W80 = 0;
        if (!points.Interpolate(kReferenceRH, false, W80))
            message = tr("No Reference Water Content (w80) defined");
        // Without a value at humidity 1 the last stored water content is taken for wf, and the
        // user is told so. A table ending at (0.95, 120) can thus lead to wf = 120.
        if (!points.Interpolate(kFreeSaturationRH, false, Wf)) {
            Wf = GetRPoint(points, points.Count() - 1).y;
            if (warnings)
                warnings->append(MaterialFunctionNames()[static_cast<std::size_t>(Kind)] + u':' +
                                 Format(tr("Free Water Saturation assumed to %g "), {Wf}) +
                                 QuantityUnitText(kQuantityWaterContent, kUnitSI, false, 0));
        }
        if (Wf - W80 < kMinWaterContent)
            message = tr("w80 lower than wf");
    }
    double y = 0;
    // Tries the formula at wf, the point where mode 1 needs a successful solve.
    if (message.isEmpty() && !Approximate(y, Wf))
        message = QStringLiteral("#1");
    Grid = {0, W80, Wf};
    if (!validA)
        message = OutOfRangeText(m.WaterAbsorptionCoefficient.GetCaption(), QStringLiteral("; "), rangeA);
}

void TTransportCoefSuction::Check(QStringList *warnings, QString &message)
{
    message.clear();
    if (Generated) {
        checkParameters(message, warnings);
        return;
    }
    // Water contents above wmax are rejected before any coefficient is judged.
    if (!CheckPointsAscending(QuantityName(kQuantityWaterContent, 0), Material->Wmax, QStringLiteral(" "), message))
        return;
    const double lastY = PointY(Count() - 1);
    if (IsOutOfRange(kQuantityLiquidTransport, kUnitSI, 0, lastY)) {
        message = OutOfRangeText(QuantityName(kQuantityLiquidTransport, 0), QStringLiteral(" "),
                                 RangeText(kQuantityLiquidTransport, kUnitSI, 0));
        return;
    }
    ReportPointRanges(message);
}

TTransportCoefRedistribution::TTransportCoefRedistribution(TMaterial *material, TPQ *bulkDensity, bool registerIt)
    : TTransportCoefSuction(material, mfRedistribution, bulkDensity, registerIt)
{
}

// Differs from suction only at and above wf (less 1e-6), where the coefficient is divided by the
// drying factor: 9.5e-9 becomes 9.5e-10 for a factor of 10. A y that is still NaN is left so, and
// a factor of nearly 0 is not divided by.
bool TTransportCoefRedistribution::Approximate(double &y, double x)
{
    const bool ok = TTransportCoefSuction::Approximate(y, x);
    if (!std::isnan(y) && x > Wf - kMinWaterContent && std::fabs(DryingFactor) > kMinWaterContent)
        y /= DryingFactor;
    return ok;
}

// Thermal conductivity by water content ---------------------------------------

// Dry values ------------------------------------------------------------------

int TDryValueFunction::GridCount()
{
    // Callers can thus sample a function without points once and get its dry value from Value.
    return std::max(TMaterialFunction::GridCount(), 1);
}

double TDryValueFunction::Value(double x)
{
    if (GridCount() == 1 && Count() == 0)
        return DryValue;
    return TMaterialFunction::Value(x);
}

// Changes the function: whatever stood in point 0 is replaced, so the table always starts from the
// material's current dry value. On failure the points stay as they were.
bool TDryValueFunction::TakeDryValue(const TPQ &dry, int quantity, QString &message)
{
    QString range;
    if (!ScalarValue(dry, DryValue, range)) {
        message = OutOfRangeText(QuantityName(quantity, 0), QStringLiteral("; "), range);
        return false;
    }
    SetFirstPoint(QStringLiteral("0"), ScalarText(dry));
    return true;
}

TThermalConductivityFunction::TThermalConductivityFunction(TMaterial *material, TPQ *bulkDensity, bool registerIt)
    : TDryValueFunction(material, mfConductivity, bulkDensity, registerIt)
{
    Add(SPoint(QStringLiteral("0"), {}));
    Grid = {0, 0};
}

bool TThermalConductivityFunction::Approximate(double &y, double x)
{
    // Linear in the water content: a dry value of 0.5, a supplement of 8 and a density of 1600
    // give 0.5 * (1 + 8 * 100 / 1600) = 0.75 at x = 100. BulkDensity starts at 1 so that the
    // division is defined before the first check.
    y = DryValue * (1 + Supplement * x / BulkDensity);
    return true;
}

void TThermalConductivityFunction::CheckParameters(QString &message)
{
    message.clear();
    TMaterial &m = *Material;
    QString range;
    // The result is not looked at: Check has already reported a bad dry value through TakeDryValue
    // before it comes here.
    ScalarValue(m.ThermalConductivityDry, DryValue, range);
    const std::pair<TPQ *, double *> parameters[] = {
        {&m.Porosity, &Porosity}, {&m.ConductivitySupplement, &Supplement}, {&m.BulkDensity, &BulkDensity}};
    for (const auto &[quantity, cache] : parameters) {
        if (!ScalarValue(*quantity, *cache, range)) {
            message = OutOfRangeText(quantity->GetCaption(), QStringLiteral(" "), range);
            // Stops at the first bad parameter and leaves the grid as the previous check set it.
            return;
        }
    }
    // The upper grid end is the water content with all pores filled: a porosity of 0.4 gives 400
    // kg/m³. Two grid points suffice for a straight line.
    Grid[1] = kWaterDensity * Porosity;
}

void TThermalConductivityFunction::Check(QStringList *, QString &message)
{
    message.clear();
    // Done for generated functions too, so point 0 is current if the user switches back to the
    // table.
    if (!TakeDryValue(Material->ThermalConductivityDry, kQuantityConductivity, message))
        return;
    if (Generated) {
        CheckParameters(message);
        return;
    }
    if (!CheckPointsAscending(QuantityName(kQuantityWaterContent, 0), Material->Wmax + kMinWaterContent,
                              QStringLiteral(" "), message))
        return;
    ReportPointRanges(message);
}

// Vapour diffusion resistance -------------------------------------------------

TDiffusionResistanceFunction::TDiffusionResistanceFunction(TMaterial *material, bool registerIt)
    : TDryValueFunction(material, mfDiffusionResistance, nullptr, registerIt)
{
    Add(SPoint(QStringLiteral("0"), {}));
}

// Writes no y, so a caller that presets NaN still finds NaN despite the answer true.
bool TDiffusionResistanceFunction::Approximate(double &, double)
{
    return true;
}

void TDiffusionResistanceFunction::CheckParameters(QString &message)
{
    message.clear();
    QString range;
    ScalarValue(Material->DiffusionResistanceDry, DryValue, range);
}

double TDiffusionResistanceFunction::GridX(int index)
{
    // A generated function has no grid: its one abscissa is 0.
    if (Generated && Grid.empty())
        return 0;
    return TMaterialFunction::GridX(index);
}

void TDiffusionResistanceFunction::Check(QStringList *, QString &message)
{
    message.clear();
    if (!TakeDryValue(Material->DiffusionResistanceDry, kQuantityDiffusionResistance, message))
        return;
    // NaN switches the upper limit off; humidities are judged by the quantity's own range in
    // ReportPointRanges.
    if (!CheckPointsAscending(QuantityName(kQuantityRelativeHumidity, 0), kNaN, {}, message))
        return;
    ReportPointRanges(message);
}

// Thermal conductivity by temperature -----------------------------------------

TThermalConductivityTEFunction::TThermalConductivityTEFunction(TMaterial *material, bool registerIt)
    : TMaterialFunction(material, mfConductivityTE, nullptr, registerIt)
{
    Add(SPoint(QStringLiteral("10"), {}));
    // The ends of a straight line in °C, fixed and independent of the parameters.
    Grid = {-20, 80};
}

bool TThermalConductivityTEFunction::Approximate(double &y, double x)
{
    // The dry conductivity holds at 10 °C: 0.04 with a supplement of 0.0002 gives 0.04 + 20 *
    // 0.0002 = 0.044 at 30 °C.
    y = DryConductivity + (x - kReferenceTemperature) * TemperatureSupplement;
    return true;
}

void TThermalConductivityTEFunction::CheckParameters(QString &message)
{
    message.clear();
    TMaterial &m = *Material;
    QString range;
    if (!ScalarValue(m.ThermalConductivityDry, DryConductivity, range))
        message = OutOfRangeText(m.ThermalConductivityDry.GetCaption(), QStringLiteral(" "), range);
    // The supplement is read only for a generated function; for a table the copy keeps its earlier
    // value.
    if (Generated && !ScalarValue(m.ConductivitySupplementTE, TemperatureSupplement, range))
        message = OutOfRangeText(m.ConductivitySupplementTE.GetCaption(), QStringLiteral(" "), range);
}

void TThermalConductivityTEFunction::Check(QStringList *, QString &message)
{
    CheckParameters(message);
    // A table of exactly one point mirrors the dry conductivity and is rewritten as (10, dry
    // value). With any other number of points the table is left untouched.
    if (Generated || Count() != 1)
        return;
    double dry = 0;
    QString range;
    if (ScalarValue(Material->ThermalConductivityDry, dry, range))
        SetFirstPoint(QStringLiteral("10"), ScalarText(Material->ThermalConductivityDry));
    else
        message += range;
}

// Enthalpy ------------------------------------------------------------------

TEnthalpyFunction::TEnthalpyFunction(TMaterial *material, bool registerIt)
    : TMaterialFunction(material, mfEnthalpy, nullptr, registerIt)
{
}

// Enthalpy has no formula: y stays unwritten, so a generated enthalpy evaluates to 0 and only the
// table carries data.
bool TEnthalpyFunction::Approximate(double &, double)
{
    return false;
}

void TEnthalpyFunction::CheckParameters(QString &message)
{
    message.clear();
}

// Ends with an empty message whatever the points contain; a text that is no number shows up only
// when the function is evaluated.
void TEnthalpyFunction::Check(QStringList *, QString &message)
{
    CheckParameters(message);
}

} // namespace ravo
