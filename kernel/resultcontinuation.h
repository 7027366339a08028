// Continuing a run from the result file of an earlier run: the checks of the
// reopened file, the cut of its record axes to the kept record and the
// read-back of that record.
//
// Nothing is changed before everything has been checked and read: check()
// opens the thirteen growing datasets of the group "results" into the
// record's slots (and those of the group kChangeGroup, where the file has
// it), each after a check of its header on the file's bytes, checks the
// file's identity, the grid, every rank and extent, the boundary count,
// whether every dataset can be cut or grown, and reads all that the
// continuation needs (the kept times, the record that goes back into the
// model, the records the value ranges are taken from, the change of the
// step that ended at the kept record).  A check that fails writes its
// message line and throws FatalError (kExitResultFile) with the file as it
// was.  apply() then cuts and fills the datasets and rewrites the range
// attributes; restore() puts the kept record and the ranges into the model,
// restorechange() the start of the step that ended there.
#pragma once

#include "hdf5resultfile.h"
#include "state.h"

#include <array>
#include <string>
#include <vector>

namespace v2d {

class ResultContinuation {
public:
    ResultContinuation(KernelState &s, resultfile2d &rf) : s_(s), rf_(rf) {}

    // Checks the file for a continuation at record n (from 0).
    void check(int n);
    // Cuts every record axis to the kept records, fills selected fields that
    // have fewer, writes recomputed ranges and flushes the file.  Prints the
    // message of a failing HDF5 call and throws FatalError (kExitResultFile).
    void apply();
    // Relative humidity and temperature of the kept record into the interior
    // cells of the model (the border cells keep their values) and the
    // running ranges into fieldminmax.
    void restore();

    // After the catch-up (secondsbefore: the model time at the end of the
    // step before the kept record's step): teoo and fioo of the interior
    // cells as the step that ended at the kept record began, from the change
    // kept for it or from the record before; whether that change counts
    // (ResultFile::restorestepchange).
    bool restorechange(double secondsbefore);

    // The kept record n' and the stored times [h] of the records 0..n'.
    int kept() const { return kept_; }
    const std::vector<float> &times() const { return times_; }

    // The value written into the records of a selected field that the file
    // does not hold.
    static constexpr float kFill = -999999.0f;

private:
    // One of the ten field datasets: what the checks found and what the
    // continuation does with it.
    struct FieldCut {
        const char *name = "";
        int fieldno = 0;      // index into fieldminmax
        OutSel flag = kOutWaterContent; // output selection flag of the field
        bool readback = false; // the kept record goes into the model
        StepSet set = kStepSets; // slot in stepsets
        StepSet partner = kStepSets; // the y component of a vector (x datasets only), else kStepSets
        long long T = 0;      // stored records
        bool resize = false;  // the record axis changes to K records
        bool fill = false;    // records T..K-1 are filled
        bool rewrite = false; // the ranges are written to "min" and "max"
        minmax2d pair;        // running range after the continuation
        std::vector<float> last; // record K-1 (read-back fields)
    };

    struct Shape {
        int rank = 0;
        std::vector<hsize_t> dims, maxdims;
    };

    [[noreturn]] void refuse(const std::string &text);
    void warn(const std::string &text);
    Shape openset(const std::string &name, StepSet slot);
    Shape opendataset(hid_t group, const std::string &groupname, const std::string &name, hid_t &d);
    void checkrealtype(const std::string &path, hid_t d);
    void checkheader(hid_t group, const std::string &name, const std::string &what);
    bool checkresize(const std::string &path, hid_t d, const Shape &sh, const std::vector<hsize_t> &newdims,
                     bool growing);
    void checkfield(FieldCut &c);
    void checkrangeattrs(const FieldCut &c);
    void readfield(FieldCut &c);
    void truncatefield(FieldCut &c);
    bool readrecord(hid_t dset, long long k, std::vector<float> &buf) const;
    // Widens a pair by record k of a field (with the boundaries for relative
    // humidity and temperature, as the step writer does) or, for the x
    // dataset of a vector, by the magnitudes of record k.
    void widenby(FieldCut &c, long long k, const std::vector<float> &rec);
    void loadbounds();
    void readstepchange();

    KernelState &s_;
    resultfile2d &rf_;
    int nx_ = 0, ny_ = 0;     // cells of a field record
    int K_ = 0;               // records kept
    int kept_ = 0;            // n' = K - 1
    std::vector<float> times_;
    std::vector<FieldCut> fields_;
    bool cuttime_ = false, cutresi_ = false, cutbounds_ = false; // record axes that change
    long long Tb_ = 0;        // records of "bounds"
    bool boundsread_ = false;
    long long Tresi_ = 0;     // records of "resi"

    // Where the change of the step that ended at the kept record comes from.
    enum class StepChange { None, Stored, Records };
    StepChange change_ = StepChange::None;
    std::array<long long, 2> Tc_{}; // records of the datasets of kChangeGroup
    std::vector<float> changefi_, changete_; // the kept change (Stored)
    std::vector<float> beforefi_, beforete_; // record K-2 of "rh" and "teta" (Records)
    bool keptconverged_ = false; // the residuals of the kept record reach the criterion
    std::vector<float> bounds_; // records 0..min(Tb, K)-1 of "bounds": [record][5][nb]
};

} // namespace v2d
