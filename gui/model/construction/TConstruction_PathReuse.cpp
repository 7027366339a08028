// What the construction offers the dialogs of the editor for an edge or a
// polygon, and the lists of replaced surfaces and materials that a choice
// keeps up to date.
#include "TConstruction_Path.h"

#include "TCFDOuterFace.h"
#include "TMaterial2D.h"

#include <algorithm>

namespace ravo {

namespace {

template <class T>
bool listed(const std::vector<IPtr<T>> &list, const T *item)
{
    return std::any_of(list.begin(), list.end(), [item](const IPtr<T> &o) { return o.get() == item; });
}

template <class T>
void addDistinct(std::vector<IPtr<T>> &list, T *item)
{
    if (item && !listed(list, item))
        list.emplace_back(item);
}

template <class T>
void remove(std::vector<IPtr<T>> &list, const T *item)
{
    std::erase_if(list, [item](const IPtr<T> &o) { return o.get() == item; });
}

bool carriedBy(const TEdgeList &edges, const ICFDFace *surface)
{
    for (int i = 0; i < edges.Count(); ++i)
        if (edges.Edge(i)->GetSurface() == surface)
            return true;
    return false;
}

} // namespace

bool IsRealMaterial(IMaterialProperties *material)
{
    return material && material != EmptyMaterial() && material->IsValid();
}

std::vector<IPtr<ICFDFace>> TConstruction_Path::OfferedSurfaces(bool inner) const
{
    std::vector<IPtr<ICFDFace>> offer;
    const TEdgeList &pool = inner ? InnerPool : BoundaryPool;
    for (int i = 0; i < pool.Count(); ++i) {
        ICFDFace *s = pool.Edge(i)->GetSurface();
        if (inner || dynamic_cast<ICFDOuterFace *>(s))
            addDistinct(offer, s);
    }
    for (const IPtr<ICFDFace> &s : inner ? ReplacedInnerSurfaces : ReplacedSurfaces)
        addDistinct(offer, s.get());
    return offer;
}

void TConstruction_Path::SurfaceChosen(bool inner, TEdge &edge, ICFDFace *chosen,
                                       const std::vector<IPtr<ICFDFace>> &listed)
{
    const TEdgeList &pool = inner ? InnerPool : BoundaryPool;
    std::vector<IPtr<ICFDFace>> &replaced = Replaced(inner);
    // Held here: the edge may hold the last reference of its former surface.
    const IPtr<ICFDFace> keepChosen(chosen), former(edge.GetSurface());
    remove(replaced, chosen);
    for (const IPtr<ICFDFace> &s : listed)
        if (s.get() != chosen && !carriedBy(pool, s.get()))
            addDistinct(replaced, s.get());
    if (former.get() == chosen)
        return;
    edge.SetSurface(chosen);
    if (former && !carriedBy(pool, former.get()))
        addDistinct(replaced, former.get());
}

std::vector<IPtr<IMaterialProperties>> TConstruction_Path::OfferedMaterials() const
{
    std::vector<IPtr<IMaterialProperties>> offer = GetUsedMaterials();
    for (const IPtr<IMaterialProperties> &m : ReplacedMaterials)
        addDistinct(offer, m.get());
    // A file of a material listed already (the same id) would list it twice.
    for (const THeldMaterial &h : HeldMaterials) {
        const QString id = h.Material->GetID();
        if (std::none_of(offer.begin(), offer.end(),
                         [&](const IPtr<IMaterialProperties> &m) { return m.get() == h.Material.get() || m->GetID() == id; }))
            offer.push_back(h.Material);
    }
    return offer;
}

void TConstruction_Path::MaterialChosen(TMaterial2D &assignment, IMaterialProperties *chosen, bool x, bool y)
{
    // The former materials stay alive until they are listed as replaced.
    const IPtr<IMaterialProperties> keepChosen(chosen), formerX(assignment.GetXMaterial()),
        formerY(assignment.GetYMaterial());
    remove(ReplacedMaterials, chosen);
    if (x)
        assignment.SetXMaterial(chosen);
    if (y)
        assignment.SetYMaterial(chosen);
    const std::vector<IPtr<IMaterialProperties>> used = GetUsedMaterials();
    for (const IPtr<IMaterialProperties> &former : {formerX, formerY})
        if (IsRealMaterial(former.get()) && !listed(used, former.get()))
            addDistinct(ReplacedMaterials, former.get());
}

} // namespace ravo
