// The HDF5 result file "<outname>.kvd" and its XDMF description
// "<outname>.xmf": the layout of a new run or the continuation of an earlier
// run's file, one record per output step, and the closing at the end.
#pragma once

#include "h5writers.h"
#include "results.h"
#include "state.h"
#include "xdmfwriter.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace v2d {

class ResultContinuation;

// Identification of a result file: the root attributes "source" and "version".
inline constexpr char kResultSource[] = "Ravo2D RESULTSET";
inline constexpr char kResultVersion[] = "1.0";
// Rows of a "bounds" record: heat transfer coefficient, relative humidity,
// temperature [K], pressure [hPa], sym flag.
inline constexpr int kBoundColumns = 5;

// The group that keeps, for a continuation, the change of relative humidity
// and temperature over the step that ended at a record, where the record
// before does not hold the state before that step (an output interval above
// one): datasets "rh" and "teta" of the interior cells, shaped as the fields
// of "results", written only at such records of a converged step.  A record
// not written reads as not-a-number.  Readers of the results need not know it.
inline constexpr char kChangeGroup[] = "continuation";
inline constexpr const char *kChangeSets[2] = {"rh", "teta"};

// The datasets that grow by one record per output step, in this order.
enum StepSet : int {
    kSetTime,
    kSetResi,
    kSetBounds,
    kSetRh,
    kSetTeta,
    kSetWc,
    kSetPvap,
    kSetHfx,
    kSetHfy,
    kSetDfx,
    kSetDfy,
    kSetCfx,
    kSetCfy,
    kStepSets
};

// Everything the result module keeps about its open files.
struct resultfile2d {
    h5::Status h5status;                 // status of the HDF5 calls
    hid_t h5file = H5I_INVALID_HID;      // the open result file
    hid_t xset = H5I_INVALID_HID;        // assembly/x while the layout is built
    hid_t yset = H5I_INVALID_HID;        // assembly/y while the layout is built
    hid_t resultsgroup = H5I_INVALID_HID; // group "results", open for the run
    std::array<hid_t, kStepSets> stepsets; // open for the run
    hid_t changegroup = H5I_INVALID_HID;  // group kChangeGroup, once there is one
    std::array<hid_t, 2> changesets;     // its datasets, in the order of kChangeSets
    std::string h5name;                  // path of the result file
    std::string resultname;              // its name without directory
    std::string xmfname;                 // path of the description
    XdmfWriter xmf;                      // the description and its write offsets
    long long nextstep = 1;              // number of the output step written next, from 1

    resultfile2d()
    {
        stepsets.fill(H5I_INVALID_HID);
        changesets.fill(H5I_INVALID_HID);
    }
};

class Hdf5ResultFile : public ResultFile {
public:
    explicit Hdf5ResultFile(KernelState &s);
    ~Hdf5ResultFile() override;
    Hdf5ResultFile(const Hdf5ResultFile &) = delete;
    Hdf5ResultFile &operator=(const Hdf5ResultFile &) = delete;

    // Throws FatalError (kExitResultFile) naming the file when a file cannot
    // be created or opened, when the grid has fewer than 3 cells in a
    // direction or the model no boundary, and when a write fails.
    void openresults(const std::string &name, const std::string &status) override;
    void createresults() override;
    // kstart: in the record n to continue from, out the record n' kept (n,
    // or the last stored record when n lies beyond it); also sets
    // run.kstart to n'.  Restores the kept record's relative humidity and
    // temperature into the interior cells and the running ranges.  A refused
    // continuation writes its message line and throws FatalError
    // (kExitResultFile) with the result file and its description as they
    // were; so does a kept record whose time or state is not finite.
    void checkcontinuation(int &kstart) override;
    // Writes the new description beside the old one, cuts the result file
    // and puts the new description in place of the old one.
    void cutresults() override;
    // The kept record and its stored time; the run resumes at the time step
    // whose resulthours() reaches that time.
    KeptRecord keptrecord() const override { return kept_; }
    bool restorestepchange(double secondsbefore) override;
    void writeresultstep() override;
    void closeresults() override;

    const resultfile2d &state() const { return rf_; }

private:
    void writeroot();
    void writematerials();
    void writecontrol();
    void writeassembly();
    void writeresultsgroup();
    void openforwriting();
    // The step's change where the record before does not hold the state
    // before the step (see kChangeGroup).
    void writestepchange(long long k);
    // Ends the run when an HDF5 call of the operation failed.
    void checkwrites();
    void closeall();
    XdmfWriter::Selection selection() const;

    KernelState &s_;
    resultfile2d rf_;
    bool broken_ = false; // a write failed: the file is left as the last flush wrote it
    KeptRecord kept_;     // what a continuation kept
    int laststep_ = -1;   // the time step of the last record written; -1 unknown
    std::unique_ptr<ResultContinuation> continuation_; // checked, not yet cut

    // Work arrays of the step writer, reused from step to step.
    std::vector<float> plane_, yplane_; // ni*nj, x fastest
    std::vector<float> table_, block_;  // nb x 5, boundary fastest
    Array1<double> pvap_;               // vapour pressure per cell [Pa]
    Array1<double> change_;             // a field's change over the step
};

} // namespace v2d
