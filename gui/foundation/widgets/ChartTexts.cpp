/*
 * Lays the chart out once at a large trial size to learn how much room its title, legend, labels
 * and axis titles take around the plot area, then puts the old size back. That room plus the
 * longest axis title in each direction gives the view's minimum size. The minimum found on the
 * first run stays in a dynamic property of the view, so that later runs do not take their own
 * result for it.
 */
#include "ChartTexts.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace ravo {

namespace {

// Room beside a title's text.
constexpr double kTitlePadding = 12;

} // namespace

void KeepChartTextsWhole(QChartView *view)
{
    QChart *chart = view ? view->chart() : nullptr;
    if (!chart)
        return;
    // What the parts around the plot area take, measured at a size where
    // every part has its room.
    const QSizeF shown = chart->size();
    const QSizeF roomy(4000, 4000);
    chart->resize(roomy);
    if (chart->layout())
        chart->layout()->activate();
    const QRectF plot = chart->plotArea();
    const double aroundWidth = roomy.width() - plot.width(), aroundHeight = roomy.height() - plot.height();
    chart->resize(shown);
    if (chart->layout())
        chart->layout()->activate();

    // A vertical axis title claims plot height and a horizontal one plot width; hidden axes and
    // empty titles claim nothing.
    double plotWidth = 0, plotHeight = 0;
    for (QAbstractAxis *axis : chart->axes()) {
        if (!axis->isVisible() || !axis->isTitleVisible() || axis->titleText().isEmpty())
            continue;
        const double title = QFontMetricsF(axis->titleFont()).horizontalAdvance(axis->titleText()) + kTitlePadding;
        (axis->orientation() == Qt::Vertical ? plotHeight : plotWidth) =
            std::max(axis->orientation() == Qt::Vertical ? plotHeight : plotWidth, title);
    }
    double width = aroundWidth + plotWidth;
    if (!chart->title().isEmpty())
        width = std::max(width, QFontMetricsF(chart->titleFont()).horizontalAdvance(chart->title()) +
                                    chart->margins().left() + chart->margins().right() + kTitlePadding);
    // A least size the view had before is kept as a floor.
    const char *floorKey = "ravoChartFloor";
    if (!view->property(floorKey).isValid())
        view->setProperty(floorKey, view->minimumSize());
    const QSize floor = view->property(floorKey).toSize();
    // The frame lies outside the chart on both sides: with a frame width of 1, a needed width of
    // 300.2 becomes 301 + 2 = 303.
    const int frame = 2 * view->frameWidth();
    view->setMinimumSize(std::max(floor.width(), static_cast<int>(std::ceil(width)) + frame),
                         std::max(floor.height(), static_cast<int>(std::ceil(aroundHeight + plotHeight)) + frame));
}

} // namespace ravo
