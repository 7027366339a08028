/*
 * Shows a fixed-size dialog with a list of version and driver details beside a small OpenGL
 * drawing of a turning logo. The constructor builds the widgets and starts a timer; each tick
 * advances the angles and asks for a repaint. A repaint arrives in Paint, which the first time
 * fills the list and loads the texture, because both need the current context, and then draws
 * through Transform1, whose callback paints the textured square. The texture name is 0 until
 * loading succeeds, and both drawing and clean-up go by that.
 */
#include "TAboutBox.h"

#include "Tools.h"
#include "TOpenGL.h"
#include "Translator.h"
#include "WindowRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <QVBoxLayout>

#include <GL/gl.h>

namespace ravo::viewer {

namespace {

constexpr int kClientWidth = 428, kClientHeight = 175;
constexpr int kListWidth = 180;
// 50 ms is about 20 ticks a second, so at 1 and 2 degrees per tick a full turn takes some 18 s
// about x and 9 s about y.
constexpr int kTimerMs = 50;
constexpr int kLogoSize = 128;
// The logo's turn per tick [degrees] about x and y.
constexpr float kTurnX = 1, kTurnY = 2;

// glGetString returns null on an error; the text is then empty instead of being built from a null
// pointer.
QString GLText(GLenum name)
{
    const auto *s = reinterpret_cast<const char *>(glGetString(name));
    return s ? QString::fromLatin1(s) : QString();
}

} // namespace

TAboutBox::TAboutBox(QWidget *mainWindow, std::optional<std::uint32_t> pfdFlags) : QDialog(mainWindow)
{
    setWindowTitle(TranslateText(QStringLiteral("About Ravo2DMotion")));
    QPalette pal = palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        pal.setColor(role, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        pal.setColor(role, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *left = new QVBoxLayout;
    // Only the left column stretches. The list has a fixed width, so at 428 pixels the column gets
    // 428 - 180 = 248.
    layout->addLayout(left, 1);
    Panel3 = new QWidget(this);
    auto *panelLayout = new QVBoxLayout(Panel3);
    Label1 = new QLabel(TranslateText(QStringLiteral("This application is based on")), Panel3);
    QFont big = Label1->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    Label1->setFont(big);
    panelLayout->addWidget(Label1);
    left->addWidget(Panel3, 0, Qt::AlignLeft | Qt::AlignTop);

    OpenGL1 = new TOpenGL(this);
    OpenGL1->pfdFlags = pfdFlags.value_or(TOpenGL::DoubleBuffer | TOpenGL::Draw_To_Window | TOpenGL::Draw_To_Bitmap |
                                          TOpenGL::Support_OPENGL | TOpenGL::Swap_Exchange |
                                          TOpenGL::Generic_Accelerated);
    OpenGL1->Projection = TOpenGL::TProjection::Orthographic;
    OpenGL1->SetProjectionVolume(-1, 1, -1, 1, -10, 10);
    // No depth test, culling or lighting: the drawing is one flat square that must be visible from
    // both sides as it turns.
    OpenGL1->Enable = 0;
    OpenGL1->ColorBits = 16;
    OpenGL1->StencilBits = 0;
    // DefaultFormat reads StencilBits, so it is called after that is set; the buffering and stereo
    // flags then override its defaults.
    QSurfaceFormat f = OpenGL1->DefaultFormat();
    f.setSwapBehavior(OpenGL1->pfdFlags & TOpenGL::DoubleBuffer ? QSurfaceFormat::DoubleBuffer
                                                                : QSurfaceFormat::SingleBuffer);
    f.setStereo(OpenGL1->pfdFlags & TOpenGL::Stereo);
    // Must come before the widget is first shown, since its context is created with the format set
    // by then.
    OpenGL1->SetRequestedFormat(f);
    OpenGL1->OnPaint = [this] { Paint(); };
    left->addWidget(OpenGL1, 1);

    ListBox1 = new QListWidget(this);
    ListBox1->setFixedWidth(kListWidth);
    ListBox1->setFrameShape(QFrame::NoFrame);
    ListBox1->setPalette(pal);
    layout->addWidget(ListBox1);
    // A first line to show until the drawing is painted; Report clears the list and writes the
    // version again.
    ListBox1->addItem(QStringLiteral("Version: ") + GetFileVersionString());
    // The box's size, grown where its texts need more.
    const QSize least = layout->totalMinimumSize();
    // Measured after the label and the list are in place, because a translated label may need more
    // width than the default. Lines added later scroll within the list and do not change the size.
    setFixedSize(std::max(kClientWidth, least.width()), std::max(kClientHeight, least.height()));

    logo_ = Logo();
    Transform1.OnPaint = [this] { Transform1Paint(); };
    Timer1 = new QTimer(this);
    Timer1->setInterval(kTimerMs);
    // update() only queues a repaint, so no GL call happens here and no context needs to be
    // current.
    connect(Timer1, &QTimer::timeout, this, [this] {
        angles_[0] += kTurnX;
        angles_[1] += kTurnY;
        OpenGL1->update();
    });
    Timer1->start();
}

TAboutBox::~TAboutBox()
{
    // OpenGL1 is a child widget, deleted after this body has run, so its context can still be made
    // current here. The texture belongs to that context and must be deleted with it current.
    if (texture_ != 0 && OpenGL1->context()) {
        OpenGL1->makeCurrent();
        const GLuint t = texture_;
        glDeleteTextures(1, &t);
        OpenGL1->doneCurrent();
    }
}

QImage TAboutBox::Logo()
{
    // A square of the colours of the result views: cold and dry to warm and
    // wet, with the product's name.
    QImage image(kLogoSize, kLogoSize, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From the bottom left corner to the top right, as y grows downwards in the image: blue, white
    // in the middle, then red.
    QLinearGradient g(0, kLogoSize, kLogoSize, 0);
    g.setColorAt(0, QColor(0, 0, 128));
    g.setColorAt(0.5, QColor(255, 255, 255));
    g.setColorAt(1, QColor(255, 0, 0));
    p.setBrush(g);
    p.setPen(QPen(QColor(192, 192, 192), 4));
    // The inset of 4 pixels keeps the 4 pixel wide outline, half of which lies outside the
    // rectangle, within the image.
    p.drawRoundedRect(QRectF(4, 4, kLogoSize - 8, kLogoSize - 8), 16, 16);
    QFont font = p.font();
    font.setPixelSize(kLogoSize / 5);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Ravo\n2D"));
    return image;
}

QStringList TAboutBox::DriverLines(const QString &version, const QString &vendor, const QString &renderer,
                                   const QString &extensions)
{
    QStringList lines{QStringLiteral("Version: ") + version, QStringLiteral(" "), QStringLiteral("GL Vendor:"),
                      vendor, QStringLiteral("GL Renderer:"), renderer, QStringLiteral("GL Extensions:")};
    // Skipping empty parts drops doubled and trailing blanks: "A B  C " gives the three lines A, B
    // and C.
    lines << extensions.split(u' ', Qt::SkipEmptyParts);
    return lines;
}

// ColorBits adds up red, green and blue without alpha, so 8 bits each give 24. Triple buffering is
// listed as DoubleBuffer.
QStringList TAboutBox::PixelFormatLines(const QSurfaceFormat &granted)
{
    QStringList lines{QString(), QStringLiteral("Selected PixelFormat:"),
                      QStringLiteral("ColorBits=") +
                          QString::number(granted.redBufferSize() + granted.greenBufferSize() + granted.blueBufferSize()),
                      QStringLiteral("DepthBits=") + QString::number(granted.depthBufferSize())};
    if (granted.swapBehavior() == QSurfaceFormat::DoubleBuffer || granted.swapBehavior() == QSurfaceFormat::TripleBuffer)
        lines << QStringLiteral("DoubleBuffer");
    if (granted.stereo())
        lines << QStringLiteral("Stereo");
    // The drawing is a window's and always drawn by OpenGL.
    lines << QStringLiteral("DrawToWindow") << QStringLiteral("Support_OpenGL");
    return lines;
}

QStringList TAboutBox::ReportLines() const
{
    QStringList lines;
    for (int i = 0; i < ListBox1->count(); ++i)
        lines << ListBox1->item(i)->text();
    return lines;
}

// Runs within Paint, where the drawing's context is current; the driver's texts, the texture and
// the bit counts all depend on that.
void TAboutBox::Report()
{
    ListBox1->clear();
    ListBox1->addItems(DriverLines(GetFileVersionString(), GLText(GL_VENDOR), GLText(GL_RENDERER), GLText(GL_EXTENSIONS)));
    LoadLogoTexture();
    // The context's format with the bits of the drawing's own buffers, as
    // the driver describes them (the drawing is a framebuffer object, the
    // context's window may have other buffers).
    QSurfaceFormat granted = OpenGL1->GrantedFormat();
    GLint red = 0, green = 0, blue = 0, depth = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    // If a query failed, the sizes from the context's format stay. Reading the error also clears
    // it, so it does not surface in the check after painting.
    if (glGetError() == GL_NO_ERROR) {
        granted.setRedBufferSize(red);
        granted.setGreenBufferSize(green);
        granted.setBlueBufferSize(blue);
        granted.setDepthBufferSize(depth);
    }
    ListBox1->addItems(PixelFormatLines(granted));
    // Set last, and tested by Paint, so that later repaints neither refill the list nor load
    // another texture.
    reported_ = true;
}

void TAboutBox::LoadLogoTexture()
{
    if (logo_.isNull())
        return;
    // OpenGL's rows run from the bottom.
    const QImage rows = logo_.convertToFormat(QImage::Format_RGBA8888).mirrored();
    glEnable(GL_TEXTURE_2D);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // A row of the 128 pixel logo is 128 * 4 = 512 bytes, with no padding at this alignment. The
    // value is set explicitly because pixel-store state persists between calls.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rows.width(), rows.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rows.constBits());
    // Needed because GL's default minifying filter expects mipmaps. Only level 0 is loaded, and
    // without this the texture would be incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glDisable(GL_TEXTURE_2D);
    // The name is kept only if no error is pending; otherwise texture_ stays 0 and Transform1Paint
    // just clears the drawing.
    if (glGetError() == GL_NO_ERROR)
        texture_ = t;
    else
        glDeleteTextures(1, &t);
}

// Called by the widget with the projection loaded and an identity model-view matrix. Apply adds
// Transform1's matrix and calls Transform1Paint inside it.
void TAboutBox::Paint()
{
    if (!reported_)
        Report();
    Transform1.Apply();
}

void TAboutBox::Transform1Paint()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (texture_ == 0)
        return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTranslatef(-0.85f, -0.3f, 0);
    glPushMatrix();
    // With the opposite shift below, this turns the unit square about its centre (0.5, 0.5) and
    // not about its corner. GL applies the last call first: centre to origin, rotate, move back.
    glTranslatef(0.5f, 0.5f, 0);
    glRotatef(angles_[0] - 180, 1, 0, 0);
    glRotatef(angles_[1], 0, 1, 0);
    glRotatef(angles_[2], 0, 0, 1);
    glTranslatef(-0.5f, -0.5f, 0);
    // The default texture mode multiplies by the current colour, so white leaves the logo's
    // colours as they are.
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(1, 0);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(0, 1);
    glEnd();
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
}

namespace {

// The box of a viewer without an active view (no pixel format to report).
const TWindowRegistration registration("TAboutBox", "TfrmMain",
                                       [](QWidget *owner) { return std::make_unique<TAboutBox>(owner); });

} // namespace

} // namespace ravo::viewer
