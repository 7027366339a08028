// Charts whose titles show whole: the chart's title across its width and
// each axis title along its axis.  Qt Charts shortens a title with an
// ellipsis when its chart is too small; these charts never get that small.
#pragma once

class QChartView;

namespace ravo {

// The view's least size: the chart's parts around its plot area (title,
// legend, tick labels, axis titles) and a plot area as long as the longest
// axis title along each axis, as wide as the chart's title.  Run again when
// a title changes.
void KeepChartTextsWhole(QChartView *view);

} // namespace ravo
