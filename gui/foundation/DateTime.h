// Class-library date values: days since 30 December 1899 plus the fraction
// of the day.  Before that day the whole days count down and the fraction
// still adds time of day (-1.25 is 29 December 1899, 6:00).
#pragma once

#include "TPT.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace ravo {

struct TDateTimeParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, MSec = 0;
};

// False for a date or time that does not exist.
bool TryEncodeDateTime(const TDateTimeParts &parts, TDateTime &value);
TDateTimeParts DecodeDateTime(TDateTime value);
// The date and time of the date and time controls, to the second; 0 for a
// date that does not exist.
TDateTime DateTimeOfQt(const QDate &date, const QTime &time);
TDateTime Now();
// "yyyy-mm-dd hh:mm:ss"
QString DateTimeToText(TDateTime value);
// "yyyy-mm-dd[ hh:mm[:ss]]" when the text holds "-", otherwise
// "mm/dd/yy[ hh:mm[:ss]]" (a two-digit year lies in the fifty years before
// or after the current year).  False when the text is no date.
bool TryTextToDateTime(const QString &text, TDateTime &value);

} // namespace ravo
