/*
 * Picks the reader by the file's content, not its extension; a file that the HDF5 library cannot
 * examine goes to the older stream's reader.
 */
#include "MotionFileFactory.h"

#include "Hdf5Access.h"
#include "TMotionFile_HDF5.h"

namespace ravo::viewer {

bool IsHDF5File(const QString &fileName)
{
    h5::InitLibrary();
    const QByteArray name = fileName.trimmed().toUtf8();
    const htri_t r = H5Fis_hdf5(name.constData());
    // A failed check returns a negative value and leaves entries on the library's error stack,
    // which later calls should not find.
    H5Eclear2(H5E_DEFAULT);
    return r == 1;
}

std::unique_ptr<TMotionFile> CreateMotionFile(const QString &fileName)
{
    if (IsHDF5File(fileName))
        return TMotionFile_HDF5::Create(fileName);
    return TMotionFile::Create(fileName);
}

} // namespace ravo::viewer
