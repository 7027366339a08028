// Version 9: a quantity that reads as the integer 0 or 1 (a real rounded to
// the nearest, ties to even) has no value.
#pragma once

#include "RavoDB0912.h"

namespace ravo::accessdb {

class TRavoDB09 : public TRavoDB0912 {
public:
    using TRavoDB0912::TRavoDB0912;

protected:
    std::string QuantityText(const TTableRows &rows, std::size_t row, const char *column, bool forceText) override;
};

} // namespace ravo::accessdb
