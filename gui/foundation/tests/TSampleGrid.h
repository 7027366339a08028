// The grid of the examples: a persistent object with a count and a colour.
#pragma once

#include "TIObj.h"

namespace foundationtest {

class TSampleGrid : public ravo::TIObj {
public:
    TSampleGrid()
    {
        RegisterPT(&Count, ravo::PTKind::Int32, QStringLiteral("Count"));
        RegisterPT(&Color, ravo::PTKind::Color, QStringLiteral("Color"));
    }
    std::int32_t Count = 0;
    ravo::TColor Color = 0;
};

} // namespace foundationtest
