// The material assignment of a polygon: coupled initial values, captions,
// problems and the combined hatch.
#include "QtPrinters.h"
#include "Exceptions.h"
#include "TMaterial2D.h"
#include "TestMaterial.h"

#include <gtest/gtest.h>

using namespace ravo;

namespace {

class Material2D : public ::testing::Test {
protected:
    // Runs before each TEST_F of this fixture. The MaterialFactory test at the end is a plain
    // TEST, so it goes without this factory and swaps CreateMaterial itself.
    void SetUp() override { InstallTestMaterialFactory(); }

    // A valid material of porosity 0.2 (wmax 200) whose storage function
    // runs through (0.8, 20) and (1, 150).
    static IPtr<TTestMaterial> material(const QString &name, std::int32_t color)
    {
        IPtr<TTestMaterial> m(MakeObj<TTestMaterial>());
        TMaterial &t = m->Material;
        t.SetName(name);
        t.Color = color;
        for (const auto &[q, text] : {std::pair{&t.BulkDensity, "1500"}, {&t.Porosity, "0.2"},
                                      {&t.HeatCapacity, "850"}, {&t.ThermalConductivityDry, "0.8"},
                                      {static_cast<TPQ *>(&t.DiffusionResistanceDry), "20"}})
            SetScalarText(*q, QString::fromLatin1(text));
        // A new storage function already holds one point, so it is emptied first; otherwise the
        // table would start with that extra point.
        t.MoistureStorage.Clear();
        for (const auto &[x, y] : {std::pair{"0", "0"}, {"0.8", "20"}, {"1", "150"}})
            t.MoistureStorage.Add(SPoint(QString::fromLatin1(x), QString::fromLatin1(y)));
        // Check follows the texts and points because derived values such as Wmax are read from the
        // material afterwards.
        t.Check();
        m->Valid = true;
        return m;
    }
};

TEST_F(Material2D, NewAssignmentHasTheDefaultInitialValues)
{
    TMaterial2D a;
    EXPECT_EQ(a.GetInitialTheta(), QStringLiteral("20"));
    EXPECT_EQ(a.GetInitialPhi(), QStringLiteral("0.8"));
    EXPECT_EQ(a.GetInitialW(), QString());
    EXPECT_FALSE(a.IsAssigned());
    // An unset material reads as the shared empty material, not as null, so callers can ask it for
    // IsValid directly.
    EXPECT_EQ(a.GetXMaterial(), EmptyMaterial());
    EXPECT_FALSE(EmptyMaterial()->IsValid());
    // No material: the humidity gives no water content, the water content no humidity.
    a.SetInitialPhi(QStringLiteral("0.5"));
    EXPECT_EQ(a.GetInitialW(), QString());
    // Humidity and water content are a pair in which the value set last wins. Without a storage
    // function the partner cannot be worked out and is blanked, so no stale 0.5 stays beside the
    // new 10.
    a.SetInitialW(QStringLiteral("10"));
    EXPECT_EQ(a.GetInitialPhi(), QString());
    // The registered texts are what the assignment copies.
    a.SetInitialTheta(QStringLiteral("12,5"));
    a.XMaterialFilename = QStringLiteral("brick.xml");
    TMaterial2D b;
    b.Assign(&a);
    EXPECT_TRUE(b.IsEqual(&a));
    EXPECT_EQ(b.GetInitialTheta(), QStringLiteral("12,5"));
    EXPECT_EQ(b.XMaterialFilename, QStringLiteral("brick.xml"));
    EXPECT_EQ(a.GetPTs().size(), 7u);
}

TEST_F(Material2D, HumidityAndWaterContentFollowEachOther)
{
    IPtr<TTestMaterial> brick = material(QStringLiteral("Brick"), 0x0000FF);
    TMaterial2D a;
    a.SetXMaterial(brick.get());
    EXPECT_EQ(a.XMaterialID, brick->ID);
    // Assigning x works out the water content from the humidity already held, the default 0.8,
    // which is a table point with the value 20.
    EXPECT_EQ(a.GetInitialW(), QStringLiteral("20"));  // at 0.8
    a.SetInitialPhi(QStringLiteral("0,9"));
    EXPECT_EQ(a.GetInitialPhi(), QStringLiteral("0,9"));
    // 0.9 lies halfway between (0.8, 20) and (1, 150): 20 + 0.5 * 130 = 85. The humidity keeps its
    // decimal comma as typed.
    EXPECT_EQ(a.GetInitialW(), QStringLiteral("85"));
    a.SetInitialPhi(QStringLiteral("1.2"));
    // Humidity is capped at 1.01, where the storage function reaches wmax.
    EXPECT_EQ(a.GetInitialPhi(), QStringLiteral("1.01"));
    EXPECT_EQ(a.GetInitialW(), QStringLiteral("200"));  // wmax
    a.SetInitialW(QStringLiteral("52.5"));
    EXPECT_EQ(a.GetInitialW(), QStringLiteral("52.5"));
    // The inverse direction: (52.5 - 20) / 130 = 0.25 of the segment, so 0.8 + 0.25 * 0.2 = 0.85.
    EXPECT_EQ(a.GetInitialPhi(), QStringLiteral("0.85"));
    a.SetInitialW(QStringLiteral("500"));
    // Water content is capped at wmax, and the humidity then follows from the capped 200, not from
    // the typed 500.
    EXPECT_EQ(a.GetInitialW(), QStringLiteral("200"));
    EXPECT_EQ(a.GetInitialPhi(), QStringLiteral("1.01"));
    // A text that is no number changes nothing of the humidity.
    EXPECT_THROW(a.SetInitialPhi(QStringLiteral("abc")), EConvertError);
    EXPECT_EQ(a.GetInitialPhi(), QStringLiteral("1.01"));
    EXPECT_EQ(a.GetInitialW(), QStringLiteral("200"));
    a.SetXMaterial(nullptr);
    EXPECT_EQ(a.XMaterialID, QString());
    EXPECT_EQ(a.GetXMaterial(), EmptyMaterial());
}

TEST_F(Material2D, OnlyAYMaterialCouplesThroughItsOwnStorageFunction)
{
    IPtr<TTestMaterial> y = material(QStringLiteral("Insulation"), 0x00FF00);
    // Moves the middle point to (0.8, 40), so the results below can only come from this table and
    // not from the usual 20.
    y->Material.MoistureStorage.SetYText(1, QStringLiteral("40"));
    y->Material.Check();
    TMaterial2D a;
    a.SetYMaterial(y.get());
    EXPECT_EQ(a.GetInitialW(), QString());  // setting y leaves the values alone
    EXPECT_FALSE(a.IsAssigned());
    a.SetInitialPhi(QStringLiteral("0.8"));
    EXPECT_EQ(a.GetInitialW(), QStringLiteral("40"));
    a.SetInitialW(QStringLiteral("95"));
    // On the segment from (0.8, 40) to (1, 150), 95 is halfway: 55 / 110 = 0.5, which gives 0.9.
    EXPECT_EQ(a.GetInitialPhi(), QStringLiteral("0.9"));
}

TEST_F(Material2D, CaptionsAndProblems)
{
    IPtr<TTestMaterial> brick = material(QStringLiteral("Brick"), 0x0000FF);
    IPtr<TTestMaterial> mortar = material(QStringLiteral("Mortar"), 0x00FF00);
    TMaterial2D a;
    EXPECT_EQ(a.GetCaption(), QStringLiteral("Unassigned ()"));
    EXPECT_EQ(a.GetCaptionFor(QStringLiteral("polygon 3")), QStringLiteral("Unassigned (polygon 3)"));
    a.SetXMaterial(brick.get());
    a.SetYMaterial(mortar.get());
    EXPECT_TRUE(a.IsAssigned());
    EXPECT_EQ(a.GetCaption(), QStringLiteral("*Brick :: *Mortar"));
    a.SetYMaterial(brick.get());
    // The same material on both axes is named once.
    EXPECT_EQ(a.GetCaption(), QStringLiteral("*Brick"));
    brick->Valid = false;
    a.SetYMaterial(mortar.get());
    // An invalid x material drops out of the caption, leaving y alone without the separator.
    EXPECT_EQ(a.GetCaption(), QStringLiteral("*Mortar"));
    brick->Valid = true;
    EXPECT_EQ(a.GetDataSize(), brick->GetDataSize() + mortar->GetDataSize());

    QString text;
    EXPECT_TRUE(a.GetErrors(text));
    EXPECT_EQ(text, QString());
    SetScalarText(brick->Material.HeatCapacity, QStringLiteral("-5"));
    a.SetYMaterial(brick.get());
    text = QStringLiteral("before");
    EXPECT_FALSE(a.GetErrors(text));
    const QString problems = brick->GetProblems();
    // GetErrors appends to the text it is given and puts a line break between the parts, so
    // earlier text survives.
    EXPECT_EQ(text, QStringLiteral("before\r\n") + problems);  // the same material once
    SetScalarText(mortar->Material.BulkDensity, QString());
    a.SetYMaterial(mortar.get());
    // With an empty text no leading line break is written; the problems of x then come before
    // those of y.
    text.clear();
    EXPECT_FALSE(a.GetErrors(text));
    EXPECT_EQ(text, problems + QStringLiteral("\r\n") + mortar->GetProblems());
}

TEST_F(Material2D, HatchCombinesBothMaterialsAndIsBuiltAgainOnlyAfterAColourChange)
{
    IPtr<TTestMaterial> x = material(QStringLiteral("Brick"), 0x0000FF);   // red
    IPtr<TTestMaterial> y = material(QStringLiteral("Mortar"), 0xFF0000);  // blue
    TMaterial2D a;
    a.SetXMaterial(x.get());
    a.SetYMaterial(y.get());
    // x pattern: the falling diagonal; y pattern: the rising one.
    std::uint8_t patterns[128] = {};
    for (int i = 0; i < 8; ++i) {
        // Each pattern is 64 bytes, one per pixel, at index column + 8 * row. The second starts at
        // 64, so i = 0 sets column 7 of row 0 there.
        patterns[i + 8 * i] = 1;
        patterns[64 + (7 - i) + 8 * i] = 1;
    }
    // Drops the hatches prepared on assignment, so the next request has to build them from these
    // patterns. The build counters keep counting, which is why 4 is expected below.
    x->FreeHatchBitmaps();
    y->FreeHatchBitmaps();
    TPaletteBitmap *h = a.GetHatchBitmap(0, patterns);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->Width(), 16);
    ASSERT_EQ(h->Height(), 16);
    const TPaletteEntry white{255, 255, 255}, red{255, 0, 0}, blue{0, 0, 255};
    // Index 0 is the background, 1 the colour of x and 2 that of y. Colours carry red in the
    // lowest byte: 0x0000FF becomes {255, 0, 0}.
    ASSERT_EQ(h->Palette(), (std::vector<TPaletteEntry>{white, red, blue}));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(h->PixelColor(i, i), red) << i;               // top-left: x
        EXPECT_EQ(h->PixelColor(8 + i, 8 + i), red) << i;       // bottom-right: x
        EXPECT_EQ(h->PixelColor(8 + i, 7 - i), blue) << i;      // top-right: y
        EXPECT_EQ(h->PixelColor(i, 15 - i), blue) << i;         // bottom-left: y
        EXPECT_EQ(h->PixelColor(i, (i + 3) % 8), white) << i;   // off the diagonal
    }
    EXPECT_EQ(h->Pixel(0, 0), 1);
    // Column 15 of row 0 is column 7 of the top-right tile, where the rising diagonal of y ends.
    EXPECT_EQ(h->Pixel(15, 0), 2);
    EXPECT_EQ(h->Pixel(1, 0), 0);

    EXPECT_EQ(a.GetHatchBitmap(0, patterns), h);  // nothing changed: the same bitmap
    EXPECT_EQ(x->HatchBuilds + y->HatchBuilds, 4);  // two prepared on assignment, two for slot 0
    // A colour change in just one of the two materials must make the combined bitmap stale, while
    // the red of x stays as it was.
    y->SetColor(0x00FF00);
    TPaletteBitmap *g = a.GetHatchBitmap(0, patterns);
    EXPECT_NE(g, h);
    EXPECT_EQ(g->PixelColor(15, 0), (TPaletteEntry{0, 255, 0}));
    EXPECT_EQ(g->PixelColor(0, 0), red);
    EXPECT_EQ(a.GetHatchBitmap(0, patterns), g);

    // Slot 1 is cached apart; FreeBitmaps drops every cache.
    TPaletteBitmap *one = a.GetHatchBitmap(1, patterns);
    EXPECT_NE(one, g);
    // The call reaches into the materials as well, as the emptied slot of x shows. Bitmap pointers
    // fetched earlier are not used after it.
    a.FreeBitmaps();
    EXPECT_FALSE(x->Hatches[0]);
    EXPECT_EQ(a.GetHatchBitmap(0, patterns)->Width(), 16);
}

TEST_F(Material2D, WithoutValidMaterialsTheHatchIsTheXMaterialsOwn)
{
    TMaterial2D a;
    // The patterns are blank, so the mark checked below cannot come from them.
    std::uint8_t patterns[128] = {};
    TPaletteBitmap *h = a.GetHatchBitmap(1, patterns);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Width(), 8);
    // An invalid material shows the 2 x 2 mark for slot 1.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(h->Pixel(x, y), (x == 3 || x == 4) && (y == 3 || y == 4) ? 1 : 0) << x << "," << y;
}

TEST(MaterialFactory, UnassignedFactoryRaises)
{
    // CreateMaterial is a global function pointer, so it is saved here and put back at the end for
    // the tests that run later. ADD_FAILURE does not leave the function, so the restore is still
    // reached when nothing is thrown.
    TCreateMaterialProc saved = CreateMaterial;
    CreateMaterial = UnassignedCreateMaterial;
    IPtr<IMaterialProperties> m;
    try {
        CreateMaterial(m);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("unassigned function \"Create Material\" in \"MaterialInterface\""));
    }
    CreateMaterial = saved;
}

} // namespace
