/*
 * Writes the text input of the simulation kernel from a construction, a grid and the computational
 * parameters, and estimates how large the results will be. Execute runs WriteInputFile and reports
 * through callbacks; BuildText makes the checks and calls the write methods, which append to Out_
 * in the fixed order of the records. Surfaces, materials and series files are referred to by their
 * place in Outer_, Materials_ and SeriesFiles_, so those lists are filled first and keep their
 * order. writeFields also fills the material grid M_ that a later record uses. The helpers before
 * that check numbers, find edges by point and split time-step series.
 */
#include "V2DInput.h"

#include "AtomicFile.h"
#include "CacheFile.h"
#include "DateTime.h"
#include "GlobalTexts.h"
#include "GridInterface.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "NumericProperty.h"
#include "ProjectLimits.h"
#include "TCFDOuterFace.h"
#include "TConstruction_Path.h"
#include "TMaterial2D.h"
#include "TMaterialFunction.h"
#include "TClimateExporter.h"
#include "TRavoClimate.h"
#include "TSource.h"
#include "Tools.h"
#include "Translator.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ravo {

namespace {

constexpr double kMaxInt = 2147483647.0;
const QString CR = QStringLiteral("\r");

QString tf(bool value)
{
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

// A text of the model on one line of the file: line breaks and other
// control characters become blanks.
QString oneLine(QString text)
{
    // Each control character is replaced one for one, so the length stays the same: a CR LF pair
    // becomes two blanks.
    for (QChar &c : text)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = u' ';
    return text;
}

// A source name as the kernel's list-directed read takes it back: a blank
// name, or one that begins with a quote, goes in single quotes with inner
// quotes doubled (a bare blank name would let the read take the next
// record).
QString sourceName(const QString &name)
{
    const QString n = oneLine(name);
    // A quote inside the name does no harm, so it's goes out unchanged. A name 'a is doubled to
    // ''a and wrapped to '''a', and an empty name becomes a pair of quotes.
    if (!n.trimmed().isEmpty() && !n.startsWith(u'\'') && !n.startsWith(u'"'))
        return n;
    QString quoted = n;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// How a number is shown in the messages of the numerical checks.
struct TNumForm {
    enum Kind { Integer, Fixed, Exponent } kind = Integer;
    int width = 0, precision = 0;
    QString pattern() const { return kind == Exponent ? QStringLiteral("%*.*e") : QStringLiteral("%*.*f"); }
    // Integers are rounded to the nearest whole number; the other kinds pass width and precision
    // as arguments for the two stars of the pattern, and the padding is trimmed off.
    QString show(double v) const
    {
        if (kind == Integer)
            return QString::number(static_cast<qint64>(std::nearbyint(v)));
        return Format(pattern(), {width, precision, v}).trimmed();
    }
};

// Raises ENumeric when the value lies outside [min, max] (the range
// message), else when the text could not be read (the conversion message).
void checkNumber(const QString &name, double value, bool readable, double min, double max, const QString &typed,
                 const TNumForm &form)
{
    // A value that is not finite counts as unreadable and as 0. With a minimum of 1 it therefore
    // gets the range message, with a minimum of 0 the conversion message further down.
    if (!std::isfinite(value))
        readable = false, value = 0;
    const QString range = Format(GT().SOutOfRange, {name}) + u' ' + typed;
    if (value < min)
        throw ENumeric(range + u'<' + form.show(min));
    if (value > max)
        throw ENumeric(range + u'>' + form.show(max));
    if (readable)
        return;
    if (form.kind == TNumForm::Integer)
        throw ENumeric(Format(GT().SNumericalInputIntegerError,
                              {CR, name, typed, static_cast<qint64>(std::nearbyint(value))}));
    // Replacing %f by a pattern with two stars makes the placeholder take three arguments: width,
    // precision and value. The argument list below must match that.
    QString pattern = GT().SNumericalInputFloatError;
    pattern.replace(QStringLiteral("%f"), form.pattern());
    throw ENumeric(Format(pattern, {CR, name, typed, form.width, form.precision, value}));
}

// A float text checked against its bounds.
double checkedFloat(const QString &name, const QString &typed, double min, double max, const TNumForm &form)
{
    double v = 0;
    const bool ok = ValFloat(typed, v) == 0;
    checkNumber(name, v, ok, min, max, typed, form);
    return v;
}

// An integer text (tolerant) checked against its bounds.
int checkedInt(const QString &name, const QString &typed, double min, double max)
{
    std::int32_t v = 0;
    const bool ok = TryStrToIntTolerant(typed, v) == 0;
    checkNumber(name, v, ok, min, max, typed, TNumForm{});
    return v;
}

// A file the kernel reads from the cache directory: a bare name that
// exists there, else the exception of the check that names it.
template <class E> void checkCacheFile(const QString &name, const QString &missingMessage)
{
    // The name has to pass as a bare file name before it is joined to the cache directory, and
    // isFile() refuses a directory of that name.
    if (!IsBareFileName(name) || !QFileInfo(CacheDirectory() + name).isFile())
        throw E(missingMessage);
}

QString fileNotFoundNumeric(const QString &name)
{
    return Format(QStringLiteral("Error in numerical input: %sFile %s not found"), {CR, name});
}

// The name of the half-layer that holds element `node` (counted from 1) of
// the grid.
QString layerOfNode(IGrid1D &grid, int node)
{
    // Adds up the elements until the sum reaches the node. With layers of 3 and 4 elements, nodes
    // 1 to 3 belong to the first and 4 to 7 to the second; a node beyond the total gets the last
    // layer. Negative counts add nothing.
    int last = 0;
    for (int j = 0; j < grid.GetLayerCount(); ++j) {
        last += std::max(grid.GetElements(j), 0);
        if (node <= last)
            return grid.GetLayerName(j).trimmed();
    }
    return grid.GetLayerName(grid.GetLayerCount() - 1).trimmed();
}

// " (material file "<name>")", empty without a file.
QString materialFileText(const QString &file)
{
    return file.isEmpty() ? QString() : u' ' + Format(TranslateText(QStringLiteral("(material file \"%s\")")), {file});
}

} // namespace

QString TablePointMessage(const QString &material, const QString &table, int point, const QString &axis,
                          const QString &text, const QString &file)
{
    // A blank text is reported as empty, anything else is quoted as typed.
    const QString what = text.trimmed().isEmpty()
                             ? TranslateText(QStringLiteral("empty"))
                             : Format(TranslateText(QStringLiteral("\"%s\", not a number")), {text});
    return Format(TranslateText(QStringLiteral("Error in Material %s:%s%s, point %d: the %s value is %s")),
                  {material, CR, table, point, axis, what}) +
           materialFileText(file) + u'.';
}

QString BoundaryValueMessage(int kind, double value, const QString &surface, const QString &typed)
{
    QString kindName;
    // A kind that is not listed leaves the name empty; the message is still made.
    switch (kind) {
    case bvk::HeatTransfer: kindName = GT().SHeattransferCoefficient; break;
    case bvk::Sd: kindName = GT().SSdValue; break;
    case bvk::ShortWaveAbsorption: kindName = GT().SShortWaveRadiationAbsorbtivity; break;
    case bvk::RainAbsorption: kindName = QStringLiteral("Rain absorption"); break;
    case bvk::Emissivity: kindName = QStringLiteral("Long wave radiation emissivity"); break;
    default: break;
    }
    return Format(GT().SBoundaryValueFloatError, {surface, CR, kindName, typed, std::isfinite(value) ? value : 0.0});
}

// TIntFieldWriter -------------------------------------------------------------

void TIntFieldWriter::Add(int v)
{
    // Equal values in a row are only counted; a different value writes out the run before it. The
    // values -1, -1, -1, 2 become "3*0 3", because Flush adds 1 to what it writes: -1 for "none"
    // turns into 0, and an index from 0 into a number from 1.
    if (Count_ > 0 && v == Value_) {
        ++Count_;
        return;
    }
    Flush();
    Value_ = v;
    Count_ = 1;
}

void TIntFieldWriter::Flush()
{
    if (Count_ == 1)
        Out_ += QByteArray::number(Value_ + 1) + ' ';
    else if (Count_ > 1)
        Out_ += QByteArray::number(Count_) + '*' + QByteArray::number(Value_ + 1) + ' ';
    // With the count at 0 the next Add starts a new run and a second Flush writes nothing.
    Count_ = 0;
}

void TIntFieldWriter::Finish()
{
    // The last run is still held back at this point, so a field that is not finished lacks its
    // final values and its line end. Nothing else may be written to the same buffer between the
    // first Add and this call.
    Flush();
    if (Out_.endsWith(' '))
        Out_.chop(1);
    Out_ += "\r\n";
}

// TEdgePointIndex -------------------------------------------------------------

namespace {
// Wider than every tolerance of the segment test.
constexpr double kBoxMargin = 1e-6;
}

TEdgePointIndex::TEdgePointIndex(const TEdgeList &edges) : Edges_(edges)
{
    const int n = edges.Count();
    // Without edges no buckets are made; IndexOfPoint recognises that case by NX_ being 0.
    if (n == 0)
        return;
    double x1 = std::numeric_limits<double>::max(), y1 = x1, x2 = -x1, y2 = -x1;
    for (int i = 0; i < n; ++i) {
        const TFLine &l = edges.Edge(i)->Line;
        x1 = std::min({x1, l.P1.X, l.P2.X});
        x2 = std::max({x2, l.P1.X, l.P2.X});
        y1 = std::min({y1, l.P1.Y, l.P2.Y});
        y2 = std::max({y2, l.P1.Y, l.P2.Y});
    }
    // About two cells per square root of the edge count in each direction: 100 edges give 20 by 20
    // cells. The limit of 512 bounds the memory for very many edges.
    const int side = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))) * 2, 1, 512);
    // The margin widens the box on both sides, so it has an extent even when all edges lie on one
    // line.
    X0_ = x1 - kBoxMargin;
    Y0_ = y1 - kBoxMargin;
    NX_ = NY_ = side;
    CellW_ = std::max((x2 - x1 + 2 * kBoxMargin) / NX_, 1e-9);
    CellH_ = std::max((y2 - y1 + 2 * kBoxMargin) / NY_, 1e-9);
    Buckets_.resize(static_cast<std::size_t>(NX_) * NY_);
    const auto column = [this](double x) { return std::clamp(static_cast<int>((x - X0_) / CellW_), 0, NX_ - 1); };
    const auto row = [this](double y) { return std::clamp(static_cast<int>((y - Y0_) / CellH_), 0, NY_ - 1); };
    // Going from the last edge to the first puts the higher indices in front in each bucket.
    // IndexOfPoint returns its first hit, so where several edges contain a point, such as a shared
    // corner, the edge with the highest index wins.
    for (int i = n - 1; i >= 0; --i) {
        const TFLine &l = edges.Edge(i)->Line;
        // An edge is entered in every cell its widened bounding box touches. A point slightly off
        // the edge that the segment test still accepts thus finds the edge in its own cell, and a
        // query needs to look at one bucket only.
        const int c1 = column(std::min(l.P1.X, l.P2.X) - kBoxMargin), c2 = column(std::max(l.P1.X, l.P2.X) + kBoxMargin);
        const int r1 = row(std::min(l.P1.Y, l.P2.Y) - kBoxMargin), r2 = row(std::max(l.P1.Y, l.P2.Y) + kBoxMargin);
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                Buckets_[static_cast<std::size_t>(r) * NX_ + c].push_back(i);
    }
}

int TEdgePointIndex::IndexOfPoint(double x, double y) const
{
    if (NX_ == 0)
        return -1;
    const double fx = (x - X0_) / CellW_, fy = (y - Y0_) / CellH_;
    // Written so that a point that is not a number lies outside too.
    if (!(fx >= 0 && fy >= 0 && fx < NX_ + 1 && fy < NY_ + 1))
        return -1;
    // The test above admits up to one cell beyond the far side, which min puts into the last
    // column or row. It has to come before these casts, since converting a double outside the
    // range of int is undefined.
    const int c = std::min(static_cast<int>(fx), NX_ - 1), r = std::min(static_cast<int>(fy), NY_ - 1);
    const TFPoint p{x, y};
    for (int i : Buckets_[static_cast<std::size_t>(r) * NX_ + c]) {
        const TFLine &l = Edges_.Edge(i)->Line;
        if (PointOnSegment(p, l.P1, l.P2))
            return i;
    }
    return -1;
}

// Time-step series ------------------------------------------------------------

std::int64_t RoundedSeriesNumber(const QString &text)
{
    // The number passes through single precision, so large whole numbers can shift: 16777217
    // becomes 16777216. Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, and a value that
    // is not finite gives 0.
    const float v = StrToSingleLax(text.trimmed());
    return std::isfinite(v) ? static_cast<std::int64_t>(std::nearbyint(static_cast<double>(v))) : 0;
}

// Turns each line into a count and a value: "24*3600" is 24 steps of 3600, "3600" a single one.
// One line with a star is enough to set counted; lines without a star then simply have the count
// 1. A blank line makes an entry as well.
std::vector<TSeriesEntry> ReadSeriesEntries(const QString &path, bool &counted)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(Format(QStringLiteral("Cannot read \"%s\": %s"), {path, file.errorString()}));
    std::vector<TSeriesEntry> entries;
    entries.reserve(256);
    counted = false;
    while (!file.atEnd()) {
        QString line = QString::fromLocal8Bit(file.readLine());
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype star = line.indexOf(u'*');
        if (star < 0) {
            entries.push_back({1, RoundedSeriesNumber(line)});
        } else {
            entries.push_back({RoundedSeriesNumber(line.left(star)), RoundedSeriesNumber(line.mid(star + 1))});
            counted = true;
        }
    }
    // A read error can end the loop just as the end of the file does. Asking for it afterwards
    // keeps a partly read series from passing as a complete one.
    if (file.error() != QFileDevice::NoError)
        throw EFileError(Format(QStringLiteral("Cannot read \"%s\": %s"), {path, file.errorString()}));
    return entries;
}

// Returns false for a name that is not bare or a file that is not there, and raises when reading
// or writing fails. A series without counts is used as it stands, with countFile left empty;
// writeTimeStepping takes the empty name as its sign for that.
bool ReadTimestepFile(const QString &name, QString &stepFile, QString &countFile)
{
    if (!IsBareFileName(name))
        return false;
    const QString path = CacheDirectory() + name;
    if (!QFileInfo(path).isFile())
        return false;
    bool counted = false;
    const std::vector<TSeriesEntry> entries = ReadSeriesEntries(path, counted);
    if (!counted) {
        stepFile = name;
        countFile.clear();
        return true;
    }
    // A series with counts is split into two files whose lines belong together. From steps.dat
    // come steps_mod.dat with the values and msteps_mod.dat with the counts; "24*3600" followed by
    // "3600" gives 3600 and 3600 in the first, 24 and 1 in the second.
    const QString step = ChangeFileExt(name, QStringLiteral("_mod.dat"));
    const QString count = u'm' + step;
    QByteArray stepText, countText;
    for (const TSeriesEntry &e : entries) {
        stepText += QByteArray::number(e.Value) + "\r\n";
        countText += QByteArray::number(e.Count) + "\r\n";
    }
    for (const auto &[file, text] : {std::pair{step, stepText}, std::pair{count, countText}}) {
        const QString target = CacheDirectory() + file;
        try {
            platform::AtomicFile::writeFile(target.toStdString(), std::string_view(text.constData(), text.size()));
        } catch (const std::exception &e) {
            throw EFileError(QString::fromUtf8(e.what()));
        }
    }
    stepFile = step;
    countFile = count;
    return true;
}

// Climate files ---------------------------------------------------------------

std::vector<TSurfaceClimateFile> SurfaceClimateFiles(const std::vector<ICFDFace *> &outerSurfaces)
{
    std::vector<TSurfaceClimateFile> files;
    std::vector<QString> names;
    for (ICFDFace *f : outerSurfaces)
        if (f->GetOutletBoundary() % 128 == 0) {
            // Boundary values 0, 128, 256 and so on qualify. Both lists grow together, so that the
            // name at place i below belongs to the surface at place i; all names are made distinct
            // in one call because they depend on each other.
            files.push_back({f, {}});
            names.push_back(f->GetName());
        }
    const std::vector<QString> unique = UniqueClimateFileNames(names);
    for (std::size_t i = 0; i < files.size(); ++i)
        files[i].FileName = unique[i];
    return files;
}

std::vector<TSurfaceClimateFile> SurfaceClimateFiles(TConstruction_Path &path)
{
    std::vector<IPtr<ICFDFace>> outer;
    path.GetOuterSurfaces(outer);
    std::vector<ICFDFace *> faces;
    // The faces are borrowed as bare pointers from the references in outer, which therefore has to
    // live until the call below is done.
    for (const auto &f : outer)
        faces.push_back(f.get());
    return SurfaceClimateFiles(faces);
}

// TV2DInput -------------------------------------------------------------------

QString TV2DInput::InputFileName()
{
    return CacheDirectory() + QStringLiteral("input.dat");
}

namespace {

// Whether every polygon spans the construction between two sides (low and
// high along the axis: y when alongY), and no surface lies on those sides
// but system borders: the fields then do not change along the axis.
bool uniformAlong(TConstruction_Path &path, bool alongY)
{
    TEdgeList &edges = path.BoundaryEdges;
    edges.CalcBounds();
    const double low = alongY ? edges.MinY : edges.MinX, high = alongY ? edges.MaxY : edges.MaxX;
    constexpr double kTolerance = 1e-6;
    for (int i = 0; i < path.GetPolyCount(); ++i) {
        // The start values make the first point set both ends. A polygon without points keeps them
        // and fails the test below, so it counts as not uniform.
        double a = std::numeric_limits<double>::max(), b = -a;
        for (const TFPoint &p : path.GetPoly(i)->Points) {
            a = std::min(a, alongY ? p.Y : p.X);
            b = std::max(b, alongY ? p.Y : p.X);
        }
        // With bounds from 0 to 100, a polygon from 0 to 100 passes, while one from 0 to 50 ends
        // the search with false.
        if (a > low + kTolerance || b < high - kTolerance)
            return false;
    }
    // An edge across the axis (horizontal for y) that is no system border
    // brings a climate in from that side.
    for (int i = 0; i < edges.Count(); ++i) {
        const TFLine &l = edges.Edge(i)->Line;
        const bool across = alongY ? std::fabs(l.P1.Y - l.P2.Y) < kTolerance : std::fabs(l.P1.X - l.P2.X) < kTolerance;
        ICFDFace *face = edges.Edge(i)->GetSurface();
        if (across && (!face || face->GetOutletBoundary() != 1))
            return false;
    }
    return true;
}

} // namespace

// Collects what the size estimate needs. Grid must be set; without Numerics no fields are counted,
// and without Path the surfaces, materials and variation keep their defaults. With output flags 0,
// 1 and 4 set there are two scalar fields and one vector field.
TResultLayout TV2DInput::resultLayout()
{
    TResultLayout l;
    l.Nx = std::max(Grid->GetXGrid()->GetTotalElements(), 0);
    l.Ny = std::max(Grid->GetYGrid()->GetTotalElements(), 0);
    if (Numerics)
        for (int flag = 0; flag < kOutputFlagCount; ++flag)
            if (Numerics->GetOutputFlag(flag)) {
                // The velocity (the last flag) is written by no kernel.
                if (flag < 4)
                    ++l.ScalarFields;
                else if (flag < kOutputFlagCount - 1)
                    ++l.VectorFields;
            }
    if (!Path)
        return l;
    std::vector<IPtr<ICFDFace>> outer;
    Path->GetOuterSurfaces(outer);
    l.Surfaces = static_cast<int>(outer.size());
    std::vector<TMaterial2D *> materials;
    Path->GetMaterialList(materials);
    for (TMaterial2D *m : materials)
        l.MaterialBytes += m->GetDataSize();
    // Sources and initial fields from files make the fields vary anywhere.
    const bool plain = (!Path->Sources || Path->Sources->GetCount() == 0) &&
                       (!Numerics || (Numerics->GetThetaInitialFile().isEmpty() &&
                                      Numerics->GetPhiInitialFile().isEmpty()));
    // The y axis is asked first, so a construction that is uniform along both axes gets 1. If
    // neither holds, Variation keeps its default.
    if (plain && uniformAlong(*Path, true))
        l.Variation = 1;
    else if (plain && uniformAlong(*Path, false))
        l.Variation = 2;
    return l;
}

double TV2DInput::GetHeaderSize()
{
    // The size is worked out once and then kept, as is the step size below. A later change of the
    // grid, the construction or the parameters does not alter what this object reports.
    if (HeaderSize_ < 1 && Grid)
        HeaderSize_ = ResultHeaderBytes(resultLayout());
    return HeaderSize_;
}

double TV2DInput::GetStepSize()
{
    if (StepSize_ < 1 && Grid && Numerics)
        StepSize_ = ResultStepBytes(resultLayout());
    return StepSize_;
}

std::int64_t TV2DInput::GetTimestepCount()
{
    // The count is held as text; toLongLong gives 0 for a text that is no whole number.
    return Numerics ? Numerics->GetTimestepCount().toLongLong() : 0;
}

double TV2DInput::EstimatedResultSize(double steps)
{
    return ravo::EstimatedResultSize(GetHeaderSize(), GetStepSize(), steps);
}

bool TV2DInput::CheckDiskSpace(const QString &path, std::int64_t &freeMiB, double &neededMiB)
{
    return ravo::CheckDiskSpace(path, GetHeaderSize(), GetStepSize(), GetTimestepCount(), freeMiB, neededMiB);
}

bool TV2DInput::Execute()
{
    // Other standard exceptions are wrapped in EFileError, so OnError always receives the
    // program's own exception type. OnDone is called outside the try block: an exception it raises
    // goes to the caller and is not reported as a failed input.
    try {
        WriteInputFile();
    } catch (const Exception &e) {
        if (OnError)
            OnError(*this, e);
        return false;
    } catch (const std::exception &e) {
        const EFileError error(QString::fromUtf8(e.what()));
        if (OnError)
            OnError(*this, error);
        return false;
    }
    if (OnDone)
        OnDone(*this);
    return true;
}

void TV2DInput::WriteInputFile()
{
    // The whole text is built and checked before anything is written, so a failed check leaves an
    // existing input file as it was.
    BuildText();
    // With a stream set, the text goes there and no file is written. A short write counts as a
    // failure too, since the kernel would get a truncated input.
    if (Stream) {
        if (Stream->write(Text) != Text.size())
            throw EFileError(Format(QStringLiteral("Cannot write the kernel input: %s"), {Stream->errorString()}));
        return;
    }
    const QString target = InputFileName();
    try {
        platform::AtomicFile::writeFile(target.toStdString(), std::string_view(Text.constData(), Text.size()));
    } catch (const std::exception &e) {
        throw EFileError(QString::fromUtf8(e.what()));
    }
}

void TV2DInput::progress()
{
    if (OnProgress)
        OnProgress();
}

void TV2DInput::writeItems(std::initializer_list<QString> items)
{
    // An item may hold several fields already joined by blanks. Each one is followed by a blank,
    // and writeLine takes the last blank off again before the line end.
    for (const QString &item : items)
        Out_ += item.toUtf8() + ' ';
}

void TV2DInput::writeLine(std::initializer_list<QString> items)
{
    writeItems(items);
    if (Out_.endsWith(' '))
        Out_.chop(1);
    Out_ += "\r\n";
}

void TV2DInput::BuildText()
{
    // Text is emptied first and set again in the last steps, so it stays empty after an exception
    // and never holds half an input.
    Text.clear();
    if (!Path)
        throw EKernelInput(QStringLiteral("The kernel input cannot be written: there is no construction."));
    if (!Grid)
        throw EKernelInput(QStringLiteral("The kernel input cannot be written: there is no grid."));
    if (!Numerics)
        throw EKernelInput(QStringLiteral("The kernel input cannot be written: there are no computational parameters."));
    Out_.clear();
    Outer_.clear();
    SeriesFiles_.clear();
    Materials_.clear();
    M_.clear();
    SeriesFound_ = false;

    Edges_ = &Path->BoundaryEdges;
    Path->BoundaryEdges.CalcBounds();
    // The grid counts its nodes from the lower corner of these bounds. writeFields and faceIdAt
    // add MinX_ and MinY_ to get back to the coordinates of the construction, so the bounds must
    // be computed before both.
    MinX_ = Path->BoundaryEdges.MinX;
    MinY_ = Path->BoundaryEdges.MinY;
    Index_ = std::make_unique<TEdgePointIndex>(Path->BoundaryEdges);
    std::vector<IPtr<ICFDFace>> outer;
    Path->GetOuterSurfaces(outer);
    // The place in this list is the number of the surface in the fields of writeFields, and
    // writeSurfaces writes the records in the same order. The pointers are borrowed from outer,
    // which holds them until the method ends.
    for (const auto &f : outer)
        Outer_.push_back(f.get());
    ClimateFiles_ = SurfaceClimateFiles(Outer_);
    // The series files of the pressure and air-flow conditions, sorted
    // without regard to case, each once.
    for (ICFDFace *f : Outer_) {
        auto *o = dynamic_cast<ICFDOuterFace *>(f);
        QStringList names;
        if (auto p = o->GetPressureBC())
            names << p->GetFileName();
        if (auto a = o->GetAirFlowBC()) {
            if (auto x = a->GetXDirection())
                names << x->GetFileName();
            if (auto y = a->GetYDirection())
                names << y->GetFileName();
        }
        for (const QString &n : names)
            if (!n.isEmpty() && !SeriesFiles_.contains(n, Qt::CaseInsensitive))
                SeriesFiles_ << n;
    }
    // writeSurface refers to a series file by its place in this list, so the list must be final
    // before the surfaces are written.
    std::sort(SeriesFiles_.begin(), SeriesFiles_.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &n : SeriesFiles_)
        if (!IsBareFileName(n))
            throw EBV(Format(QStringLiteral("Error in boundary value: %sThe series file \"%s\" is no plain file name in the cache directory."), {CR, oneLine(n)}));
    Path->GetMaterialList(Materials_);

    // The step series is converted first, so that its count file exists
    // when the number of steps is counted.
    if (!Numerics->GetConstTimestep()) {
        const QString name = Numerics->GetTimestepFile();
        if (!IsBareFileName(name) || !ReadTimestepFile(name, StepFile_, CountFile_))
            throw ENumeric(fileNotFoundNumeric(name));
    }

    writeLine({QStringLiteral("KVD - TRANSIENT HEAT & FLUID TRANSPORT")});
    writeLine({ResultBaseName});
    writeNumericRows();
    writeTimeStepping();
    const TDateTimeParts d = DecodeDateTime(Numerics->GetStartDate());
    // 5 March 2020, 8:07 becomes 5.3.2020_8.07. The longest usual form, such as 31.12.2020_23.59,
    // has exactly 16 characters.
    writeLine({QStringLiteral("%1.%2.%3_%4.%5")
                   .arg(d.Day)
                   .arg(d.Month)
                   .arg(d.Year, 4, 10, QChar(u'0'))
                   .arg(d.Hour)
                   .arg(d.Minute, 2, 10, QChar(u'0'))
                   .left(16)});
    {
        QStringList flags;
        for (int i = 0; i < kOutputFlagCount; ++i)
            flags << tf(Numerics->GetOutputFlag(i));
        writeLine({flags.join(u' ')});
    }
    IGrid1D &gx = *Grid->GetXGrid(), &gy = *Grid->GetYGrid();
    const int nx = gx.GetTotalElements(), ny = gy.GetTotalElements();
    // A grid that could not be made says why (a preset grid without its
    // generator, a factor that is no factor): its nodes are not the grid of
    // the project, whatever they hold.
    for (IGrid1D *g : {&gx, &gy})
        if (const QString why = g->GetUpdateError(); !why.isEmpty())
            throw EGridInput(QStringLiteral("The kernel input cannot be written. ") + why);
    if (nx < 1 || ny < 1)
        throw EKernelInput(QStringLiteral("The kernel input cannot be written: the grid has no cells."));
    // The product is formed in 64 bits because two ints could overflow before the comparison. The
    // test stands ahead of writeFields, which allocates arrays of this size.
    if (nx > kMaxGridElements || ny > kMaxGridElements || std::int64_t(nx) * ny > kMaxGridCells)
        throw EKernelInput(Format(QStringLiteral("The kernel input cannot be written: the grid has %d x %d cells, "
                                                 "more than %d in a direction or %d in all."),
                                  {nx, ny, kMaxGridElements, qint64(kMaxGridCells)}));
    double r0 = 0;
    const QString r0Text = Numerics->GetR0();
    checkNumber(QStringLiteral("Radial Diameter R0:"), r0, ValFloat(r0Text, r0) == 0,
                -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), r0Text,
                TNumForm{TNumForm::Fixed, 0, 3});
    // The size includes one border cell on either side: a grid of 10 by 5 cells is written as 12
    // 7. writeCoordinates and the fields with a border are laid out to match.
    writeLine({Format(QStringLiteral("%d %d"), {nx + 2, ny + 2}), Format(QStringLiteral("%g"), {r0})});
    writeCoordinates(gx);
    writeCoordinates(gy);
    writeFields();
    writeLine({QStringLiteral("93300 #initial pressure for beta")});
    writeLine({QString::number(Outer_.size()),
               QStringLiteral(" 0 #number of surface conditions #number of monitor positions")});
    writeSurfaces();
    writeLine({QString::number(SeriesFiles_.size()),
               QStringLiteral("#Monitor positions have to be defined before this line ((posx posy)(1..nmonpos))")});
    for (const QString &n : SeriesFiles_)
        writeLine({n});
    // When neither variable 3 nor 4 is solved, the input ends after this one line, and materials,
    // sources and initial files are neither written nor checked.
    if (!Numerics->GetVarProperty(3)->GetSolve() && !Numerics->GetVarProperty(4)->GetSolve()) {
        writeLine({QStringLiteral("F #Ravo Calculation")});
    } else {
        writeLine({QStringLiteral("T #Ravo Calculation")});
        writeLine({QString::number(Materials_.size()), QStringLiteral("# Number of materials")});
        // M_ holds material numbers from 1, with 0 for an empty cell. The writer adds 1, so 1 is
        // taken off first and the numbers come out as stored. Border cells are skipped, yet the
        // row length stays nx + 2. writeFields must have run by now.
        TIntFieldWriter field(Out_);
        for (int j = 1; j <= ny; ++j) {
            for (int i = 1; i <= nx; ++i)
                field.Add(M_[static_cast<std::size_t>(j) * (nx + 2) + i] - 1);
            progress();
        }
        field.Finish();
        writeLine({QStringLiteral("T")});
        writeLine({tf(Numerics->GetHasCapillaryConduction()), QStringLiteral("T")});
        // These two flags announce the file names that writeInitialFiles appends at the end, so
        // both places must test the same properties.
        writeLine({tf(!Numerics->GetThetaInitialFile().isEmpty()), tf(!Numerics->GetPhiInitialFile().isEmpty())});
        writeLine({tf(Numerics->GetHasHeatOfFusion()), tf(Numerics->GetHasHeatOfEvaporation())});
        writeMaterials();
        writeSources();
        writeInitialFiles();
    }
    M_.clear();
    Index_.reset();
    Text = Out_;
    Out_.clear();
}

void TV2DInput::writeNumericRows()
{
    INumericProperties &n = *Numerics;
    IVarProperty *v[kVarPropertyCount];
    for (int k = 0; k < kVarPropertyCount; ++k)
        v[k] = n.GetVarProperty(k);
    // Nine columns in a fixed order: variables 0, 1 and 2, three constants, then 5, 3 and 4. The
    // ADI row below repeats this order.
    writeLine({tf(v[0]->GetSolve()), tf(v[1]->GetSolve()), tf(v[2]->GetSolve()), QStringLiteral("F F F"),
               tf(v[5]->GetSolve()), tf(v[3]->GetSolve()), tf(v[4]->GetSolve())});

    // The count file is looked for before the steps are counted, so a missing file is named in the
    // message instead of showing up as a bad count.
    if (!n.GetConstTimestepCount()) {
        const QString countFile = n.GetTimestepFileCount();
        if (!IsBareFileName(countFile) || !QFileInfo(CacheDirectory() + countFile).isFile())
            throw ENumeric(fileNotFoundNumeric(countFile));
    }
    {
        // Every step is a record of each climate file: the count is bounded
        // far below what an integer holds.  A count beyond 32 bits is shown
        // as it is.
        const QString steps = n.GetTimestepCount();
        std::int32_t count = 0;
        const bool readable = TryStrToIntTolerant(steps, count) == 0;
        double value = count;
        if (!readable)
            ValFloat(steps, value);
        checkNumber(GT().SNTimeStepLabel, value, readable, 1, double(kMaxTimeSteps), steps, TNumForm{});
        N_ = count;
    }
    // The limit is read as a decimal number and rounded, so 1000.4 is accepted and written as
    // 1000.
    const double maxit = checkedFloat(GT().SMaxitLabel, n.GetMaxIt(), 0, kMaxInt, TNumForm{});
    const qint64 m = static_cast<qint64>(std::nearbyint(maxit));
    const QString atsc = n.GetATSCEnabled()
                             ? QStringLiteral("%1 %2 F").arg(n.GetATSCSteps()).arg(n.GetATSCMaxStage())
                             : QStringLiteral("0 0 F");
    writeLine({Format(QStringLiteral("%d %d"), {N_, m}), QStringLiteral("2 2 2 2 1"), QString::number(n.GetIterMod()),
               atsc});

    // The lower bound of 0.001 is the smallest step the three decimals of the row below can show;
    // a much smaller one would come out as zero.
    const double dt = checkedFloat(GT().STimeStepLabel, n.GetTimestep(), 0.001, kMaxInt,
                                   TNumForm{TNumForm::Fixed, 8, 3});
    const double crit = checkedFloat(GT().SConvergenceCriterionLabel, n.GetConvergenceCrit(), 1e-12, 0.01,
                                     TNumForm{TNumForm::Exponent, 8, 2});
    writeLine({Format(QStringLiteral("%8.3f %8.2e"), {dt, crit}), QStringLiteral("1E5")});

    // One solver parameter of the variables in the order given, checked and
    // formatted.
    const auto param = [&](const char *name, QString (IVarProperty::*get)(), std::initializer_list<int> vars,
                           double min, double max, const TNumForm &form, const char *pattern) {
        QStringList out;
        const QString label = Format(GT().SExtendedParameterLabel, {QString::fromLatin1(name)});
        for (int k : vars) {
            const QString typed = (v[k]->*get)();
            // The integer kind ignores the pattern, which is why the NSW row passes an empty one.
            // The order of vars is the order of the columns.
            if (form.kind == TNumForm::Integer)
                out << QString::number(checkedInt(label, typed, min, max));
            else
                out << Format(QString::fromLatin1(pattern), {checkedFloat(label, typed, min, max, form)});
        }
        return out;
    };
    const TNumForm f42{TNumForm::Fixed, 4, 2}, f53{TNumForm::Fixed, 5, 3};
    const auto join = [](const QStringList &a, const char *mid, const QStringList &b) {
        return (a + QStringList{QString::fromLatin1(mid)} + b).join(u' ');
    };
    writeLine({join(param("GDS", &IVarProperty::GetGDS, {0, 1, 2}, 0, 1, f42, "%4.2f"), "0.00 0.00 0.00 0.00",
                    param("GDS", &IVarProperty::GetGDS, {3, 4}, 0, 1, f42, "%4.2f"))});
    // Variable 5 appears here as in the row of solved variables, so three constants fill the gap.
    // The neighbouring rows leave it out and write four, which keeps each at nine columns.
    writeLine({join(param("URF", &IVarProperty::GetURF, {0, 1, 2}, 0.01, 1, f42, "%4.2f"), "0.00 0.00 0.00",
                    param("URF", &IVarProperty::GetURF, {5, 3, 4}, 0.01, 1, f42, "%4.2f"))});
    writeLine({join(param("SOR", &IVarProperty::GetSOR, {0, 1, 2}, 0.001, 1, f53, "%5.3f"), "0.00 0.00 0.00 0.00",
                    param("SOR", &IVarProperty::GetSOR, {3, 4}, 0.001, 1, f53, "%5.3f"))});
    writeLine({join(param("SNOR", &IVarProperty::GetSNOR, {0, 1, 2}, 0.001, 100, f53, "%5.3f"),
                    "1.000 1.000 1.000 1.000", param("SNOR", &IVarProperty::GetSNOR, {3, 4}, 0.001, 100, f53, "%5.3f"))});
    writeLine({join(param("NSW", &IVarProperty::GetNSW, {0, 1, 2}, 1, 1000, TNumForm{}, ""), "1 1 1 1",
                    param("NSW", &IVarProperty::GetNSW, {3, 4}, 1, 1000, TNumForm{}, ""))});
    writeLine({tf(v[0]->GetADISolver()), tf(v[1]->GetADISolver()), tf(v[2]->GetADISolver()), QStringLiteral("F F F"),
               tf(v[5]->GetADISolver()), tf(v[3]->GetADISolver()), tf(v[4]->GetADISolver())});
    writeLine({QStringLiteral("1.00 0.00025 0.70 0.50 0.00 0.05")});
    double vx = 0, vy = 0;
    ValFloat(n.GetVeloXIni(), vx);
    ValFloat(n.GetVeloYIni(), vy);
    writeLine({Format(QStringLiteral("%6.3f %6.3f"), {vx, vy}), QStringLiteral("93300.00 0.00 0.00 0.00 20.00 0.80")});
}

void TV2DInput::writeTimeStepping()
{
    QString pressure;
    // The first surface in the order of Outer_ that has a pressure file decides; files of later
    // surfaces are not named here. "T" stands for no such file, "F" is followed by the name.
    for (ICFDFace *f : Outer_)
        if (auto p = dynamic_cast<ICFDOuterFace *>(f)->GetPressureBC(); p && !p->GetFileName().isEmpty()) {
            pressure = p->GetFileName();
            break;
        }
    if (pressure.isEmpty()) {
        writeLine({QStringLiteral("T")});
    } else {
        writeLine({QStringLiteral("F")});
        writeLine({pressure});
    }
    if (Numerics->GetConstTimestep()) {
        writeLine({QStringLiteral("T")});
        writeLine({QStringLiteral("T")});
        return;
    }
    writeLine({QStringLiteral("F")});
    writeLine({StepFile_});
    // Both names were set by ReadTimestepFile when BuildText prepared the series. An empty count
    // name means that the series had no counts.
    if (CountFile_.isEmpty()) {
        writeLine({QStringLiteral("T")});
    } else {
        writeLine({QStringLiteral("F")});
        writeLine({CountFile_});
    }
}

void TV2DInput::writeCoordinates(IGrid1D &grid)
{
    const int n = grid.GetTotalElements();
    int onLine = 0;
    // The kernel reads the nodes as they are written: each must come out
    // above the one before, or an element has no width in the kernel.
    double previous = -std::numeric_limits<double>::infinity();
    // Writes one coordinate in metres and checks it by reading its own text back. Two nodes that
    // differ in memory but yield the same text are refused, with the half-layer named.
    const auto put = [&](double v, int node) {
        const QString text = Format(QStringLiteral("%e"), {v});
        double read = 0;
        // Node 0 has no predecessor, and the extra node n + 1 repeats node n on purpose; both are
        // exempt from the rising order.
        if (node > 0 && node <= n && !(TryStrToFloat(text, read) && read > previous))
            throw EGridInput(Format(TranslateText(QStringLiteral(
                                        "The kernel input cannot be written. The grid's node %d at %s mm does not lie "
                                        "above the node before it in the precision of the kernel input (%s m): an "
                                        "element of the half-layer %s is too small. Give it fewer elements or "
                                        "another expansion factor.")),
                                    {node, FloatToStr(v * 1000), text, layerOfNode(grid, node)}));
        // The comparison value is the one read back from the text, since that is what the kernel
        // sees.
        if (node <= n)
            previous = TryStrToFloat(text, read) ? read : v;
        writeItems({text});
        if (++onLine == 5) {
            writeLine();
            onLine = 0;
        }
    };
    for (int i = 0; i <= n; ++i)
        put(grid.GetNode(i) / 1000, i);
    // The last node is written twice to reach the n + 2 coordinates announced in the size record:
    // 10 elements have 11 nodes and give 12 values. At five to a line these fill two lines and
    // leave two values for a third.
    put(grid.GetNode(n) / 1000, n + 1);
    if (onLine > 0)
        writeLine();
}

// Gives the place, from 0, of the outer surface at a point of the grid, or -1 where no edge runs.
// An edge whose surface is not in Outer_ gives -5 in the face fields and -1 in the cell fields.
// After the writer's shift by one, the file holds 1 and up, 0 and -4.
int TV2DInput::faceIdAt(double x, double y, bool faceField) const
{
    const int e = Index_->IndexOfPoint(x + MinX_, y + MinY_);
    if (e < 0)
        return -1;
    ICFDFace *s = Edges_->Edge(e)->GetSurface();
    const auto it = std::find(Outer_.begin(), Outer_.end(), s);
    if (it != Outer_.end() && s)
        return static_cast<int>(it - Outer_.begin());
    return faceField ? -5 : -1;
}

// Fills the material grid and writes four surface fields from it and the edges: the faces across
// x, the faces across y, and the empty cells next to material along x and along y. For 10 by 5
// cells they hold 11 * 5 = 55, 10 * 6 = 60, 12 * 5 = 60 and 10 * 7 = 70 numbers.
void TV2DInput::writeFields()
{
    IGrid1D &gx = *Grid->GetXGrid(), &gy = *Grid->GetYGrid();
    const int nx = gx.GetTotalElements(), ny = gy.GetTotalElements();
    std::vector<double> x(nx + 1), y(ny + 1), xm(nx + 2), ym(ny + 2);
    for (int i = 0; i <= nx; ++i)
        x[i] = gx.GetNode(i);
    for (int j = 0; j <= ny; ++j)
        y[j] = gy.GetNode(j);
    for (int i = 1; i <= nx; ++i)
        xm[i] = (x[i - 1] + x[i]) / 2;
    for (int j = 1; j <= ny; ++j)
        ym[j] = (y[j - 1] + y[j]) / 2;

    // The material grid with a border of empty cells.
    const std::size_t w = static_cast<std::size_t>(nx) + 2;
    // The border stays 0, so a look at the neighbour of an outermost cell finds "empty" and needs
    // no test of the range.
    M_.assign(w * (ny + 2), 0);
    const auto M = [&](int i, int j) { return M_[static_cast<std::size_t>(j) * w + i]; };
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            // The centre of the cell decides which polygon it belongs to; a cell outside all
            // polygons stays 0.
            const int p = Path->PolyIndexAt(static_cast<float>(xm[i] + MinX_), static_cast<float>(ym[j] + MinY_));
            if (p < 0)
                continue;
            const TMaterial2D *m = Path->GetMaterial(p);
            // Materials are matched by the pair of identifiers for x and y, so polygons with the
            // same pair share one number, the place in Materials_ plus 1. writeMaterials writes
            // its records in that order.
            for (std::size_t k = 0; k < Materials_.size(); ++k)
                if (Materials_[k]->XMaterialID == m->XMaterialID && Materials_[k]->YMaterialID == m->YMaterialID) {
                    M_[static_cast<std::size_t>(j) * w + i] = static_cast<int>(k) + 1;
                    break;
                }
        }

    // One number for each face between cells in a row, taken at the middle of the cell's height.
    // Both ends are included, hence nx + 1 per row.
    TIntFieldWriter f1(Out_);
    for (int j = 1; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i)
            f1.Add(faceIdAt(x[i], ym[j], true));
        progress();
    }
    f1.Finish();
    TIntFieldWriter f2(Out_);
    for (int j = 0; j <= ny; ++j) {
        for (int i = 1; i <= nx; ++i)
            f2.Add(faceIdAt(xm[i], y[j], true));
        progress();
    }
    f2.Finish();
    TIntFieldWriter f3(Out_);
    // A surface is noted in the empty cell beside the material, not in the material cell. In a row
    // of four cells with material in the first two, cell 3 takes the surface at x[2] and cell 4
    // gets -1. With material on both sides the left neighbour wins. The calls before and after the
    // inner loop serve the border cells.
    for (int j = 1; j <= ny; ++j) {
        f3.Add(M(1, j) ? faceIdAt(x[0], ym[j], false) : -1);
        for (int i = 1; i <= nx; ++i)
            f3.Add(M(i, j)       ? -1
                   : M(i - 1, j) ? faceIdAt(x[i - 1], ym[j], false)
                   : M(i + 1, j) ? faceIdAt(x[i], ym[j], false)
                                 : -1);
        f3.Add(M(nx, j) ? faceIdAt(x[nx], ym[j], false) : -1);
        progress();
    }
    f3.Finish();
    TIntFieldWriter f4(Out_);
    // The same along y: the rows before and after the loop are the borders, and the neighbour with
    // the smaller y is asked first.
    for (int i = 1; i <= nx; ++i)
        f4.Add(M(i, 1) ? faceIdAt(xm[i], y[0], false) : -1);
    for (int j = 1; j <= ny; ++j) {
        for (int i = 1; i <= nx; ++i)
            f4.Add(M(i, j)       ? -1
                   : M(i, j - 1) ? faceIdAt(xm[i], y[j - 1], false)
                   : M(i, j + 1) ? faceIdAt(xm[i], y[j], false)
                                 : -1);
        progress();
    }
    for (int i = 1; i <= nx; ++i)
        f4.Add(M(i, ny) ? faceIdAt(xm[i], y[ny], false) : -1);
    f4.Finish();
}

void TV2DInput::writeSurfaces()
{
    for (ICFDFace *f : Outer_) {
        writeSurface(*f);
        progress();
    }
}

void TV2DInput::writeSurface(ICFDFace &f)
{
    const QString name = f.GetName();
    // Reads one value of the surface or raises with the surface's name. With unitRange it must
    // also lie between 0 and 1.
    const auto value = [&](const QString &typed, int kind, bool unitRange) {
        double v = 0;
        if (ValFloat(typed, v) != 0 || !std::isfinite(v) || (unitRange && (v < 0 || v > 1)))
            throw EBV(BoundaryValueMessage(kind, v, name, typed));
        return v;
    };
    // One column carries either quantity: a beta is written with a negative sign, an sd value as
    // typed. The floor of 1e-40 keeps a beta of 0 negative, so it cannot be taken for an sd value
    // of 0.
    double a = 0;
    if (f.GetUseBeta())
        a = -std::max(value(f.GetBeta(), bvk::Sd, false), 1e-40);
    else
        a = value(f.GetSD(), bvk::Sd, false);
    // Larger coefficients are cut off at 1e10, so 1e12 is written as 1e10.
    const double h = std::min(value(f.GetHeatTransferCoefficient(), bvk::HeatTransfer, false), 1e10);
    writeLine({Format(QStringLiteral("%g %g"), {a, h}), tf(f.GetIsInside()), tf(f.GetWindDependentHeatTransferCoefficient())});
    const double rain = value(f.GetRainAbsorption(), bvk::RainAbsorption, true);
    const double abs = value(f.GetRadiationAbsorption(), bvk::ShortWaveAbsorption, true);
    const double emi = value(f.GetRadiationEmissivity(), bvk::Emissivity, true);
    writeLine({Format(QStringLiteral("%6.4f"), {rain}), Format(QStringLiteral("%6.4f %6.4f"), {abs, emi})});
    // The remainder drops everything from 128 up, so 129 counts as 1. It is the same test by which
    // SurfaceClimateFiles picks its surfaces, so a surface of kind 0 finds its file name below.
    const int kind = f.GetOutletBoundary() % 128;
    const IPtr<IRavoClimate> climate = RavoClimateOf(&f);
    writeLine({QString::number(f.GetFaceType() % 128), QString::number(kind),
               climate ? tf(climate->GetIsRadiationBalanceEnabled()) + u' ' + tf(climate->GetHTCContainsLongWaveParts())
                       : QStringLiteral("F T"),
               QStringLiteral("#surfacetype, bctype, useT4?, htccontainslongwave?")});
    if (kind == 0)
        for (const TSurfaceClimateFile &c : ClimateFiles_)
            if (c.Face == &f)
                writeLine({c.FileName});
    auto &o = dynamic_cast<ICFDOuterFace &>(f);
    // Gives the place of a condition's file in SeriesFiles_ counted from 1, and 0 when there is no
    // condition or no file. Case is ignored here because the list was built that way: names
    // differing just in case share one entry.
    const auto position = [this](const IPtr<IBCTrans> &bc) {
        if (!bc || bc->GetFileName().isEmpty())
            return 0;
        for (int k = 0; k < SeriesFiles_.size(); ++k)
            if (SeriesFiles_[k].compare(bc->GetFileName(), Qt::CaseInsensitive) == 0)
                return k + 1;
        return 0;
    };
    const IPtr<IBCFlow2D> flow = o.GetAirFlowBC();
    writeLine({QString::number(position(o.GetPressureBC())),
               QString::number(flow ? position(IPtr<IBCTrans>(flow->GetXDirection())) : 0),
               QString::number(flow ? position(IPtr<IBCTrans>(flow->GetYDirection())) : 0)});
}

void TV2DInput::writeMaterials()
{
    for (TMaterial2D *m : Materials_) {
        writeMaterial(*m);
        progress();
    }
}

void TV2DInput::writeMaterial(TMaterial2D &m)
{
    IMaterialProperties *X = m.GetXMaterial(), *Y = m.GetYMaterial();
    const QString caption = oneLine(m.GetCaption());
    if (!X->GetValid() || !Y->GetValid()) {
        // The first polygon of the assignment, as the user finds it.
        QString where = caption;
        for (int i = 0; i < Path->GetPolyCount(); ++i)
            if (const TMaterial2D *p = Path->GetMaterial(i);
                p && p->XMaterialID == m.XMaterialID && p->YMaterialID == m.YMaterialID) {
                where += QStringLiteral(", ") + oneLine(Path->DescribePolygon(i));
                break;
            }
        // If both directions lack a valid material, the x direction is the one named.
        throw EUnassignedMaterial(
            Format(GT().SUnassignedMaterialIn, {X->GetValid() ? GT().SYDirection : GT().SXDirection, where}));
    }
    writeLine({caption});
    writeLine({Format(QStringLiteral("%d %d %d"), {X->GetColorRed(), X->GetColorGreen(), X->GetColorBlue()})});
    // Reads a start value and holds it to the bounds given; the bounds are inclusive, so a phi of
    // 0 is accepted. In the message a value that is not finite appears as 0.
    const auto initial = [&](const QString &label, const QString &typed, double min, double max) {
        double v = 0;
        const bool ok = ValFloat(typed, v) == 0 && std::isfinite(v);
        if (!ok || v < min || v > max)
            throw EIC(Format(GT().SInitialConditionFloatError,
                             {CR, label + u'[' + caption + u']', typed, std::isfinite(v) ? v : 0.0}));
        return v;
    };
    const double T = initial(GT().STheta, m.GetInitialTheta(), -273.15, 1000);
    const double phi = initial(GT().SPhi, m.GetInitialPhi(), 0, 1.0101);
    writeLine({Format(QStringLiteral("%5.2f %8.6f"), {T, phi}), QStringLiteral("F")});
    const QString xName = X->GetName();
    // Checks a value and writes it as a line of its own, so the order of the calls below is the
    // order of the records. These values come from the x material alone.
    const auto scalar = [&](const QString &name, const QString &typed) {
        double v = 0;
        if (ValFloat(typed, v) != 0 || !std::isfinite(v))
            throw EMaterial(Format(GT().SMaterialFloatError, {xName, CR, name, typed, std::isfinite(v) ? v : 0.0}) +
                            materialFileText(m.XMaterialFilename));
        writeLine({Format(QStringLiteral("%*.*e"), {0, 6, v})});
    };
    scalar(QStringLiteral("Porosity"), X->GetPorosity());
    scalar(QStringLiteral("Density"), X->GetBulkDensity());
    scalar(QStringLiteral("Heat content"), X->GetHeatCapacity());
    writeLine({tf(m.GetXNoMoistureTransport())});
    writeLine({tf(m.GetYNoMoistureTransport())});
    // The tables in the order the kernel reads them: name, the material
    // whose table it is, the least number of points, whether the kernel
    // needs one, the least value and the digits of x and of the value.
    struct TRow {
        const char *name;
        bool y;
        IMaterialFunction *(IMaterialProperties::*get)();
        int minPoints;
        bool required;
        double minValue;
        int xDigits, valueDigits;
    };
    using M = IMaterialProperties;
    // A new row means a new record for the kernel, so rows cannot be added or moved freely.
    // Storage function and enthalpy are taken from the x material only; the other tables come once
    // for each direction.
    const TRow rows[] = {
        {"Thermal conductivity (x-dir)", false, &M::GetConductivityFunction, 1, true, 0, 4, 6},
        {"Thermal conductivity (y-dir)", true, &M::GetConductivityFunction, 1, true, 0, 4, 6},
        {"Thermal conductivity, f(te) (x-dir)", false, &M::GetConductivityTempFunction, 1, false, 0, 4, 6},
        {"Thermal conductivity, f(te) (y-dir)", true, &M::GetConductivityTempFunction, 1, false, 0, 4, 6},
        {"Vapour resistance (x-dir)", false, &M::GetDiffusionResistanceFunction, 1, false, 0, 4, 6},
        {"Vapour resistance (y-dir)", true, &M::GetDiffusionResistanceFunction, 1, false, 0, 4, 6},
        {"Water diffusivity (suction, x-dir)", false, &M::GetSuctionFunction, 2, false, 1e-16, 4, 6},
        {"Water diffusivity (suction, y-dir)", true, &M::GetSuctionFunction, 2, false, 1e-16, 4, 6},
        {"Water diffusivity (distr, x-dir)", false, &M::GetRedistributionFunction, 2, false, 1e-16, 4, 6},
        {"Water diffusivity (distr, y-dir)", true, &M::GetRedistributionFunction, 2, false, 1e-16, 4, 6},
        {"Moisture storage function", false, &M::GetMoistureStorageFunction, 2, false, 0, 8, 5},
        {"Enthalpy, f(te)", false, &M::GetEnthalpyFunction, 2, false, 0, 4, 6},
    };
    for (const TRow &r : rows) {
        IMaterialProperties *material = r.y ? Y : X;
        writeFunction({caption, QLatin1String(r.name), r.y ? m.YMaterialFilename : m.XMaterialFilename, r.minPoints,
                       r.required, r.minValue, r.xDigits, r.valueDigits},
                      (material->*r.get)());
    }
}

// A table of the material: its point count (0 when it has fewer than the
// least number of points), then "x value" per point.  The kernel needs at
// least one point of the conductivities, so those raise without one.
void TV2DInput::writeFunction(const TTable &t, IMaterialFunction *f)
{
    const auto fail = [&](const QString &item, const QString &typed, double value) {
        throw EMaterial(Format(GT().SMaterialFloatError, {t.Caption, CR, item, typed, value}));
    };
    int n = f ? f->GetCount() : 0;
    // A missing function object raises for any table. Too few points raise only where the table is
    // required.
    if (!f || (t.Required && n < t.MinPoints))
        fail(GT().SFunction, t.Name, 0.0);
    // An optional table that is too short is written as empty: a suction table with one point,
    // where two are needed, gives the count 0 and no points.
    if (n < t.MinPoints)
        n = 0;
    // A tabulated point is its texts: an empty or unreadable text has no
    // value, however the table would evaluate it.  Every text is looked at
    // before the table is evaluated, which reads them all.
    if (f && !f->GetGenerated())
        for (int i = 0; i < n; ++i)
            for (const auto &[axis, text] : {std::pair{QStringLiteral("x"), f->GetXText(i)},
                                             std::pair{QStringLiteral("y"), f->GetYText(i)}}) {
                double v = 0;
                if (text.trimmed().isEmpty())
                    throw EMaterial(TablePointMessage(t.Caption, t.Name, i + 1, axis, QString(), t.File));
                if (ValFloat(text, v) != 0 || !std::isfinite(v))
                    throw EMaterial(TablePointMessage(t.Caption, t.Name, i + 1, axis, text, t.File));
            }
    writeLine({QString::number(n)});
    for (int i = 0; i < n; ++i) {
        double x = 0, v = 0;
        // An exception while evaluating is turned into a value that is not a number. Failures and
        // useless results then take the same path to a message that names table, point and axis.
        try {
            x = f->GridX(i);
        } catch (const std::exception &) {
            x = std::numeric_limits<double>::quiet_NaN();
        }
        if (!std::isfinite(x))
            throw EMaterial(TablePointMessage(t.Caption, t.Name, i + 1, QStringLiteral("x"), f->GetXText(i), t.File));
        try {
            v = f->Value(x);
        } catch (const std::exception &) {
            v = std::numeric_limits<double>::quiet_NaN();
        }
        if (!std::isfinite(v))
            throw EMaterial(TablePointMessage(t.Caption, t.Name, i + 1, QStringLiteral("y"), f->GetYText(i), t.File));
        // Values below the least one are raised to it: a diffusivity of 0 is written as 1e-16. The
        // x value is left alone.
        writeLine({Format(QStringLiteral("%*.*e %*.*e"),
                          {0, t.XDigits, x, 0, t.ValueDigits, std::max(v, t.MinValue)})});
    }
}

void TV2DInput::writeSources()
{
    const int count = Path->Sources ? Path->Sources->GetCount() : 0;
    writeLine({QString::number(count), QStringLiteral("# number of sources")});
    for (int i = 0; i < count; ++i)
        writeSource(*Path->Sources->GetSource(i));
}

void TV2DInput::writeSource(TSource &q)
{
    const int kind = q.GetKind();
    const QString name = oneLine(q.Name);
    writeLine({QString::number(kind), QStringLiteral("# 0: HeatSource 1: MoistureSource 2: Airexchange")});
    ICFDFace *boundary = q.Boundary.get();
    const auto at = std::find(Outer_.begin(), Outer_.end(), boundary);
    const int b = boundary && at != Outer_.end() ? static_cast<int>(at - Outer_.begin()) : -1;
    // A constant source and any air exchange need an outer surface to belong to. Other sources may
    // go without; b is then -1 and the record says 0.
    if ((q.IsConstant || kind == sk::AirExchange) && b < 0)
        throw ESource(Format(GT().SAssociatedBoundaryUndefined, {name}));
    if (boundary && !q.ClimateSufficient(q.IsConstant)) {
        const QString question = Format(GT().SSourceName, {name}) + u'\n' +
                                 Format(GT().SBoundaryClimateNotSufficient, {boundary->GetName(), CR, CR});
        // This asks the user in the middle of building the text, so the build can wait for an
        // answer. Anything but yes ends it with an exception.
        if (!ConfirmDlg(question, mtWarning, mr::Yes, mb::Yes | mb::No))
            throw ESource(Format(GT().SAssociatedBoundaryNotSufficient, {boundary->GetName(), name}));
    }
    writeLine({QString::number(b + 1), QStringLiteral("# id of boundary")});
    double x = 0, y = 0, w = 0, h = 0;
    ValFloat(q.XPos, x);
    ValFloat(q.YPos, y);
    ValFloat(q.Width, w);
    ValFloat(q.Height, h);
    // Position and size are held in millimetres and written in metres like the grid: 250 becomes
    // 0.2500.
    writeLine({Format(QStringLiteral("%6.4f %6.4f %6.4f %6.4f"), {x / 1000, y / 1000, w / 1000, h / 1000}),
               sourceName(q.Name)});
    writeLine({tf(q.IsConstant)});
    if (q.IsConstant) {
        double v = 0;
        const bool ok = ValFloat(q.Value, v) == 0 && std::isfinite(v);
        // An air exchange takes any value from 0 up and is written unchanged. The other kinds
        // allow 0 to 100 and are written as a hundredth of that, so 45 becomes 0.45.
        if (kind == sk::AirExchange) {
            if (!ok || v < 0)
                throw ESource(Format(GT().SInvalidAirChangeRate, {std::isfinite(v) ? v : 0.0, name}));
            writeLine({Format(QStringLiteral("%g"), {v})});
        } else {
            if (!ok || v < 0 || v > 100)
                throw ESource(Format(GT().SInvalidSourceConstant, {std::isfinite(v) ? v : 0.0, name}));
            writeLine({Format(QStringLiteral("%g"), {v / 100})});
        }
        // The record of a constant source ends here; the file name that follows belongs to the
        // other sources.
        return;
    }
    // The file must exist before it is converted. The kernel gets the name with .tmp appended, so
    // q.dat is announced as q.dat.tmp.
    checkCacheFile<ESource>(q.FileName, Format(GT().SSourceFileNotFound, {oneLine(q.FileName), name}));
    ConvertSourceFile(q.FileName);
    writeLine({q.FileName + QStringLiteral(".tmp")});
}

void TV2DInput::writeInitialFiles()
{
    const auto initialFile = [this](const QString &file) {
        checkCacheFile<EIC>(file, Format(GT().SInitialConditionFileNotFound, {CR, oneLine(file)}));
        writeLine({file});
    };
    // The temperature file comes before the humidity file, in the order of the two flags written
    // earlier. A file without its flag, or the reverse, would shift the records after it.
    if (const QString t = Numerics->GetThetaInitialFile(); !t.isEmpty())
        initialFile(t);
    if (const QString p = Numerics->GetPhiInitialFile(); !p.isEmpty()) {
        initialFile(p);
        // The type belongs to the humidity file and is written only when there is one.
        writeLine({QString::number(Numerics->GetIniPhiType())});
    }
}

} // namespace ravo
