/*
 * Sends one light's settings to the fixed-function lighting of the current context. The light is
 * switched on or off first, and nothing else is sent for a disabled one.
 */
#include "TGLLight.h"

#include <GL/gl.h>

namespace ravo::viewer {

// Which 3 gives GL_LIGHT0 + 3, while 9 or -1 gives GL_LIGHT0.
unsigned TGLLight::LightCode() const { return GL_LIGHT0 + static_cast<unsigned>(Which >= 0 && Which <= 7 ? Which : 0); }

void TGLLight::Apply() const
{
    const GLenum light = LightCode();
    if (!Enabled) {
        glDisable(light);
        return;
    }
    glEnable(light);
    static const GLfloat position[4] = {0, 0, 0, 1};
    static const GLfloat direction[3] = {0, 0, -1};
    // A flag that is off leaves the value GL already holds; it does not reset it.
    if (Position)
        glLightfv(light, GL_POSITION, position);
    if (Direction)
        glLightfv(light, GL_SPOT_DIRECTION, direction);
    if (Spotlight)
        glLightf(light, GL_SPOT_CUTOFF, Cutoff);
    const GLfloat amb[4] = {AmbientRed, AmbientGreen, AmbientBlue, AmbientAlpha};
    const GLfloat dif[4] = {DiffuseRed, DiffuseGreen, DiffuseBlue, DiffuseAlpha};
    const GLfloat spec[4] = {SpecularRed, SpecularGreen, SpecularBlue, SpecularAlpha};
    glLightfv(light, GL_AMBIENT, amb);
    glLightfv(light, GL_DIFFUSE, dif);
    glLightfv(light, GL_SPECULAR, spec);
}

} // namespace ravo::viewer
