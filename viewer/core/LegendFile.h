// The legend file ".leg": a legend's range, digits, colours, background and
// custom colours in an ini text.
//
//   [Legend] MinValDefault, MaxValDefault (data range), MinVal, MaxVal (shown
//            interval), Digits, Count, Color1..Color<Count>, Background
//   [CustomColors] one key per custom colour of the colour dialog
//
// Numbers are written with "." and read with "." or ","; colours are the
// class library's names ("clRed") or "$" and eight hexadecimal digits.
#pragma once

#include <QString>

namespace ravo::viewer {

class TLegend;

// Writes the file through a temporary name; EFileError naming the file and
// the cause on failure, and an earlier file stays as it was.
void WriteLegendFile(const TLegend &legend, const QString &path);
// Reads the whole file before the legend changes: a colour text that is no
// colour, or a count outside 0..255, raises EConvertError naming the file
// and the key, and the legend stays as it was.  Missing keys keep the
// legend's values.  The legend ends non-linear and tells its colour change
// once.
void ReadLegendFile(TLegend &legend, const QString &path);

} // namespace ravo::viewer
