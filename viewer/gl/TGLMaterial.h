// Material settings of lit surfaces (the side panels).
#pragma once

#include <array>

namespace ravo::viewer {

enum class TFace { faFront, faBack, faFrontAndBack };

class TGLMaterial {
public:
    float ambRed = 0.2f, ambGreen = 0.2f, ambBlue = 0.2f, ambAlpha = 1;
    float difRed = 0.8f, difGreen = 0.8f, difBlue = 0.8f, difAlpha = 1;
    TFace aFace = TFace::faFront, dFace = TFace::faFront, sFace = TFace::faFront;
    float mShine = 0;

    // Ambient, diffuse, specular (white when shiny, else black), shininess.
    void Apply() const;
    // The specular colour Apply sets.
    std::array<float, 4> Specular() const;
};

// The GL face code of a face.
unsigned FaceCode(TFace f);

} // namespace ravo::viewer
