/*
 * Wraps a TFunction curve as a list of text points, and copies or compares such lists through
 * IFunction alone.
 */
#include "TCENFunction.h"

#include "TObj.h"
#include "Tools.h"

namespace ravo {

TCENFunction::TCENFunction(std::int32_t kind) : Curve(kind, nullptr, true) {}

void TCENFunction::SetX(int index, const QString &x)
{
    // The range check guards the direct access to Points. SetPoint replaces the whole point, so
    // the present y is passed along.
    if (index >= 0 && index < Curve.Count())
        Curve.SetPoint(index, SPoint(x, Curve.Points[static_cast<std::size_t>(index)].y));
}

void TCENFunction::SetY(int index, const QString &y)
{
    if (index >= 0 && index < Curve.Count())
        Curve.SetPoint(index, SPoint(Curve.Points[static_cast<std::size_t>(index)].x, y));
}

IPtr<IFunction> CopyFunction(IFunction *source, std::int32_t kind)
{
    IPtr<IFunction> copy(MakeObj<TCENFunction>(kind));
    if (source)
        for (int i = 0; i < source->GetCount(); ++i)
            copy->Add(source->GetX(i), source->GetY(i));
    return copy;
}

bool SameFunctionPoints(IFunction *a, IFunction *b)
{
    // A missing curve counts as zero points, so once the counts match, the loop runs only when
    // both curves exist.
    const int n = a ? a->GetCount() : 0;
    if (n != (b ? b->GetCount() : 0))
        return false;
    for (int i = 0; i < n; ++i)
        if (CompareNumericStrings(a->GetX(i), b->GetX(i)) != 0 || CompareNumericStrings(a->GetY(i), b->GetY(i)) != 0)
            return false;
    return true;
}

} // namespace ravo
