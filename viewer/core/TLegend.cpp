/*
 * Maps field values to colours over a row of boxes and keeps captions and boundary table in step
 * with the range. Setters of the range, the digits and the box count end in UpdateScale, which
 * derives delta_, captions_ and bounds_; IntervalColor then looks a value up through delta_,
 * InterpolatedColor through bounds_. Colour edits write colors_ and, in linear mode, run
 * LinearizeColors to refill the boxes between the anchors. The per-box vectors share one length,
 * so SetBoxCount resizes them together. Listeners hear of changes through OnDisplayChanged, and
 * for some edits also through OnColorChanged.
 */
#include "TLegend.h"

#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace ravo::viewer {

namespace {

// Bounds closer than these count as open or equal.
constexpr double kOpenMargin = 1e-8;
constexpr double kEqualMargin = 1e-6;
// A shown interval narrower than this has one colour.
constexpr double kEmptyInterval = 1e-8;
// Below this upper bound the captions are written in scientific notation.
constexpr double kScientificBelow = 0.001;
constexpr int kDefaultBoxCount = 10;

int Channel(TColor c, int shift) { return static_cast<int>((ColorToRGB(c) >> shift) & 0xFF); }

// a + (k - a) * (b - a) div n on each channel, truncating toward zero.
TColor Blend(TColor ca, TColor cb, int k, int n)
{
    if (n <= 0)
        n = 1;
    TColor out = 0;
    for (int shift : {0, 8, 16}) {
        const int a = Channel(ca, shift), b = Channel(cb, shift);
        // The division drops the fraction toward zero: from 0 to 255 with n = 4, k = 1 gives 63,
        // and from 255 down to 0 it gives 255 - 63 = 192. k = 0 and k = n return the two colours
        // exactly.
        out |= static_cast<TColor>(a + k * (b - a) / n) << shift;
    }
    return out;
}

} // namespace

// There are no boxes yet, so UpdateScale leaves at its n <= 0 exit: delta_ stays 0 and bounds_
// keeps its two zeros until SetBoxCount is called.
TLegend::TLegend() { UpdateScale(); }

void TLegend::ColorChanged()
{
    DisplayChanged();
    if (OnColorChanged)
        OnColorChanged();
}

void TLegend::DisplayChanged()
{
    if (OnDisplayChanged)
        OnDisplayChanged();
}

// The inner max keeps the upper limit at 1 or more, as std::clamp needs. Without boxes the result
// is still 1, so a caller must check for an empty colors_ before indexing.
int TLegend::Clamp(int k) const { return std::clamp(k, 1, std::max(BoxCount(), 1)); }

void TLegend::SetMinVal(double v)
{
    // The shown bound follows the data bound, so a narrower shown interval has to be set after
    // this call or it is lost.
    minVal_ = minValAct_ = v;
    UpdateScale();
}

void TLegend::SetMaxVal(double v)
{
    maxVal_ = maxValAct_ = v;
    UpdateScale();
}

void TLegend::SetMinValAct(double v)
{
    minValAct_ = v;
    UpdateScale();
}

void TLegend::SetMaxValAct(double v)
{
    maxValAct_ = v;
    UpdateScale();
}

void TLegend::SetDigits(int v)
{
    digits_ = std::clamp(v, 0, 255);
    UpdateScale();
}

void TLegend::SetBoxCount(int v)
{
    v = std::clamp(v, 0, 255);
    if (v == 0 || v == BoxCount())
        return;
    // All vectors must have their new length before UpdateScale writes captions by box number.
    // Shrinking cuts boxes off at the end; a negative count was clamped to 0 above and ignored.
    colors_.resize(static_cast<std::size_t>(v), clSilver);
    anchors_.resize(static_cast<std::size_t>(v), false);
    captions_.resize(static_cast<std::size_t>(v));
    bounds_.resize(static_cast<std::size_t>(v + 2), 0.0);
    UpdateScale();
}

void TLegend::ChangeColorCount(int v)
{
    v = std::clamp(v, 0, 255);
    if (v == 0 || v == BoxCount())
        return;
    // Fetched before the resize, which would cut this colour off or append silver boxes behind it.
    const TColor last = BoxColorAt(BoxCount());
    SetBoxCount(v);
    if (linear_) {
        colors_.back() = last;
        LinearizeColors();
    } else {
        ColorChanged();
    }
}

TColor TLegend::BoxColorAt(int k) const
{
    if (colors_.empty())
        return clBlack;
    return colors_[static_cast<std::size_t>(Clamp(k) - 1)];
}

void TLegend::SetBoxColorAt(int k, TColor c)
{
    if (k < 1 || k > BoxCount())
        return;
    colors_[static_cast<std::size_t>(k - 1)] = c;
    // LinearizeColors tells both listeners. On the other path OnColorChanged is not raised, so the
    // caller must see to a recomputation of the picture.
    if (linear_ && (k == 1 || k == BoxCount()))
        LinearizeColors();
    else
        DisplayChanged();
}

QString TLegend::BoxCaption(int k) const
{
    return k >= 1 && k <= BoxCount() ? captions_[static_cast<std::size_t>(k - 1)] : QString();
}

void TLegend::SetBoxCaption(int k, const QString &text)
{
    // A text set here lasts until the next UpdateScale that gets as far as the captions.
    if (k >= 1 && k <= BoxCount())
        captions_[static_cast<std::size_t>(k - 1)] = text;
}

TColor TLegend::IntervalColor(double x) const
{
    if (std::isnan(x) || maxValAct_ - minValAct_ < kEmptyInterval || x <= minValAct_)
        return BoxColorAt(1);
    if (x >= maxValAct_)
        return BoxColorAt(BoxCount());
    // The smallest k >= 1 with MinValAct + k Delta >= x.
    int k = 1;
    if (delta_ > 0) {
        // The quotient can be off by a rounding error, so the two loops test the real interval
        // ends and move k by steps. With MinValAct = 2 and Delta = 2, x = 5 gives ceil(1.5) = 2.
        const double estimate = std::ceil((x - minValAct_) / delta_);
        k = static_cast<int>(std::clamp(estimate, 1.0, static_cast<double>(BoxCount() + 1)));
        while (k > 1 && minValAct_ + (k - 1) * delta_ >= x)
            --k;
        while (k <= BoxCount() && minValAct_ + k * delta_ < x)
            ++k;
    }
    // When the data reach below the shown interval, box 1 stands for "x < MinValAct" and the
    // intervals start at box 2, so k = 2 from the example above becomes box 3.
    if (minVal_ < minValAct_)
        ++k;
    return BoxColorAt(std::min(k, BoxCount()));
}

TColor TLegend::InterpolatedColor(double x) const
{
    if (std::isnan(x) || maxValAct_ - minValAct_ < kEmptyInterval || x <= minValAct_)
        return BoxColorAt(1);
    if (x >= maxValAct_)
        return BoxColorAt(BoxCount());
    // The table's last entry is a spare zero; ending the search at n keeps it out.
    const int n = std::min(BoxCount(), static_cast<int>(bounds_.size()) - 1);
    // The first of the entries 1..n that is not below x.
    const auto first = std::lower_bound(bounds_.begin() + 1, bounds_.begin() + 1 + n, x);
    const int c = std::min(static_cast<int>(first - bounds_.begin()) - 1, n);
    if (c <= 0)
        return BoxColorAt(1);
    if (c >= n)
        return BoxColorAt(n);
    // x lies between the entries of boxes c and c + 1. With range 0..10 and 5 boxes the entries
    // 1..5 are 1, 3, 5, 7, 10; x = 4 gives c = 2, t = 0.5, an even mix of boxes 2 and 3.
    const double b0 = bounds_[static_cast<std::size_t>(c)], b1 = bounds_[static_cast<std::size_t>(c + 1)];
    const double t = (x - b0) / (b1 - b0);
    const TColor c0 = BoxColorAt(c), c1 = BoxColorAt(c + 1);
    TColor out = 0;
    for (int shift : {0, 8, 16}) {
        const double v = std::nearbyint((1 - t) * Channel(c0, shift) + t * Channel(c1, shift));
        out |= static_cast<TColor>(std::clamp(v, 0.0, 255.0)) << shift;
    }
    return out;
}

void TLegend::SetColorsLinear(bool on)
{
    if (on == linear_)
        return;
    linear_ = on;
    // A legend that leaves linear mode keeps its colours; switching it on
    // interpolates between the end colours.
    if (!on)
        return;
    for (int k = 2; k < BoxCount(); ++k)
        anchors_[static_cast<std::size_t>(k - 1)] = false;
    LinearizeColors();
}

bool TLegend::IsAnchor(int k) const
{
    // The end boxes count as anchors whatever their flag says, so LinearizeColors has a start and
    // an end without any click.
    return k == 1 || k == BoxCount() || (k > 1 && k < BoxCount() && anchors_[static_cast<std::size_t>(k - 1)]);
}

void TLegend::BoxClicked(int k, TColor c)
{
    if (k < 1 || k > BoxCount())
        return;
    colors_[static_cast<std::size_t>(k - 1)] = c;
    if (!linear_) {
        ColorChanged();
        return;
    }
    anchors_[static_cast<std::size_t>(k - 1)] = true;
    if (BoxCount() > 1)
        LinearizeColors();
    else
        DisplayChanged();
}

void TLegend::LinearizeColors()
{
    const int n = BoxCount();
    int a = 1;
    for (int b = 2; b <= n; ++b) {
        if (!IsAnchor(b))
            continue;
        // Both colours are copied first because the loop writes over boxes a and b too. With 5
        // boxes and an anchor at 3, the passes fill 1..3 and then 3..5.
        const TColor ca = colors_[static_cast<std::size_t>(a - 1)], cb = colors_[static_cast<std::size_t>(b - 1)];
        for (int k = a; k <= b; ++k)
            colors_[static_cast<std::size_t>(k - 1)] = Blend(ca, cb, k - a, b - a);
        a = b;
    }
    ColorChanged();
}

void TLegend::SetColors(const std::vector<TColor> &colors)
{
    const std::size_t n = std::min(colors.size(), colors_.size());
    std::copy(colors.begin(), colors.begin() + static_cast<long>(n), colors_.begin());
}

void TLegend::DeleteColor(int underMouse)
{
    const int n = BoxCount();
    if (n <= 1)
        return;
    std::vector<TColor> kept;
    for (int k = 1; k <= n; ++k)
        if (k != underMouse)
            kept.push_back(colors_[static_cast<std::size_t>(k - 1)]);
    // SetBoxCount cuts the last box off, so its colour moves down one place first and stays the
    // end colour for linear mode. In the other mode SetColors overwrites it from kept.
    colors_[static_cast<std::size_t>(n - 2)] = colors_[static_cast<std::size_t>(n - 1)];
    SetBoxCount(n - 1);
    if (linear_) {
        LinearizeColors();
        return;
    }
    SetColors(kept);
    ColorChanged();
}

void TLegend::InsertColor(int underMouse)
{
    const int n = BoxCount();
    if (n < 1 || n >= 255)
        return;
    std::vector<TColor> colors = colors_;
    const int at = Clamp(underMouse) - 1;
    // Boxes A B C with box 2 under the mouse become A B B C. The copy is built before SetBoxCount,
    // whose new box is silver.
    colors.insert(colors.begin() + at, colors[static_cast<std::size_t>(at)]);
    const TColor last = colors_.back();
    SetBoxCount(n + 1);
    SetColors(colors);
    if (linear_) {
        colors_.back() = last;
        LinearizeColors();
        return;
    }
    ColorChanged();
}

void TLegend::SpreadColors()
{
    // The nine added boxes are silver, so a single colour is spread toward silver.
    if (BoxCount() == 1)
        SetBoxCount(kDefaultBoxCount);
    const int n = BoxCount();
    if (n < 2)
        return;
    const TColor first = colors_.front(), last = colors_.back();
    for (int k = 1; k <= n; ++k)
        colors_[static_cast<std::size_t>(k - 1)] = Blend(first, last, k - 1, n - 1);
    ColorChanged();
}

QString TLegend::NumberText(double v) const
{
    // In the exponent format the last argument is the number of exponent digits, which goes from 0
    // to 4; a larger digits_ falls back to 0.
    if (maxValAct_ < kScientificBelow)
        return FloatToStrF(v, TFloatFormat::ffExponent, 3, digits_ <= 4 ? digits_ : 0);
    return FloatToStrF(v, TFloatFormat::ffFixed, digits_ + 6, digits_);
}

void TLegend::UpdateScale()
{
    const int highOpen = maxValAct_ + kOpenMargin < maxVal_ ? 1 : 0;
    const int highEq = std::fabs(maxValAct_ - maxVal_) < kEqualMargin ? 1 : 0;
    const int lowOpen = minVal_ + kOpenMargin < minValAct_ ? 1 : 0;
    const int lowEq = std::fabs(minValAct_ - minVal_) < kEqualMargin ? 1 : 0;
    const int boxes = BoxCount();
    const int n = boxes - lowOpen - highOpen;
    // No box is left for the shown interval, as with one box and an open side. Leaving here avoids
    // a division by zero; delta_, captions and boundaries keep their values.
    if (n <= 0) {
        DisplayChanged();
        return;
    }
    delta_ = (maxValAct_ - minValAct_) / n;
    const auto v = [this](int k) { return NumberText(minValAct_ + k * delta_); };
    // Data 0..10 shown from 2 in 5 boxes: lowOpen and highEq are 1, n = 4 and delta_ = 2. The loop
    // writes boxes 2 to 4 (2..4, 4..6, 6..8), box 1 becomes "x < 2" and box 5 "8 <= x <= 10".
    for (int f = lowEq + lowOpen + 1; f <= boxes - highOpen - highEq; ++f)
        SetBoxCaption(f, v(f - lowOpen - 1) + QStringLiteral(" <= x < ") + v(f - lowOpen));
    if (lowEq)
        SetBoxCaption(1, v(0) + QStringLiteral(" <= x < ") + v(1));
    else if (lowOpen)
        SetBoxCaption(1, QStringLiteral("x < ") + NumberText(minValAct_));
    else
        SetBoxCaption(1, v(0) + QStringLiteral(" < x < ") + v(1));
    if (highEq)
        SetBoxCaption(boxes, v(boxes - lowOpen - 1) + QStringLiteral(" <= x <= ") + v(boxes - lowOpen));
    else if (highOpen)
        SetBoxCaption(boxes, NumberText(maxValAct_) + QStringLiteral(" <= x"));

    bounds_.assign(static_cast<std::size_t>(boxes + 2), 0.0);
    bounds_[0] = minVal_;
    // Entry k is the middle of the k-th interval, where InterpolatedColor shows the pure colour of
    // box k. The last box's entry is MaxVal instead.
    if (boxes >= 1)
        bounds_[1] = minValAct_ + delta_ / 2;
    for (int k = 2; k <= boxes - 1; ++k)
        bounds_[static_cast<std::size_t>(k)] = bounds_[static_cast<std::size_t>(k - 1)] + delta_;
    bounds_[static_cast<std::size_t>(boxes)] = maxVal_;
    DisplayChanged();
}

void TLegend::AssignTo(TLegend &other) const
{
    other.SetBoxCount(BoxCount());
    // The fields are written directly, so that UpdateScale runs once on the complete range and not
    // on a half-copied one.
    other.minVal_ = minVal_;
    other.maxVal_ = maxVal_;
    other.minValAct_ = minValAct_;
    other.maxValAct_ = maxValAct_;
    other.Caption = Caption;
    other.CanEdit = CanEdit;
    other.UpdateScale();
    other.delta_ = delta_;
    if (linear_) {
        // The end colours go first, because SetColorsLinear interpolates between what the end
        // boxes hold when it switches the mode on.
        other.SetBoxColorAt(1, BoxColorAt(1));
        other.SetBoxColorAt(BoxCount(), BoxColorAt(BoxCount()));
    } else {
        for (int k = 1; k <= BoxCount(); ++k)
            other.SetBoxColorAt(k, BoxColorAt(k));
    }
    other.SetColorsLinear(linear_);
    other.SetDigits(digits_);
}

void TLegend::SetColor(TColor c)
{
    color_ = c;
    ColorChanged();
}

TColor TLegend::TextColorOn(TColor background)
{
    const TColor rgb = ColorToRGB(background);
    const int sum = GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb);
    if (sum >= 120)
        return clBlack;
    // The sum is 0 to 119 here, so the grey lies between 253 on black and 134; a sum of 60 gives
    // 193.
    const int grey = 253 - sum;
    return RGBColor(grey, grey, grey);
}

} // namespace ravo::viewer
