/*
 * Wraps drawing, or the reading of a point, in one model-view matrix. Both build it with the same
 * function, so a picked point comes back in the coordinates the drawing used.
 */
#include "TGLTransform.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace ravo::viewer {

namespace {

// Above this depth a pixel shows the background.
constexpr float kBackgroundDepth = 0.99f;

} // namespace

void TGLTransform::Multiply() const
{
    glScalef(ScaleX, ScaleY, ScaleZ);
    glTranslatef(TranX, TranY, TranZ);
    // Undoes the scale but keeps the scaled shift: ScaleX 2 and TranX 3 move by 6. No scale may be
    // 0.
    glScalef(1 / ScaleX, 1 / ScaleY, 1 / ScaleZ);
    glRotatef(Angle, AxisX, AxisY, AxisZ);
    glRotatef(AngleX, 1, 0, 0);
    glRotatef(AngleY, 0, 1, 0);
    glRotatef(AngleZ, 0, 0, 1);
    glScalef(ScaleX, ScaleY, ScaleZ);
}

void TGLTransform::Apply() const
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    Multiply();
    DoPaint();
    // The drawing may have left another matrix mode, and the pop must hit the model-view stack.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void TGLTransform::DoPaint() const
{
    if (OnPaint)
        OnPaint();
}

bool TGLTransform::PickPoint(int x, int y, double &ox, double &oy, double &oz) const
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    Multiply();
    GLint viewport[4];
    GLdouble model[16], projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // Stays at background depth if the read fails.
    GLfloat depth = 1;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glPopMatrix();
    if (!(depth <= kBackgroundDepth))
        return false;
    return gluUnProject(x, y, depth, model, projection, viewport, &ox, &oy, &oz) == GL_TRUE;
}

} // namespace ravo::viewer
