// Solids and bitmap characters for the views' decorations, drawn with
// OpenGL 1.x alone: a cube, a cone and a small bitmap font.
#pragma once

#include <QString>

namespace ravo::viewer {

// A solid cube of the given edge, centred at the origin, with normals.
void DrawSolidCube(double size);
// A solid cone along +z: base of radius base at z = 0, apex at z = height,
// slices around and stacks along the axis, with its base disk.
void DrawSolidCone(double base, double height, int slices, int stacks);
// The text at the current raster position in bitmap characters of about
// 12 points (7 x 14 pixel cells); characters the font lacks leave a gap.
void DrawBitmapString(const QString &text);
// Width of the text in pixels.
int BitmapStringWidth(const QString &text);
// Whether the font has a glyph for c (lower-case letters are drawn as
// capitals).
bool HasBitmapGlyph(QChar c);

} // namespace ravo::viewer
