// A light: its number, spot cutoff, colours and which of position,
// direction and spot are set.
#pragma once

namespace ravo::viewer {

class TGLLight {
public:
    // Light number 0..7; any other number is light 0.
    int Which = 0;
    float Cutoff = 180;
    float AmbientRed = 0, AmbientGreen = 0, AmbientBlue = 0, AmbientAlpha = 1;
    float DiffuseRed = 1, DiffuseGreen = 1, DiffuseBlue = 1, DiffuseAlpha = 1;
    float SpecularRed = 1, SpecularGreen = 1, SpecularBlue = 1, SpecularAlpha = 1;
    bool Direction = false, Position = false, Spotlight = false, Enabled = true;

    // The GL code of the light.
    unsigned LightCode() const;
    // Disables the light when not Enabled; else enables it and sets the
    // position (through the current model-view matrix), the spot direction,
    // the cutoff and the colours as the flags say.
    void Apply() const;
};

} // namespace ravo::viewer
