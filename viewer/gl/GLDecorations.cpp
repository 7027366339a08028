// The decorations of a result view: the boundary markers beside the
// surfaces (relative humidity and temperature), the side panels around the
// relief, and the axis cross.
#include "GLShapes.h"
#include "NumberFormat.h"
#include "Surface.h"
#include "TOpenGL.h"
#include "TfrmGLBase.h"

#include <GL/gl.h>

namespace ravo::viewer {

namespace {

// The marker's shoulder along y.
constexpr GLfloat kShoulder = -0.3f;
const std::array<float, 3> kLabelColor{0.25f, 0.4609375f, 0.75f};
constexpr GLubyte kOutline = 78;

// The marker solid: a prism along x, pointed towards -y.
void DrawChevron()
{
    const GLfloat a = kShoulder;
    // The first two faces are the five-cornered end caps at x = -1 and x = 1, the other four are
    // quads along x. A quad's fifth entry is padding, and the loop below stops before it.
    const GLfloat faces[6][5][3] = {
        {{-1, 1, -1}, {-1, a, -1}, {-1, -1, 0}, {-1, a, 1}, {-1, 1, 1}},
        {{1, 1, 1}, {1, a, 1}, {1, -1, 0}, {1, a, -1}, {1, 1, -1}},
        {{-1, 1, 1}, {-1, a, 1}, {1, a, 1}, {1, 1, 1}, {0, 0, 0}},
        {{-1, a, 1}, {-1, -1, 0}, {1, -1, 0}, {1, a, 1}, {0, 0, 0}},
        {{1, 1, -1}, {1, a, -1}, {-1, a, -1}, {-1, 1, -1}, {0, 0, 0}},
        {{1, a, -1}, {1, -1, 0}, {-1, -1, 0}, {-1, a, -1}, {0, 0, 0}},
    };
    for (int f = 0; f < 6; ++f) {
        glBegin(GL_POLYGON);
        for (int v = 0; v < (f < 2 ? 5 : 4); ++v)
            glVertex3fv(faces[f][v]);
        glEnd();
    }
}

} // namespace

// Takes each visible side's run of records from the grid and places one marker per record at the
// height of its surface vertex. Once a marker has been drawn the polygon mode stays GL_LINE on
// return, so drawing code that follows has to set its own.
void TfrmGLBase::DrawBoundaryArrows()
{
    const TGrid &g = Grid();
    const long n = static_cast<long>(g.nx) * g.ny;
    // The loop reads Vertices from n + c on. With too few entries nothing is drawn, and the return
    // comes before any matrix is pushed.
    if (Vertices.size() < static_cast<std::size_t>(4 * n))
        return;
    glPushMatrix();
    glLineWidth(1);
    // Sides in drawing order: bit, range of the grid's records.
    struct TSide {
        int Bit;
        int Range; // 0 lower, 1 right, 2 upper, 3 left faces
    };
    // The bits are the ones ToggleBoundary flips: 0 top, 1 left, 2 bottom, 3 right. The range
    // numbers follow the order of the grid's records instead, so the two columns differ.
    const TSide sides[] = {{2, 0}, {1, 3}, {0, 2}, {3, 1}};
    for (const TSide &side : sides) {
        if (!(BoundarySides & (1 << side.Bit)))
            continue;
        // ArrowRangeEnd holds running ends, so a range begins where the one before it stops: with
        // ends 4, 7, 11, 14 the upper side covers records 7 to 10.
        const int from = side.Range == 0 ? 0 : g.ArrowRangeEnd[static_cast<std::size_t>(side.Range - 1)];
        const int to = g.ArrowRangeEnd[static_cast<std::size_t>(side.Range)];
        for (int r = from; r < to; ++r) {
            const TArrowRecord &rec = g.BoundaryArrows[static_cast<std::size_t>(r)];
            const long c = rec.Cell;
            const long px = side.Range == 1 ? c - g.ny : c; // right side: x of corner c - ny
            const long py = side.Range == 2 ? c - 1 : c;    // top side: y of corner c - 1
            if (c < 0 || c >= n || px < 0 || py < 0)
                continue;
            const TGridPoint &centre = Vertices[static_cast<std::size_t>(n + c)];
            glPushMatrix();
            glTranslatef(g.Points[static_cast<std::size_t>(px)].x, g.Points[static_cast<std::size_t>(py)].y, centre.z);
            // Scaling comes before the shifts, so these count in half widths and half heights. On
            // the lower side the turned tip at +1 and the shift of -2 give -1: the marker points
            // at the edge and stays one half height away from it.
            glScalef(rec.HalfWidth, rec.HalfHeight, 0.025f);
            switch (side.Range) {
            case 0:
                glTranslatef(-1, -2, 0);
                glRotatef(180, 0, 0, 1);
                break;
            case 3:
                glTranslatef(-2, -1, 0);
                glRotatef(90, 0, 0, 1);
                break;
            case 2:
                glTranslatef(-1, 2, 0);
                break;
            default:
                glTranslatef(2, -1, 0);
                glRotatef(-90, 0, 0, 1);
                break;
            }
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            // Flat shading looks up the legend's interval colour for the height; otherwise the
            // marker reuses the colour of its vertex, three bytes per vertex.
            if (State.Shade == glcode::Flat) {
                std::uint8_t rgb[3];
                PutColor(rgb, Legend().IntervalColor(centre.z));
                glColor3ubv(rgb);
            } else {
                glColor3ubv(&Colors[static_cast<std::size_t>(3 * (n + c))]);
            }
            DrawChevron();
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glColor3ub(kOutline, kOutline, kOutline);
            DrawChevron();
            glPopMatrix();
        }
    }
    glDisable(GL_CULL_FACE);
    glPopMatrix();
}

void TfrmGLBase::DrawSidePanels()
{
    const TGrid &g = Grid();
    const TMinMax r = Range();
    const float min = r.Min, max = r.Max;
    glPushMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Maps a cube from -1 to 1 onto the value range. With values from 10 to 30 the scale is 10, so
    // z = -1 lands on 10, z = 0 on (0 + 1) * 10 + 10 = 20 and z = 1 on 30.
    glTranslatef(0, 0, min);
    glScalef(1.1f * g.W / 2, 1.1f * g.H / 2, (max - min) / 2);
    glTranslatef(0, 0, 1);
    // Seen straight from above, the eleven numbers of a corner would crowd onto one spot, so they
    // wait for a tilt about x or y.
    if (Numbering && (AngleX() != 0 || AngleY() != 0)) {
        glColor3fv(kLabelColor.data());
        for (int i = -5; i <= 5; ++i) {
            const float z = 0.2f * static_cast<float>(i);
            QString text;
            try {
                text = Format(LabelFormat, {static_cast<double>(min) + (i + 5) * (static_cast<double>(max) - min) / 10});
            } catch (const std::exception &) {
                // A format that Format rejects costs only the label; the walls are still drawn.
                continue;
            }
            for (const auto &[x, y] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}) {
                glRasterPos3f(static_cast<float>(x), static_cast<float>(y), z - 0.02f);
                DrawBitmapString(text);
            }
        }
    }
    glPolygonMode(GL_FRONT, GL_FILL);
    // The corners of each wall run so that its front faces inward. Far walls are therefore filled,
    // while near ones are mere outlines and leave the relief in sight.
    glPolygonMode(GL_BACK, GL_LINE);
    glPushMatrix();
    // The light is placed under an identity matrix, so it keeps its place relative to the eye
    // while the model turns. The pop below brings the panels' matrix back.
    glLoadIdentity();
    glTranslatef(LightPos[0], LightPos[1], LightPos[2]);
    if (Lighted) {
        glEnable(GL_LIGHTING);
        GLLight1.Apply();
    } else {
        glColor3f(0.56f, 0.54f, 0.47f);
    }
    glPopMatrix();
    GLMaterial1.Apply();
    GLMaterial2.Apply();
    const auto wall = [](std::initializer_list<std::array<GLfloat, 3>> corners) {
        glBegin(GL_POLYGON);
        for (const auto &c : corners)
            glVertex3fv(c.data());
        glEnd();
    };
    wall({{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}});
    wall({{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}});
    wall({{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}});
    wall({{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}});
    if (Lighted)
        glDisable(GL_LIGHTING);
    // The bands' outlines on the four walls.
    glColor3f(0.82f, 0.82f, 0.78f);
    glLineWidth(1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    // With back faces culled, the bands appear only on walls seen from inside. Their edges lie 0.2
    // apart, at the heights of the numbers.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (int i = -5; i <= 4; ++i) {
        const GLfloat z0 = 0.2f * static_cast<float>(i), z1 = 0.2f * static_cast<float>(i + 1);
        wall({{-1, -1, z0}, {-1, 1, z0}, {-1, 1, z1}, {-1, -1, z1}});
        wall({{1, -1, z0}, {1, -1, z1}, {1, 1, z1}, {1, 1, z0}});
        wall({{-1, -1, z0}, {-1, -1, z1}, {1, -1, z1}, {1, -1, z0}});
        wall({{-1, 1, z0}, {1, 1, z0}, {1, 1, z1}, {-1, 1, z1}});
    }
    glDisable(GL_CULL_FACE);
    glPopMatrix();
}

void TfrmGLBase::DrawAxisCross()
{
    const int w = std::max(DrawingWidth(), 1), h = DrawingHeight();
    glPushMatrix();
    // Starting from identity and applying only the angles keeps the cross in its corner during
    // panning and zooming. A drawing of 800 by 600 puts it at y = 0.75 - 0.1 = 0.65.
    glLoadIdentity();
    glTranslatef(-0.8f, static_cast<float>(h) / static_cast<float>(w) - 0.1f, 1.2f);
    glRotatef(AngleX(), 1, 0, 0);
    glRotatef(AngleY(), 0, 1, 0);
    glRotatef(AngleZ(), 0, 0, 1);
    glColor3f(0.8f, 0.8f, 0.78f);
    glScalef(0.2f, 0.2f, 0.2f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    DrawAxisArrow(QStringLiteral("X"), kLabelColor);
    // DrawAxisArrow draws along x, and -90 degrees about y turns x onto z. The pop undoes this,
    // because the Y arrow needs its turn from the same starting frame.
    glPushMatrix();
    glRotatef(-90, 0, 1, 0);
    DrawAxisArrow(QStringLiteral("Z"), kLabelColor);
    glPopMatrix();
    glRotatef(90, 0, 0, 1);
    DrawAxisArrow(QStringLiteral("Y"), kLabelColor);
    glPopMatrix();
}

void TfrmGLBase::DrawAxisArrow(const QString &letter, const std::array<float, 3> &labelColor)
{
    glPushMatrix();
    glScalef(1, 0.1f, 0.1f);
    glTranslatef(1.0f / 3, -0.05f, -0.05f);
    DrawSolidCube(2.0 / 3);
    glTranslatef(1.0f / 3, 0, 0);
    glRotatef(90, 0, 1, 0);
    DrawSolidCone(0.8, 1.0 / 3, 16, 32);
    // The letter changes the current colour, which the next arrow's body would otherwise take
    // over. The label colour must be set before glRasterPos3f, which fixes the colour of the
    // bitmaps.
    GLfloat saved[4];
    glGetFloatv(GL_CURRENT_COLOR, saved);
    glColor3fv(labelColor.data());
    glRasterPos3f(-0.25f, -0.25f, 0.25f);
    DrawBitmapString(letter);
    glColor4fv(saved);
    glPopMatrix();
}

} // namespace ravo::viewer
