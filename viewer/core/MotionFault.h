// What a reader found wrong in a result file, thrown inside the readers and
// turned into the refusal that names the file (TMotionFile::Refuse) where the
// reader knows which file it is.
#pragma once

#include <QString>

namespace ravo::viewer {

struct TMotionFault {
    QString Fault;
};

} // namespace ravo::viewer
