// Chooses the reader for a result file.
#pragma once

#include "TMotionFile.h"

#include <QString>

#include <memory>

namespace ravo::viewer {

// True when the HDF5 library recognises the file as one of its own.
bool IsHDF5File(const QString &fileName);

// A TMotionFile_HDF5 for an HDF5 file, else a TMotionFile (the older
// stream), constructed; failures propagate to the caller (see TMotionFile).
std::unique_ptr<TMotionFile> CreateMotionFile(const QString &fileName);

} // namespace ravo::viewer
