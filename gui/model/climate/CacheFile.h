// Files that belong to a project (series files, material files, climate
// files for the kernel) lie in the calculation cache and are stored by their
// bare names.  A stored name that would lead out of the cache is refused.
#pragma once

#include <QString>

namespace ravo {

// True for a name without a folder: no "/" or "\", not "." or "..", no
// control character, not empty.
bool IsBareFileName(const QString &name);
// The configured cache directory with a trailing "/"; raises when there is
// no configuration.
QString CacheDirectory();
// The cache directory followed by the name; raises EFileError naming the
// name when it is not bare.
QString CacheFilePath(const QString &name);
// Raises EFileError naming the name unless it is empty or bare.
void CheckBareFileName(const QString &name);

} // namespace ravo
