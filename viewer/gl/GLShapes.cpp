/*
 * Draws simple solids and text with immediate-mode OpenGL calls in whichever context is current.
 * Text comes from a table of glyph patterns that is expanded once, on first use, into glBitmap
 * data. Drawing and the glyph test look characters up by the same key, and drawing and measuring
 * use the same cell width, so the measured width matches what is drawn. The cube and the cone send
 * their vertices afresh at each call and set no colour or material, so the caller's GL state
 * decides how they look.
 */
#include "GLShapes.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace ravo::viewer {

namespace {

// A 5 x 7 font, rows from the top, drawn doubled (10 x 14) in cells 12
// pixels wide.
struct TGlyph {
    char Char;
    std::array<const char *, 7> Rows;
};
// The extra column in kAdvance is the gap between characters: (5 + 1) * 2 = 12 pixels, of which a
// glyph inks at most 10.
constexpr int kGlyphW = 5, kGlyphH = 7, kScale = 2, kAdvance = (kGlyphW + 1) * kScale;

// Each row must be exactly 5 characters long, because Bitmaps reads columns 0 to 4 without a
// length check. Letters are present as capitals only; GlyphKey maps small letters to them.
constexpr TGlyph kGlyphs[] = {
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"###  ", "#  # ", "#   #", "#   #", "#   #", "#  # ", "###  "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'/', {"     ", "    #", "   # ", "  #  ", " #   ", "#    ", "     "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'[', {" ### ", " #   ", " #   ", " #   ", " #   ", " #   ", " ### "}},
    {']', {" ### ", "   # ", "   # ", "   # ", "   # ", "   # ", " ### "}},
};

// The glBitmap bytes of every glyph: rows from the bottom, 2 bytes each.
const std::map<char, std::vector<GLubyte>> &Bitmaps()
{
    // Built once, at the first call, and then kept for the life of the program, so the returned
    // reference and the data pointers given to glBitmap stay valid.
    static const std::map<char, std::vector<GLubyte>> bitmaps = [] {
        std::map<char, std::vector<GLubyte>> m;
        for (const TGlyph &g : kGlyphs) {
            std::vector<GLubyte> bits;
            // glBitmap takes the bottom row first while the table starts at the top, so the rows
            // are walked backwards.
            for (int r = kGlyphH - 1; r >= 0; --r) {
                unsigned row = 0; // 16 bits, most significant first
                // Each '#' sets two neighbouring bits, column 0 at bits 15 and 14, column 4 at
                // bits 7 and 6. "#   #" thus gives 0xC000 | 0x00C0 = 0xC0C0. The low six bits stay
                // clear.
                for (int c = 0; c < kGlyphW; ++c)
                    if (g.Rows[static_cast<std::size_t>(r)][c] == '#')
                        row |= 0x3u << (14 - kScale * c);
                // Pushing the same row twice doubles the height, so a glyph takes 7 * 2 * 2 = 28
                // bytes.
                for (int s = 0; s < kScale; ++s) {
                    bits.push_back(static_cast<GLubyte>(row >> 8));
                    bits.push_back(static_cast<GLubyte>(row & 0xFF));
                }
            }
            m[g.Char] = std::move(bits);
        }
        return m;
    }();
    return bitmaps;
}

// A character outside Latin-1 becomes 0, which no table entry uses, so it is treated as lacking a
// glyph.
char GlyphKey(QChar c) { return c.toUpper().toLatin1(); }

} // namespace

bool HasBitmapGlyph(QChar c) { return Bitmaps().count(GlyphKey(c)) > 0; }

// Counts UTF-16 units, just as the loop in DrawBitmapString does, and includes the gap after the
// last character: "AB" gives 24.
int BitmapStringWidth(const QString &text) { return static_cast<int>(text.size()) * kAdvance; }

void DrawBitmapString(const QString &text)
{
    // The rows are packed at 2 bytes each. With GL's default alignment of 4 it would skip 2 bytes
    // after each row and read past the 28 bytes. The setting stays at 1 after the call.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (QChar c : text) {
        const auto it = Bitmaps().find(GlyphKey(c));
        // An empty bitmap draws nothing but still moves the raster position by 12 pixels, which
        // keeps the following characters in their cells.
        if (it == Bitmaps().end())
            glBitmap(0, 0, 0, 0, kAdvance, 0, nullptr);
        else
            glBitmap(16, kGlyphH * kScale, 0, 0, kAdvance, 0, it->second.data());
    }
}

void DrawSolidCube(double size)
{
    // The corner table holds a cube of edge 2, so half the wanted edge is the scale: size 3 gives
    // corners at +-1.5.
    const GLfloat h = static_cast<GLfloat>(size / 2);
    // Normal, then the four corners counter-clockwise seen from outside.
    static const GLfloat faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Keep the corner order when editing: it decides which side GL takes as the front when faces
    // are culled.
    static const GLfloat corners[6][4][3] = {
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
        {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
        {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
        {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
    };
    glBegin(GL_QUADS);
    for (int f = 0; f < 6; ++f) {
        glNormal3fv(faces[f]);
        for (int v = 0; v < 4; ++v)
            glVertex3f(corners[f][v][0] * h, corners[f][v][1] * h, corners[f][v][2] * h);
    }
    glEnd();
}

void DrawSolidCone(double base, double height, int slices, int stacks)
{
    // Fewer than 3 slices enclose no area, and zero stacks or height would be divided by below.
    // Such calls draw nothing.
    if (slices < 3 || stacks < 1 || height <= 0)
        return;
    const double pi = std::numbers::pi;
    const double slope = base / height;
    // The side's unit normal, split into its radial part nr and its axial part nz. For base 3 and
    // height 4 the slope is 0.75 and the root 1.25, so nr = 0.8 and nz = 0.6, at right angles to
    // the side line (-3, 4).
    const double nz = slope / std::sqrt(1 + slope * slope), nr = 1 / std::sqrt(1 + slope * slope);
    // The base disk, facing -z.
    glBegin(GL_TRIANGLE_FAN);
    glNormal3d(0, 0, -1);
    glVertex3d(0, 0, 0);
    // The angle runs downwards so that the disk is counter-clockwise seen from below. Both s =
    // slices and s = 0 are sent, since the fan needs its first rim point again to close.
    for (int s = slices; s >= 0; --s) {
        const double a = 2 * pi * s / slices;
        glVertex3d(base * std::cos(a), base * std::sin(a), 0);
    }
    glEnd();
    // The side in stacks of quads.
    for (int t = 0; t < stacks; ++t) {
        const double z0 = height * t / stacks, z1 = height * (t + 1) / stacks;
        // The radius shrinks linearly to 0 at the apex. With base 2 and 4 stacks the first stack
        // goes from 2 to 1.5, and the last from 0.5 to 0, where its quads narrow to triangles.
        const double r0 = base * (1 - static_cast<double>(t) / stacks), r1 = base * (1 - static_cast<double>(t + 1) / stacks);
        glBegin(GL_QUAD_STRIP);
        // One step more than there are slices, to join the strip's end to its start.
        for (int s = 0; s <= slices; ++s) {
            const double a = 2 * pi * s / slices, c = std::cos(a), sn = std::sin(a);
            glNormal3d(c * nr, sn * nr, nz);
            glVertex3d(r0 * c, r0 * sn, z0);
            glVertex3d(r1 * c, r1 * sn, z1);
        }
        glEnd();
    }
}

} // namespace ravo::viewer
