// Rectangular sources (sinks when the value is negative) of a construction:
// heat, moisture and air-exchange sources.  A source has a position and size
// in the construction's millimetres (lower-left corner and extent, kept as
// typed), a constant value or a series file in the cache directory, and an
// associated boundary whose climate can drive it.  The list that the
// construction owns keeps them from overlapping: heat and moisture sources
// may overlap each other, two sources of one kind and an air-exchange source
// with any source may not.
//
// Persistent fields of a source, in this order: "Name", "AttributeID",
// "Color" ("$" and hexadecimal digits), "XPos", "YPos", "Width", "Height",
// "FileName", "Value", "IsConstant".  A list writes "Count", then a section
// "Source" per source with its "Type" (0 heat, 1 moisture, 2 air exchange)
// and its fields.
#pragma once

#include "Graphics2D.h"
#include "TCFDFace.h"
#include "TIObj.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ravo {

namespace sk {
constexpr int Heat = 0, Moisture = 1, AirExchange = 2;
}

class TSourceList;

class TSource : public TIObj {
public:
    TSource();

    virtual QString GetConstantCaption() const = 0;
    virtual QString GetValueLabel() const = 0;
    virtual QString GetFileCaption() const = 0;
    virtual QString GetValueAxisTitle() const = 0;
    virtual QString GetTimeAxisTitle() const;
    // Shows the source editor for the source (through EditSource); false
    // without an editor or when the user cancels.
    virtual bool Edit();
    virtual int GetKind() const = 0;

    // A new GUID text without an owner; with one the first of "Source1",
    // "Source2", ... that no source of the list carries.
    void AssignUniqueName();
    void SetColor(TColor color);
    // An empty text is ignored.  A change that makes the source overlap
    // another one is undone; the list's change callback hears of the change
    // (with no source) and of an undone change (with the source).  While the
    // source is moved the position is taken as it comes.
    void SetXPos(const QString &text);
    void SetYPos(const QString &text);
    void SetWidth(const QString &text);
    void SetHeight(const QString &text);
    // Raises EFileError naming a name that is not bare.
    void SetFileName(const QString &name);
    // Stores the boundary; with one, AttributeID becomes its ID.
    void SetBoundary(ICFDFace *boundary);
    TFPoint GetPosition() const;
    // Dragging: moves the source by the difference to the point of the
    // previous call (the first call only records the point).
    void MoveTo(double x, double y);
    // Whether a boundary (the source's own when none is given) can drive the
    // source: an air-exchange source needs a boundary that is no system
    // border; a constant heat or moisture source (a fraction of the solar
    // radiation or of the driving rain) one whose climate is read from a
    // climate file; a source from a file needs nothing.
    bool ClimateSufficient(bool isConstant) const;
    bool ClimateSufficient(bool isConstant, ICFDFace *boundary) const;

    // The registered fields, then the colour from its text.
    void Load() override;

    QString XPos = QStringLiteral("0");
    QString YPos = QStringLiteral("0");
    QString Width = QStringLiteral("0");
    QString Height = QStringLiteral("0");
    QString Name;
    QString Color;
    TColor ColorValue = 0;
    double A = 1.0;  // length factors of the editor's hint
    double B = 1.0;
    TSourceList *Owner = nullptr;
    bool IsConstant = true;
    QString FileName;
    QString Value;
    QString AttributeID;
    // The ID of the construction's polygon the source moves with; not saved,
    // empty until the construction anchors the source.
    QString HostPolygonID;
    IPtr<ICFDFace> Boundary;
    int HelpContext = 1450;
    double LastX = 1e15;
    double LastY = 1e15;
    bool Moving = false;

private:
    void setGeometry(QString &field, const QString &text, bool position);
};

class THeatSource : public TSource {
public:
    THeatSource();
    QString GetConstantCaption() const override;
    QString GetValueLabel() const override;
    QString GetFileCaption() const override;
    QString GetValueAxisTitle() const override;
    int GetKind() const override { return sk::Heat; }
};

class TMoistureSource : public TSource {
public:
    TMoistureSource();
    QString GetConstantCaption() const override;
    QString GetValueLabel() const override;
    QString GetFileCaption() const override;
    QString GetValueAxisTitle() const override;
    int GetKind() const override { return sk::Moisture; }
};

class TAirExchangeSource : public TSource {
public:
    TAirExchangeSource();
    QString GetConstantCaption() const override;
    QString GetValueLabel() const override;
    QString GetFileCaption() const override;
    QString GetValueAxisTitle() const override;
    int GetKind() const override { return sk::AirExchange; }
};

// The source editor, installed by the editor module.
using TEditSourceProc = std::function<bool(TSource &source)>;
extern TEditSourceProc EditSource;

// A new source of the kind, or nullptr for another kind.
std::unique_ptr<TSource> NewSource(int kind);

class TSourceList : public TIObj {
public:
    // The rectangle (left, bottom, right, top) of a source in construction
    // coordinates; the construction supplies it.
    using TGetSourceRect = std::function<void(const TSource &source, TFRect &rect)>;
    using TGetBoundaries = std::function<void(std::vector<IPtr<ICFDFace>> &boundaries)>;
    // After a change of geometry (source nullptr) or an undone change.
    using TSourceChange = std::function<void(TSourceList &list, TSource *source)>;

    TSourceList(TGetSourceRect onGetSourceRect, TGetBoundaries onGetBoundaries, TSourceChange onSourceChange = {});

    int GetCount() const { return static_cast<int>(Sources.size()); }
    TSource *GetSource(int index) const;
    int IndexOf(const TSource *source) const;
    void AddSource(std::unique_ptr<TSource> source);
    // A new source of kind 0, 1 or 2 with a unique name; nullptr otherwise.
    TSource *Add(int kind);
    void Delete(int index);
    // The first source whose rectangle holds the point (borders included).
    TSource *SourceAt(double x, double y) const;
    bool Overlaps(const TSource &source) const;
    void Save() override;
    // Sources of an unknown type are skipped.
    void Load() override;

    std::vector<std::unique_ptr<TSource>> Sources;
    std::int32_t Count = 0;
    TGetSourceRect OnGetSourceRect;
    TGetBoundaries OnGetBoundaries;
    TSourceChange OnSourceChange;
};

// The text moved by delta, written with as many decimals and leading
// characters as the text had, and with its decimal comma if it used one.
QString ShiftText(const QString &text, double delta);

// One row of a source series: the time in hours at which the value ends.
struct TSeriesRow {
    double Time = 0;
    double Value = 0;
};
// The rows of a series file (a table of exactly two columns of numbers).
// Raises naming the file (displayName) for another column count and for a
// cell that is no number (with its row, column and text); the reader's own
// errors pass.
std::vector<TSeriesRow> ReadSourceSeries(const QString &path, const QString &displayName);

// Converts the source's series file (a table of two columns: the time in
// hours at which a value ends and the value) into the kernel's form, the
// file name with ".tmp" appended: one row "%0.6e %0.6e" per line, CR LF.  An
// empty name does nothing; a missing file is reported as a message and
// nothing is written.  Raises for a table without exactly two columns and for
// a cell that is no number (naming row, column and text); no ".tmp" file is
// left then.
void ConvertSourceFile(const QString &fileName);

} // namespace ravo
