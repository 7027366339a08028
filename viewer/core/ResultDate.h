// The start date of a result as text: "d.m.yyyy_h.mm" (the kernel's
// parameter-file form), and the XML-Schema date-time of the HDF5 result file.
#pragma once

#include "DateTime.h"

#include <QString>

namespace ravo::viewer {

// "d.m.yyyy_h.mm" after trimming.  The month runs to the next "." or, when
// an "_" comes first, to the "_" (the year is then missing and 1991 is
// taken); a year below 100 has 1900 added.  The hour runs to the next ".",
// the minutes are the rest; a missing time part counts as 0.  False for a
// text that is no date (a part that is no number, a day that does not
// exist).
bool TryParseResultDate(const QString &text, TDateTime &value);
// As TryParseResultDate; an empty text gives -1, a text that is no date
// raises EConvertError naming it.
TDateTime ParseResultDate(const QString &text);
// "d.m.yyyy_h.mm": no leading zeros but for the two-digit minutes.
QString FormatResultDate(TDateTime value);

// "yyyy-mm-ddThh:mm:ss" with an optional fraction of seconds and time zone
// (ignored: the kernel's dates are wall-clock dates); blanks around are
// allowed, the time part may be missing.  False for anything else.
bool TryParseXmlDateTime(const QString &text, TDateTime &value);

} // namespace ravo::viewer
