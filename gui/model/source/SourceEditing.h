// What the source editor does without its window: the step curve of the
// preview, the files it puts into the cache and the check before it writes
// the source back.
#pragma once

#include "TSource.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace ravo {

// The name of the project file in the cache, which no chosen file replaces.
extern const char *const kProjectFileName;

// Each row's value holds from the previous row's time (0 for the first row)
// to its own: the points (t[i-1], v[i]) and (t[i], v[i]) of every row.
std::vector<QPointF> SeriesStepPoints(const std::vector<TSeriesRow> &rows);

// The file of a source to open in the user's editor: the given name, or the
// source's name with ".txt" when it is empty (name then holds it).  Creates
// the file empty in the cache when it is missing and returns its full path.
// Raises EFileError for a name that is not a plain file name.
QString SourceFileToEdit(QString &name, const QString &sourceName);

// Copies a chosen file into the cache under its own name and returns that
// name.  The project file is never replaced (EFileError); replacing a cache
// file with other content asks first, and nothing is copied (no name) when
// the user declines.  The copy is written to a temporary file and renamed.
std::optional<QString> CopyFileIntoCache(const QString &path);

// The check before the editor writes the source back: a boundary whose
// climate cannot drive the source asks whether to go on (true on Yes); no
// boundary where one is needed says "No associated boundary." (false).
bool SourceEditorMayClose(const TSource &source, bool constant, ICFDFace *boundary);

} // namespace ravo
