/*
 * Connects the program's grid generator slot to the Java grid generation: the installed object
 * passes requests on unchanged and supplies the reason shown when Java cannot be reached.
 */
#include "JavaGridGenerator.h"

#include "RJNI.h"
#include "Translator.h"

namespace ravo {

int TJavaGridGenerator::GenerateGrid(int minimumCount, int layerCount, int elementCount,
                                     const std::vector<double> &layerWidths, std::vector<double> &halfWidths,
                                     std::vector<double> &ratios, std::vector<int> &counts, std::vector<double> &nodes)
{
    // The qualified name picks the free function; a plain GenerateGrid would find this method
    // again.
    return ::ravo::GenerateGrid(minimumCount, layerCount, elementCount, layerWidths, halfWidths, ratios, counts, nodes);
}

QString TJavaGridGenerator::UnreachableReason()
{
    return TranslateText(QStringLiteral("the Java runtime or its grid component is not available"));
}

void InstallJavaGridGenerator() { SetGridGenerator(std::make_shared<TJavaGridGenerator>()); }

} // namespace ravo
