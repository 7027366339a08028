// A curve of text points, exactly as the user typed them.
#pragma once

#include "TKurve.h"

#include <vector>

namespace ravo {

class TStringKurve : public TKurve {
public:
    explicit TStringKurve(int capacity = 0, const QString &name = {});

    int Count() const override { return static_cast<int>(Points.size()); }
    void Clear() override { Points.clear(); }
    void Add(const TSPoint &p);
    // Do nothing for an index outside 0 .. Count-1 (so Insert cannot append).
    void Delete(int index);
    void Insert(int index, const TSPoint &p);  // before index
    void SetPoint(int index, const TSPoint &p);
    // Always true: clears and takes the kind; copies text points, or writes
    // real points with 4 significant digits.
    bool Assign(const TKurve *source) override;

    QString Name;
    std::vector<TSPoint> Points;
};

// The point, or two empty texts for an index outside the curve.
TSPoint GetSPoint(const TStringKurve &curve, int index);

} // namespace ravo
