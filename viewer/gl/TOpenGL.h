// The OpenGL drawing of a viewer window: a QOpenGLWidget with a
// compatibility-profile context (depth 24, double buffer, no multisampling),
// the projection volume, the square viewport and the report of GL errors.
//
// Drawing happens in OnPaint, with the context current, the square
// viewport and the projection set.  A GL error becomes an EGLError (through
// CheckGLError); errors that reach the event loop are shown by
// HandleException with every pending GL error.
#pragma once

#include "Exceptions.h"

#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include <array>
#include <cstdint>
#include <functional>

namespace ravo::viewer {

class TGLTransform;

class EGLError : public Exception {
public:
    using Exception::Exception;
};

class TOpenGL : public QOpenGLWidget {
public:
    // Pixel-format flags (kept for the about box's report).
    enum TPfdFlag : std::uint32_t {
        DoubleBuffer = 0x1, Stereo = 0x2, Draw_To_Window = 0x4, Draw_To_Bitmap = 0x8, Support_GDI = 0x10,
        Support_OPENGL = 0x20, Generic_Format = 0x40, Need_Palette = 0x80, Need_System_Palette = 0x100,
        Swap_Exchange = 0x200, Swap_Copy = 0x400, Swap_Layer_Buffers = 0x800, Generic_Accelerated = 0x1000,
    };
    enum class TPixelType { RGBA, ColorIndex };
    enum class TProjection { Orthographic, Perspective };
    enum TEnable : std::uint32_t { depthTest = 1, cullFace = 2, Lighting = 4 };

    explicit TOpenGL(QWidget *parent = nullptr);

    std::uint32_t pfdFlags = Draw_To_Window | Support_OPENGL;
    TPixelType PixelType = TPixelType::RGBA;
    int ColorBits = 24, DepthBits = 24, StencilBits = 0;
    TProjection Projection = TProjection::Perspective;
    std::uint32_t Enable = depthTest | cullFace;
    float ClearRed = 0, ClearGreen = 0, ClearBlue = 0;

    double prxLeft() const { return prx_[0]; }
    double prxRight() const { return prx_[1]; }
    double prxBottom() const { return prx_[2]; }
    double prxTop() const { return prx_[3]; }
    double prxNear() const { return prx_[4]; }
    double prxFar() const { return prx_[5]; }
    // Sets the projection volume and reapplies it.
    void SetProjectionVolume(double left, double right, double bottom, double top, double nearV, double farV);

    // The format the views need: compatibility profile, depth 24, double
    // buffer, no multisampling.
    QSurfaceFormat DefaultFormat() const;
    // The format asked of the platform (before the drawing is first shown);
    // the format granted.
    void SetRequestedFormat(const QSurfaceFormat &f);
    const QSurfaceFormat &RequestedFormat() const { return requested_; }
    QSurfaceFormat GrantedFormat() const;
    // Empty while the context is what was asked for; else the one message
    // (shown once when the context is made).
    const QString &ContextProblem() const { return contextProblem_; }
    bool Active() const { return active_; }

    void MakeCurrent() { makeCurrent(); }
    // Shows the picture: schedules a repaint of the drawing.
    void SwapBuffers() { update(); }
    // The square viewport of side max(width, height), centred, in device
    // pixels; true when neither width nor height grew since the last call.
    bool ResizeViewport();
    const std::array<int, 4> &Viewport() const { return viewport_; }
    // Loads the projection of the volume into the current matrix.
    void UpdateProjection();
    // Raises EGLError "Error in <place>" and the error's text when the GL
    // error flag is set.
    static void CheckGLError(const QString &place);
    // Shows an exception, then every pending GL error (at most six).
    static void HandleException(const std::exception &e);

    // The point under window pixel (x, y), y counted from the bottom, in the
    // transform's model coordinates; false over the background.
    bool PickPoint(const TGLTransform &t, int x, int y, double &ox, double &oy, double &oz);

    // Drawing, with the context current.
    std::function<void()> OnPaint;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    std::array<double, 6> prx_{-1, 1, -1, 1, 2, 9};
    std::array<int, 4> viewport_{0, 0, 0, 0};
    int lastW_ = 0, lastH_ = 0;
    bool active_ = false;
    QString contextProblem_;
    QSurfaceFormat requested_;
};

} // namespace ravo::viewer
