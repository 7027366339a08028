// The grid generator of the Java components, reached through the Java
// bridge (a library of its own, so that the construction model needs no JVM).
#pragma once

#include "GridInterface.h"

namespace ravo {

class TJavaGridGenerator : public IGridGenerator {
public:
    int GenerateGrid(int minimumCount, int layerCount, int elementCount, const std::vector<double> &layerWidths,
                     std::vector<double> &halfWidths, std::vector<double> &ratios, std::vector<int> &counts,
                     std::vector<double> &nodes) override;
    QString UnreachableReason() override;
    // Asks the generator for the grid of one layer (the JVM starts when it
    // has not yet).
    bool Reachable() override;
};

// Makes the Java grid generator the one of the preset grids.
void InstallJavaGridGenerator();

} // namespace ravo
