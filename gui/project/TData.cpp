/*
 * Holds the project's data, moves it to and from the project file and tells what a run still
 * lacks. Saving and loading walk the same sections through the shared filer: Info, Construction
 * with its script and document, then the numerics, so a name or nesting changed in one must change
 * in the other. The script is kept in Script_, but once a document exists its own script is the
 * one read. CheckComplete uses the same document and looks for its material and climate files on
 * disk.
 */
#include "TData.h"

#include "AtomicFile.h"
#include "CacheFile.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "IConfig.h"
#include "TCheckSumData.h"
#include "TCFDOuterFace.h"
#include "TCheckSum.h"
#include "TConstructionDocument.h"
#include "TFilerStack.h"
#include "TMaterial2D.h"
#include "TRavoClimate.h"
#include "TUTF8XMLDocument.h"
#include "TXMLNode.h"
#include "NumberFormat.h"
#include "Tools.h"
#include "Translator.h"

#include <QFileInfo>

#include <stdexcept>

namespace ravo {

TConstructionData::TConstructionData()
{
    // Each field is registered by address with the name it is stored under; under a changed name
    // the values in existing project files would no longer be found.
    RegisterPT(&Scale, PTKind::Single, QStringLiteral("Scale"));
    RegisterPT(&OriginX, PTKind::Single, QStringLiteral("OriginX"));
    RegisterPT(&OriginY, PTKind::Single, QStringLiteral("OriginY"));
}

namespace {

// Now, to the second, as the project file keeps it.
TDateTime nowToTheSecond()
{
    TDateTimeParts parts = DecodeDateTime(Now());
    parts.MSec = 0;
    TDateTime value = 0;
    TryEncodeDateTime(parts, value);
    return value;
}

} // namespace

QString DefaultScriptHeader()
{
    // PostScript text. With width and height on the stack, r goes up by the height, right by the
    // width, down again and closes the path. The factors make the millimetre the unit: 2 cm gives
    // 20. GetDocument compares a script with this exact text, carriage returns included.
    return QStringLiteral("/r{%\rnewpath\rname\rmoveto\rdup 0 exch rlineto\rexch 0 rlineto\r0 exch neg rlineto\r"
                          "closepath\r} def\r0 0 0 setrgbcolor\r/mm{1 mul}def%\r/cm{10 mul}def%");
}

TData::TData()
    : CheckSums(std::make_unique<TCheckSumData>()), Date(nowToTheSecond()),
      Numerics(MakeObj<TNumericProperty>()), ConstructionData(MakeObj<TConstructionData>()),
      Script_(DefaultScriptHeader())
{
    ScriptLength = Script_.size();
    // Fields and names are paired by position, so both lists must keep the same order and length.
    RegisterNamedPTs<QString>({&ProjectName, &CaseName, &Contact, &Phone, &CityZip, &Street, &Client, &Number,
                               &Remarks, &EMail, &Responsible, &Fax, &Comment},
                              PTKind::String,
                              {QStringLiteral("ProjectName"), QStringLiteral("CaseName"), QStringLiteral("Contact"),
                               QStringLiteral("Phone"), QStringLiteral("City-Zip"), QStringLiteral("Street"),
                               QStringLiteral("Client"), QStringLiteral("Number"), QStringLiteral("Remarks"),
                               QStringLiteral("eMail"), QStringLiteral("Responsible"), QStringLiteral("Fax"),
                               QStringLiteral("Comment")});
    RegisterPT(&Date, PTKind::DateTime, QStringLiteral("Date"));
}

// Defined here, where the types held by unique_ptr are complete and can be deleted.
TData::~TData() = default;

// A document passed in stays the property of the caller. The one created here is deleted unless it
// is the very one passed, and Document is changed first so that it never points to a deleted
// object.
void TData::SetDocument(TConstructionDocument *document)
{
    Document = document;
    if (document != OwnDocument.get())
        OwnDocument.reset();
}

TConstructionDocument *TData::GetDocument()
{
    if (!Document) {
        OwnDocument = std::make_unique<TConstructionDocument>();
        Document = OwnDocument.get();
        // Only a script that differs from the default is carried over; otherwise the new document
        // keeps the one it was created with.
        if (Script_ != DefaultScriptHeader())
            Document->Script = Script_;
    }
    return Document;
}

QString TData::GetScript() const { return Document ? Document->Script : Script_; }

void TData::SetScript(const QString &script)
{
    // Script_ is set even when there is a document, so this text is still there if the document is
    // later taken away.
    Script_ = script;
    if (Document) {
        // Text still pending in the editor is not to come back over it.
        Document->TakeEdits();
        Document->Script = script;
    }
}

TConstruction_Path *TData::PathOf() const { return Document ? &Document->Path() : nullptr; }

namespace {

// Why the polygon's material files gave it no material: the first of its
// files that is missing or that the path could not load; empty when both
// were read.
QString materialFileProblem(const TConstruction_Path &path, const TMaterial2D *m, const QString &shownFolder)
{
    if (!m)
        return {};
    const QString cache = CacheDirectory();
    // The Y file is checked first, and the first problem found is the one reported.
    for (const QString &name : {m->YMaterialFilename, m->XMaterialFilename}) {
        if (name.isEmpty())
            continue;
        // The file is looked for in the cache folder, but the message names the folder the user
        // knows.
        const QString file = cache + name, shown = shownFolder + name;
        if (!QFileInfo::exists(file))
            return Format(TranslateText(QStringLiteral("The material file \"%s\" does not exist.")), {shown});
        // The path must stand in quotes or between a blank and a colon, so that a longer path
        // containing it is not mistaken for it. The loop copies each problem because the path is
        // replaced in the text.
        for (QString problem : path.LoadProblems)
            if (problem.contains(u'"' + file + u'"') || problem.contains(u' ' + file + u':'))
                return problem.replace(file, shown);
    }
    return {};
}

// Where the climate file of a surface was looked for.
QString climateFileProblem(const QString &name, const QString &shownFolder)
{
    // An absolute name has only one place to look, so no folders are listed.
    if (QFileInfo(name).isAbsolute())
        return Format(TranslateText(QStringLiteral("The climate file \"%s\" does not exist.")), {name});
    IConfig *config = Config();
    const QString climates = config ? config->GetClimatePath() : QString();
    if (climates.isEmpty())
        return Format(TranslateText(QStringLiteral("The climate file \"%s\" does not exist.")), {shownFolder + name});
    return Format(TranslateText(QStringLiteral("The climate file \"%s\" is neither in the project (\"%s\") nor in "
                                               "the climate folder (\"%s\").")),
                  {name, shownFolder + name, WithTrailingSlash(climates) + name});
}

} // namespace

QString TData::shownFolder() const
{
    // A project without a folder of its own has its files only in the cache, so that folder is
    // shown.
    return ProjectFolder.isEmpty() ? CacheDirectory() : ProjectFolder;
}

// The first gap found decides the code: -1 nothing drawn, 1 a polygon without material, 2 a
// boundary edge without a usable surface, 3 a missing climate file, 0 complete. The order matters,
// since the climate loop uses each edge's surface without a null test and relies on the loop
// before it having returned for a missing one.
TCompleteness TData::CheckComplete() const
{
    TConstruction_Path *path = PathOf();
    if (!path || path->GetPolyCount() == 0)
        return {-1, {}, {}};
    for (int i = 0; i < path->GetPolyCount(); ++i) {
        TMaterial2D *m = path->GetMaterial(i);
        if (!m || !m->IsAssigned())
            return {1, path->DescribePolygon(i), materialFileProblem(*path, m, shownFolder())};
    }
    TEdgeList &edges = path->BoundaryEdges;
    for (int i = 0; i < edges.Count(); ++i) {
        TEdge *e = edges.Edge(i);
        if (!e->GetSurface() || !Supports<ICFDOuterFace>(e->GetSurface()))
            return {2, path->DescribeEdge(*e), {}};
    }
    for (int i = 0; i < edges.Count(); ++i) {
        ICFDFace *face = edges.Edge(i)->GetSurface();
        if (face->GetOutletBoundary() != 0)
            continue;
        // Only a climate with type 0 and file number 0 is checked for a file; surfaces with an
        // outlet boundary were skipped before.
        const IPtr<IRavoClimate> climate = RavoClimateOf(face);
        if (!climate || climate->GetClimateType() != 0 || climate->GetClimateFileNumber() != 0)
            continue;
        // An empty file name is reported as well, since no file exists under it.
        if (!QFileInfo::exists(ClimateFilePath(climate->GetFilename())))
            return {3, face->GetName(), climateFileProblem(climate->GetFilename(), shownFolder())};
    }
    return {0, {}, {}};
}

namespace {

// The value is taken by copy because MakePT needs the address of a changeable string; it lives
// until WritePTs has returned.
void writeText(const QString &name, QString value)
{
    WritePTs({MakePT(&value, PTKind::String, name)});
}

} // namespace

void TData::SaveProjectFile(const QString &folder, bool withChecksum, const TProgressText &progress)
{
    const auto say = [&](const char *text) {
        if (progress)
            progress(QString::fromLatin1(text));
    };
    const QString dir = WithTrailingSlash(folder);
    // What the editor shows is what is saved.
    if (Document)
        Document->TakeEdits();
    OpenFiler(dir + ProjectFileName(), kFilerXML, kFilerModeCreate, QStringLiteral("Ravo2D"));
    TFilerScope scope;
    BeginSection(QStringLiteral("Creator"));
    writeText(QStringLiteral("Name"), QStringLiteral("Ravo2D"));
    writeText(QStringLiteral("Version"), GetFileVersionString());
    EndSection();
    BeginSection(QStringLiteral("Info"));
    say("Project-Info");
    Save();
    EndSection();
    // A path exists only together with a document, so Document can be used in this block without a
    // test.
    if (TConstruction_Path *path = PathOf()) {
        BeginSection(QStringLiteral("Construction"));
        ConstructionData->Save();
        say("Construction-Definition");
        writeText(QStringLiteral("Definition"), GetScript());
        say("Construction");
        (void)path;
        Document->Save();
        EndSection();
    }
    if (Numerics) {
        say("Numeric-Data");
        Numerics->Save();
    }
    // The project file has to be closed before its checksum is taken, or the CRC would cover a
    // file not yet fully written.
    scope.Close();
    if (withChecksum)
        WriteChecksumFile(dir, QStringLiteral("~Checksum"));
    say("Ready");
}

void TData::ReadProjectFile(const QString &folder, const QString &shownAs)
{
    const QString file = WithTrailingSlash(folder) + ProjectFileName();
    // The whole file is read into memory first; shownAs only replaces the name given to the
    // reader, not the path that is read.
    OpenXMLStringReader(ReadFileBytes(file), shownAs.isEmpty() ? file : shownAs);
    TFilerScope scope;
    // Loading is true just while the values are read and is reset on both ways out. A failure does
    // not restore the old values: what was read before it stays, so the caller must not treat the
    // data as unchanged.
    Loading = true;
    try {
        if (BeginSection(QStringLiteral("Info")))
            Load();
        // The section is ended whether or not it was found, which keeps the calls paired.
        EndSection();
        if (BeginSection(QStringLiteral("Construction"))) {
            ConstructionData->Load();
            QString definition;
            ReadPTs({MakePT(&definition, PTKind::String, QStringLiteral("Definition"))});
            // The definition replaces the old script even when the file holds none; it is then
            // empty.
            Script_ = definition;
            // A document already in place is loaded into and not replaced, so pointers to it held
            // elsewhere stay valid.
            if (!Document) {
                OwnDocument = std::make_unique<TConstructionDocument>();
                Document = OwnDocument.get();
            }
            Document->Script = definition;
            Document->Load();
        }
        EndSection();
        Numerics->Load();
    } catch (...) {
        Loading = false;
        throw;
    }
    Loading = false;
    scope.Close();
}

// Sets the version attribute of the two grid directions straight in the XML, without loading the
// project into a TData. A missing file is no error and nothing is created.
void UpgradeGridVersion(const QString &folder)
{
    const QString file = WithTrailingSlash(folder) + ProjectFileName();
    if (!QFileInfo::exists(file))
        return;
    TUTF8XMLDocument doc;
    doc.LoadFromXML(ReadFileBytes(file), file);
    if (TXMLNode *root = doc.DocumentElement())
        if (TXMLNode *c = root->FindNode(QStringLiteral("Construction")))
            if (TXMLNode *p = c->FindNode(QStringLiteral("Path")))
                if (TXMLNode *g = p->FindNode(QStringLiteral("Grid")))
                    for (int i = 0; i < g->ChildCount(); ++i) {
                        // Other children of the grid are left as they are.
                        TXMLNode *d = g->Child(i);
                        if (d->NodeName() == QLatin1String("X-Direction") ||
                            d->NodeName() == QLatin1String("Y-Direction"))
                            d->SetAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
                    }
    // The file is written back even when no grid was found, so its layout may change while its
    // data does not.
    const QByteArray bytes = doc.SaveToUTF8String();
    try {
        platform::AtomicFile::writeFile(file.toStdString(), std::string_view(bytes.constData(), bytes.size()));
    } catch (const std::runtime_error &e) {
        throw EFileError(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace ravo
