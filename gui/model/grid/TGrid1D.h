// The grid of one direction of a construction (see GridInterface.h).
//
// Nodes come from the element counts and expansion factors the user gives
// (Manual) or from the grid generator (Coarse, Medium, Fine: half, three
// quarters or all of NMaxEle elements, more when the generator's grid does
// not give every geometric layer NMinEle elements).
//
// Saved fields in this order: "Name", "Version" (attribute, "2.0"), "Mode",
// "NLayer", "NMinEle", "NMaxEle", "Splitting", "Dimension", "Geometry"; a
// grid saved without "Version" is an older, manual one.
#pragma once

#include "GridInterface.h"
#include "TIObj.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ravo {

class TGrid1D : public TIObj, public virtual IGrid1D {
public:
    // "X" or "Y".
    explicit TGrid1D(const QString &name = QStringLiteral("X"));

    // Every field of another grid (saved and computed).
    void AssignFrom(IInterface *source) override;

    int GetLayerCount() override { return LayersInUse; }
    // NLayer := count; new half-layers get 5 elements and the factor 1.
    void SetLayerCount(int count) override;
    int GetElements(int index) override;
    void SetElements(int index, int count) override;
    double GetWidth(int index) override;
    void SetWidth(int index, double width) override;
    void SetLayerWidth(int index, double width) override;
    double GetFirstElement(int index) override;
    void SetFirstElement(int index, double size) override;
    double GetLastElement(int index) override;
    void SetLastElement(int index, double size) override;
    double GetNode(int index) override;
    void SetNode(int index, double x) override;
    QString GetExpansionText(int index) override;
    void SetExpansionText(int index, const QString &text) override;
    QString GetLayerName(int index) override;
    std::uint8_t GetMode() override { return Mode; }
    void SetMode(std::uint8_t mode) override { Mode = mode; }
    double GetTotalWidth() override { return TotalWidth; }
    int GetTotalElements() override { return TotalElements; }
    bool Update() override;
    void SetMinElements(int count) override { NMinEle = count; }
    void SetMaxElements(int count) override { NMaxEle = count; }
    int GetMaxElements() override { return NMaxEle; }
    int GetMinElements() override { return NMinEle; }
    int FindNode(double x, int &index) override;
    void Save() override;
    void Load() override;
    bool IsComplete() override { return NLayer == LayersInUse; }
    QString GetUpdateError() override { return UpdateError_; }

    // The nodes from the counts and factors of the half-layers.  Refuses
    // ("Invalid value", the half-layer, its factor and why) a factor that is
    // no number or lies outside the limits of ProjectLimits.h, and a factor
    // that leaves elements without a width.
    bool UpdateManual();
    // The layer widths in use (NLayer / 2 entries).
    const std::vector<double> &LayerWidths() const { return LayerWidths_; }
    const std::vector<double> &Nodes() const { return Nodes_; }

    // Saved.
    QString Name;
    QString Version = QStringLiteral("2.0");
    std::uint8_t Mode = gm::Medium;
    std::int32_t NLayer = 0;
    std::int32_t NMinEle = 2;
    std::int32_t NMaxEle = 150;
    std::vector<std::int32_t> Splitting;
    std::vector<double> Dimension;
    std::vector<QString> Geometry;
    // Computed.
    std::int32_t LayersInUse = -1;
    std::int32_t Capacity = -1;
    std::int32_t TotalElements = -1;
    double TotalWidth = 0;

private:
    bool inLayers(int index) const { return index >= 0 && index < NLayer; }
    void buildLayerNames();
    void sumElements();
    // Widths, counts and factors of the generated grid; raises on failure.
    void generate();
    void dropEmptyHalfLayers();
    // Keeps every per-half-layer array at least NLayer long.
    void sizeArrays();
    // Raises the reading error of a loaded count or width beyond the limits
    // of ProjectLimits.h, before anything is sized by it.
    void checkLoadedRanges() const;
    // Raises the reading error of a layer count that is not the number of
    // items of an array the file holds.
    void checkLoadedArrays() const;
    // Why the factor text of half-layer j is no factor (empty when it is
    // one, then read into q).
    QString factorProblem(int j, double &q) const;
    // "Invalid value (X-2a: <factor text>): <why>."
    QString invalidLayerText(int j, const QString &why) const;
    // Notes why the update failed and reports it as an error.
    void fail(const QString &text);
    // The grid cannot be made in its preset mode without the generator.
    QString unreachableText(const QString &reason) const;

    std::vector<double> Nodes_;
    std::vector<double> Factors_;
    std::vector<QString> LayerNames_;
    std::vector<double> LayerWidths_;
    std::vector<double> FirstElement_;
    std::vector<double> LastElement_;
    QString UpdateError_;
};

// The grid's messages.
QString TooFewElementsText();

} // namespace ravo
