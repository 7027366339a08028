// The initial-field files of a project (initial temperature and moisture
// fields) live in the cache directory under their bare names; choosing one
// copies it there.
#pragma once

#include <QString>

namespace ravo {

// What the project stores for a file chosen in the file dialog: the file is
// copied into the cache directory under its own name (replacing a file of
// that name) and the bare name is returned.  A failed copy is not reported;
// the name is returned all the same.
QString TakeChosenFieldFile(const QString &path);
// What the project stores for a typed name when the edit is left: empty
// stays empty; a text that names no existing file is looked for in the
// cache directory; an existing file is copied into the cache directory
// (a file that lies there already stays) and its bare name is returned;
// otherwise the text as typed (the kernel-input writer refuses it later).
QString TakeTypedFieldFile(const QString &text);

} // namespace ravo
