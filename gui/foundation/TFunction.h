// A tabulated function, the base of the material functions, and its stream
// form (all numbers little-endian):
//
//   version  unsigned 16-bit, 2 when written
//   count    unsigned 16-bit, the number of points minus 1 (at least 0)
//   points   for points 1 .. count: x then y, each a stream string
//
// Point 0 is not stored: the format takes it to be the origin.  Reading a
// version of 2 or more first adds ("0", "0"); version 0 or 3 and more end
// there; version 1 stores every point.
#pragma once

#include "TStringKurve.h"

#include <QIODevice>

#include <optional>
#include <vector>

namespace ravo {

class TPQ;

class TFunction : public TStringKurve {
public:
    // A curve of capacity 30; a registered function is in
    // RegisteredFunctions() while it lives.
    TFunction(std::int32_t kind, TPQ *quantity = nullptr, bool registerIt = false);
    ~TFunction() override;
    TFunction(const TFunction &) = delete;
    TFunction &operator=(const TFunction &) = delete;

    // Raise EFileError when the stream cannot take the data, EFilerError when
    // the stored data are damaged (the function is then empty).
    virtual void SaveToStream(QIODevice &stream) const;
    virtual void LoadFromStream(QIODevice &stream);

    TPQ *Quantity;  // not owned

private:
    bool Registered_;
};

const std::vector<TFunction *> &RegisteredFunctions();

// A text as its UTF-8 length in an unsigned 16-bit word and its bytes; at
// most 65535 bytes (a longer text raises EFilerError).  Reading falls back to
// CP1252 for bytes that are not UTF-8.
void WriteStreamString(QIODevice &stream, const QString &text);
QString ReadStreamString(QIODevice &stream);

struct TFunctionQuantities {
    int X;
    int Y;
};
// The quantity indices of the axes of a material function type (0 .. 8);
// water content (6) becomes 24 in the mass-percent display mode.
std::optional<TFunctionQuantities> FunctionQuantities(int functionType);

} // namespace ravo
