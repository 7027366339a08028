/*
 * Holds the sources of a construction, keeps them from overlapping, saves and loads them, and
 * turns their series files into rows of numbers. Position and size stay texts as typed, and each
 * is converted to a number where it is needed. The size and position setters share one path that
 * writes the new text, tells the list and takes the text back if the source now overlaps another.
 * The list owns its sources; each holds a plain pointer back to it, and without that pointer no
 * overlap is checked. Series files take a separate path: the table is scanned, each cell is
 * checked, and the rows are written beside the original.
 */
#include "TSource.h"

#include "AtomicFile.h"
#include "CacheFile.h"
#include "Exceptions.h"
#include "GlobalTexts.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "TFilerStack.h"
#include "TRavoClimate.h"
#include "TScanFile.h"
#include "Tools.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <stdexcept>

namespace ravo {

namespace {

// A last drag point at or above this limit means that no point was recorded yet; LastX and LastY
// start at 1e15, well beyond it.
constexpr double kUnsetPosition = 1e12;
constexpr double kMoveTolerance = 1e-6;
constexpr int kHelpHeat = 1460, kHelpMoisture = 1470, kHelpAirExchange = 1480;
// Red sits in the low byte, so 0xFF is red, 0xFF0000 blue and 0x800000 navy.
constexpr TColor kHeatColor = 0xFF, kMoistureColor = 0xFF0000, kAirExchangeColor = 0x800000;

// The colour names of the class library (red in the low byte).
struct TColorName {
    const char *Name;
    TColor Value;
};
constexpr TColorName kColorNames[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080}, {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},    {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
};

// A colour text: a colour name, "$" and hexadecimal digits, or a decimal
// number; false for anything else.
bool colorFromText(const QString &text, TColor &color)
{
    const QString t = text.trimmed();
    for (const TColorName &c : kColorNames)
        if (t.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
            color = c.Value;
            return true;
        }
    bool ok = false;
    const qint64 v = t.startsWith(u'$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    // Both signed and unsigned 32-bit values are accepted. A negative number keeps its bit
    // pattern: -1 becomes 0xFFFFFFFF.
    if (!ok || v < INT32_MIN || v > UINT32_MAX)
        return false;
    color = static_cast<TColor>(static_cast<std::uint32_t>(v));
    return true;
}

} // namespace

TEditSourceProc EditSource;

TSource::TSource()
{
    // Owner is still null here, so this gives a GUID; TSourceList::Add replaces it with a numbered
    // name once the owner is set.
    AssignUniqueName();
    // Members and names are paired by position, so both lists must keep the same order. The names
    // are the keys in saved files, and changing one would lose that field from existing projects.
    RegisterNamedPTs<QString>({&Name, &AttributeID, &Color, &XPos, &YPos, &Width, &Height, &FileName, &Value},
                              PTKind::String,
                              {"Name", "AttributeID", "Color", "XPos", "YPos", "Width", "Height", "FileName",
                               "Value"});
    RegisterPT(&IsConstant, PTKind::Boolean, QStringLiteral("IsConstant"));
}

QString TSource::GetTimeAxisTitle() const
{
    return GT().STimeHours;
}

bool TSource::Edit()
{
    return EditSource ? EditSource(*this) : false;
}

void TSource::AssignUniqueName()
{
    // A source outside a list has no neighbours to compare names with, so a GUID keeps it unique.
    if (!Owner) {
        Name = GUIDToString(NewGUID());
        return;
    }
    // Numbers freed by deleted sources are used again: with "Source1" and "Source3" in the list, a
    // new source becomes "Source2".
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("Source%1").arg(n);
        bool taken = false;
        for (const auto &s : Owner->Sources)
            taken = taken || s->Name == candidate;
        if (!taken && Name != candidate) {
            Name = candidate;
            return;
        }
    }
}

// Sets the number and its text together, because only the text is saved; Load rebuilds the number
// from it.
void TSource::SetColor(TColor color)
{
    ColorValue = color;
    Color = Format(QStringLiteral("$%x"), {color});
}

// Common path of the four geometry setters. The new text has to be in the field before the overlap
// test, since the test works on the source's current state; the old text is kept for undoing.
void TSource::setGeometry(QString &field, const QString &text, bool position)
{
    if (text.isEmpty())
        return;
    const QString old = field;
    field = text;
    // During a drag neither the callback nor the overlap test runs, so a source can be pulled
    // across others. Width and height are tested even then.
    if (position && Moving)
        return;
    if (!Owner)
        return;
    if (Owner->OnSourceChange)
        Owner->OnSourceChange(*Owner, nullptr);
    // The list hears twice of a refused change: first with nullptr while the new text is in place,
    // then with this source after the old text is back.
    if (Owner->Overlaps(*this)) {
        field = old;
        if (Owner->OnSourceChange)
            Owner->OnSourceChange(*Owner, this);
    }
}

void TSource::SetXPos(const QString &text) { setGeometry(XPos, text, true); }
void TSource::SetYPos(const QString &text) { setGeometry(YPos, text, true); }
void TSource::SetWidth(const QString &text) { setGeometry(Width, text, false); }
void TSource::SetHeight(const QString &text) { setGeometry(Height, text, false); }

void TSource::SetFileName(const QString &name)
{
    // The check comes before the assignment, so a refused name leaves the previous one in place.
    CheckBareFileName(name);
    FileName = name;
}

void TSource::SetBoundary(ICFDFace *boundary)
{
    Boundary = boundary;
    // Clearing the boundary keeps AttributeID, so the ID of the last boundary remains.
    if (boundary)
        AttributeID = boundary->GetID();
}

TFPoint TSource::GetPosition() const
{
    return FPoint(StrToDoubleLax(XPos), StrToDoubleLax(YPos));
}

void TSource::MoveTo(double x, double y)
{
    // Clears Moving on every way out, also when a setter throws; otherwise later position changes
    // would skip the overlap test.
    struct TMoving {
        bool &Flag;
        explicit TMoving(bool &f) : Flag(f) { Flag = true; }
        ~TMoving() { Flag = false; }
    } moving(Moving);
    // The typed text is shifted by the distance since the last call, which keeps its number
    // format. With XPos "10.50", calls at x = 100 and then 102.25 give "12.75". The first call
    // finds LastX unset and only records the point.
    if (LastX < kUnsetPosition && std::fabs(x - LastX) > kMoveTolerance)
        SetXPos(ShiftText(XPos, x - LastX));
    LastX = x;
    if (LastY < kUnsetPosition && std::fabs(y - LastY) > kMoveTolerance)
        SetYPos(ShiftText(YPos, y - LastY));
    LastY = y;
}

bool TSource::ClimateSufficient(bool isConstant) const
{
    return ClimateSufficient(isConstant, Boundary.get());
}

bool TSource::ClimateSufficient(bool isConstant, ICFDFace *boundary) const
{
    // Without a boundary only a heat or moisture source fed from a file can work.
    if (!boundary)
        return GetKind() != sk::AirExchange && !isConstant;
    if (GetKind() == sk::AirExchange)
        return boundary->GetOutletBoundary() != 1;
    if (!isConstant)
        return true;
    if (boundary->GetOutletBoundary() == 1)
        return false;
    // Climate type 0 is the only one that can drive a constant source. A boundary without a
    // climate object is accepted.
    if (IPtr<IRavoClimate> climate = RavoClimateOf(boundary))
        return climate->GetClimateType() == 0;
    return true;
}

void TSource::Load()
{
    TObj::Load();
    // The registered fields are filled directly, past SetFileName, so the name from the project
    // file has to be checked again here.
    if (!FileName.isEmpty() && !IsBareFileName(FileName))
        throw EFilerError(QStringLiteral("The source \"%1\" names the series file \"%2\", which is no plain file "
                                         "name in the cache directory")
                              .arg(Name, FileName));
    TColor c = 0;
    // If the text is no colour, ColorValue keeps the colour set by the constructor of the kind.
    if (colorFromText(Color, c))
        ColorValue = c;
}

// The kinds ---------------------------------------------------------------------

THeatSource::THeatSource()
{
    SetColor(kHeatColor);
    HelpContext = kHelpHeat;
}
QString THeatSource::GetConstantCaption() const { return GT().SFractionIncidentSolarRadiation; }
QString THeatSource::GetValueLabel() const { return GT().SFraction; }
QString THeatSource::GetFileCaption() const { return GT().STransientHeatSourceFile; }
QString THeatSource::GetValueAxisTitle() const { return GT().SHeatSourceUnit; }

TMoistureSource::TMoistureSource()
{
    SetColor(kMoistureColor);
    HelpContext = kHelpMoisture;
}
QString TMoistureSource::GetConstantCaption() const { return GT().SFractionDrivingRain; }
QString TMoistureSource::GetValueLabel() const { return GT().SFraction; }
QString TMoistureSource::GetFileCaption() const { return GT().STransientMoistureSourceFile; }
QString TMoistureSource::GetValueAxisTitle() const { return GT().SMoistureSourceUnit; }

TAirExchangeSource::TAirExchangeSource()
{
    SetColor(kAirExchangeColor);
    HelpContext = kHelpAirExchange;
    // Replaces the default of true that the other two kinds keep.
    IsConstant = false;
}
QString TAirExchangeSource::GetConstantCaption() const { return GT().SConstant; }
QString TAirExchangeSource::GetValueLabel() const { return GT().SAirChanges; }
QString TAirExchangeSource::GetFileCaption() const { return GT().STransientFile; }
QString TAirExchangeSource::GetValueAxisTitle() const { return GT().SAirChanges; }

std::unique_ptr<TSource> NewSource(int kind)
{
    std::unique_ptr<TSource> s;
    switch (kind) {
    case sk::Heat: s.reset(MakeObj<THeatSource>()); break;
    case sk::Moisture: s.reset(MakeObj<TMoistureSource>()); break;
    case sk::AirExchange: s.reset(MakeObj<TAirExchangeSource>()); break;
    default: return nullptr;
    }
    // The unique_ptr is the sole owner; reference counting would be a second one and could delete
    // the object twice.
    s->RefCounted = false;  // the list owns its sources
    return s;
}

// The list ----------------------------------------------------------------------

TSourceList::TSourceList(TGetSourceRect onGetSourceRect, TGetBoundaries onGetBoundaries,
                         TSourceChange onSourceChange)
    : OnGetSourceRect(std::move(onGetSourceRect)), OnGetBoundaries(std::move(onGetBoundaries)),
      OnSourceChange(std::move(onSourceChange))
{
    RegisterPT(&Count, PTKind::Int32, QStringLiteral("Count"));
}

TSource *TSourceList::GetSource(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return Sources[static_cast<std::size_t>(index)].get();
}

int TSourceList::IndexOf(const TSource *source) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (Sources[static_cast<std::size_t>(i)].get() == source)
            return i;
    return -1;
}

// Takes the source as it is: the name is kept, which loading relies on, and no overlap is tested.
// A null pointer is ignored.
void TSourceList::AddSource(std::unique_ptr<TSource> source)
{
    if (!source)
        return;
    source->Owner = this;
    Sources.push_back(std::move(source));
}

TSource *TSourceList::Add(int kind)
{
    std::unique_ptr<TSource> s = NewSource(kind);
    if (!s)
        return nullptr;
    // The owner must be set first, or AssignUniqueName would give a GUID instead of a numbered
    // name.
    s->Owner = this;
    s->AssignUniqueName();
    Sources.push_back(std::move(s));
    return Sources.back().get();
}

void TSourceList::Delete(int index)
{
    // Erasing destroys the source, so pointers obtained from GetSource or Add become invalid.
    if (index >= 0 && index < GetCount())
        Sources.erase(Sources.begin() + index);
}

TSource *TSourceList::SourceAt(double x, double y) const
{
    // List order decides where a heat and a moisture source lie on top of each other: the one
    // added first is found.
    for (const auto &s : Sources) {
        const double left = StrToDoubleLax(s->XPos), bottom = StrToDoubleLax(s->YPos);
        if (left <= x && x <= left + StrToDoubleLax(s->Width) && bottom <= y && y <= bottom + StrToDoubleLax(s->Height))
            return s.get();
    }
    return nullptr;
}

// The source need not be in the list; if it is, it is not compared with itself. Without a
// rectangle callback nothing counts as overlapping.
bool TSourceList::Overlaps(const TSource &source) const
{
    if (!OnGetSourceRect)
        return false;
    TFRect r;
    OnGetSourceRect(source, r);
    const TFPoints mine = RectToPolygon(r);
    // Tests both orders, so the answer does not depend on which of the two sources was changed.
    const auto heatAndMoisture = [](int a, int b) {
        return (a == sk::Heat && b == sk::Moisture) || (a == sk::Moisture && b == sk::Heat);
    };
    for (const auto &other : Sources) {
        if (other.get() == &source || heatAndMoisture(source.GetKind(), other->GetKind()))
            continue;
        TFRect o;
        OnGetSourceRect(*other, o);
        if (PolygonsOverlap(mine, RectToPolygon(o)))
            return true;
    }
    return false;
}

void TSourceList::Save()
{
    // Count is a registered field and must match the list before TObj::Save writes it, since Load
    // reads that many sections.
    Count = GetCount();
    TObj::Save();
    for (const auto &s : Sources) {
        std::int32_t type = s->GetKind();
        BeginSection(QStringLiteral("Source"));
        // The type goes ahead of the fields because Load needs it to create the right class before
        // it can read the rest.
        WritePTs({TPT{&type, PTKind::Int32, QStringLiteral("Type"), false}});
        s->Save();
        EndSection();
    }
}

void TSourceList::Load()
{
    Count = 0;
    TObj::Load();
    for (std::int32_t i = 0; i < Count; ++i) {
        const bool present = BeginSection(QStringLiteral("Source"));
        if (present) {
            // A section without a type keeps -1, for which NewSource returns nullptr, so it is
            // skipped like an unknown kind.
            std::int32_t type = -1;
            ReadPTs({TPT{&type, PTKind::Int32, QStringLiteral("Type"), false}});
            if (std::unique_ptr<TSource> s = NewSource(type)) {
                // Loading happens before the source gets its owner, and the saved name is not
                // replaced by a new one.
                s->Load();
                AddSource(std::move(s));
            }
        }
        EndSection();
        // Sections are read in order: once one is missing, so are the rest.
        if (!present)
            break;
    }
    // Skipped or absent sections make the list shorter than the stored number, so Count is set to
    // what was really loaded.
    Count = GetCount();
}

// Texts and files ---------------------------------------------------------------

QString ShiftText(const QString &text, double delta)
{
    const QString t = text.trimmed();
    qsizetype sep = t.indexOf(u'.');
    // A comma counts as the decimal sign only if the text has no point; this must be settled
    // before sep is set to the comma's place.
    const bool comma = sep < 0 && t.contains(u',');
    if (sep < 0)
        sep = t.indexOf(u',');
    // The digits after the separator set the precision of the result: "12,50" moved by 0.25 has
    // two and gives "12,75", while a text without a separator gives a whole number.
    const int decimals = sep < 0 ? 0 : static_cast<int>(t.size() - sep - 1);
    const int width = sep < 0 ? static_cast<int>(t.size()) : static_cast<int>(sep);
    QString result = Format(QStringLiteral("%*.*f"), {width, decimals, StrToDoubleLax(t) + delta}).trimmed();
    if (comma)
        result.replace(u'.', u',');
    return result;
}

std::vector<TSeriesRow> ReadSourceSeries(const QString &path, const QString &displayName)
{
    TScanFile::TCounts counts;
    TScanFile scan(path, counts, QStringLiteral("\t %*"));
    // A file that does not exist has 0 columns after the scan and is refused here too.
    if (scan.Columns != 2)
        throw Exception(GT().SFileMustContain2Columns + QStringLiteral(" (") + displayName + u')');
    const std::vector<QStringList> &data = scan.GetData();
    std::vector<TSeriesRow> rows;
    rows.reserve(scan.LineCount);
    for (std::uint32_t r = 0; r < scan.LineCount; ++r) {
        double values[2] = {0, 0};
        for (int c = 0; c < 2; ++c) {
            // The table is stored by column first, then by row.
            const QString &cell = data[static_cast<std::size_t>(c)][r];
            if (!IsFloat(cell))
                throw Exception(Format(GT().SInvalidNumericInputRowCol, {static_cast<int>(r + 1), c + 1, cell}) +
                                QStringLiteral(" (") + displayName + u')');
            values[c] = StrToDoubleLax(cell);
        }
        rows.push_back({values[0], values[1]});
    }
    return rows;
}

void ConvertSourceFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    const QString path = CacheFilePath(fileName);
    if (!QFileInfo(path).isFile()) {
        MsgDlg(Format(GT().SCouldNotFindFile, {fileName}), mtInformation, mb::OK);
        return;
    }
    const QString target = path + QStringLiteral(".tmp");
    // A converted file of an earlier run must not outlive a failed conversion.
    auto removeTarget = [&target] { QFile::remove(target); };
    try {
        // The whole text is built in memory before anything is written, so a bad cell in the last
        // row does not leave half a file.
        QByteArray text;
        for (const TSeriesRow &row : ReadSourceSeries(path, fileName))
            text += Format(QStringLiteral("%0.6e %0.6e"), {row.Time, row.Value}).toUtf8() + "\r\n";
        try {
            platform::AtomicFile::writeFile(target.toStdString(), std::string_view(text.constData(), text.size()));
        } catch (const std::runtime_error &e) {
            // Turns the writer's standard exception into the file error type used in the rest of
            // the model, keeping its message.
            throw EFileError(QString::fromUtf8(e.what()));
        }
    } catch (...) {
        // Reached for reading and writing errors alike; the original exception is passed on after
        // the old target is removed, so stale values cannot be taken for the current series.
        removeTarget();
        throw;
    }
}

} // namespace ravo
