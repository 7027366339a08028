/*
 * Divides one direction of a construction into elements: each geometric layer becomes two
 * half-layers, and an element count and an expansion factor per half-layer give the node
 * positions. Setters store the input, and Update turns it into nodes, either by a geometric series
 * (Manual) or through the installed generator with a rising element count, after which empty
 * half-layers move to the end. Layer widths are therefore set before Update, and nodes and element
 * sizes read after it. Load checks the file's values before sizing arrays by them, then runs
 * Update itself. The generator and the status sink are shared by all grids.
 */
#include "TGrid1D.h"

#include "Exceptions.h"
#include "GlobalTexts.h"
#include "NumberFormat.h"
#include "ProjectLimits.h"
#include "Tools.h"
#include "Translator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ravo {

namespace {

constexpr int kNewHalfLayerElements = 5;
// Generated widths are rounded to 0.01, so a width at or below this is only what a subtraction
// left over, not a real half-layer.
constexpr double kEmptyHalfLayerWidth = 1e-4;
constexpr double kNodeTolerance = 1e-8;
const QString kNewFactorText = QStringLiteral("1");

// The static lives inside the function so that it exists by the first call, even one made while
// other globals are still being set up.
std::shared_ptr<IGridGenerator> &generatorSlot()
{
    static std::shared_ptr<IGridGenerator> generator;
    return generator;
}

TGridStatusProc &statusSink()
{
    static TGridStatusProc sink;
    return sink;
}

// The nearest integer, a half to the even one.
double roundEven(double v) { return std::nearbyint(v); }
// To 0.01.
double roundHundredths(double v) { return roundEven(100 * v) / 100; }

// Only grows the vector. A plain resize would cut off the counts and factors kept above a lowered
// layer count.
template <class T> void atLeast(std::vector<T> &v, std::size_t n, const T &fill = T())
{
    if (v.size() < n)
        v.resize(n, fill);
}

// A failure of the preset grids; its message goes to the status sink.
class EGridGeneration : public Exception {
public:
    using Exception::Exception;
};

QString noGeneratorText() { return TranslateText(QStringLiteral("no grid generator is installed")); }

// Any value other than the three presets reads as Manual, so an unknown mode still yields a name.
QString modeName(std::uint8_t mode)
{
    switch (mode) {
    case gm::Coarse: return TranslateText(QStringLiteral("Coarse"));
    case gm::Medium: return TranslateText(QStringLiteral("Medium"));
    case gm::Fine: return TranslateText(QStringLiteral("Fine"));
    default: return TranslateText(QStringLiteral("Manual"));
    }
}

} // namespace

QString TGrid1D::unreachableText(const QString &reason) const
{
    return Format(TranslateText(QStringLiteral("The %s grid cannot be made in the %s mode: the grid generator cannot "
                                               "be reached (%s). Switch the grid to the Manual mode on the grid "
                                               "page.")),
                  {Name, modeName(Mode), reason});
}

void SetGridGenerator(std::shared_ptr<IGridGenerator> generator) { generatorSlot() = std::move(generator); }

// The pointer is borrowed from the shared slot: it is null when nothing is installed, and the slot
// gives up its hold on the generator when SetGridGenerator replaces it.
IGridGenerator *GridGenerator() { return generatorSlot().get(); }

void SetGridStatusSink(TGridStatusProc sink) { statusSink() = std::move(sink); }

// Without a sink the text is dropped here. A failed update can still be read from GetUpdateError,
// because fail stores the text before reporting it.
void ReportGridStatus(const QString &text, int level)
{
    if (statusSink())
        statusSink()(text, level);
}

// An empty result means the generator can be used. The reason is asked for only after Reachable
// has said no.
QString GridGeneratorUnreachable()
{
    IGridGenerator *generator = GridGenerator();
    if (!generator)
        return noGeneratorText();
    return generator->Reachable() ? QString() : generator->UnreachableReason();
}

QString TooFewElementsText() { return TranslateText(QStringLiteral("The requested number of elements is too small.")); }

TGrid1D::TGrid1D(const QString &name) : Name(name)
{
    // The names are the element names of the saved file and the order is the saved order, so
    // changing either changes the format. The address of each vector object is registered, not
    // that of its buffer, so the arrays may be resized afterwards.
    RegisterPT(&Name, PTKind::String, QStringLiteral("Name"));
    RegisterPT(&Version, PTKind::String, QStringLiteral("Version"), true);
    RegisterPT(&Mode, PTKind::UInt8, QStringLiteral("Mode"));
    RegisterPT(&NLayer, PTKind::Int32, QStringLiteral("NLayer"));
    RegisterPT(&NMinEle, PTKind::Int32, QStringLiteral("NMinEle"));
    RegisterPT(&NMaxEle, PTKind::Int32, QStringLiteral("NMaxEle"));
    RegisterPT(&Splitting, PTDynArray(PTKind::Int32), QStringLiteral("Splitting"));
    RegisterPT(&Dimension, PTDynArray(PTKind::Double), QStringLiteral("Dimension"));
    RegisterPT(&Geometry, PTDynArray(PTKind::String), QStringLiteral("Geometry"));
}

// The base part is assigned first. A source that is no TGrid1D, or is this grid itself, then
// changes nothing more here.
void TGrid1D::AssignFrom(IInterface *source)
{
    TIObj::AssignFrom(source);
    auto *o = dynamic_cast<TGrid1D *>(source);
    if (!o || o == this)
        return;
    Name = o->Name;
    Version = o->Version;
    Mode = o->Mode;
    NLayer = o->NLayer;
    NMinEle = o->NMinEle;
    NMaxEle = o->NMaxEle;
    Splitting = o->Splitting;
    Dimension = o->Dimension;
    Geometry = o->Geometry;
    // The computed state is copied too, so the copy has nodes and names without an Update of its
    // own. A new member has to be added to this list or it keeps the target's old value.
    LayersInUse = o->LayersInUse;
    Capacity = o->Capacity;
    TotalElements = o->TotalElements;
    TotalWidth = o->TotalWidth;
    Nodes_ = o->Nodes_;
    Factors_ = o->Factors_;
    LayerNames_ = o->LayerNames_;
    LayerWidths_ = o->LayerWidths_;
    FirstElement_ = o->FirstElement_;
    LastElement_ = o->LastElement_;
    UpdateError_ = o->UpdateError_;
}

// Entries that are missing get the values of a new half-layer (5 elements, factor 1) and zero
// widths; entries already there are left alone. There is one layer width for two half-layers,
// hence n / 2.
void TGrid1D::sizeArrays()
{
    const std::size_t n = static_cast<std::size_t>(std::max(NLayer, 0));
    atLeast(Splitting, n, kNewHalfLayerElements);
    atLeast(Factors_, n, 1.0);
    atLeast(Geometry, n, kNewFactorText);
    atLeast(Dimension, n);
    atLeast(FirstElement_, n);
    atLeast(LastElement_, n);
    atLeast(LayerNames_, n);
    atLeast(LayerWidths_, n / 2);
}

// Adds the first NLayer counts only, since Splitting may be longer. It must therefore be at least
// NLayer long when this is called. Without layers the total is -1, not 0.
void TGrid1D::sumElements()
{
    TotalElements = NLayer <= 0 ? -1 : std::accumulate(Splitting.begin(), Splitting.begin() + NLayer, 0);
}

// Two half-layers share a number: in grid X, indices 2 and 3 become " X-2a" and " X-2b".
// Rebuilding also brings back the letters that dropEmptyHalfLayers took off.
void TGrid1D::buildLayerNames()
{
    LayerNames_.resize(static_cast<std::size_t>(std::max(NLayer, 0)));
    for (int i = 0; i < NLayer; ++i)
        LayerNames_[static_cast<std::size_t>(i)] =
            Format(QStringLiteral(" %s-%d%s"), {Name, i / 2 + 1, i % 2 == 0 ? QStringLiteral("a") : QStringLiteral("b")});
}

void TGrid1D::SetLayerCount(int count)
{
    NLayer = std::max(count, 0);
    // A larger count leaves LayersInUse as it was: going from 4 to 6 keeps 4, so IsComplete is
    // false until an Update has worked on the new half-layers.
    if (NLayer < LayersInUse || LayersInUse <= 0)
        LayersInUse = NLayer;
    // Capacity is the highest count so far, not the current one. Going from 4 to 2 and back to 4
    // skips this branch, so half-layers 3 and 4 regain their old counts and factors, while their
    // widths, cut by the resize below, return as 0.
    if (Capacity < NLayer) {
        // New half-layers (from the old capacity on) start with 5 elements
        // and the factor 1.
        const std::size_t from = static_cast<std::size_t>(std::max(Capacity, 0));
        const std::size_t n = static_cast<std::size_t>(NLayer);
        Factors_.resize(n);
        Geometry.resize(n);
        Splitting.resize(n);
        for (std::size_t i = from; i < n; ++i) {
            Splitting[i] = kNewHalfLayerElements;
            Factors_[i] = 1.0;
            Geometry[i] = kNewFactorText;
        }
    }
    sumElements();
    buildLayerNames();
    Capacity = std::max(Capacity, NLayer);
    LayerWidths_.resize(static_cast<std::size_t>(NLayer / 2));
    Dimension.resize(static_cast<std::size_t>(NLayer));
    FirstElement_.resize(static_cast<std::size_t>(NLayer));
    LastElement_.resize(static_cast<std::size_t>(NLayer));
}

int TGrid1D::GetElements(int index) { return inLayers(index) ? Splitting[static_cast<std::size_t>(index)] : -1; }

// Nodes_ gets the length for the new total, but its values remain those of the old division until
// Update. The count is not checked here; UpdateManual raises it to at least 1.
void TGrid1D::SetElements(int index, int count)
{
    if (!inLayers(index))
        return;
    Splitting[static_cast<std::size_t>(index)] = count;
    sumElements();
    Nodes_.resize(static_cast<std::size_t>(std::max(TotalElements, 0)) + 1);
}

double TGrid1D::GetWidth(int index) { return inLayers(index) ? Dimension[static_cast<std::size_t>(index)] : -1; }

// Sets one half-layer and the total only. Update derives the half widths from the layer widths
// again, so a width that has to outlast it goes through SetLayerWidth.
void TGrid1D::SetWidth(int index, double width)
{
    if (!inLayers(index))
        return;
    Dimension[static_cast<std::size_t>(index)] = width;
    TotalWidth = std::accumulate(Dimension.begin(), Dimension.begin() + NLayer, 0.0);
}

// The index counts geometric layers, not half-layers. The two half widths follow at the next
// Update.
void TGrid1D::SetLayerWidth(int index, double width)
{
    if (index >= 0 && index < NLayer / 2)
        LayerWidths_[static_cast<std::size_t>(index)] = width;
}

double TGrid1D::GetFirstElement(int index)
{
    return inLayers(index) ? FirstElement_[static_cast<std::size_t>(index)] : -1;
}

void TGrid1D::SetFirstElement(int index, double size)
{
    if (inLayers(index))
        FirstElement_[static_cast<std::size_t>(index)] = size;
}

double TGrid1D::GetLastElement(int index)
{
    return inLayers(index) ? LastElement_[static_cast<std::size_t>(index)] : -1;
}

void TGrid1D::SetLastElement(int index, double size)
{
    if (inLayers(index))
        LastElement_[static_cast<std::size_t>(index)] = size;
}

// Both bounds are needed: after a failed preset update TotalElements is 0 while Nodes_ may still
// be longer, and after SetLayerCount the total may exceed the nodes present.
double TGrid1D::GetNode(int index)
{
    if (index < 0 || index > TotalElements || index >= static_cast<int>(Nodes_.size()))
        return -1;
    return Nodes_[static_cast<std::size_t>(index)];
}

void TGrid1D::SetNode(int index, double x)
{
    if (index >= 0 && index < static_cast<int>(Nodes_.size()))
        Nodes_[static_cast<std::size_t>(index)] = x;
}

QString TGrid1D::GetExpansionText(int index)
{
    return inLayers(index) ? Geometry[static_cast<std::size_t>(index)] : QStringLiteral("outofbounds");
}

// The limits of the factor are not applied here but in UpdateManual, which reads the stored text
// again.
void TGrid1D::SetExpansionText(int index, const QString &text)
{
    if (!inLayers(index))
        return;
    // Parsed first: a text that is no number changes nothing.
    const double factor = StrToFloatChecked(text);
    Geometry[static_cast<std::size_t>(index)] = text;
    Factors_[static_cast<std::size_t>(index)] = factor;
}

QString TGrid1D::GetLayerName(int index)
{
    return inLayers(index) ? LayerNames_[static_cast<std::size_t>(index)] : QStringLiteral("error");
}

void TGrid1D::fail(const QString &text)
{
    UpdateError_ = text;
    ReportGridStatus(text, gsl::Error);
}

// Failures end as false with a text in UpdateError_, and exceptions of the preset path are turned
// into that form. A grid without layers also gives false, but leaves the text empty.
bool TGrid1D::Update()
{
    UpdateError_.clear();
    if (NLayer <= 0)
        return false;
    // The manual path stands outside the try block because it reports its bad factors itself
    // through fail.
    if (Mode == gm::Manual)
        return UpdateManual();
    try {
        generate();
        // Runs after generate because it judges each half-layer by the width and count just
        // written.
        dropEmptyHalfLayers();
        ReportGridStatus(GT().SReady, gsl::Info);
        return true;
    } catch (const Exception &e) {
        TotalElements = 0;
        fail(e.Message());
    } catch (const std::exception &e) {
        TotalElements = 0;
        fail(QString::fromUtf8(e.what()));
    }
    return false;
}

// The checks go from the general to the particular, so that the user gets the closest reason:
// "abc" is no number, "-1" is not above 0, and "0.005" passes both but lies below 0.01. Use q only
// when the result is empty.
QString TGrid1D::factorProblem(int j, double &q) const
{
    const std::size_t jj = static_cast<std::size_t>(j);
    // The text as given is the factor: one that is no plain number is no
    // factor, however much of it a lenient reading would take.
    const QString text = Geometry[jj].trimmed();
    q = 0;
    if (ValFloat(text, q) != 0 || !std::isfinite(q))
        return TranslateText(QStringLiteral("the expansion factor is not a number"));
    if (!(q > 0))
        return TranslateText(QStringLiteral("the expansion factor is not above 0"));
    if (q < kMinExpansionFactor || q > kMaxExpansionFactor)
        return Format(TranslateText(QStringLiteral("the expansion factor is not within %s to %s")),
                      {FloatToStr(kMinExpansionFactor), FloatToStr(kMaxExpansionFactor)});
    return {};
}

QString TGrid1D::invalidLayerText(int j, const QString &why) const
{
    const std::size_t jj = static_cast<std::size_t>(j);
    const QString name = jj < LayerNames_.size() ? LayerNames_[jj].trimmed() : QString::number(j + 1);
    return GT().SInvalidValue + QStringLiteral(" (") + name + QStringLiteral(": ") +
           Geometry[static_cast<std::size_t>(j)] + QStringLiteral("): ") + why + u'.';
}

// Needs the layer widths and the factor texts. It writes half widths, factors, nodes and element
// sizes from them. After a failure some of these are already new, so the nodes are usable only
// when it returns true.
bool TGrid1D::UpdateManual()
{
    if (NLayer < 1)
        return false;
    sizeArrays();
    LayersInUse = NLayer;
    buildLayerNames();
    for (int k = 0; k < NLayer / 2; ++k) {
        // The first half is rounded to 0.01 and the second takes the rest, so both add up to the
        // layer. For w = 10.25, 50 * w is 512.5, which rounds to the even 512: the halves are 5.12
        // and 5.13.
        const double w = LayerWidths_[static_cast<std::size_t>(k)];
        // A layer of 0.01 mm would leave one half without width and its
        // elements with none (the kernel refuses such cells): it is halved
        // exactly.
        const double half = roundEven(50 * w) / 100;
        Dimension[static_cast<std::size_t>(2 * k)] = half > 0 && half < w ? half : w / 2;
        Dimension[static_cast<std::size_t>(2 * k + 1)] = w - Dimension[static_cast<std::size_t>(2 * k)];
    }
    for (int j = 0; j < NLayer; ++j) {
        std::int32_t &n = Splitting[static_cast<std::size_t>(j)];
        // A count of 0 would divide by zero in the element size below.
        n = std::max(n, 1);
        double q = 0;
        if (const QString why = factorProblem(j, q); !why.isEmpty()) {
            fail(invalidLayerText(j, why));
            return false;
        }
        Factors_[static_cast<std::size_t>(j)] = q;
    }
    // Must follow the loop that raises the counts, as Nodes_ is sized by this total and the next
    // loop writes one node per element.
    sumElements();
    Nodes_.assign(static_cast<std::size_t>(TotalElements) + 1, 0.0);
    std::size_t m = 0;
    for (int j = 0; j < NLayer; ++j) {
        const std::size_t jj = static_cast<std::size_t>(j);
        const int n = Splitting[jj];
        const double q = Factors_[jj], d = Dimension[jj];
        // The sizes form a geometric series e, e*q, e*q^2 and so on, whose sum is d. With d = 7, q
        // = 2 and n = 3, e = 1 * 7 / (8 - 1) = 1 and the elements are 1, 2 and 4. A factor of 1
        // would give 0 / 0, so equal elements have their own case.
        const double e = q != 1 ? (q - 1) * d / (std::pow(q, n) - 1) : d / n;
        FirstElement_[jj] = e;
        const double start = Nodes_[m];
        for (int t = 0; t < n; ++t, ++m)
            Nodes_[m + 1] = Nodes_[m] + e * std::pow(q, t);
        // The rounding residual is shared out over the elements, so that the
        // half-layer ends exactly at its width.
        const double r = d - (Nodes_[m] - start);
        // Node k moves by k/n of the residual: with n = 4 the first moves by r/4 and the last by
        // the whole r. The next half-layer starts from that corrected node, so errors do not add
        // up along the grid.
        for (int k = 1; k <= n; ++k)
            Nodes_[m - static_cast<std::size_t>(n) + static_cast<std::size_t>(k)] += k * r / n;
        LastElement_[jj] = Nodes_[m] - Nodes_[m - 1];
        // A half-layer that has a width needs elements that have one: a
        // factor whose powers overflow or vanish leaves them without.
        if (d > 0)
            for (std::size_t k = m - static_cast<std::size_t>(n); k < m; ++k)
                if (!(Nodes_[k + 1] > Nodes_[k]) || !std::isfinite(Nodes_[k + 1])) {
                    fail(invalidLayerText(
                        j, Format(TranslateText(QStringLiteral("%d elements with this factor leave some of them "
                                                               "without a width")),
                                  {n})));
                    return false;
                }
    }
    TotalWidth = std::accumulate(Dimension.begin(), Dimension.begin() + NLayer, 0.0);
    return true;
}

// Asks the generator for a grid of c elements and raises c until each geometric layer has enough
// of them, or c passes NMaxEle. Errors leave as exceptions, which Update turns into its error
// text.
void TGrid1D::generate()
{
    sizeArrays();
    int c = 0;
    switch (Mode) {
    case gm::Coarse: c = static_cast<int>(roundEven(0.5 * NMaxEle)); break;
    case gm::Medium: c = static_cast<int>(roundEven(0.75 * NMaxEle)); break;
    case gm::Fine: c = NMaxEle; break;
    default: throw EGridGeneration(Format(TranslateText(QStringLiteral("Unknown grid mode %d")), {int(Mode)}));
    }
    const int d = std::max(NMinEle, 1);
    // The step is 5 % of the maximum but at least 5, so the search moves on even for a small
    // maximum. With NMaxEle = 150, Medium starts at 112 (112.5 to even) and the step is 8 (7.5 to
    // even): 112, 120, 128, 136 and 144 are tried, and 152 ends the search. Fine starts at the
    // maximum and has one try.
    const int g = std::max(static_cast<int>(roundEven(0.05 * NMaxEle)), 5);
    const int L = NLayer / 2;
    const std::size_t halves = static_cast<std::size_t>(2 * L);
    IGridGenerator *generator = GridGenerator();
    if (!generator)
        throw EGridGeneration(unreachableText(noGeneratorText()));

    auto clearCounts = [&] {
        std::fill(Splitting.begin(), Splitting.begin() + NLayer, 0);
        std::fill(Factors_.begin(), Factors_.begin() + NLayer, 0.0);
    };
    // What an unreachable generator must not take away: Manual goes on
    // from the counts and factors the grid had.
    const std::vector<std::int32_t> previousCounts = Splitting;
    const std::vector<double> previousFactors = Factors_;
    // Has to come after the two copies above, which would otherwise hold only zeros.
    clearCounts();
    Nodes_.assign(static_cast<std::size_t>(std::max(c, 0)) + 1, 0.0);
    const std::vector<double> widths(LayerWidths_.begin(), LayerWidths_.begin() + L);
    std::vector<double> halfWidths, ratios, nodes;
    std::vector<int> counts;
    bool accepted = false;
    while (!accepted && c <= NMaxEle) {
        // The results of a refused try are emptied, so the shape check below sees only what the
        // next call delivers.
        halfWidths.clear();
        ratios.clear();
        counts.clear();
        nodes.clear();
        const int result = generator->GenerateGrid(d, L, c, widths, halfWidths, ratios, counts, nodes);
        // A negative result means the generator could not be reached, 0 that it delivered a grid;
        // a positive one leads to another try with more elements.
        if (result < 0) {
            Splitting = previousCounts;
            Factors_ = previousFactors;
            throw EGridGeneration(unreachableText(generator->UnreachableReason()));
        }
        if (result == 0) {
            // What the generator hands back must fit the request before it
            // is used.
            const bool shaped = counts.size() == halves && ratios.size() == halves && halfWidths.size() == halves &&
                                nodes.size() == static_cast<std::size_t>(c) + 1;
            // The sum starts from 0LL so that large counts are added in 64 bits and cannot wrap
            // round to c.
            if (!shaped || std::any_of(counts.begin(), counts.end(), [](int n) { return n < 0; }) ||
                std::accumulate(counts.begin(), counts.end(), 0LL) != c)
                throw EGridGeneration(
                    Format(TranslateText(QStringLiteral("The grid generator returned a grid that does not fit the "
                                                        "request of %d elements in %d layers.")),
                           {c, L}));
            accepted = true;
            for (int k = 0; k < L && accepted; ++k) {
                const std::size_t a = static_cast<std::size_t>(2 * k), b = a + 1;
                // One half may be empty but not both. With d = 2, counts of 0 and 2 pass and 0 and
                // 1 do not; half widths of 0.004 and 0.003 both round to 0 and are refused as
                // well.
                accepted = counts[a] + counts[b] >= d &&
                           (roundHundredths(halfWidths[a]) > 0 || roundHundredths(halfWidths[b]) > 0);
            }
        }
        if (!accepted) {
            clearCounts();
            c += g;
            Nodes_.assign(static_cast<std::size_t>(c) + 1, 0.0);
        }
    }
    if (!accepted)
        throw EGridGeneration(TooFewElementsText());

    // Splitting and Factors_ may be longer than the result, as sizeArrays only grows them; entries
    // above it stay in place.
    std::copy(counts.begin(), counts.end(), Splitting.begin());
    std::copy(ratios.begin(), ratios.end(), Factors_.begin());
    Nodes_ = nodes;
    // The clamp lets the size formulas below ask for a node before the first or after the last
    // one: the difference is then 0 instead of a read outside the array.
    const auto x = [this](int i) { return Nodes_[static_cast<std::size_t>(std::clamp(i, 0, int(Nodes_.size()) - 1))]; };
    TotalElements = 0;
    int m = 0;
    for (int k = 0; k < L; ++k) {
        const std::size_t a = static_cast<std::size_t>(2 * k), b = a + 1;
        // A later switch to Manual reads its factors from this text, so it goes on with four
        // decimals: 1.23456 becomes 1.2346.
        Geometry[a] = Format(QStringLiteral("%6.4f"), {Factors_[a]});
        Geometry[b] = Format(QStringLiteral("%6.4f"), {Factors_[b]});
        TotalElements += Splitting[a] + Splitting[b];
        FirstElement_[a] = x(m + 1) - x(m);
        m += Splitting[a];
        // m is still 0 when the very first half-layer has no elements. There is no element before
        // it to measure, so the size found for its first element is used.
        LastElement_[a] = m == 0 ? FirstElement_[a] : x(m) - x(m - 1);
        // When the second half of the last layer is empty, m has reached c and no element follows,
        // so the one before it is measured.
        FirstElement_[b] = m < c ? x(m + 1) - x(m) : x(m) - x(m - 1);
        m += Splitting[b];
        LastElement_[b] = x(m) - x(m - 1);
        // Only the first half is rounded; the second takes the rest, so the layer keeps its width.
        // A layer of 10 with a first half of 3.337 gives 3.34 and 6.66.
        Dimension[a] = roundHundredths(halfWidths[a]);
        Dimension[b] = LayerWidths_[static_cast<std::size_t>(k)] - Dimension[a];
    }
    buildLayerNames();
}

// Moves half-layers with neither width nor elements behind those in use, in every per-half-layer
// array alike, so that an index means the same half-layer in all of them. NLayer and the array
// lengths stay as they are.
void TGrid1D::dropEmptyHalfLayers()
{
    // Where each entry stood before the drops: the sibling of a dropped
    // half-layer is found by its own place, not by the parity of an index
    // that earlier drops have moved.
    std::vector<int> origin(static_cast<std::size_t>(NLayer));
    std::iota(origin.begin(), origin.end(), 0);
    // Rotating by one puts entry k at position end - 1 and moves the later ones down by one,
    // keeping their order.
    auto removeAt = [](auto &v, int k, int end) {
        std::rotate(v.begin() + k, v.begin() + k + 1, v.begin() + end);
    };
    int count = NLayer - 1;
    int k = 0;
    while (k < count) {
        const std::size_t kk = static_cast<std::size_t>(k);
        if (Dimension[kk] <= kEmptyHalfLayerWidth && Splitting[kk] <= 0) {
            // The two halves of a layer differ in the lowest bit of their place: 2 ^ 1 is 3 and 3
            // ^ 1 is 2.
            const int sibling = origin[kk] ^ 1;
            --count;
            for (auto *v : {&Dimension, &Factors_, &FirstElement_, &LastElement_})
                removeAt(*v, k, NLayer);
            removeAt(Splitting, k, NLayer);
            removeAt(Geometry, k, NLayer);
            removeAt(LayerNames_, k, NLayer);
            removeAt(origin, k, NLayer);
            // The moved entry gets a place that no sibling can have, so a later search cannot find
            // a dropped half-layer.
            origin[static_cast<std::size_t>(NLayer - 1)] = -1;
            const auto at = std::find(origin.begin(), origin.end(), sibling);
            if (at != origin.end()) {
                // The remaining half now stands for the whole layer and loses its letter: when "
                // X-2a" is dropped, " X-2b" becomes " X-2".
                QString &name = LayerNames_[static_cast<std::size_t>(at - origin.begin())];
                if (name.endsWith(u'a') || name.endsWith(u'b'))
                    name.chop(1);
            }
        } else {
            // Only a kept entry moves k on. After a drop the next half-layer has slid into place k
            // and must be tested there.
            ++k;
        }
    }
    // With 4 half-layers and one drop, count goes from 3 to 2 and 3 are in use. NLayer stays 4,
    // which makes IsComplete false.
    LayersInUse = count + 1;
}

// Binary search for the first node not below x; the nodes must ascend. index is set even when the
// result is -1. With nodes 0, 1, 3 and 7, x = 3 gives index 2 and returns 2, while x = 2 gives
// index 2 and returns -1. Beyond the end index is the last node, and without nodes it is 0.
int TGrid1D::FindNode(double x, int &index)
{
    const int last = static_cast<int>(Nodes_.size()) - 1;
    int lo = 0, hi = last;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (x <= Nodes_[static_cast<std::size_t>(mid)])
            hi = mid;
        else
            lo = mid + 1;
    }
    index = lo;
    if (lo < last && std::fabs(Nodes_[static_cast<std::size_t>(lo)] - x) < kNodeTolerance)
        return lo;
    return -1;
}

void TGrid1D::Save()
{
    // Set before the fields are written, so that a grid loaded from an older file is saved with
    // its mode and read back with it.
    Version = QStringLiteral("2.0");
    TObj::Save();
}

// Negative layer counts are refused first, because the loop below converts NLayer to an unsigned
// size, where -1 would become a huge number.
void TGrid1D::checkLoadedRanges() const
{
    const auto atMost = [](const char *element, std::int64_t value, std::int64_t max) {
        if (value > max)
            RaiseProjectValueError(QLatin1String(element), QString::number(value), OutOfRangeText(0, double(max)));
    };
    // A count below 0 counts nothing: no file of this program holds one.
    if (NLayer < 0)
        RaiseProjectValueError(QStringLiteral("NLayer"), QString::number(NLayer), OutOfRangeText(0, kMaxHalfLayers));
    atMost("NLayer", NLayer, kMaxHalfLayers);
    atMost("NMinEle", NMinEle, kMaxGridElements);
    atMost("NMaxEle", NMaxEle, kMaxGridElements);
    // The counts of the half-layers, those the file lacks as new ones.
    std::int64_t elements = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(NLayer); ++i) {
        const std::int64_t count = i < Splitting.size() ? Splitting[i] : kNewHalfLayerElements;
        atMost("Splitting", count, kMaxGridElements);
        // A count below 1 weighs as 1, as UpdateManual will raise it to that. With three
        // half-layers and the counts 0 and 5 in the file, the sum is 1 + 5 + 5 = 11.
        elements += std::max<std::int64_t>(count, 1);
    }
    if (elements > kMaxGridElements)
        RaiseProjectValueError(QStringLiteral("Splitting"), QString::number(elements),
                               QStringLiteral("more elements in all than a grid direction may hold (%1)")
                                   .arg(kMaxGridElements));
    // Two coordinates at opposite limits lie twice the limit apart, hence the factor 2. The finite
    // test is needed because a NaN passes every comparison with a limit.
    for (const double width : Dimension)
        if (!std::isfinite(width) || std::fabs(width) > 2 * kMaxCoordinate)
            RaiseProjectValueError(QStringLiteral("Dimension"), FloatToStr(width),
                                   OutOfRangeText(-2 * kMaxCoordinate, 2 * kMaxCoordinate));
}

void TGrid1D::checkLoadedArrays() const
{
    // The arrays the file holds must have an item per half-layer: the widths
    // exactly (the grid keeps them at its layer count), the counts and
    // factors at least (a grid whose layer count went down keeps the items
    // above it until it is read again).  Arrays the file lacks are made as
    // new half-layers.
    TPTFiler *filer = CurrentFiler();
    const TXMLNode *section = filer ? filer->GetCurrentNode() : nullptr;
    const struct {
        const char *name;
        std::size_t size;
        bool exact;
    } arrays[] = {{"Splitting", Splitting.size(), false},
                  {"Dimension", Dimension.size(), true},
                  {"Geometry", Geometry.size(), false}};
    const std::size_t n = static_cast<std::size_t>(NLayer);
    for (const auto &a : arrays) {
        // Without a current section it cannot be told which arrays the file holds, so all three
        // are checked.
        if (section && !section->FindNode(QLatin1String(a.name)))
            continue;
        if (a.size < n || (a.exact && a.size != n))
            RaiseProjectValueError(QStringLiteral("NLayer"), QString::number(NLayer),
                                   QStringLiteral("not the number of items of the array \"%1\" (%2)")
                                       .arg(QLatin1String(a.name))
                                       .arg(a.size));
    }
}

void TGrid1D::Load()
{
    // Preset so that a file without the attribute counts as the older format, which is then
    // switched to Manual.
    Version = QStringLiteral("1.0");
    TObj::Load();
    if (Version == QLatin1String("1.0"))
        Mode = gm::Manual;
    // Both checks must precede the resizes, which would allocate by an unchecked count and hide a
    // mismatch between the count and the arrays. The ranges go first because the array check
    // converts NLayer to an unsigned size.
    checkLoadedRanges();
    checkLoadedArrays();
    const std::size_t n = static_cast<std::size_t>(NLayer);
    // Set before SetLayerCount, which would otherwise take the half-layers above the old capacity
    // for new ones and overwrite their loaded counts and factors.
    Capacity = NLayer;
    // Entries a damaged file lacks start as new half-layers do.
    Splitting.resize(n, kNewHalfLayerElements);
    Geometry.resize(n, kNewFactorText);
    Factors_.resize(n);
    Dimension.resize(n);
    LayerWidths_.assign(n / 2, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        // The lenient reading keeps a bad factor text from ending the load; in Manual mode Update
        // then checks the text strictly and notes the error.
        Factors_[i] = StrToDoubleLax(Geometry[i]);
        // The file holds half widths only, so the layer widths that Update starts from are added
        // up here: 5.12 and 5.13 give 10.25.
        if (i % 2 == 0 && i + 1 < n)
            LayerWidths_[i / 2] = Dimension[i] + Dimension[i + 1];
    }
    TotalWidth = std::accumulate(Dimension.begin(), Dimension.end(), 0.0);
    SetLayerCount(NLayer);
    // The result is not passed on: a grid that cannot be made still loads, with the reason left in
    // GetUpdateError.
    Update();
}

} // namespace ravo
