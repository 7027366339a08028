/*
 * Keeps curve points as text, so what was typed survives without rounding. Edits by index check
 * the range first and ignore an index outside it. Assign copies another text curve unchanged or
 * formats the numbers of a real one.
 */
#include "TStringKurve.h"

#include "NumberFormat.h"
#include "TRealKurve.h"

namespace ravo {

namespace {
constexpr int kTextPointDigits = 4;
}

TStringKurve::TStringKurve(int capacity, const QString &name) : TKurve(capacity, false), Name(name)
{
    if (capacity > 0)
        Points.reserve(static_cast<std::size_t>(capacity));
}

void TStringKurve::Add(const TSPoint &p)
{
    Points.push_back(p);
    Changed();
}

void TStringKurve::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    Points.erase(Points.begin() + index);
}

void TStringKurve::Insert(int index, const TSPoint &p)
{
    // An index equal to Count is refused as well, so an empty curve can grow only through Add or
    // Assign.
    if (index < 0 || index >= Count())
        return;
    Points.insert(Points.begin() + index, p);
    Changed();
}

void TStringKurve::SetPoint(int index, const TSPoint &p)
{
    if (index < 0 || index >= Count())
        return;
    Points[static_cast<std::size_t>(index)] = p;
    Changed();
}

bool TStringKurve::Assign(const TKurve *source)
{
    // Clearing comes first, so source must be a different curve from this one.
    Clear();
    // A null source counts as an empty curve and still succeeds.
    if (!source)
        return true;
    Kind = source->Kind;
    if (const auto *s = dynamic_cast<const TStringKurve *>(source)) {
        Points = s->Points;
    } else if (const auto *r = dynamic_cast<const TRealKurve *>(source)) {
        // Digits beyond the fourth are lost: 3.14159 becomes "3.142", so converting to text and
        // back can change a value.
        for (const TRPoint &p : r->Points)
            Points.push_back({FloatToStrF(p.x, TFloatFormat::ffGeneral, kTextPointDigits, 0),
                              FloatToStrF(p.y, TFloatFormat::ffGeneral, kTextPointDigits, 0)});
    }
    Changed();
    return true;
}

TSPoint GetSPoint(const TStringKurve &curve, int index)
{
    if (index < 0 || index >= curve.Count())
        return {};
    return curve.Points[static_cast<std::size_t>(index)];
}

} // namespace ravo
