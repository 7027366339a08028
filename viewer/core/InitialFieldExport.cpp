/*
 * Turns one field of a result step into the kernel's start text and stores it. InitialFieldText
 * builds the whole text in memory, so a refused grid or cell raises its error before
 * WriteInitialField is given anything to store. The input arrays include the border cells, the
 * output does not.
 */
#include "InitialFieldExport.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "MotionTypes.h"
#include "NumberFormat.h"
#include "Translator.h"

#include <cmath>
#include <stdexcept>

namespace ravo::viewer {

QByteArray InitialFieldNumber(double v)
{
    // Fifteen digits put one before the point and fourteen after it. The blank for a non-negative
    // number also keeps neighbours apart on the face lines, which have no other separator.
    const QString text = FloatToStrF(v, TFloatFormat::ffExponent, 15, 4);
    return (text.startsWith(QLatin1Char('-')) ? text : QLatin1Char(' ') + text).toLatin1();
}

QByteArray InitialFieldText(int quantityCode, int nx, int ny, const std::vector<float> &xFaces,
                            const std::vector<float> &yFaces, const std::vector<std::int16_t> &classMap,
                            const float *values)
{
    // A 5 by 4 grid gives n = 3 and m = 2; both directions need at least three cells.
    const int n = nx - 2, m = ny - 2;
    if (n < 1 || m < 1 || static_cast<int>(xFaces.size()) < nx || static_cast<int>(yFaces.size()) < ny ||
        classMap.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) || !values)
        throw EConvertError(TranslateText("The result holds no interior cells to export"));
    // Widened before the multiplication, so a large grid does not overflow int.
    const auto at = [&](int i, int j) { return static_cast<std::size_t>(i) * static_cast<std::size_t>(ny) + j; };

    // Empty cells: the mean of the interior material cells, summed and
    // divided in single precision (water content: 0).
    float fill = 0;
    if (quantityCode != qcWaterContent) {
        float sum = 0;
        int count = 0;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= m; ++j)
                if (classMap[at(i, j)] >= 1) {
                    sum += values[at(i, j)];
                    ++count;
                }
        // Without any material cell the fill is 0 and no division takes place.
        fill = count > 0 ? sum / static_cast<float>(count) : 0.0f;
    }

    QByteArray out;
    // An upper bound: for n = 3 and m = 2 it reserves 480 bytes, of which 320 are used.
    out.reserve(static_cast<qsizetype>(24) * (n + 2) * (m + 2));
    out += QByteArray::number(n) + ' ' + QByteArray::number(m) + "\r\n";
    // n cells have n + 1 faces, so the border's outer face nx - 1 is left out.
    for (int i = 0; i <= n; ++i)
        out += InitialFieldNumber(xFaces[static_cast<std::size_t>(i)]);
    out += "\r\n";
    for (int j = 0; j <= m; ++j)
        out += InitialFieldNumber(yFaces[static_cast<std::size_t>(j)]);
    out += "\r\n";
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const float v = classMap[at(i, j)] >= 1 ? values[at(i, j)] : fill;
            // Also catches a fill value that became infinite or NaN through the sum.
            if (!std::isfinite(v))
                throw EConvertError(
                    TranslateFmt("Cell (%d,%d) holds no finite value; no initial field is written", {i, j}));
            out += InitialFieldNumber(v);
            out += ' ';
        }
        out += "\r\n";
    }
    return out;
}

void WriteInitialField(const QString &path, const QByteArray &text)
{
    try {
        platform::AtomicFile::writeFile(path.toStdString(), std::string_view(text.constData(), text.size()));
    } catch (const std::exception &e) {
        throw EFileError(QString::fromUtf8(e.what()));
    }
}

} // namespace ravo::viewer
