// A model-view transform that runs drawing code inside it: scale, translate
// in model units, unscale, rotate about the free axis and about x, y and z,
// scale; then OnPaint; the matrix is restored afterwards.
#pragma once

#include "ViewSession.h"

#include <functional>

namespace ravo::viewer {

class TGLTransform : public TTransformValues {
public:
    std::function<void()> OnPaint;

    void Apply() const;
    // The same matrix without drawing: the depth of the window pixel (x, y)
    // (y from the bottom) in the current viewport; above 0.99 it is the
    // background (false), else the point is unprojected into model
    // coordinates.  The context must be current.
    bool PickPoint(int x, int y, double &ox, double &oy, double &oz) const;
    TTransformValues &Values() { return *this; }
    const TTransformValues &Values() const { return *this; }

protected:
    virtual void DoPaint() const;

private:
    void Multiply() const;
};

} // namespace ravo::viewer
