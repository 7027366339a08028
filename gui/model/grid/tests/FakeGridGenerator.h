// A stand-in for the grid generator of the Java components.
#pragma once

#include "GridInterface.h"

#include <QString>

#include <functional>
#include <numeric>
#include <vector>

namespace ravo {

// A generator that notes the element counts it is asked for and answers as
// told: by default every half-layer gets half its layer, equal elements and
// half of the layer's share of the elements.
class TFakeGenerator : public IGridGenerator {
public:
    std::vector<int> Requests;
    int Result = 0;
    // Changes the answer before it is returned.
    std::function<void(std::vector<double> &, std::vector<int> &)> Alter;

    int GenerateGrid(int, int layerCount, int elementCount, const std::vector<double> &widths,
                     std::vector<double> &halfWidths, std::vector<double> &ratios, std::vector<int> &counts,
                     std::vector<double> &nodes) override
    {
        Requests.push_back(elementCount);
        if (Result != 0)
            return Result;
        const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
        int left = elementCount;
        for (int k = 0; k < layerCount; ++k) {
            const int share = k + 1 == layerCount ? left : static_cast<int>(elementCount * widths[k] / total);
            left -= share;
            counts.push_back(share / 2);
            counts.push_back(share - share / 2);
            halfWidths.push_back(widths[k] / 2);
            halfWidths.push_back(widths[k] / 2);
            ratios.push_back(1.0);
            ratios.push_back(1.0);
        }
        if (Alter)
            Alter(halfWidths, counts);
        nodes.push_back(0);
        for (int h = 0; h < 2 * layerCount; ++h)
            for (int e = 0; e < counts[h]; ++e)
                nodes.push_back(nodes.back() + halfWidths[h] / counts[h]);
        return 0;
    }
    QString UnreachableReason() override { return QStringLiteral("no Java here"); }
    bool Reachable() override { return Result != -1; }
};

} // namespace ravo
