/*
 * Turns the raw answers of the Java side into values the program can use, without calling Java
 * itself. ApplyGeoDataAnswer splits a text into five numbers or a message. GridSegmentsFromArrays
 * and NodesFromWidths work on the arrays of one grid run: the first gives the shape of each
 * segment's two halves, the second the node coordinates. Array entries that are absent are read as
 * 0.
 */
#include "JavaResults.h"

#include "NumberText.h"
#include "Translator.h"

#include <QStringList>

#include <algorithm>

#include <array>
#include <cmath>

namespace ravo {

void ApplyGeoDataAnswer(const QString &answer, double &v1, double &v2, double &v3, double &v4, double &v5,
                        QString &message)
{
    if (answer.isEmpty()) {
        v1 = v2 = v3 = v4 = 0;
        v5 = -1;
        message = TranslateText(QStringLiteral("Additional Geographic Data not set"));
        return;
    }
    // Five numbers need four separators; a text with fewer is taken as a message from Java and
    // passed on.
    if (answer.count(u';') < 4) {
        message = answer;
        return;
    }
    const QStringList fields = (answer + u';').split(u';');
    // The fields are parsed into a local array first, so a bad fourth field cannot leave the first
    // three outputs already changed.
    std::array<double, 5> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!platform::tryParseDouble(fields[static_cast<qsizetype>(i)].toStdString(), values[i])) {
            message = answer;
            return;
        }
    }
    v1 = values[0];
    v2 = values[1];
    v3 = values[2];
    v4 = values[3];
    v5 = values[4];
    message.clear();
}

namespace {

// A geometric series from its first size by the factor while 2k < bound:
// the sum and the number of growth steps k.
double geometricHalf(double first, double factor, int bound, int &steps)
{
    double size = first;
    double sum = size;
    steps = 0;
    // With first 1, factor 2 and bound 5 the loop makes 3 steps and the sum is 1 + 2 + 4 + 8 = 15.
    // A bound of 0 or less gives the first size alone.
    while (2 * steps < bound) {
        ++steps;
        size *= factor;
        sum += size;
    }
    return sum;
}

template <class T> T at(const std::vector<T> &v, std::size_t i) { return i < v.size() ? v[i] : T{}; }

} // namespace

void GridSegmentsFromArrays(const std::vector<double> &lengths, const TGridArrays &arrays,
                            std::vector<double> &halfLengths, std::vector<double> &ratios,
                            std::vector<int> &cellCounts)
{
    const std::size_t n = lengths.size();
    halfLengths.assign(2 * n, 0.0);
    ratios.assign(2 * n, 0.0);
    cellCounts.assign(2 * n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const double length = lengths[i];
        const int t = at(arrays.B, i);
        const int d = at(arrays.D, i);
        const std::size_t lo = 2 * i, hi = 2 * i + 1;
        // The whole segment grows from its start, and the entries at hi keep the zeros assigned
        // above. A segment absent from B and D has t = d = 0 and lands here with 0 cells.
        if (d >= t) {
            cellCounts[lo] = static_cast<int>(std::nearbyint((t + d) / 2.0));
            halfLengths[lo] = length;
            ratios[lo] = at(arrays.C, lo);
        } else if (d <= -t) {
            cellCounts[hi] = static_cast<int>(std::nearbyint((t - d) / 2.0));
            halfLengths[hi] = length;
            ratios[hi] = 1.0 / at(arrays.C, hi);
        } else {
            int k1 = 0, k2 = 0;
            // Each half has one cell more than it has growth steps. For t = 10 and d = 2 the
            // bounds are 10 and 6, so k1 = 5 and k2 = 3, which gives 6 + 4 = 10 cells, again t.
            halfLengths[lo] = geometricHalf(at(arrays.A, lo), at(arrays.C, lo), t + d - 2, k1);
            halfLengths[hi] = geometricHalf(at(arrays.A, hi), at(arrays.C, hi), t - d - 2, k2);
            cellCounts[lo] = k1 + 1;
            cellCounts[hi] = k2 + 1;
            ratios[lo] = at(arrays.C, lo);
            ratios[hi] = 1.0 / at(arrays.C, hi);
        }
    }
}

std::vector<double> NodesFromWidths(const std::vector<double> &widths, int elementCount)
{
    // A negative count is treated as 0 and leaves the single node 0. Widths that run out add 0:
    // widths 1, 2 with three elements give nodes 0, 1, 3, 3.
    std::vector<double> nodes(static_cast<std::size_t>(std::max(elementCount, 0)) + 1, 0.0);
    double sum = 0;
    for (std::size_t k = 1; k < nodes.size(); ++k) {
        sum += at(widths, k - 1);
        nodes[k] = sum;
    }
    return nodes;
}

} // namespace ravo
