// The monthly climate file (.kli): 27 lines of single-byte text with CR LF
// line ends, read by the climate library.
//
//   1      "$RAVO$  1.1.00_0.00 - 1.1.01_0.00"
//   2      277 fixed columns; from column 150 latitude, longitude and height
//   3      the air pressure in Pa
//   4..27  two lines per month (its first and its last hour): hour, two
//          zero fields, outdoor temperature, outdoor humidity (fraction),
//          indoor temperature, indoor humidity (fraction), "%7.2f" and six
//          "%9.2f", always with "." as decimal point
#pragma once

#include "MonthlyTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ravo::climgen {

constexpr int kKliLineCount = 3 + 2 * kMonths;
constexpr int kKliLine2Length = 277;

QString KliLine1();
QString KliLine2();

// The lines of the file.  The pressure (hPa) and the monthly texts go through
// the checked conversion, each month in the order outdoor temperature,
// outdoor humidity, indoor temperature, indoor humidity; the first text that
// fails raises EConvertError: "Invalid Value: " and the text for a monthly
// value, "'<text>' is not a valid floating point value" for the pressure.
// A monthly value is refused as well when its field cannot hold it
// (-9999.99 to 99999.99 as written, humidities as fractions): "Value out of
// range: " and the text.  No other range is checked.
QStringList BuildKliLines(const QString &pressure, const TMonthlyTable &outdoor, const TMonthlyTable &indoor);

// Every line followed by CR LF, one byte per character.
QByteArray KliBytes(const QStringList &lines);

// Builds the lines and writes them under fileName through a temporary file
// that is renamed over it: on any failure nothing is written and a file of
// that name stays as it was.  Raises EConvertError as BuildKliLines, or
// EFileError naming the file and the cause.
void ExportKliFile(const QString &fileName, const QString &pressure, const TMonthlyTable &outdoor,
                   const TMonthlyTable &indoor);

} // namespace ravo::climgen
