// The reader of the kernel's HDF5 result file (".kvd").
//
// The layout, class map, boundary cell lists and material tables are read
// once at opening, every extent checked against the grid first; a step reads
// only its own time value, the boundary rows and one slab per present field.
// The file stays open read-only with the library's file lock, so the kernel
// refuses to overwrite a result that a viewer shows.
#pragma once

#include "Hdf5Access.h"
#include "TMotionFile.h"

namespace ravo::viewer {

class TMotionFile_HDF5 : public TMotionFile {
public:
    static std::unique_ptr<TMotionFile_HDF5> Create(const QString &fileName);
    ~TMotionFile_HDF5() override;

    void Open(const QString &fileName) override;
    void Close() override;
    bool ReadHeader() override;
    void ReadStep() override;
    std::int64_t CurrentStep() const override { return step_; }
    std::int64_t LastStep() const override { return last_; }
    void GotoStep(std::int64_t n) override;
    bool NextStep() override;
    bool PreviousStep() override;
    void Rewind(bool toLast) override;
    void SavePosition() override;
    void RestorePosition() override;
    QString KindText() const override;

    // The boundary cell lists built from "bv_x" and "bv_y": entry 0 holds the
    // largest boundary number C, entry b (1..C) the cells whose entry is b,
    // in ascending cell order.
    using TBoundaryCells = std::vector<std::vector<int>>;
    const TBoundaryCells &BoundaryCellsX() const { return bvx_; }
    const TBoundaryCells &BoundaryCellsY() const { return bvy_; }
    // Boundaries (columns) of "bounds".
    int BoundaryCount() const { return nb_; }

private:
    TMotionFile_HDF5() = default;

    void ReadLayout();
    void ReadAssembly();
    void ReadResults();
    void ReadMaterials();
    // One scalar or vector quantity of step s into its buffers.
    void ReadScalar(int slot, std::int64_t s);
    void ReadVector(int slot, std::int64_t s);
    // Border cells of relative humidity (row 0) or temperature (row 1):
    // the boundary's value, or the inner neighbour's for symmetric
    // boundaries and at step 0.
    void FillBorderCells(float *values, int row, std::int64_t s) const;
    TBoundaryCells BoundaryList(const std::vector<std::int16_t> &map, const char *name) const;

    h5::THandle h5file_;
    h5::THandle results_, time_, bounds_;
    std::array<h5::THandle, 7> xsets_, ysets_; // datasets of the present slots
    std::int64_t step_ = -1;
    std::int64_t last_ = 0;
    std::int64_t saved_ = 0;
    bool hasSaved_ = false;
    int nb_ = 0;
    TBoundaryCells bvx_, bvy_;
    std::vector<float> rows_;         // rows 1..4 of "bounds" of the step: [4][nb]
    std::vector<float> slab_, yslab_; // interior cells of one field: [ny-2][nx-2]
};

} // namespace ravo::viewer
