/*
 * Passes grid requests on to the bridge's free function and finds out, with a tiny trial grid,
 * whether that function can be reached at all.
 */
#include "JavaGridGenerator.h"

#include "RJNI.h"
#include "Translator.h"

namespace ravo {

int TJavaGridGenerator::GenerateGrid(int minimumCount, int layerCount, int elementCount,
                                     const std::vector<double> &layerWidths, std::vector<double> &halfWidths,
                                     std::vector<double> &ratios, std::vector<int> &counts, std::vector<double> &nodes)
{
    // The leading :: picks the bridge's free function; the plain name would find this method again
    // and recurse without end.
    return ::ravo::GenerateGrid(minimumCount, layerCount, elementCount, layerWidths, halfWidths, ratios, counts, nodes);
}

QString TJavaGridGenerator::UnreachableReason()
{
    return TranslateText(QStringLiteral("the Java runtime or its grid component is not available"));
}

bool TJavaGridGenerator::Reachable()
{
    std::vector<double> halfWidths, ratios, nodes;
    std::vector<int> counts;
    try {
        // Only a negative result reads as unreachable; zero, a positive code or an exception all
        // prove that something answered.
        return GenerateGrid(1, 1, 2, {1.0}, halfWidths, ratios, counts, nodes) >= 0;
    } catch (const std::exception &) {
        // The generator answered, with a failure of its own.
        return true;
    }
}

void InstallJavaGridGenerator() { SetGridGenerator(std::make_shared<TJavaGridGenerator>()); }

} // namespace ravo
