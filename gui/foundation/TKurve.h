// Curves: ordered point lists with a kind number (for tabulated functions the
// material-function type).  Text points keep what the user typed; real points
// are made from them when numbers are needed.
#pragma once

#include "TListe.h"

#include <QString>

#include <cstdint>

namespace ravo {

struct TSPoint {
    QString x;
    QString y;
    bool operator==(const TSPoint &o) const { return x == o.x && y == o.y; }
};

struct TRPoint {
    double x = 0;
    double y = 0;
};

TSPoint SPoint(const QString &x, const QString &y);
TRPoint RPoint(double x, double y);

class TKurve : public TListe {
public:
    explicit TKurve(int capacity = 0, bool autoSort = false);
    // False in the base: a curve of an unknown kind cannot be copied.
    virtual bool Assign(const TKurve *source);
    // Bit 0: x strictly increases from every point to the next; bit 1: y does.
    // 0 for an empty curve or one whose text points do not all convert; 3 for
    // one point.
    std::uint8_t CheckAscending() const;

    std::int32_t Kind = -1;
};

} // namespace ravo
