// Field values of Access (Jet) files from their stored form.
//
// libmdb finds a row's fields; these functions turn the stored bytes into
// values without passing through the process locale: integers and reals
// little-endian, a single read as the decimal number it shows, a date as
// its days since 1899-12-30, a currency as the integer times 10000, a
// boolean from libmdb's "1"/"0".  Texts of Jet 3 files are bytes of a
// Windows code page, which is not stored in the file.
#pragma once

#include "DbValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ravo::accessdb {

// Column type codes of the Jet format.
enum JetType : int {
    jetBool = 0x01,
    jetByte = 0x02,
    jetInt = 0x03,
    jetLong = 0x04,
    jetMoney = 0x05,
    jetFloat = 0x06,
    jetDouble = 0x07,
    jetDateTime = 0x08,
    jetBinary = 0x09,
    jetText = 0x0a,
    jetOle = 0x0b,
    jetMemo = 0x0c,
    jetRepId = 0x0f,
    jetNumeric = 0x10,
    jetComplex = 0x12,
};

// Whether the type is stored in a fixed number of bytes that
// jetFixedValue reads.
bool isJetFixedNumber(int type);

// The value of a fixed-size field (byte, integer, long, complex, single,
// double, date, currency).  Throws std::invalid_argument when there are
// fewer bytes than the type needs or the type is not one of these.
DbValue jetFixedValue(int type, const unsigned char *data, std::size_t length);

// A boolean as libmdb writes it ("1"/"0", or "TRUE"/"FALSE").
bool jetBoolean(std::string_view bound);

// A single-precision number as the decimal that it shows ("0.35" for the
// single nearest to 0.35), then as a double.
double jetSingleToDouble(float value);

// The code page of a Jet 3 file from the number in its header: the Windows
// code page when it names one, else CP1252.
std::string jet3CodePage(unsigned codePage);

// A Jet 3 text that libmdb handed over as ISO-8859-1 (each stored byte one
// character): UTF-8 when the stored bytes are valid UTF-8, else the bytes
// read in the code page.
std::string jet3Text(std::string_view latin1AsUtf8, const std::string &codePage);

} // namespace ravo::accessdb
