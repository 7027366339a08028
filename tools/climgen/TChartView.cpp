/*
 * Paints the chart, then lets the handler draw on top; the second painter opens only after the
 * base class has finished with the viewport.
 */
#include "TChartView.h"

#include <QPainter>

namespace ravo::climgen {

TChartView::TChartView(QChart *chart, QWidget *parent) : QChartView(chart, parent) {}

QRect TChartView::PlotArea() const
{
    return mapFromScene(chart()->mapToScene(chart()->plotArea())).boundingRect();
}

void TChartView::paintEvent(QPaintEvent *event)
{
    QChartView::paintEvent(event);
    if (!OnAfterDraw_)
        return;
    QPainter canvas(viewport());
    OnAfterDraw_(canvas, PlotArea());
}

} // namespace ravo::climgen
