// The viewer's about box: the program's version, the OpenGL driver's
// vendor, renderer and extensions, the pixel format the driver granted, and
// a spinning logo drawn with OpenGL as a texture.
//
// The report needs a current context, so it is filled when the drawing is
// first painted; the logo texture is loaded then from the picture in memory.
#pragma once

#include "TGLTransform.h"

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <QSurfaceFormat>

#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QListWidget;
class QTimer;

namespace ravo::viewer {

class TOpenGL;

class TAboutBox : public QDialog {
public:
    // pfdFlags: the active result view's pixel-format flags, which the
    // drawing asks for in place of its own.
    explicit TAboutBox(QWidget *mainWindow, std::optional<std::uint32_t> pfdFlags = std::nullopt);
    ~TAboutBox() override;

    // The report's lines from the driver's texts: the version, vendor,
    // renderer and one line per extension (the extension text split at
    // blanks).
    static QStringList DriverLines(const QString &version, const QString &vendor, const QString &renderer,
                                   const QString &extensions);
    // An empty line, "Selected PixelFormat:", the colour and depth bits and
    // one line for each flag the granted format has.
    static QStringList PixelFormatLines(const QSurfaceFormat &granted);
    // The logo picture.
    static QImage Logo();

    bool HasTexture() const { return texture_ != 0; }
    // The rotation angles [degrees] about x, y and z.
    const std::array<float, 3> &Angles() const { return angles_; }
    QStringList ReportLines() const;

    QWidget *Panel3 = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    TOpenGL *OpenGL1 = nullptr;
    TGLTransform Transform1;
    QTimer *Timer1 = nullptr;

private:
    void Paint();
    void Transform1Paint();
    void LoadLogoTexture();
    void Report();

    QImage logo_;
    unsigned texture_ = 0;
    bool reported_ = false;
    std::array<float, 3> angles_{0, 0, 0};
};

} // namespace ravo::viewer
