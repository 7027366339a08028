// What the bridge makes of the answers of two Java components: the
// geographic data of a climate file and the grid generator's profile.
#pragma once

#include <QString>

#include <vector>

namespace ravo {

// getGeoData's answer "V1;V2;V3;V4;V5" ("." as decimal separator whatever
// the locale).  An empty answer sets V1 to V4 to 0 and V5 to -1 with the
// message "Additional Geographic Data not set"; an answer with fewer than
// four ";" or with a field that is no number leaves the numbers as passed
// and becomes the message; otherwise the message is cleared.
void ApplyGeoDataAnswer(const QString &answer, double &v1, double &v2, double &v3, double &v4, double &v5,
                        QString &message);

// The arrays the grid generator fills for n segments: A and C (2n doubles:
// first cell size and growth factor of each half), B and D (n integers:
// the t and d of each segment), W (the element widths).
struct TGridArrays {
    std::vector<double> A;
    std::vector<int> B;
    std::vector<double> C;
    std::vector<int> D;
    std::vector<double> W;
};

// Per segment i, entries 2i (the part that grows from the segment's start)
// and 2i+1 (the part that grows towards its end): cell counts, half lengths
// and growth ratios.  Counts round half to even.
void GridSegmentsFromArrays(const std::vector<double> &lengths, const TGridArrays &arrays,
                            std::vector<double> &halfLengths, std::vector<double> &ratios,
                            std::vector<int> &cellCounts);

// Node coordinates from element widths: node 0 is 0 and node k the sum of
// the first k widths (elementCount + 1 nodes).
std::vector<double> NodesFromWidths(const std::vector<double> &widths, int elementCount);

} // namespace ravo
