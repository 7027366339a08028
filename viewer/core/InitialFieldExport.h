// The current step of a water content, relative humidity or temperature
// view as an initial-field file from which the kernel can start a new
// calculation:
//
//   line 1      n m            (cells without the border rows)
//   line 2      x_0 .. x_n     (face coordinates [m])
//   line 3      y_0 .. y_m
//   n lines     the m values of column i = 1..n, each followed by a blank
//
// Every number of lines 2 and later has 23 characters: a sign position
// (blank or "-"), d.dddddddddddddd, "E", the exponent's sign and four
// exponent digits.  Lines end with CR LF.  Empty cells take the mean of the
// material cells (relative humidity, temperature) or 0 (water content).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace ravo::viewer {

// One number in the file's 23-character form.
QByteArray InitialFieldNumber(double v);

// The file's text.  EConvertError when a cell to be written holds no finite
// value (the kernel could not read the file), naming the cell.
QByteArray InitialFieldText(int quantityCode, int nx, int ny, const std::vector<float> &xFaces,
                            const std::vector<float> &yFaces, const std::vector<std::int16_t> &classMap,
                            const float *values);

// Writes the text through a temporary name; EFileError naming the file and
// the cause on failure (an earlier file stays as it was).
void WriteInitialField(const QString &path, const QByteArray &text);

} // namespace ravo::viewer
