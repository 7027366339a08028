/*
 * Shows an HDF5 result file to the viewer by checking its layout once and then reading one output
 * step at a time into the shared field buffers. The layout pass goes through the groups assembly,
 * results and materials and leaves the grid, the boundary cell lists, the open dataset handles and
 * the number of complete steps. Step reading relies on those checks: it takes slabs from the open
 * datasets, moves them into cell order and fills the border cells from the boundary rows. The
 * positioning methods share one step index, and those that load a step bring it into range before
 * they call ReadStep.
 */
#include "TMotionFile_HDF5.h"

#include "Exceptions.h"
#include "ResultDate.h"
#include "Translator.h"

#include <algorithm>
#include <cmath>

namespace ravo::viewer {

namespace {

// The datasets of slots 0..6 (slot 7, velocity, has none); vector quantities
// have a y component beside.
constexpr const char *kSlotSets[7] = {"wc", "rh", "teta", "pvap", "cf_x", "df_x", "hf_x"};
// A null entry marks a scalar slot, for which ReadResults opens one dataset only. The table has to
// agree with IsVectorQuantity, because ReadVector uses the y handle and the y name without testing
// them.
constexpr const char *kSlotYSets[7] = {nullptr, nullptr, nullptr, nullptr, "cf_y", "df_y", "hf_y"};

// Range of a slot without dataset.
constexpr float kAbsentMin = 2147483648.0f;
// Minimum and maximum are deliberately inverted. ClampRange limits only a minimum that is too low
// and a maximum that is too high, so both values pass through it and the range stays recognisable
// as empty.
constexpr float kAbsentMax = -2147483648.0f;

constexpr double kKelvin = 273.15;
constexpr double kDegrees = 57.29578; // per radian
constexpr int kBoundRows = 5;          // rows of "bounds": alpha, rh, T [K], p, sym
// ReadStep loads the file rows from row 1 on, so an index here is the file row minus one: sym,
// file row 4, has index 3.
constexpr int kRowRh = 0, kRowTemperature = 1, kRowSym = 3; // in rows_ (file rows 1..4)
// Boundary numbers and point counts are 16-bit in the viewer's records.
constexpr std::int64_t kMax16 = 32767;
// Keeps the row buffer small whatever the file states: 4 rows of 65536 floats are 1 MiB.
constexpr std::int64_t kMaxBoundaries = 65536;

// A material table dataset and where its tables go.
struct TTableSet {
    // Columns / 2 is the number of tables per material: columns 0 and 1 go to X, columns 2 and 3
    // to Y.
    const char *Name;
    int Columns;
    TMaterialTable X, Y; // Y unused for one-table sets
};
constexpr TTableSet kTableSets[] = {
    {"soriso", 2, mtStorage, mtStorage},
    {"diff", 4, mtDiffusionX, mtDiffusionY},
    {"lamw", 4, mtLambdaX, mtLambdaY},
    {"ltcr", 4, mtLtcrX, mtLtcrY},
    {"ltcs", 4, mtLtcsX, mtLtcsY},
};

// Writes extents the way the fault texts show them: 10, 5 and 3 give "[10][5][3]", and a dataset
// without dimensions gives "[]".
QString DimsText(const std::vector<hsize_t> &dims)
{
    QString t = "[";
    for (std::size_t d = 0; d < dims.size(); ++d)
        t += (d ? "][" : "") + QString::number(dims[d]);
    return t + "]";
}

} // namespace

std::unique_ptr<TMotionFile_HDF5> TMotionFile_HDF5::Create(const QString &fileName)
{
    // Construct runs on the finished object, so virtual calls made during it reach the overrides
    // of this class. If it throws, the unique_ptr destroys the reader and with it the open
    // handles.
    std::unique_ptr<TMotionFile_HDF5> r(new TMotionFile_HDF5);
    r->Construct(fileName);
    return r;
}

TMotionFile_HDF5::~TMotionFile_HDF5() { Close(); }

QString TMotionFile_HDF5::KindText() const { return QStringLiteral("hdf5"); }

void TMotionFile_HDF5::Open(const QString &fileName)
{
    h5::InitLibrary();
    const QByteArray name = fileName.trimmed().toUtf8();
    h5file_ = h5::THandle(H5Fopen(name.constData(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    if (!h5file_) {
        // The cause is fetched before anything else is done with HDF5, since a later library call
        // may clear the error stack.
        const QString cause = h5::InnermostError();
        throw EFileError(TranslateFmt("Can not open File \"%s\"", {fileName}) +
                         (cause.isEmpty() ? QString() : "\n" + cause));
    }
}

void TMotionFile_HDF5::Close()
{
    // Datasets go first, then the group, then the file. HDF5 by default keeps a file open while
    // objects in it are open, so releasing the file handle last is what really closes it.
    for (h5::THandle &h : xsets_)
        h.reset();
    for (h5::THandle &h : ysets_)
        h.reset();
    time_.reset();
    bounds_.reset();
    results_.reset();
    h5file_.reset();
}

bool TMotionFile_HDF5::ReadHeader()
{
    // The root attributes "source" and "version" name the writer; the
    // layout below is what decides whether the viewer can show the file.
    headerReader_ = [this] { ReadLayout(); };
    // No HDF5 file is turned down at this point. A wrong layout shows up as a fault only when the
    // installed reader runs.
    return true;
}

void TMotionFile_HDF5::ReadLayout()
{
    // The index -1 stands before the first step, so the first NextStep loads step 0. The order of
    // the calls matters: ReadResults compares its datasets with the grid and the boundary lists
    // from ReadAssembly, and LayoutStepBuffer needs the quantity codes that ReadResults sets.
    step_ = -1;
    ReadAssembly();
    ReadResults();
    ReadMaterials();
    LayoutStepBuffer();
}

void TMotionFile_HDF5::ReadAssembly()
{
    const h5::THandle g = h5::OpenGroup(h5file_.id(), "assembly", "assembly");
    // nx = min("count", points of "x") + 1; the last two faces are equal.
    const auto faces = [&](const char *name, int &n, std::vector<float> &f) {
        const QString path = QStringLiteral("assembly/") + name;
        const h5::THandle d = h5::OpenDataset(g.id(), name, path);
        const std::vector<hsize_t> dims = h5::Dims(d.id(), path);
        if (dims.size() != 1)
            throw TMotionFault{TranslateFmt("\"%s\" has the extents %s, one dimension expected", {path, DimsText(dims)})};
        h5::CheckNumeric(d.id(), true, path);
        const std::int64_t count = h5::ReadIntAttr(d.id(), "count", path);
        // Capping the unsigned extent first keeps the conversion to a signed number in range.
        const std::int64_t points = static_cast<std::int64_t>(std::min<hsize_t>(dims[0], kMaxCells));
        // With count 50 and 50 points n becomes 51; with count 60 and 50 points it is 51 too. A
        // negative count is clamped to -1 and gives n = 0, which reads no faces and is left to
        // CheckGridSize. The upper clamp also keeps the cast to int valid.
        n = static_cast<int>(std::clamp<std::int64_t>(std::min(count, points), -1, kMaxCells) + 1);
        if (n >= 2) {
            f.resize(static_cast<std::size_t>(n));
            h5::ReadBlock(d.id(), H5T_NATIVE_FLOAT, {0}, {static_cast<hsize_t>(n - 1)}, f.data(), path);
            // The file holds n - 1 faces, so the last one is repeated for the border column or
            // row, which thereby gets zero width.
            f[static_cast<std::size_t>(n - 1)] = f[static_cast<std::size_t>(n - 2)];
        }
    };
    int cols = 0, rows = 0;
    faces("x", cols, XFaces);
    faces("y", rows, YFaces);
    // Has to come before the cell count is formed. The allocations below and the interior extents
    // nx - 2 and ny - 2 used later depend on the extents accepted here.
    CheckGridSize(cols, rows);
    nx = cols;
    ny = rows;

    const std::size_t cells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    // The maps are 32-bit in the file, read as 16-bit values in cell order.
    const auto map = [&](const char *name) {
        const QString path = QStringLiteral("assembly/") + name;
        const h5::THandle d = h5::OpenDataset(g.id(), name, path);
        const std::vector<hsize_t> dims = h5::Dims(d.id(), path);
        // The product saturates at kMaxCells + 1 instead of overflowing. Extents 4096 and 8192
        // exceed the limit, as 4096 is more than 16777216 / 8192 = 2048, and yield 16777217. Only
        // the total number of values counts, so the map may have one or more dimensions.
        hsize_t points = dims.empty() ? 0 : 1;
        for (hsize_t e : dims)
            points = e > 0 && points > kMaxCells / e ? kMaxCells + 1 : points * e;
        if (points != cells)
            throw TMotionFault{TranslateFmt("\"%s\" has the extents %s, the grid of %d x %d cells needs %d values",
                                            {path, DimsText(dims), nx, ny, static_cast<unsigned long>(cells)})};
        h5::CheckNumeric(d.id(), false, path);
        std::vector<std::int16_t> v(cells);
        h5::ReadAll(d.id(), H5T_NATIVE_SHORT, v.data(), path);
        return v;
    };
    ClassMap = map("cls");
    const std::vector<std::int16_t> bvx = map("bv_x");
    const std::vector<std::int16_t> bvy = map("bv_y");
    bvx_ = BoundaryList(bvx, "bv_x");
    bvy_ = BoundaryList(bvy, "bv_y");
}

TMotionFile_HDF5::TBoundaryCells TMotionFile_HDF5::BoundaryList(const std::vector<std::int16_t> &map,
                                                                const char *) const
{
    // Element 0 of the result holds the highest boundary number, and element b holds the cells of
    // boundary b in ascending order. The map {0, 2, 1, 2} gives {{2}, {2}, {1, 3}}. Values of zero
    // or below mean no boundary, and a map without boundaries gives {{0}}.
    int c = 0;
    for (std::int16_t b : map)
        c = std::max<int>(c, b);
    TBoundaryCells lists(static_cast<std::size_t>(c) + 1);
    lists[0] = {c};
    for (std::size_t k = 0; k < map.size(); ++k)
        if (map[k] > 0)
            lists[static_cast<std::size_t>(map[k])].push_back(static_cast<int>(k));
    return lists;
}

void TMotionFile_HDF5::ReadResults()
{
    results_ = h5::OpenGroup(h5file_.id(), "results", "results");
    const hid_t g = results_.id();

    time_ = h5::OpenDataset(g, "time", "results/time");
    const std::vector<hsize_t> tdims = h5::Dims(time_.id(), "results/time");
    if (tdims.size() != 1)
        throw TMotionFault{TranslateFmt("\"%s\" has the extents %s, one dimension expected",
                                        {"results/time", DimsText(tdims)})};
    h5::CheckNumeric(time_.id(), true, "results/time");
    // Starts as the number of stored times and is then lowered by "bounds" and by each field that
    // is shown, so that a step index below it exists in all of them.
    std::int64_t steps = static_cast<std::int64_t>(std::min<hsize_t>(tdims[0], INT64_MAX));

    const QString date = h5::ReadStringAttr(time_.id(), "startdate", "results/time");
    TDateTime start = 0;
    if (!TryParseXmlDateTime(date, start))
        throw TMotionFault{TranslateFmt("the start date \"%s\" of \"results/time\" is no date", {date})};
    StartDateText = FormatResultDate(start).left(16);

    // "bounds": [steps][5][boundaries]; every boundary of the maps has a column.
    bounds_ = h5::OpenDataset(g, "bounds", "results/bounds");
    const std::vector<hsize_t> bdims = h5::Dims(bounds_.id(), "results/bounds");
    if (bdims.size() != 3 || bdims[1] < kBoundRows || bdims[2] > static_cast<hsize_t>(kMaxBoundaries))
        throw TMotionFault{TranslateFmt("\"%s\" has the extents %s, [steps][5][boundaries] expected",
                                        {"results/bounds", DimsText(bdims)})};
    h5::CheckNumeric(bounds_.id(), true, "results/bounds");
    nb_ = static_cast<int>(bdims[2]);
    // Checking the highest number is enough, since the lower ones then fit too. FillBorderCells
    // indexes rows_ by boundary number without a further test.
    for (const auto &[lists, name] : {std::pair{&bvx_, "bv_x"}, std::pair{&bvy_, "bv_y"}})
        if ((*lists)[0][0] > nb_)
            throw TMotionFault{TranslateFmt("boundary %d of \"assembly/%s\" lies beyond the %d boundaries of "
                                            "\"results/bounds\"",
                                            {(*lists)[0][0], name, nb_})};
    steps = std::min<std::int64_t>(steps, static_cast<std::int64_t>(std::min<hsize_t>(bdims[0], INT64_MAX)));

    // The quantities: a dataset that is missing or holds fewer than 2 steps
    // is not shown.
    const TMinMaxTable defaults = DefaultMinMax();
    // Everything starts out empty, so the early exits of the loop need not mark their slot, and
    // slot 7, which the loop leaves out, stays empty.
    QuantityCodes.fill(qcEmpty);
    for (int slot = 0; slot < 7; ++slot) {
        const QString path = QStringLiteral("results/") + kSlotSets[slot];
        h5::THandle d = h5::TryOpenDataset(g, kSlotSets[slot]);
        if (!d) {
            MinMax[static_cast<std::size_t>(slot)] = ClampRange(kAbsentMin, kAbsentMax);
            continue;
        }
        float lo = 0, hi = 0;
        const TMinMax fallback = defaults[static_cast<std::size_t>(slot)];
        // A missing attribute takes its own default, so a file may state only one end of the
        // range.
        if (!h5::ReadFloatAttr(d.id(), "min", lo))
            lo = fallback.Min;
        if (!h5::ReadFloatAttr(d.id(), "max", hi))
            hi = fallback.Max;
        MinMax[static_cast<std::size_t>(slot)] = ClampRange(lo, hi);

        const auto checkField = [&](hid_t set, const QString &setPath) {
            const std::vector<hsize_t> dims = h5::Dims(set, setPath);
            // Fields cover the interior cells only, with y before x: a grid of nx = 51 and ny = 32
            // needs [steps][30][49].
            if (dims.size() != 3 || dims[1] != static_cast<hsize_t>(ny - 2) || dims[2] != static_cast<hsize_t>(nx - 2))
                throw TMotionFault{TranslateFmt("\"%s\" has the extents %s, the grid needs [steps][%d][%d]",
                                                {setPath, DimsText(dims), ny - 2, nx - 2})};
            h5::CheckNumeric(set, true, setPath);
            return static_cast<std::int64_t>(std::min<hsize_t>(dims[0], INT64_MAX));
        };
        std::int64_t stored = checkField(d.id(), path);
        h5::THandle y;
        // The y component is opened only when the x component is to be shown. The shorter of the
        // two decides: 10 steps of x and 9 of y count as 9.
        if (kSlotYSets[slot] && stored >= 2) {
            const QString ypath = QStringLiteral("results/") + kSlotYSets[slot];
            y = h5::OpenDataset(g, kSlotYSets[slot], ypath);
            stored = std::min(stored, checkField(y.id(), ypath));
        }
        // Leaves the slot before the common minimum is taken, so a field with a single step is
        // hidden and does not cut the whole result down to one step.
        if (stored < 2)
            continue;
        QuantityCodes[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(slot);
        steps = std::min(steps, stored);
        // The handles stay open for the step reads. A slot whose code is not qcEmpty therefore has
        // its x handle here and, for a vector quantity, its y handle.
        xsets_[static_cast<std::size_t>(slot)] = std::move(d);
        ysets_[static_cast<std::size_t>(slot)] = std::move(y);
    }
    MinMax[qcVelocity] = ClampRange(kAbsentMin, kAbsentMax);

    // The last step is the last one that every dataset holds: a file cut in
    // the middle of a step shows its complete steps.
    if (steps < 1)
        throw TMotionFault{TranslateText("holds no complete step")};
    last_ = steps - 1;
    // Times are stored in hours: a last time of 8832 h gives 368 days.
    float hours = 0;
    h5::ReadBlock(time_.id(), H5T_NATIVE_FLOAT, {static_cast<hsize_t>(last_)}, {1}, &hours, "results/time");
    Duration = hours / 24.0;

    // The work buffers get their final size once here, and each step read overwrites them.
    rows_.assign(4 * static_cast<std::size_t>(nb_), 0.0f);
    const std::size_t interior = static_cast<std::size_t>(nx - 2) * static_cast<std::size_t>(ny - 2);
    slab_.assign(interior, 0.0f);
    yslab_.assign(interior, 0.0f);
}

void TMotionFile_HDF5::ReadMaterials()
{
    const h5::THandle g = h5::OpenGroup(h5file_.id(), "materials", "materials");
    const int count = h5::ReadIntAttr(g.id(), "count", "materials");
    if (count < 0 || count > kMax16)
        throw TMotionFault{TranslateFmt("the material count %d of \"materials\" is out of range", {count})};
    Materials.assign(static_cast<std::size_t>(count), TMaterial{});
    // A file without materials has no datasets in the group.
    if (count == 0)
        return;

    // Opens a dataset with one entry per material. The extent check is what lets the callers read
    // the whole dataset into a vector of count elements and index the names by material.
    const auto perMaterial = [&](const char *name) {
        const QString path = QStringLiteral("materials/") + name;
        h5::THandle d = h5::OpenDataset(g.id(), name, path);
        const std::vector<hsize_t> dims = h5::Dims(d.id(), path);
        if (dims.size() != 1 || dims[0] != static_cast<hsize_t>(count))
            throw TMotionFault{TranslateFmt("\"%s\" has the extents %s, the %d materials need [%d]",
                                            {path, DimsText(dims), count, count})};
        return d;
    };
    {
        const h5::THandle d = perMaterial("name");
        const std::vector<QString> names = h5::ReadStrings(d.id(), "materials/name");
        for (int i = 0; i < count; ++i)
            Materials[static_cast<std::size_t>(i)].Name = names[static_cast<std::size_t>(i)];
    }
    for (const auto &[name, slot] :
         {std::pair{"rho", msBulkDensity}, std::pair{"por", msPorosity}, std::pair{"cap", msHeatCapacity}}) {
        const QString path = QStringLiteral("materials/") + name;
        const h5::THandle d = perMaterial(name);
        h5::CheckNumeric(d.id(), true, path);
        std::vector<float> v(static_cast<std::size_t>(count));
        h5::ReadAll(d.id(), H5T_NATIVE_FLOAT, v.data(), path);
        for (int i = 0; i < count; ++i)
            Materials[static_cast<std::size_t>(i)].Scalars[static_cast<std::size_t>(slot)] =
                v[static_cast<std::size_t>(i)];
    }

    // Tables [points][columns][materials] with the point counts in "count":
    // [materials] for one table per material, [2][materials] (x, y) else.
    for (const TTableSet &ts : kTableSets) {
        const QString path = QStringLiteral("materials/") + ts.Name;
        const h5::THandle d = h5::OpenDataset(g.id(), ts.Name, path);
        const std::vector<hsize_t> dims = h5::Dims(d.id(), path);
        // The limit on points keeps the counts within 16 bits, and the exact column and material
        // extents keep the block reads below inside the dataset.
        if (dims.size() != 3 || dims[0] < 1 || dims[0] > static_cast<hsize_t>(kMax16) ||
            dims[1] != static_cast<hsize_t>(ts.Columns) || dims[2] != static_cast<hsize_t>(count))
            throw TMotionFault{TranslateFmt("\"%s\" has the extents %s, [points][%d][%d] expected",
                                            {path, DimsText(dims), ts.Columns, count})};
        h5::CheckNumeric(d.id(), true, path);
        const int tables = ts.Columns / 2;
        const std::vector<int> counts = h5::ReadIntArrayAttr(d.id(), "count", path);
        if (counts.size() != static_cast<std::size_t>(tables) * static_cast<std::size_t>(count))
            throw TMotionFault{TranslateFmt("the attribute \"count\" of \"%s\" holds %d values, %d expected",
                                            {path, static_cast<unsigned long>(counts.size()), tables * count})};
        const int points = static_cast<int>(dims[0]);
        for (int i = 0; i < count; ++i) {
            TMaterial &m = Materials[static_cast<std::size_t>(i)];
            for (int t = 0; t < tables; ++t) {
                // The y table's count is row 1 of "count".
                const int n = std::max(0, counts[static_cast<std::size_t>(t * count + i)]);
                if (n > points)
                    throw TMotionFault{TranslateFmt("\"%s\": material %d has %d points in a table of %d",
                                                    {path, i + 1, n, points})};
                TMaterialFunction &f = m.Tables[t == 0 ? ts.X : ts.Y];
                f.Count = n;
                f.ValuesPerPoint = 2;
                f.Values.assign(2 * static_cast<std::size_t>(n), 0.0f);
                // The block of n points by 2 columns arrives in row order, which is pair after
                // pair and so matches ValuesPerPoint = 2. For the y table t = 1 selects columns 2
                // and 3. An empty table needs no read.
                if (n > 0)
                    h5::ReadBlock(d.id(), H5T_NATIVE_FLOAT,
                                  {0, static_cast<hsize_t>(2 * t), static_cast<hsize_t>(i)},
                                  {static_cast<hsize_t>(n), 2, 1}, f.Values.data(), path);
            }
        }
    }
    for (TMaterial &m : Materials) {
        // Free water saturation: the value of the second-last storage point.
        const TMaterialFunction &s = m.Tables[mtStorage];
        // With 10 points this is the value at index 8; a table of fewer than 2 points gives 0.
        m.Scalars[msFreeSaturation] = s.Count >= 2 ? s.Y(s.Count - 2) : 0.0f;
    }
}

// ---------------------------------------------------------------------------
// Steps

void TMotionFile_HDF5::ReadStep()
{
    // The index must lie in 0..last_ here. It is cast to an unsigned offset below, where -1 would
    // turn into a huge number.
    const std::int64_t s = step_;
    try {
        float hours = 0;
        h5::ReadBlock(time_.id(), H5T_NATIVE_FLOAT, {static_cast<hsize_t>(s)}, {1}, &hours, "results/time");
        stepTime_ = static_cast<double>(hours) * 3600.0;
        // Only relative humidity and temperature take border values from "bounds", so the rows are
        // not read when neither is shown. They must be loaded before the fields, because
        // ReadScalar fills the borders straight away.
        const bool borders = QuantityCodes[qcRelHumidity] != qcEmpty || QuantityCodes[qcTemperature] != qcEmpty;
        if (borders && nb_ > 0)
            h5::ReadBlock(bounds_.id(), H5T_NATIVE_FLOAT, {static_cast<hsize_t>(s), 1, 0},
                          {1, 4, static_cast<hsize_t>(nb_)}, rows_.data(), "results/bounds");
        for (int slot = 0; slot < 7; ++slot) {
            if (QuantityCodes[static_cast<std::size_t>(slot)] == qcEmpty)
                continue;
            if (IsVectorQuantity(slot))
                ReadVector(slot, s);
            else
                ReadScalar(slot, s);
        }
    } catch (const TMotionFault &f) {
        // Faults during a step become a file error that names the file and the step, counted from
        // 0.
        throw EFileError(TranslateFmt("%s: cannot read step %d: %s", {FileName(), static_cast<long long>(s), f.Fault}));
    }
}

void TMotionFile_HDF5::ReadScalar(int slot, std::int64_t s)
{
    const hsize_t w = static_cast<hsize_t>(nx - 2), h = static_cast<hsize_t>(ny - 2);
    h5::ReadBlock(xsets_[static_cast<std::size_t>(slot)].id(), H5T_NATIVE_FLOAT, {static_cast<hsize_t>(s), 0, 0},
                  {1, h, w}, slab_.data(), QStringLiteral("results/") + kSlotSets[slot]);
    // The file runs along x fastest, the buffer along y. With nx = 51 and ny = 32, element j = 2,
    // i = 3 is slab_[2 * 49 + 3] = slab_[101] and goes to v[4 * 32 + 3] = v[131]. The loop leaves
    // the border cells untouched.
    float *v = FieldBuffers[static_cast<std::size_t>(slot)].Value;
    // File element (j, i) belongs to cell (i + 1, j + 1).
    for (int i = 0; i < nx - 2; ++i)
        for (int j = 0; j < ny - 2; ++j)
            v[(i + 1) * ny + j + 1] = slab_[static_cast<std::size_t>(j) * w + static_cast<std::size_t>(i)];
    // The borders come after the interior, since FillBorderCells may copy the values of
    // neighbouring cells that were just written.
    if (slot == qcRelHumidity)
        FillBorderCells(v, kRowRh, s);
    else if (slot == qcTemperature)
        FillBorderCells(v, kRowTemperature, s);
}

void TMotionFile_HDF5::ReadVector(int slot, std::int64_t s)
{
    const hsize_t w = static_cast<hsize_t>(nx - 2), h = static_cast<hsize_t>(ny - 2);
    // One start and one count serve both components, because ReadResults required the same
    // interior extents of the x and the y dataset.
    const std::vector<hsize_t> start{static_cast<hsize_t>(s), 0, 0}, count{1, h, w};
    h5::ReadBlock(xsets_[static_cast<std::size_t>(slot)].id(), H5T_NATIVE_FLOAT, start, count, slab_.data(),
                  QStringLiteral("results/") + kSlotSets[slot]);
    h5::ReadBlock(ysets_[static_cast<std::size_t>(slot)].id(), H5T_NATIVE_FLOAT, start, count, yslab_.data(),
                  QStringLiteral("results/") + kSlotYSets[slot]);
    const TFieldBuffer &fb = FieldBuffers[static_cast<std::size_t>(slot)];
    for (int i = 0; i < nx - 2; ++i)
        for (int j = 0; j < ny - 2; ++j) {
            const int k = (i + 1) * ny + j + 1;
            const std::size_t e = static_cast<std::size_t>(j) * w + static_cast<std::size_t>(i);
            // Cells without material show no flow, whatever the file holds for them.
            if (ClassMap[static_cast<std::size_t>(k)] < 1) {
                fb.Value[k] = 0.0f;
                fb.Direction[k] = 0.0f;
                continue;
            }
            // Magnitude and angle in degrees from the x axis, within -180 to 180: x = 3, y = 4
            // gives 5 and about 53.13. The squares are formed in double, so large float components
            // do not overflow.
            const double x = slab_[e], y = yslab_[e];
            fb.Value[k] = static_cast<float>(std::sqrt(x * x + y * y));
            fb.Direction[k] = static_cast<float>(std::atan2(y, x) * kDegrees);
        }
}

void TMotionFile_HDF5::FillBorderCells(float *values, int row, std::int64_t s) const
{
    const int cells = nx * ny;
    // Boundary numbers start at 1, hence the - 1: with nb_ = 10, row 1 and boundary 3 the value is
    // at index 12. The number 0 must not be passed.
    const auto rowValue = [&](int r, int b) { return rows_[static_cast<std::size_t>(r * nb_ + b - 1)]; };
    // First the cells met in x (neighbour distance ny), then those met in y.
    for (const auto &[lists, d] : {std::pair{&bvx_, ny}, std::pair{&bvy_, 1}}) {
        // Boundaries in x go first and those in y second, so a cell in both lists ends up with the
        // y result, and the second pass can copy values that the first has set.
        const int C = (*lists)[0][0];
        for (int b = 1; b <= C; ++b) {
            // In step 0, and for a boundary whose sym value is not zero, the cell repeats a
            // neighbour instead of showing the boundary value.
            const bool inner = s == 0 || rowValue(kRowSym, b) != 0.0f;
            float boundary = rowValue(row, b);
            // The boundary rows hold kelvin: 293.15 becomes 20. Values copied from a neighbour are
            // not converted.
            if (row == kRowTemperature)
                boundary = static_cast<float>(static_cast<double>(boundary) - kKelvin);
            // The neighbour before the cell is taken if it has material, otherwise the one after
            // it. The index tests keep both accesses inside the grid; a cell for which neither
            // applies keeps its value.
            for (int c : (*lists)[static_cast<std::size_t>(b)]) {
                if (!inner)
                    values[c] = boundary;
                else if (c - d > 0 && ClassMap[static_cast<std::size_t>(c - d)] > 0)
                    values[c] = values[c - d];
                else if (c + d < cells)
                    values[c] = values[c + d];
            }
        }
    }
}

void TMotionFile_HDF5::GotoStep(std::int64_t n)
{
    // Out of range, both the position and the buffer stay as they are.
    if (n < 0 || n > last_)
        return;
    step_ = n;
    ReadStep();
}

bool TMotionFile_HDF5::NextStep()
{
    // With last_ = 9, going from 8 to 9 returns false and going from 9 to 0 returns true. A result
    // of a single step returns false each time, so a loop on the return value ends after one read.
    if (++step_ > last_)
        step_ = 0;
    ReadStep();
    return step_ != last_;
}

bool TMotionFile_HDF5::PreviousStep()
{
    // From step 0 as well as from -1 the index drops below zero and wraps to the last step.
    if (--step_ < 0)
        step_ = last_;
    ReadStep();
    return true;
}

// Moves the index only and reads nothing. After Rewind(true) the next NextStep loads the last step
// and returns false.
void TMotionFile_HDF5::Rewind(bool toLast) { step_ = toLast ? last_ - 1 : -1; }

void TMotionFile_HDF5::SavePosition()
{
    // There is room for one position, so a second save replaces the first. The separate flag is
    // needed because -1 is itself a position that can be saved.
    saved_ = step_;
    hasSaved_ = true;
}

void TMotionFile_HDF5::RestorePosition()
{
    if (!hasSaved_)
        return;
    // Cleared before the read, so the position is forgotten even if GotoStep throws.
    hasSaved_ = false;
    if (step_ == saved_)
        return;
    // A saved -1 has no step to load, so only the index is put back.
    if (saved_ >= 0)
        GotoStep(saved_);
    else
        step_ = saved_;
}

} // namespace ravo::viewer
