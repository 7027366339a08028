// The result viewer's readers, as the viewer opens a result: the reader and
// the grid built from it, then steps forward, backward, to the last one and
// back to a saved position, with every field of each step read and every
// material's data window text made.  The older binary stream comes as the
// input itself; the HDF5 result file is a whole run of the kernel's model
// damaged as the input describes (its bytes would mostly test the HDF5
// library's own file parser).
#include "Entries.h"
#include "FuzzSupport.h"
#include "ResultDamage.h"

#include "Exceptions.h"
#include "MotionFileFactory.h"
#include "TKVDProject.h"

#include <QString>

#include <algorithm>

namespace ravofuzz {

namespace {

using namespace ravo;
using namespace ravo::viewer;

// Steps read forward at most.
constexpr std::int64_t kSteps = 12;

// Reads every value of the fields of the step in the buffer.
void readfields(const TMotionFile &r)
{
    const std::int64_t cells = std::int64_t{r.nx} * r.ny;
    volatile float sum = 0.0f;
    for (const TFieldBuffer &b : r.FieldBuffers)
        for (const float *values : {b.Value, b.Direction})
            if (values)
                for (std::int64_t k = 0; k < cells; ++k)
                    sum = sum + values[k];
}

int open(const QString &path)
{
    try {
        TKVDProject result(path);
        TMotionFile &r = result.Reader();
        readfields(r);
        const std::int64_t last = r.LastStep();
        for (std::int64_t n = 0; n < std::min(last, kSteps); ++n) {
            result.StepForward();
            readfields(r);
        }
        result.StepBackward();
        result.StepBackward();
        readfields(r);
        result.SavePosition();
        result.GotoStep(last);
        readfields(r);
        result.RestorePosition();
        readfields(r);
        for (int i = 0; i < r.MaterialCount(); ++i)
            TKVDProject::MaterialLines(r.GetMaterial(i));
        return kAccepted;
    } catch (const Exception &) {
        return kRefused;
    }
}

int stream(const std::uint8_t *data, std::size_t size)
{
    const std::string path = scratch("viewer") + "/stream.kvd";
    writefile(path, data, size);
    // Bytes that the HDF5 library takes for its own file are not a stream.
    if (IsHDF5File(QString::fromStdString(path)))
        return kRefused;
    return open(QString::fromStdString(path));
}

int hdf5(const std::uint8_t *data, std::size_t size)
{
    const std::string path = scratch("viewer") + "/result.kvd";
    writefile(path, modelresult().kvd);
    damageresult(path, data, size);
    return open(QString::fromStdString(path));
}

} // namespace

void addviewerentries(std::vector<Entry> &e)
{
    e.push_back({"result_stream", stream, {kAccepted, kRefused}});
    e.push_back({"result_hdf5", hdf5, {kAccepted, kRefused}});
}

} // namespace ravofuzz
