// The construction drawn on images: the four pictures a save writes into the
// cache (their sizes read from the PNG headers by Python, their pixels by
// Qt), and what the views of the editor's pages show.
#include "ConstructionDrawing.h"
#include "ImageProbe.h"
#include "ModelTestEnv.h"
#include "TCFDOuterFace.h"
#include "TConstructionDocument.h"
#include "TFilerStack.h"
#include "TIMaterial.h"
#include "VPainterCanvas.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

using namespace ravo;

namespace {

constexpr QRgb kGray = 0x808080;
constexpr QRgb kSilver = 0xC0C0C0;

QRgb rgb(const QImage &image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Width and height from the PNG header, as Python's struct reads them.
std::string pngSize(const QString &file)
{
    const ravotest::ProcessResult r = ravotest::runProcess(
        "/usr/bin/python3",
        {"-c",
         "import struct, sys\n"
         "head = open(sys.argv[1], 'rb').read(24)\n"
         "assert head[:8] == b'\\x89PNG\\r\\n\\x1a\\n' and head[12:16] == b'IHDR'\n"
         "print('%d x %d' % struct.unpack('>II', head[16:24]))\n",
         file.toStdString()});
    return r.exitCode == 0 ? r.out.substr(0, r.out.find('\n')) : "python failed: " + r.err;
}

class ConstructionPictures : public testing::Test {
protected:
    void SetUp() override
    {
        InstallMaterialFactory();
        InstallConstructionPictures();
    }
    void TearDown() override { SetConstructionPictureWriter({}); }

    void save()
    {
        OpenFiler(Env.Root + QStringLiteral("/project.xml"), kFilerXML, kFilerModeWrite, QStringLiteral("Project"));
        Doc.Save();
        CloseFiler();
    }

    TTestCache Env;
    TConstructionDocument Doc;
};

} // namespace

TEST_F(ConstructionPictures, ASavedConstructionLeavesFourPictures)
{
    // 1000 mm x 500 mm: a 600 mm wall and 400 mm of insulation, a heat
    // source in the wall, the outer surface on the left side.
    Doc.Script = DefaultConstructionScript() +
                 QStringLiteral("\r\n600 mm 500 mm 0 mm 0 mm (wall) r stroke\r\n400 mm 500 mm 600 mm 0 mm (ins) r stroke");
    Doc.RunScript();
    for (TGrid1D *g : {Doc.Path().Grid->XGrid.get(), Doc.Path().Grid->YGrid.get()})
        g->SetMode(gm::Manual);
    IPtr<IMaterialProperties> brick;
    CreateMaterial(brick);
    brick->SetName(QStringLiteral("Brick"));
    brick->SetColorRed(200);
    brick->SetColorGreen(30);
    brick->SetColorBlue(10);
    brick->SetValid(true);
    Doc.Path().GetMaterial(0)->SetXMaterial(brick.get());
    Doc.Path().GetMaterial(0)->SetYMaterial(brick.get());
    IPtr<ICFDOuterFace> outside = NewOuterSurface();
    outside->SetColor(0x00AA00);
    Doc.Path().BoundaryEdges.Edge(Doc.Path().BoundaryEdges.IndexOf(TFLine{{}, FPoint(0, 0), FPoint(0, 500)}))
        ->SetSurface(outside.get());
    TSource *source = Doc.Path().Sources->Add(sk::Heat);
    source->XPos = QStringLiteral("100");
    source->YPos = QStringLiteral("100");
    source->Width = QStringLiteral("100");
    source->Height = QStringLiteral("100");
    save();

    // 1004 pixels for 1000 mm, and a margin of 10 pixels on every side.
    for (const char *name : {"def", "grid", "source", "surf"})
        EXPECT_EQ(pngSize(Env.Cache + QString::fromLatin1(name) + QStringLiteral(".png")), "1024 x 522") << name;
    const auto px = [](double x) { return 10 + static_cast<int>(std::lround(1.004 * x)); };
    const auto py = [](double y) { return 512 - static_cast<int>(std::lround(1.004 * y)); };

    // The boundary edge with the surface in the surface's colour, 12 pixels
    // wide; an edge without a surface black.
    const QImage surf(Env.Cache + QStringLiteral("surf.png"));
    EXPECT_EQ(rgb(surf, px(0), py(250)), 0x00AA00u);
    EXPECT_EQ(rgb(surf, px(0) + 4, py(250)), 0x00AA00u);
    EXPECT_EQ(rgb(surf, px(1000), py(250)), 0x000000u);

    // Grid lines: the end of a half-layer gray, the lines inside it silver.
    const QImage grid(Env.Cache + QStringLiteral("grid.png"));
    EXPECT_EQ(rgb(grid, px(300), py(25)), kGray);
    EXPECT_EQ(rgb(grid, px(60), py(25)), kSilver);
    EXPECT_EQ(rgb(grid, px(800), py(25)), kGray);
    EXPECT_EQ(rgb(grid, px(640), py(25)), kSilver);
    EXPECT_EQ(rgb(grid, px(30), py(25)), 0xFFFFFFu);

    // The source over the grid, in its colour.
    const QImage sources(Env.Cache + QStringLiteral("source.png"));
    EXPECT_EQ(rgb(sources, px(150), py(150)), 0xFF0000u);
    EXPECT_EQ(rgb(sources, px(300), py(25)), kGray);

    // The wall hatched in the brick's colour; the insulation has no material.
    const QImage def(Env.Cache + QStringLiteral("def.png"));
    EXPECT_GT(ravotest::countPixels(def.copy(px(0) + 2, py(500) + 2, px(600) - px(0) - 4, py(0) - py(500) - 4),
                                    qRgb(200, 30, 10)),
              1000);
    EXPECT_EQ(ravotest::countPixels(def.copy(px(600) + 2, py(500) + 2, px(1000) - px(600) - 4, py(0) - py(500) - 4),
                                    qRgb(200, 30, 10)),
              0);
    EXPECT_EQ(WorldXForm.M11, 1.0f);  // the view's transform is back
}

TEST_F(ConstructionPictures, AnEmptyConstructionWritesNone)
{
    Doc.RunScript();  // the header alone
    save();
    for (const char *name : {"def", "grid", "source", "surf"})
        EXPECT_FALSE(QFile::exists(Env.Cache + QString::fromLatin1(name) + QStringLiteral(".png"))) << name;
    EXPECT_FALSE(Doc.Path().SavePictures(Env.Cache));
}

TEST_F(ConstructionPictures, TheGeometryPageShowsEndPointsOnly)
{
    Doc.Script = DefaultConstructionScript() + QStringLiteral("\r\n40 mm 20 mm 0 mm 0 mm (a) r stroke");
    Doc.RunScript();
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    VPainterCanvas canvas(&image);
    TXForm form;
    form.M22 = -1;
    form.Dx = 10;
    form.Dy = 30;
    WorldXForm = form;
    Doc.Path().SetViewMode(vm::Geometry);
    Doc.Path().Draw(canvas);
    WorldXForm = TXForm();
    // The markers are in the path's colour (red); the outline black.
    EXPECT_EQ(rgb(image, 10, 30), 0xFF0000u);
    EXPECT_EQ(rgb(image, 30, 30), 0x000000u);
    EXPECT_EQ(ravotest::countPixels(image.copy(20, 29, 20, 3), qRgb(255, 0, 0)), 0);
}

TEST_F(ConstructionPictures, TheGridPageMarksTheSelectedHalfLayerAndSourcesNeedLayers)
{
    // 40 x 20 mm at 2 pixels per mm: x nodes every 10 mm (two elements per
    // half-layer), y nodes at 0, 10 and 20 mm.
    Doc.Script = DefaultConstructionScript() + QStringLiteral("\r\n40 mm 20 mm 0 mm 0 mm (a) r stroke");
    Doc.RunScript();
    TConstruction_Path &path = Doc.Path();
    TSource *source = path.Sources->Add(sk::Heat);
    source->Width = QStringLiteral("10");
    source->Height = QStringLiteral("10");
    source->ColorValue = 0x00FF00;
    const auto draw = [&](std::uint8_t mode) {
        QImage image(100, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        VPainterCanvas canvas(&image);
        TXForm form;
        form.M11 = 2;
        form.M22 = -2;
        form.Dx = 10;
        form.Dy = 70;
        WorldXForm = form;
        path.SetViewMode(mode);
        path.Draw(canvas);
        WorldXForm = TXForm();
        return image;
    };

    // No grid layers yet: the sources page draws no source.
    EXPECT_EQ(ravotest::countPixels(draw(vm::Sources), qRgb(0, 255, 0)), 0);

    for (TGrid1D *g : {path.Grid->XGrid.get(), path.Grid->YGrid.get()})
        g->SetMode(gm::Manual);
    path.UpdateGrid();
    path.Grid->XGrid->SetElements(0, 2);
    path.Grid->XGrid->SetElements(1, 2);
    path.Grid->YGrid->SetElements(0, 1);
    path.Grid->YGrid->SetElements(1, 1);
    ASSERT_TRUE(path.Grid->Update());
    const QRgb selected = ToQColor(Env.Config->GetGridSelectedColor()).rgb() & 0xFFFFFF;
    ASSERT_NE(selected, kGray);
    ASSERT_NE(selected, kSilver);

    struct Case {
        int selectedX;
        QRgb at10, at20, at30;  // the lines at x = 10, 20 and 30 mm
    } cases[] = {
        {-1, kSilver, kGray, kSilver},
        {0, selected, kGray, kSilver},  // the end line of the selected half-layer stays gray
        {1, kSilver, kGray, selected},
    };
    for (const Case &c : cases) {
        path.Grid->SelectedX = c.selectedX;
        const QImage image = draw(vm::Grid);
        EXPECT_EQ(rgb(image, 30, 60), c.at10) << c.selectedX;
        EXPECT_EQ(rgb(image, 50, 60), c.at20) << c.selectedX;
        EXPECT_EQ(rgb(image, 70, 60), c.at30) << c.selectedX;
    }
    path.Grid->ClearSelection();

    // With layers the source fills its snapped rectangle, 10 x 10 mm at the
    // lower left corner, and keeps the snapped size.
    const QImage sources = draw(vm::Sources);
    EXPECT_EQ(rgb(sources, 20, 60), 0x00FF00u);
    EXPECT_EQ(rgb(sources, 40, 40), 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(source->A, 10);
    EXPECT_DOUBLE_EQ(source->B, 10);
}
