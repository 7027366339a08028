// Version 12: a quantity without value is NULL.
#pragma once

#include "RavoDB0912.h"

namespace ravo::accessdb {

class TRavoDB12 : public TRavoDB0912 {
public:
    using TRavoDB0912::TRavoDB0912;

protected:
    std::string QuantityText(const TTableRows &rows, std::size_t row, const char *column, bool forceText) override;
};

} // namespace ravo::accessdb
