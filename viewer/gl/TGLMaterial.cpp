/*
 * Sends a surface's colours and shininess to the current context, each for the face chosen for it,
 * with the specular colour derived from the shininess.
 */
#include "TGLMaterial.h"

#include <GL/gl.h>

namespace ravo::viewer {

unsigned FaceCode(TFace f)
{
    switch (f) {
    case TFace::faBack:
        return GL_BACK;
    case TFace::faFrontAndBack:
        return GL_FRONT_AND_BACK;
    case TFace::faFront:
        break;
    }
    return GL_FRONT;
}

std::array<float, 4> TGLMaterial::Specular() const
{
    return mShine != 0 ? std::array<float, 4>{1, 1, 1, 1} : std::array<float, 4>{0, 0, 0, 1};
}

void TGLMaterial::Apply() const
{
    const GLfloat amb[4] = {ambRed, ambGreen, ambBlue, ambAlpha};
    const GLfloat dif[4] = {difRed, difGreen, difBlue, difAlpha};
    const std::array<float, 4> spec = Specular();
    glMaterialfv(FaceCode(aFace), GL_AMBIENT, amb);
    glMaterialfv(FaceCode(dFace), GL_DIFFUSE, dif);
    glMaterialfv(FaceCode(sFace), GL_SPECULAR, spec.data());
    // GL accepts 0 to 128 here; another value raises an error and leaves the shininess unchanged.
    glMaterialf(FaceCode(sFace), GL_SHININESS, mShine);
}

} // namespace ravo::viewer
