// Surfaces and their boundary conditions: defaults, the comparison that
// decides whether a surface changed, copies, and the surface file with the
// conversions of older files.
#include "MessageOf.h"
#include "ModelTestEnv.h"
#include "QtPrinters.h"
#include "TCFDOuterFace.h"
#include "TFilerStack.h"

#include <gtest/gtest.h>

using namespace ravo;

namespace {

// The surface saves through the current filer, so the file is opened and the "Surface" section
// begun before Save. The scope is closed before the path is returned, so callers can read the file
// at once.
QString saveSurface(ICFDFace &surface, const QString &file)
{
    OpenFiler(file, kFilerXML, kFilerModeWrite, QStringLiteral("Surfaces"));
    TFilerScope scope;
    BeginSection(QStringLiteral("Surface"));
    surface.Save();
    EndSection();
    scope.Close();
    return file;
}

// The surface stays as it is when the text has no "Surface" section. The root element's name does
// not matter: saved files have "Surfaces", the texts written out below have "S".
void loadSurface(ICFDFace &surface, const QByteArray &xml)
{
    OpenXMLStringReader(xml);
    TFilerScope scope;
    if (BeginSection(QStringLiteral("Surface")))
        surface.Load();
    EndSection();
    scope.Close();
}

} // namespace

TEST(Surfaces, StartWithTheirDefaults)
{
    IPtr<ICFDFace> s = NewInnerSurface();
    EXPECT_EQ(s->GetFaceType(), ft::Wall);
    EXPECT_EQ(s->GetColor(), 0x808080);
    EXPECT_EQ(s->GetSD(), QString(" ----"));
    EXPECT_EQ(s->GetGroupID(), -1);
    EXPECT_EQ(s->GetSdDBId(), -2);
    EXPECT_TRUE(s->GetID().startsWith(u'{') && s->GetID().endsWith(u'}'));
    EXPECT_NE(s->GetID(), NewInnerSurface()->GetID());

    s->SetFaceType(ft::InFlow);
    EXPECT_EQ(s->GetColor(), 0x008000);
    s->SetFaceType(ft::Exterior);
    EXPECT_EQ(s->GetColor(), 0x008000);
    // 0 and 11 are refused without an error, so the group stays at -1, while 4 is taken.
    s->SetGroupID(0);
    s->SetGroupID(11);
    EXPECT_EQ(s->GetGroupID(), -1);
    s->SetGroupID(4);
    EXPECT_EQ(s->GetGroupID(), 4);
    s->SetAshraeCategory(2, 7);
    // Category 5 is set past a gap; 3, which was not set, must read -1 rather than 0.
    s->SetAshraeCategory(5, 9);
    EXPECT_EQ(s->GetAshraeCategory(2), 7);
    EXPECT_EQ(s->GetAshraeCategory(3), -1);
}

TEST(Surfaces, CompareTheirSettings)
{
    TTestCache env;
    IPtr<ICFDFace> a = NewInnerSurface(), b = NewInnerSurface();
    b->AssignFrom(a.get());
    EXPECT_EQ(a->Compare(b.get()), 0);
    // The setter takes text, but a decimal comma or another spelling of zero must not make a
    // surface look changed.
    b->SetHeatTransferCoefficient(QStringLiteral("0,0"));  // the same number
    EXPECT_EQ(a->Compare(b.get()), 0);

    // The rain absorption counts only when it was typed by the user.
    b->SetRainAbsorption(QStringLiteral("0.3"));
    EXPECT_EQ(a->Compare(b.get()), 0);
    // Both sides get -1, the mark of a typed value, so the ids cannot cause the difference. What
    // counts now is the 0.3 set on b above, which the comparison ignored until here.
    a->SetRainAbsorptionDBId(-1);
    b->SetRainAbsorptionDBId(-1);
    EXPECT_NE(a->Compare(b.get()), 0);
    EXPECT_NE(a->Compare(nullptr), 0);

    // Outer surfaces: the pressure file takes no part, the climate does,
    // reached through the other surface.
    IPtr<ICFDOuterFace> o = NewOuterSurface(), p = NewOuterSurface();
    p->AssignFrom(o.get());
    p->GetPressureBC()->SetFileName(QStringLiteral("pressure.txt"));
    EXPECT_EQ(o->Compare(p.get()), 0);
    RavoClimateOf(p.get())->SetAzimut(QStringLiteral("90"));
    EXPECT_NE(o->CompareOuter(p.get()), 0);
    // The climate accepts a surface or that surface's climate as the other side, and both calls
    // must give the same result.
    EXPECT_EQ(RavoClimateOf(o.get())->Compare(p.get()), RavoClimateOf(o.get())->Compare(RavoClimateOf(p.get()).get()));
}

TEST(Surfaces, CopyEverythingButTheirLink)
{
    TTestCache env;
    IPtr<ICFDOuterFace> a = NewOuterSurface();
    a->SetName(QStringLiteral("South"));
    a->SetFaceType(ft::Exterior);
    a->GetAirFlowBC()->GetYDirection()->SetFileName(QStringLiteral("yvelo.txt"));
    a->GetAirFlowBC()->GetYDirection()->SetIsParabolic(true);
    RavoClimateOf(a.get())->SetFilename(QStringLiteral("x.epw"));
    // Link is set on the object behind the interface. It needs a value other than 0 to show that
    // the copy leaves it out.
    InterfaceToObject<TCFDFace>(a.get())->Link = 42;

    IPtr<ICFDOuterFace> b = NewOuterSurface();
    const QString own = b->GetID();
    // AssignKeepID copies the settings, down to the parabolic flag and the climate's file, but
    // leaves b its own ID; AssignFrom below takes over the ID as well.
    b->AssignKeepID(a.get());
    EXPECT_EQ(b->GetID(), own);
    EXPECT_EQ(b->GetName(), QString("South"));
    EXPECT_EQ(b->GetLink(), 0);
    EXPECT_EQ(b->GetAirFlowBC()->GetYDirection()->GetFileName(), QString("yvelo.txt"));
    EXPECT_TRUE(b->GetAirFlowBC()->GetYDirection()->GetIsParabolic());
    EXPECT_EQ(RavoClimateOf(b.get())->GetFilename(), QString("x.epw"));
    b->AssignFrom(a.get());
    EXPECT_EQ(b->GetID(), a->GetID());
    EXPECT_EQ(b->Compare(a.get()), 0);

    // Series names are bare names in the cache.
    EXPECT_THROW(b->GetPressureBC()->SetFileName(QStringLiteral("../p.txt")), EFileError);
}

TEST(Surfaces, SaveTheirClimateAndConditions)
{
    TTestCache env;
    IPtr<ICFDOuterFace> a = NewOuterSurface();
    a->SetName(QStringLiteral("South wall"));
    a->SetFaceType(ft::Exterior);
    a->GetPressureBC()->SetFileName(QStringLiteral("p.txt"));
    IPtr<IRavoClimate> climate = RavoClimateOf(a.get());
    climate->SetCENMoistureLoad(4);
    climate->GetCENFunction()->Add(QStringLiteral("-10"), QStringLiteral("4"));
    climate->GetCENFunction()->Add(QStringLiteral("20"), QStringLiteral("1,5"));
    const QString file = saveSurface(*a, env.Root + QStringLiteral("/surface.xml"));

    EXPECT_EQ(ravotest::runProcess(XMLLINT_PATH, {"--noout", file.toStdString()}).exitCode, 0);
    // The azimuth was not set above, so this shows that defaults are written too.
    EXPECT_EQ(XPath(file, "string(//BoundaryConditions/Climate/Azimut)"), "180");
    EXPECT_EQ(XPath(file, "string(//Surface/@version)"), "0");
    EXPECT_EQ(XPath(file, "string(//BoundaryConditions/Pressure/FileName)"), "p.txt");
    EXPECT_EQ(XPath(file, "count(//AirFlow/X-Direction/IsParabolic)"), "1");
    // XPath counts from 1, so XY[2] is the second point, 20 with "1,5", and its text keeps the
    // comma. GetY(1) below reads the same point.
    EXPECT_EQ(XPath(file, "string(//Climate/MoistureLoad/XY[2]/@Y)"), "1,5");

    IPtr<ICFDOuterFace> b = NewOuterSurface();
    loadSurface(*b, QByteArray::fromStdString(ravotest::readFile(file.toStdString())));
    EXPECT_EQ(b->Compare(a.get()), 0);
    IPtr<IFunction> curve = RavoClimateOf(b.get())->GetCENFunction();
    ASSERT_EQ(curve->GetCount(), 2);
    EXPECT_EQ(curve->GetX(0), QString("-10"));
    EXPECT_EQ(curve->GetY(1), QString("1,5"));
    // Compare leaves the pressure file out, so the name needs its own check.
    EXPECT_EQ(b->GetPressureBC()->GetFileName(), QString("p.txt"));
}

TEST(Surfaces, FromOlderFilesAreConverted)
{
    TTestCache env;
    // Fields is the inside of a "Surface" element as older files have it; the last three members
    // are the values expected after loading.
    struct TOld {
        const char *Name;
        const char *Fields;
        std::uint8_t Type, Side, Outlet;
    };
    // The first two cases differ in their coefficients: with all three at 0 an inside surface of
    // type 1 becomes Interior with side 1, while a radiation absorption of 0.4 makes it Exterior
    // with side 0. A system border becomes a wall with outlet 1, and the outlet value 2 falls back
    // to 0.
    const TOld cases[] = {
        {"inside, no absorption",
         "<FaceType>1</FaceType><IsInside>TRUE</IsInside><RadiationAbsorption>0</RadiationAbsorption>"
         "<RadiationEmissivity>0</RadiationEmissivity><RainAbsorption>0</RainAbsorption>",
         ft::Interior, 1, 0},
        {"inside, absorbing",
         "<FaceType>1</FaceType><IsInside>TRUE</IsInside><RadiationAbsorption>0.4</RadiationAbsorption>",
         ft::Exterior, 0, 0},
        {"system border", "<FaceType>1</FaceType><IsSystemBorder>TRUE</IsSystemBorder>", ft::Wall, 0, 1},
        {"unknown boundary kind", "<FaceType>5</FaceType><OutletBoundary>2</OutletBoundary>", ft::Exterior, 0, 0},
    };
    for (const TOld &c : cases) {
        SCOPED_TRACE(c.Name);
        IPtr<ICFDOuterFace> s = NewOuterSurface();
        loadSurface(*s, QByteArray("<S><Surface>") + c.Fields + "</Surface></S>");
        EXPECT_EQ(s->GetFaceType(), c.Type);
        EXPECT_EQ(s->GetOutletBoundary(), c.Outlet);
        EXPECT_EQ(RavoClimateOf(s.get())->GetConstructionSideType(), c.Side);
        EXPECT_EQ(s->GetRainAbsorptionDBId(), -1);  // files without it hold typed values
    }
    IPtr<ICFDOuterFace> s = NewOuterSurface();
    // A stored name with a path must be refused on loading, as the setter refuses it. The message
    // has to name the offending text, and the surface keeps an empty file name.
    const QString message = MessageOf([&] {
        loadSurface(*s, "<S><Surface><BoundaryConditions><Pressure><FileName>/etc/passwd</FileName>"
                        "</Pressure></BoundaryConditions></Surface></S>");
    });
    EXPECT_TRUE(message.contains("/etc/passwd")) << message.toStdString();
    EXPECT_EQ(s->GetPressureBC()->GetFileName(), QString());
}

TEST(Surfaces, ProposeFreeSeriesFileNames)
{
    TTestCache env;
    EXPECT_EQ(FreeSeriesFileName(QStringLiteral("xvelo")), QString("xvelo.txt"));
    // Empty files will do, since only the names count. With "xvelo.txt" and "xvelo_1.txt" taken,
    // the search goes on to "xvelo_2.txt", while "yvelo" is still free without a number.
    ravotest::writeFile((env.Cache + "xvelo.txt").toStdString(), "");
    ravotest::writeFile((env.Cache + "xvelo_1.txt").toStdString(), "");
    EXPECT_EQ(FreeSeriesFileName(QStringLiteral("xvelo")), QString("xvelo_2.txt"));
    EXPECT_EQ(FreeSeriesFileName(QStringLiteral("yvelo")), QString("yvelo.txt"));
    EXPECT_THROW(FreeSeriesFileName(QStringLiteral("../xvelo")), EFileError);
}

TEST(Surfaces, SurviveTheCompressedBinaryEncoding)
{
    TTestCache env;
    IPtr<ICFDOuterFace> a = NewOuterSurface();
    a->SetFaceType(ft::Interior);
    a->SetName(QStringLiteral("Room"));
    RavoClimateOf(a.get())->SetClimateType(2);
    RavoClimateOf(a.get())->GetCENFunction()->Add(QStringLiteral("0"), QStringLiteral("5"));
    const QString file = env.Root + QStringLiteral("/surfaces.bin");
    {
        // The block ends the write scope before the same file is opened for reading. The loads
        // below follow the order of the saves, outer surface first.
        OpenFiler(file, kFilerCompressed, kFilerModeWrite);
        TFilerScope scope;
        a->Save();
        NewInnerSurface()->Save();
        scope.Close();
    }
    IPtr<ICFDOuterFace> b = NewOuterSurface();
    IPtr<ICFDFace> inner = NewInnerSurface();
    // The saved inner surface has no name. Starting from "changed" shows that loading overwrites
    // the old name with an empty one; otherwise the check would pass even if nothing was read.
    inner->SetName(QStringLiteral("changed"));
    OpenFiler(file, kFilerCompressed, kFilerModeRead);
    TFilerScope scope;
    b->Load();
    inner->Load();
    scope.Close();
    EXPECT_EQ(b->Compare(a.get()), 0);
    EXPECT_EQ(inner->GetName(), QString());
    EXPECT_EQ(RavoClimateOf(b.get())->GetCENFunction()->GetY(0), QString("5"));
}
