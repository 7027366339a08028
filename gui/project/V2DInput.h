// The writer of the kernel's parameter file "input.dat": the construction
// (grid, boundary and material cell fields, surfaces, materials, sources),
// the numerical parameters and the initial conditions as the lines that the
// kernel reads in a fixed order, one list-directed record per line.
//
// Every value that is converted is checked first; the first bad one raises
// an exception whose class tells the main window which page to show.  The
// text is built in memory and goes to its target only when it is complete:
// the file "input.dat" in the cache directory (written under a temporary
// name and renamed) or a stream given by the caller (for the checksum of the
// input).  The writer runs in the caller's thread; a progress hook is called
// between the rows of the cell fields, between surfaces and between
// materials.
#pragma once

#include "Exceptions.h"
#include "ResultSizeEstimate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace ravo {

class IGrid1D;
class IGrid2D;
class ICFDFace;
class IMaterialFunction;
class INumericProperties;
class TConstruction_Path;
class TEdgeList;
class TMaterial2D;
class TSource;

// What went wrong while the kernel input was written; the subclasses name
// the page that holds the bad value.
class EKernelInput : public Exception {
public:
    using Exception::Exception;
};
// Computational parameters.
class ENumeric : public EKernelInput {
public:
    using EKernelInput::EKernelInput;
};
// A polygon without a material.
class EUnassignedMaterial : public EKernelInput {
public:
    using EKernelInput::EKernelInput;
};
// Initial conditions.
class EIC : public EKernelInput {
public:
    using EKernelInput::EKernelInput;
};
// Surface values.
class EBV : public EKernelInput {
public:
    using EKernelInput::EKernelInput;
};
// Material data.
class EMaterial : public EKernelInput {
public:
    using EKernelInput::EKernelInput;
};
// Sources.
class ESource : public EKernelInput {
public:
    using EKernelInput::EKernelInput;
};
// A grid that cannot be made (the grid page).
class EGridInput : public EKernelInput {
public:
    using EKernelInput::EKernelInput;
};

// Kinds of the surface values in EBV messages.
namespace bvk {
constexpr int HeatTransfer = 0, Sd = 1, ShortWaveAbsorption = 2, RainAbsorption = 3, Emissivity = 4;
}

// The message of a point of a material table whose text is empty or no
// number (text empty: "empty"): "Error in Material <material>:", CR,
// "<table>, point <point>: the <axis> value is ...", with the material file
// when one is given.  Points count from 1.
QString TablePointMessage(const QString &material, const QString &table, int point, const QString &axis,
                          const QString &text, const QString &file);

// The message of a bad surface value: "Error in boundary value (surface):",
// CR, "Float conversion of <kind> (<typed>) results in <value>".
QString BoundaryValueMessage(int kind, double value, const QString &surface, const QString &typed);

// Writes the values of one integer cell field in run-length form, every
// value v as v + 1, a run of n > 1 equal values as "n*v"; Finish ends the
// line without a trailing blank.
class TIntFieldWriter {
public:
    explicit TIntFieldWriter(QByteArray &out) : Out_(out) {}
    void Add(int v);
    // Writes the open run.
    void Flush();
    // Flush, then the line end.
    void Finish();

private:
    QByteArray &Out_;
    int Value_ = 0;
    int Count_ = 0;
};

// The boundary edges by their position: answers which edge holds a point
// as the edge list's own search would (the last edge in list order whose
// segment holds it), looking only at the edges near the point.
class TEdgePointIndex {
public:
    explicit TEdgePointIndex(const TEdgeList &edges);
    int IndexOfPoint(double x, double y) const;

private:
    const TEdgeList &Edges_;
    double X0_ = 0, Y0_ = 0, CellW_ = 1, CellH_ = 1;
    int NX_ = 0, NY_ = 0;
    // Per bucket the edges whose box reaches it, highest index first.
    std::vector<std::vector<int>> Buckets_;
};

// Converts a time-step series file of the cache directory (one entry a
// line: a step length, or count*length) into the step file ("<name without
// extension>_mod.dat") and the count file ("m" + step file) in the cache
// directory, one integer a line.  False when the file does not exist (the
// outputs stay); a file without counted lines is not converted: the step
// file is the name itself and the count file is empty.  Raises EFileError
// when the file cannot be read or the converted files cannot be written.
bool ReadTimestepFile(const QString &name, QString &stepFile, QString &countFile);

// A number of a time-step series, read leniently in single precision and
// rounded to the nearest whole number (halves to even); not a number: 0.
std::int64_t RoundedSeriesNumber(const QString &text);

// The lines of a time-step series file (path): a step length, or
// count*length, each number as RoundedSeriesNumber reads it.  counted tells
// whether a line had a count.  Raises EFileError when the file cannot be
// read.
struct TSeriesEntry {
    std::int64_t Count = 1;
    std::int64_t Value = 0;
};
std::vector<TSeriesEntry> ReadSeriesEntries(const QString &path, bool &counted);

// The climate file of each outer surface that reads its climate from a
// file (boundary kind 0 modulo 128), in the order of the outer surfaces,
// with names unique in the project (UniqueClimateFileNames).
struct TSurfaceClimateFile {
    ICFDFace *Face = nullptr;
    QString FileName;
};
std::vector<TSurfaceClimateFile> SurfaceClimateFiles(const std::vector<ICFDFace *> &outerSurfaces);
std::vector<TSurfaceClimateFile> SurfaceClimateFiles(TConstruction_Path &path);

class TV2DInput : public IResultSizeEstimate {
public:
    using TDoneEvent = std::function<void(TV2DInput &sender)>;
    using TErrorEvent = std::function<void(TV2DInput &sender, const Exception &error)>;
    using TProgressHook = std::function<void()>;

    TV2DInput() = default;
    TV2DInput(const TV2DInput &) = delete;
    TV2DInput &operator=(const TV2DInput &) = delete;

    // Each of these forgets the result-size figures computed so far.
    void SetPath(TConstruction_Path *path) { Path = path; forgetSizes(); }
    void SetGrid(IGrid2D *grid) { Grid = grid; forgetSizes(); }
    void SetNumerics(INumericProperties *numerics) { Numerics = numerics; forgetSizes(); }
    // The text goes to this device (left open, kept by the caller) instead
    // of the file; nullptr: the file again.
    void SetStream(QIODevice *stream) { Stream = stream; }

    // Writes the text to its target, then tells OnDone; on a failure tells
    // OnError (with the file and the cause) and not OnDone.  True on
    // success.
    bool Execute();
    // Builds the whole text into Text and sends it to the target; raises
    // the exception of the first fault, leaving the target untouched.
    void WriteInputFile();
    // Only builds the text (no target): raises as WriteInputFile.
    void BuildText();
    // The full name of the file the writer writes.
    static QString InputFileName();

    // The size of the result file the kernel will write for this input
    // (computed once after a Set..., then kept).
    QString GetResultBaseName() override { return ResultBaseName; }
    // The fixed part of the result file and one record of it, as the
    // kernel lays them out (ResultHeaderBytes, ResultStepBytes) for the
    // grid, the outputs chosen, the materials and the surfaces.
    double GetHeaderSize() override;
    double GetStepSize() override;
    std::int64_t GetTimestepCount() override;
    double EstimatedResultSize(double steps) override;
    bool CheckDiskSpace(const QString &path, std::int64_t &freeMiB, double &neededMiB) override;

    TConstruction_Path *Path = nullptr;
    IGrid2D *Grid = nullptr;
    INumericProperties *Numerics = nullptr;
    QIODevice *Stream = nullptr;
    QString ResultBaseName = QStringLiteral("ravo2dresult");
    TDoneEvent OnDone;
    TErrorEvent OnError;
    TProgressHook OnProgress;
    // The text of the last successful build.
    QByteArray Text;

private:
    void forgetSizes() { HeaderSize_ = StepSize_ = 0; }
    // What the size of the result file follows.
    TResultLayout resultLayout();
    void progress();
    void writeItems(std::initializer_list<QString> items);
    void writeLine(std::initializer_list<QString> items = {});
    void writeNumericRows();
    void writeTimeStepping();
    void writeCoordinates(IGrid1D &grid);
    void writeFields();
    void writeSurfaces();
    void writeSurface(ICFDFace &face);
    void writeMaterials();
    void writeMaterial(TMaterial2D &m);
    // A table of a material block: the assignment's caption, the table's
    // name, the material file it comes from, the least number of points,
    // whether the kernel needs one, the least value written and the digits.
    struct TTable {
        QString Caption, Name, File;
        int MinPoints;
        bool Required;
        double MinValue;
        int XDigits, ValueDigits;
    };
    void writeFunction(const TTable &table, IMaterialFunction *f);
    void writeSources();
    void writeSource(TSource &q);
    void writeInitialFiles();
    int faceIdAt(double x, double y, bool faceField) const;

    QByteArray Out_;
    std::vector<ICFDFace *> Outer_;
    std::vector<TSurfaceClimateFile> ClimateFiles_;
    QStringList SeriesFiles_;
    std::vector<TMaterial2D *> Materials_;
    std::vector<int> M_;  // material grid with border, (nx + 2) x (ny + 2)
    const TEdgeList *Edges_ = nullptr;
    std::unique_ptr<TEdgePointIndex> Index_;
    double MinX_ = 0, MinY_ = 0;
    int N_ = 0;            // time steps
    QString StepFile_;     // converted series, when the step is not constant
    QString CountFile_;
    bool SeriesFound_ = false;
    double HeaderSize_ = 0;  // below 1: not yet computed
    double StepSize_ = 0;
};

} // namespace ravo
