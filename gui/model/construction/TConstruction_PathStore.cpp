// Saving and loading the construction path, and the material files in the
// cache directory that belong to it.
#include "TConstruction_Path.h"

#include "CacheFile.h"
#include "NumberFormat.h"
#include "TCFDOuterFace.h"
#include "TFilerStack.h"
#include "Translator.h"
#include "psparser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace ravo {

namespace {

const QString kPathSection = QStringLiteral("Path");
const QString kOuterSection = QStringLiteral("OuterSurfaces");
const QString kInnerSection = QStringLiteral("InnerSurfaces");
const QString kAttributesSection = QStringLiteral("Attributes");
const QString kAttributeSection = QStringLiteral("Attribute");
const QString kSourcesSection = QStringLiteral("Sources");

// The files of the folder that match the pattern, sorted by name.
QStringList filesIn(const QString &folder, const QString &pattern)
{
    const QDir dir(folder);
    return dir.entryList({pattern}, QDir::Files, QDir::Name);
}

// The cache directory, or nothing without a configuration.
QString cacheOrEmpty()
{
    try {
        return CacheDirectory();
    } catch (const Exception &) {
        return {};
    }
}

using THeldMaterial = TConstruction_Path::THeldMaterial;

// The material of a direction: by file name, else the first by id (whose
// file name the assignment then takes).
IMaterialProperties *findMaterial(const std::vector<THeldMaterial> &held, QString &fileName, const QString &id)
{
    for (const THeldMaterial &h : held)
        if (!fileName.isEmpty() && h.FileName == fileName)
            return h.Material.get();
    for (const THeldMaterial &h : held)
        if (!id.isEmpty() && h.Material->GetID() == id) {
            fileName = h.FileName;
            return h.Material.get();
        }
    return nullptr;
}

TConstruction_Path::TPictureWriter &pictureWriter()
{
    static TConstruction_Path::TPictureWriter writer;
    return writer;
}

// The current edges, then of each surface that only edges of the pool carry
// (an edit of the script split or removed its edges) the first of these
// edges: a project opened again offers every surface an edge ever carried,
// and the file holds only surfaces of edges.  The script run after loading
// finds such an edge only by its name.
std::unique_ptr<TEdgeList> edgesToSave(const TEdgeList &current, const TEdgeList &pool)
{
    auto saved = std::make_unique<TEdgeList>(false);
    std::unordered_set<const ICFDFace *> carried;
    for (int i = 0; i < current.Count(); ++i) {
        saved->Add(current.Edge(i));
        carried.insert(current.Edge(i)->GetSurface());
    }
    for (int i = 0; i < pool.Count(); ++i)
        if (const ICFDFace *s = pool.Edge(i)->GetSurface(); s && carried.insert(s).second)
            saved->Add(pool.Edge(i));
    return saved;
}

} // namespace

void SetConstructionPictureWriter(TConstruction_Path::TPictureWriter writer) { pictureWriter() = std::move(writer); }

void TConstruction_Path::DeleteMaterialFiles()
{
    for (const QString &file : MaterialFiles)
        QFile::remove(file);
    MaterialFiles.clear();
}

void TConstruction_Path::saveSurfaces(const QString &section, const TEdgeList &edges) const
{
    BeginSection(section);
    edges.Save();
    std::vector<ICFDFace *> surfaces;
    for (int i = 0; i < edges.Count(); ++i)
        if (ICFDFace *s = edges.Edge(i)->GetSurface(); s && std::find(surfaces.begin(), surfaces.end(), s) == surfaces.end())
            surfaces.push_back(s);
    BeginSection(kAttributesSection);
    std::int32_t count = static_cast<std::int32_t>(surfaces.size());
    WritePTs({TPT{&count, PTKind::Int32, QStringLiteral("Count"), false}});
    for (ICFDFace *s : surfaces) {
        BeginSection(kAttributeSection);
        s->Save();
        EndSection();
    }
    EndSection();
    EndSection();
}

void TConstruction_Path::Save()
{
    TCanvasPath::Save();
    UpdateGrid();
    const QString cache = CacheDirectory();
    if (pictureWriter())
        pictureWriter()(*this, cache);

    // The new material files are written before the old ones go, so that a
    // failed save leaves the materials of the last one.
    const QStringList previous = MaterialFiles;
    MaterialFiles.clear();
    BeginSection(kPathSection);
    for (const IPtr<IMaterialProperties> &m : GetUsedMaterials()) {
        const QString name = m->SaveToFolder(cache, true);
        MaterialFiles.append(cache + name);
        const QString id = m->GetID();
        for (int i = 0; i < Polygons.Count(); ++i) {
            TMaterial2D *a = GetMaterial(i);
            if (a->XMaterialID == id)
                a->XMaterialFilename = name;
            if (a->YMaterialID == id)
                a->YMaterialFilename = name;
        }
    }
    MaterialFileNames.clear();
    for (int i = 0; i < Polygons.Count(); ++i)
        for (const QString &name : {GetMaterial(i)->XMaterialFilename, GetMaterial(i)->YMaterialFilename})
            if (!name.isEmpty() && !MaterialFileNames.contains(name))
                MaterialFileNames.append(name);

    Grid->Save();
    Polygons.Save();
    saveSurfaces(kOuterSection, *edgesToSave(BoundaryEdges, BoundaryPool));
    saveSurfaces(kInnerSection, *edgesToSave(InnerEdges, InnerPool));
    BeginSection(kSourcesSection);
    Sources->Save();
    EndSection();
    EndSection();

    for (const QString &file : previous)
        if (!MaterialFiles.contains(file))
            QFile::remove(file);
}

void TConstruction_Path::loadMaterials()
{
    const QString cache = cacheOrEmpty();
    if (cache.isEmpty())
        return;
    // Older binary material files: read to be deleted by the next save.  One
    // that cannot be read stays where it is and is reported.
    for (const QString &name : filesIn(cache, QStringLiteral("*.m1d"))) {
        IPtr<IMaterialProperties> m;
        try {
            CreateMaterial(m);
            m->LoadFromFile(cache + name);
            MaterialFiles.append(cache + name);
        } catch (const Exception &e) {
            const QString text =
                Format(TranslateText(QStringLiteral("Could not load material %s")), {cache + name}) + QStringLiteral(": ") + e.Message();
            LoadProblems.append(text);
            ReportPSMessage(text, psmWarning);
        }
    }
    std::vector<THeldMaterial> &held = HeldMaterials;
    for (const QString &name : filesIn(cache, QStringLiteral("*.xml"))) {
        IPtr<IMaterialProperties> m;
        try {
            CreateMaterial(m);
            m->LoadFromFile(cache + name);
        } catch (const std::exception &e) {
            // Recorded, so that a polygon whose material this was can be told
            // why it has none.
            LoadProblems.append(Format(TranslateText(QStringLiteral("Could not load material %s")), {cache + name}) +
                                QStringLiteral(": ") + QString::fromUtf8(e.what()));
            continue;
        }
        if (!m->GetValid())
            continue;
        held.push_back({name, m});
        MaterialFiles.append(cache + name);
    }
    for (int i = 0; i < Polygons.Count(); ++i) {
        TMaterial2D &a = *GetMaterial(i);
        IMaterialProperties *y = findMaterial(held, a.YMaterialFilename, a.YMaterialID);
        IMaterialProperties *x = nullptr;
        if (a.XMaterialID != a.YMaterialID) {
            x = findMaterial(held, a.XMaterialFilename, a.XMaterialID);
        } else {
            x = y;
            a.XMaterialFilename = a.YMaterialFilename;
        }
        if (y)
            a.SetYMaterial(y);
        if (x)
            a.SetXMaterial(x);
    }
}

void TConstruction_Path::loadSurfaces(const QString &section, TEdgeList &current, TEdgeList &pool, bool outer)
{
    if (BeginSection(section)) {
        TEdgeList loaded(true);
        loaded.Load();
        std::vector<IPtr<ICFDFace>> surfaces;
        if (BeginSection(kAttributesSection)) {
            std::int32_t count = 0;
            ReadPTs({TPT{&count, PTKind::Int32, QStringLiteral("Count"), false}});
            for (std::int32_t i = 0; i < count; ++i) {
                const bool present = BeginSection(kAttributeSection);
                if (present) {
                    IPtr<ICFDFace> s = outer ? IPtr<ICFDFace>(NewOuterSurface()) : NewInnerSurface();
                    s->Load();
                    surfaces.push_back(s);
                }
                EndSection();
                // Sections are read in order: once one is missing, so are the rest.
                if (!present)
                    break;
            }
        }
        EndSection();
        for (int i = 0; i < loaded.Count(); ++i) {
            TEdge *edge = loaded.Edge(i);
            for (const IPtr<ICFDFace> &s : surfaces)
                if (s->GetID() == edge->AttributeID) {
                    edge->SetSurface(s.get());
                    break;
                }
            poolEdge(pool, edge);
            current.Add(edge);
        }
        loaded.Clear();
    }
    EndSection();
}

void TConstruction_Path::Load()
{
    TCanvasPath::Load();
    PreviousOrigin = FPoint(1e15, 1e15);
    SetViewMode(vm::Geometry);
    MaterialFileNames.clear();
    LoadProblems.clear();
    // The loaded construction replaces everything this path held.
    forgetPools();
    HeldMaterials.clear();
    ReplacedSurfaces.clear();
    ReplacedInnerSurfaces.clear();
    ReplacedMaterials.clear();
    CavityEdges.FreeAll();
    Sources->Sources.clear();
    MaterialFiles.clear();
    CurrentPolygon = -1;

    if (BeginSection(kPathSection)) {
        Grid->Load();
        Polygons.Load();
        loadMaterials();
        loadSurfaces(kOuterSection, BoundaryEdges, BoundaryPool, true);
        loadSurfaces(kInnerSection, InnerEdges, InnerPool, false);
        if (BeginSection(kSourcesSection))
            Sources->Load();
        EndSection();
        for (const auto &source : Sources->Sources)
            for (int i = 0; i < BoundaryEdges.Count(); ++i) {
                TEdge *edge = BoundaryEdges.Edge(i);
                if (edge->AttributeID == source->AttributeID && !source->AttributeID.isEmpty()) {
                    source->SetBoundary(edge->GetSurface());
                    break;
                }
            }
    }
    EndSection();
    Modified = true;
    Refresh();
}

} // namespace ravo
