// The computational grid of a construction as the rest of the program sees
// it: one 1D grid per direction, the 2D grid that holds both, the generator
// of the preset grids and the sink of the grid's status messages.
//
// A 1D grid divides the construction's extent into geometric layers (set
// from the vertices) and every geometric layer into two half-layers, each
// with an element count and an expansion factor (ratio of consecutive
// element sizes).  Half-layer i belongs to geometric layer i / 2.
#pragma once

#include "IRavoModule.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ravo {

class IEdgeList;

namespace gm {
constexpr std::uint8_t Manual = 0, Coarse = 1, Medium = 2, Fine = 3;
}

class IGrid1D : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{0B17C771-1130-4A84-820A-4B7470B3132E}");
    // Half-layers left after empty ones were dropped.
    virtual int GetLayerCount() = 0;
    virtual void SetLayerCount(int count) = 0;
    // Index arguments outside the half-layers give -1 ("outofbounds",
    // "error") or are ignored.
    virtual int GetElements(int index) = 0;
    virtual void SetElements(int index, int count) = 0;
    virtual double GetWidth(int index) = 0;
    virtual void SetWidth(int index, double width) = 0;
    // Width of geometric layer index.
    virtual void SetLayerWidth(int index, double width) = 0;
    virtual double GetFirstElement(int index) = 0;
    virtual void SetFirstElement(int index, double size) = 0;
    virtual double GetLastElement(int index) = 0;
    virtual void SetLastElement(int index, double size) = 0;
    // Node 0 .. GetTotalElements(), from 0 upwards [mm].
    virtual double GetNode(int index) = 0;
    virtual void SetNode(int index, double x) = 0;
    virtual QString GetExpansionText(int index) = 0;
    virtual void SetExpansionText(int index, const QString &text) = 0;
    virtual QString GetLayerName(int index) = 0;
    virtual std::uint8_t GetMode() = 0;
    virtual void SetMode(std::uint8_t mode) = 0;
    virtual double GetTotalWidth() = 0;
    // -1 while there are no layers.
    virtual int GetTotalElements() = 0;
    // Computes the nodes; false (with a status message) when it cannot.
    virtual bool Update() = 0;
    virtual void SetMinElements(int count) = 0;
    virtual void SetMaxElements(int count) = 0;
    virtual int GetMaxElements() = 0;
    virtual int GetMinElements() = 0;
    // Sets index to the first node >= x (the last node when none is); the
    // result is that node when it lies within 1e-8 of x and is not the last
    // node, else -1.
    virtual int FindNode(double x, int &index) = 0;
    virtual void Save() = 0;
    virtual void Load() = 0;
    // No half-layer was dropped.
    virtual bool IsComplete() = 0;
    // Why the last Update failed (the text it reported); empty after one
    // that succeeded.
    virtual QString GetUpdateError() = 0;

protected:
    ~IGrid1D() override = default;
};
RAVO_REGISTER_INTERFACE(IGrid1D);

class IGrid2D : public virtual IRavoModule {
public:
    static constexpr TGUID IID = TGUID::FromString("{F17E7F7E-6BF9-4F9A-93FA-7C03A9DD3E49}");
    virtual IGrid1D *GetXGrid() = 0;
    virtual IGrid1D *GetYGrid() = 0;
    // Clears both selections, updates x and, when that succeeds, y.
    virtual bool Update() = 0;

protected:
    ~IGrid2D() override = default;
};
RAVO_REGISTER_INTERFACE(IGrid2D);

class IGridEdges : public virtual IInterface {
public:
    static constexpr TGUID IID = TGUID::FromString("{E831AECD-52A1-47D5-B713-9205EB2D5170}");
    // The construction's boundary edges; none before the first script run.
    virtual IEdgeList *GetEdges() = 0;

protected:
    ~IGridEdges() override = default;
};
RAVO_REGISTER_INTERFACE(IGridEdges);

// The generator of the preset grids (the Java grid component, or a stand-in).
class IGridGenerator {
public:
    virtual ~IGridGenerator() = default;
    // Divides layerCount layers of the given widths into elementCount
    // elements with at least minimumCount per layer.  0: halfWidths, ratios
    // and counts hold 2 x layerCount entries (the part of each layer that
    // grows from its start, then the part that grows towards its end) and
    // nodes elementCount + 1 coordinates from 0.  -1: the generator cannot be
    // reached and nothing is filled.  A failure of the generator itself
    // raises an exception with its message.
    virtual int GenerateGrid(int minimumCount, int layerCount, int elementCount, const std::vector<double> &layerWidths,
                             std::vector<double> &halfWidths, std::vector<double> &ratios, std::vector<int> &counts,
                             std::vector<double> &nodes) = 0;
    // Why the generator cannot be reached, for the message after -1.
    virtual QString UnreachableReason() = 0;
    // Whether it can be asked now (may start what it needs to answer).
    virtual bool Reachable() { return true; }
};

// The generator the preset grids use; none at start (the presets then say
// so).  The program installs the Java one, tests a stand-in.
void SetGridGenerator(std::shared_ptr<IGridGenerator> generator);
IGridGenerator *GridGenerator();
// Why the preset grids cannot be made (no generator, or one that cannot be
// reached); empty when they can.
QString GridGeneratorUnreachable();

// Status levels of the grid's messages.
namespace gsl {
constexpr int Info = 0, Warning = 1, Error = 2;
}
// Where the grid's status messages go; the construction editor installs one
// that shows them, until then they go nowhere.
using TGridStatusProc = std::function<void(const QString &text, int level)>;
void SetGridStatusSink(TGridStatusProc sink);
void ReportGridStatus(const QString &text, int level);

} // namespace ravo
