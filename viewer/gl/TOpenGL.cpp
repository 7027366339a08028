/*
 * An OpenGL widget that checks its context, keeps the projection and viewport, and hands the
 * drawing itself to a callback. Once the context proves usable and the initial state loads without
 * error, active_ is set; painting and picking do nothing before that. Both then set up the same
 * viewport and matrices, so a picked pixel matches the picture. GL errors are turned into
 * exceptions and caught in the Qt handlers, which show them as messages.
 */
#include "TOpenGL.h"

#include "MessageDialogs.h"
#include "TGLTransform.h"
#include "Translator.h"

#include <QOpenGLContext>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

namespace ravo::viewer {

namespace {

// Pending GL errors shown after an exception.
constexpr int kMaxErrorsShown = 6;

// A sample count of -1, Qt's value for not set, is shown as 0.
QString FormatText(const QSurfaceFormat &f)
{
    const char *profile = f.profile() == QSurfaceFormat::CompatibilityProfile ? "compatibility"
                          : f.profile() == QSurfaceFormat::CoreProfile       ? "core"
                                                                              : "no profile";
    return QStringLiteral("OpenGL %1.%2 %3, colour %4/%5/%6, depth %7, stencil %8, samples %9, %10")
        .arg(f.majorVersion())
        .arg(f.minorVersion())
        .arg(QLatin1String(profile))
        .arg(f.redBufferSize())
        .arg(f.greenBufferSize())
        .arg(f.blueBufferSize())
        .arg(f.depthBufferSize())
        .arg(f.stencilBufferSize())
        .arg(std::max(f.samples(), 0))
        .arg(f.swapBehavior() == QSurfaceFormat::DoubleBuffer ? QStringLiteral("double buffer")
                                                              : QStringLiteral("single buffer"));
}

QString GLErrorText(GLenum e)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(gluErrorString(e)));
}

} // namespace

TOpenGL::TOpenGL(QWidget *parent) : QOpenGLWidget(parent)
{
    SetRequestedFormat(DefaultFormat());
    setFocusPolicy(Qt::StrongFocus);
    // Makes mouse moves arrive even when no button is pressed.
    setMouseTracking(true);
}

void TOpenGL::SetRequestedFormat(const QSurfaceFormat &f)
{
    // Kept so that initializeGL can name what was asked for if the context is unusable.
    requested_ = f;
    setFormat(f);
}

// The compatibility profile is asked for because the drawing relies on matrix stacks and
// fixed-function lighting. The stencil size is read at the call, so a later change of StencilBits
// needs a new SetRequestedFormat.
QSurfaceFormat TOpenGL::DefaultFormat() const
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setDepthBufferSize(24);
    f.setStencilBufferSize(StencilBits);
    f.setSamples(0);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return f;
}

QSurfaceFormat TOpenGL::GrantedFormat() const
{
    return context() ? context()->format() : QSurfaceFormat();
}

void TOpenGL::SetProjectionVolume(double left, double right, double bottom, double top, double nearV, double farV)
{
    prx_ = {left, right, bottom, top, nearV, farV};
    // Before initialization the values are only stored, and initializeGL loads them. Afterwards
    // the context is made current and then released, so a call from within OnPaint would leave the
    // rest of that painting without a context.
    if (active_) {
        makeCurrent();
        glMatrixMode(GL_PROJECTION);
        UpdateProjection();
        glMatrixMode(GL_MODELVIEW);
        doneCurrent();
    }
}

// The caller must have selected GL_PROJECTION. glFrustum and glOrtho multiply the current matrix,
// hence the identity first; a perspective volume needs positive near and far distances.
void TOpenGL::UpdateProjection()
{
    glLoadIdentity();
    if (Projection == TProjection::Perspective)
        glFrustum(prx_[0], prx_[1], prx_[2], prx_[3], prx_[4], prx_[5]);
    else
        glOrtho(prx_[0], prx_[1], prx_[2], prx_[3], prx_[4], prx_[5]);
}

void TOpenGL::initializeGL()
{
    // A context that is not what the drawing needs: one message with what
    // was asked and what was granted.
    const QSurfaceFormat granted = GrantedFormat();
    // A core profile from 3.2 on lacks the fixed-function calls used here, and OpenGL ES and a
    // zero depth size are refused too.
    const bool usable = context() && context()->isValid() && !context()->isOpenGLES() &&
                        (granted.profile() != QSurfaceFormat::CoreProfile ||
                         granted.version() < qMakePair(3, 2)) &&
                        granted.depthBufferSize() != 0;
    if (!usable) {
        contextProblem_ = TranslateFmt("No OpenGL context of the requested format.\rRequested: %s\rGranted: %s",
                                       {FormatText(requested_),
                                        context() && context()->isValid() ? FormatText(granted) : TranslateText("none")});
        MsgDlg(contextProblem_, mtError, mb::OK);
        return;
    }
    try {
        if (Enable & depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        if (Enable & cullFace)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        if (Enable & Lighting)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
        glDisable(GL_DITHER);
        glMatrixMode(GL_PROJECTION);
        UpdateProjection();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(ClearRed, ClearGreen, ClearBlue, 1);
        CheckGLError(QStringLiteral("Loaded"));
        // Reached only if the check above did not throw, so a failed setup leaves the widget
        // inactive.
        active_ = true;
    } catch (const std::exception &e) {
        HandleException(e);
    }
}

bool TOpenGL::ResizeViewport()
{
    const qreal dpr = devicePixelRatioF();
    const int w = static_cast<int>(width() * dpr), h = static_cast<int>(height() * dpr);
    const int a = std::max(w, h);
    // A square as long as the larger side, centred on the widget, so shapes keep their proportions
    // and the shorter direction is cropped. 400 x 300 gives {0, -50, 400, 400}; 300 x 500 gives
    // {-100, 0, 500, 500}.
    viewport_ = w > h ? std::array<int, 4>{0, (h - a) / 2, a, a} : std::array<int, 4>{(w - a) / 2, 0, a, a};
    // Compared with the previous size before that is overwritten; true if neither side grew.
    const bool notGrown = w <= lastW_ && h <= lastH_;
    lastW_ = w;
    lastH_ = h;
    if (active_) {
        makeCurrent();
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        CheckGLError(QStringLiteral("Smaller"));
    }
    return notGrown;
}

void TOpenGL::resizeGL(int, int)
{
    // The sizes passed in are not used; ResizeViewport works out device pixels itself. Exceptions
    // stop here so that none passes through Qt's event handling.
    try {
        ResizeViewport();
    } catch (const std::exception &e) {
        HandleException(e);
    }
}

void TOpenGL::paintGL()
{
    if (!active_)
        return;
    try {
        // Set at each paint, because Qt sets a viewport of the widget's full size before it calls
        // paintGL.
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glMatrixMode(GL_PROJECTION);
        UpdateProjection();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (OnPaint)
            OnPaint();
        CheckGLError(QStringLiteral("Paint"));
    } catch (const std::exception &e) {
        HandleException(e);
    }
}

// Repeats paintGL's setup before reading the depth, as the unprojection uses the viewport and
// matrices in force. The pixel counts from the bottom left, in device pixels.
bool TOpenGL::PickPoint(const TGLTransform &t, int x, int y, double &ox, double &oy, double &oz)
{
    if (!active_)
        return false;
    makeCurrent();
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glMatrixMode(GL_PROJECTION);
    UpdateProjection();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const bool hit = t.PickPoint(x, y, ox, oy, oz);
    doneCurrent();
    return hit;
}

// Takes one pending error and throws it with the place. Further ones stay queued for
// HandleException, so callers outside the handlers must expect the exception.
void TOpenGL::CheckGLError(const QString &place)
{
    const GLenum e = glGetError();
    if (e != GL_NO_ERROR)
        throw EGLError(TranslateText("Error in ") + place + QLatin1Char('\r') + GLErrorText(e));
}

void TOpenGL::HandleException(const std::exception &e)
{
    const auto *ex = dynamic_cast<const Exception *>(&e);
    MsgDlg(ex ? ex->Message() : QString::fromUtf8(e.what()), mtError, mb::OK);
    // glGetError needs a current context.
    if (!QOpenGLContext::currentContext())
        return;
    // The limit keeps a persistent error from opening message boxes without end.
    for (int i = 0; i < kMaxErrorsShown; ++i) {
        const GLenum err = glGetError();
        if (err == GL_NO_ERROR)
            break;
        MsgDlg(GLErrorText(err), mtError, mb::OK);
    }
}

} // namespace ravo::viewer
