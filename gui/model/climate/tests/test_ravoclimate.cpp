// The surface climate: the orientation handed to the climate library, the
// comparison, the exchange text of the weather editor, the climate file
// names, and what the climate data connector reads of it.
#include "MessageOf.h"
#include "ModelTestEnv.h"
#include "QtPrinters.h"
#include "TFilerStack.h"
#include "TClimateExporter.h"
#include "TRavoClimate.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace ravo;

namespace {

IPtr<TRavoClimate> newClimate()
{
    return IPtr<TRavoClimate>(MakeObj<TRavoClimate>());
}

// Returns the strict reading of the orientation: a text field that is no number makes it throw,
// which the error check below relies on.
TSurfaceParameters orientationOf(TRavoClimate &c)
{
    TSurfaceParameters p;
    c.GetOrientationParameters(p);
    return p;
}

} // namespace

TEST(SurfaceClimate, GivesTheLibraryItsOrientation)
{
    IPtr<TRavoClimate> c = newClimate();
    TSurfaceParameters p = orientationOf(*c);
    // Angles are handed over in radians: the default azimuth is 180 degrees and the default
    // inclination 90.
    EXPECT_DOUBLE_EQ(p.Azimuth, std::numbers::pi);
    EXPECT_DOUBLE_EQ(p.Inclination, std::numbers::pi / 2);
    EXPECT_EQ(p.R1, 0);
    EXPECT_DOUBLE_EQ(p.R2, 0.07);
    // In radiation model 0 the cloud index and the long-wave ground values stay 0; only the
    // short-wave reflectivity of the ground is set.
    EXPECT_EQ(p.RadiationModel, 0);
    EXPECT_EQ(p.CloudIndex, 0);
    EXPECT_EQ(p.GroundLongWaveEmissivity, 0);
    EXPECT_EQ(p.GroundLongWaveReflectivity, 0);
    EXPECT_DOUBLE_EQ(p.GroundShortWaveReflectivity, 0.2);

    c->SetIsAshraeRainEstimation(true);
    c->SetFD(QStringLiteral("0,35"));
    p = orientationOf(*c);
    // With the ASHRAE rain estimation on, the rain factors keep their default values and the new
    // FD of 0,35 has no effect on them.
    EXPECT_EQ(p.R1, 0);
    EXPECT_DOUBLE_EQ(p.R2, 0.07);

    c->SetSimpleNightTimeCooling(true);
    EXPECT_EQ(orientationOf(*c).RadiationModel, 1);
    // Both switches are on now and the radiation balance wins over night-time cooling. Only this
    // model fills in the cloud index and the long-wave ground values, whose emissivity and
    // reflectivity add up to 1.
    c->SetIsRadiationBalanceEnabled(true);
    p = orientationOf(*c);
    EXPECT_EQ(p.RadiationModel, 2);
    EXPECT_DOUBLE_EQ(p.CloudIndex, 0.66);
    EXPECT_DOUBLE_EQ(p.GroundLongWaveEmissivity, 0.9);
    EXPECT_DOUBLE_EQ(p.GroundLongWaveReflectivity, 0.1);

    // A text it needs that is no number is an error naming the field; the
    // connector's reading takes it as 0.
    c->SetInclination(QStringLiteral("steep"));
    const QString message = MessageOf([&] { orientationOf(*c); });
    EXPECT_TRUE(message.contains("Inclination") && message.contains("steep")) << message.toStdString();
    c->GetSurfaceParameters(p);
    EXPECT_EQ(p.Inclination, 0);
}

TEST(SurfaceClimate, ComparesWhatChangesTheExport)
{
    IPtr<TRavoClimate> a = newClimate(), b = newClimate();
    EXPECT_EQ(a->Compare(b.get()), 0);
    // The start date is left out of the comparison. Angles are compared as numbers, so "180.0"
    // equals the default of 180.
    b->SetStartDate(123);
    b->SetAzimut(QStringLiteral("180.0"));
    EXPECT_EQ(a->Compare(b.get()), 0);
    // Night-time cooling changes the radiation mode written for the kernel.
    b->SetSimpleNightTimeCooling(true);
    EXPECT_NE(a->Compare(b.get()), 0);
    b->SetSimpleNightTimeCooling(false);

    a->SetFilename(QStringLiteral("a.epw"));
    b->SetFilename(QStringLiteral("b.epw"));
    EXPECT_NE(a->Compare(b.get()), 0);
    // With the same file number on both sides the differing file names no longer count.
    a->SetClimateFileNumber(7);
    b->SetClimateFileNumber(7);
    EXPECT_EQ(a->Compare(b.get()), 0);

    b->GetCENFunction()->Add(QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_NE(a->Compare(b.get()), 0);
    // The points of the function are compared by value too: "1.0" equals "1", and "2,0" with a
    // comma equals "2".
    a->GetCENFunction()->Add(QStringLiteral("1.0"), QStringLiteral("2,0"));
    EXPECT_EQ(a->Compare(b.get()), 0);
    // Numbers are compared with a tolerance, so a rounding error of 1e-12 doesn't count as a
    // change.
    b->SetASHHumidityRatio(-1 + 1e-12);
    EXPECT_EQ(a->Compare(b.get()), 0);
    b->SetWTADateOfRHMax(5);
    EXPECT_NE(a->Compare(b.get()), 0);
    // Comparing with nothing gives "different" and must not fail.
    EXPECT_NE(a->Compare(nullptr), 0);

    // A copy takes everything but the start date.
    IPtr<TRavoClimate> c = newClimate();
    c->AssignFrom(b.get());
    EXPECT_EQ(c->Compare(b.get()), 0);
    EXPECT_NE(c->GetStartDate(), b->GetStartDate());
    EXPECT_EQ(c->GetCENFunction()->GetCount(), 1);
    // The function is copied with its point and not shared; otherwise editing the copy would
    // change the original.
    EXPECT_NE(c->GetCENFunction().get(), b->GetCENFunction().get());
}

TEST(SurfaceClimate, SideChoosesTheWTAMoistureLoad)
{
    IPtr<TRavoClimate> c = newClimate();
    EXPECT_EQ(c->GetWTAMoistureLoad(), 1);
    // Changing the side sets the moisture load anew: 3 for side 0 and 1 for side 1. The first
    // check shows that a new climate already has the value of side 1.
    c->SetConstructionSideType(0);
    EXPECT_EQ(c->GetWTAMoistureLoad(), 3);
    c->SetConstructionSideType(1);
    EXPECT_EQ(c->GetWTAMoistureLoad(), 1);
    EXPECT_TRUE(c->IsIndoorDefinition());
}

TEST(SurfaceClimate, AnswersTheClimateDataConnector)
{
    IPtr<TRavoClimate> c = newClimate();
    // The day is given as a number in text form; counted from 1 in a year of 365 days, 228 is 16
    // August and 154 is 3 June.
    EXPECT_EQ(c->GetWTARHMaximumDay(), QString("228"));
    EXPECT_EQ(c->GetWTATemperatureMaximumDay(), QString("154"));
    EXPECT_EQ(c->GetSourceKind(), 1);
    c->SetClimateFileNumber(12);
    EXPECT_EQ(c->GetSourceKind(), 0);  // a location chosen on the map
    // The file number 12 is still set, but selection type 1 takes precedence over it.
    c->SetClimateFileSelectType(1);
    EXPECT_EQ(c->GetSourceKind(), 1);
    EXPECT_FALSE(c->IsDerivedIndoor());
    c->SetClimateType(4);
    EXPECT_TRUE(c->IsDerivedIndoor());
    EXPECT_EQ(c->GetIndoorClimateKind(), ikAshrae160);
    c->SetASHConstruction(0);
    EXPECT_EQ(c->GetAshraeAirChangeKind(), 0);
    EXPECT_FALSE(c->ForbidsDesignedIndoorWithWET());
    // The indoor climate of type 4 was allowed until here; the WET setting alone makes it
    // forbidden.
    c->SetWETTemperature(2);
    EXPECT_TRUE(c->ForbidsDesignedIndoorWithWET());
}

TEST(SurfaceClimate, NamesItsClimateFile)
{
    // Blanks, slashes and points in the name become underscores. The extension is added
    // afterwards, so its point survives.
    EXPECT_EQ(TRavoClimate::ClimateFileName(QStringLiteral("Wall 1/North.east")), QString("Wall_1_North_east.bcli"));
    // Eleven characters that can't be used give eleven underscores; they are replaced one by one
    // and not merged.
    EXPECT_EQ(TRavoClimate::ClimateFileName(QStringLiteral("a\"'*,:;<>?\\|b")), QString("a___________b.bcli"));
    // Control characters are replaced as well, but letters outside ASCII are kept.
    EXPECT_EQ(TRavoClimate::ClimateFileName(QStringLiteral("tab\there\nÄ")), QString("tab_here_Ä.bcli"));
    TTestCache env;
    EXPECT_EQ(TRavoClimate::ClimateFilePath(QStringLiteral("S")), env.Cache + QStringLiteral("S.bcli"));
}

TEST(SurfaceClimate, SurfacesOfAProjectNeverShareAClimateFile)
{
    // The i-th file belongs to the i-th surface, so the order of the result matters.
    struct Case {
        std::vector<QString> surfaces;
        std::vector<QString> files;
    } cases[] = {
        {{"Outdoor wall", "Room"}, {"Outdoor_wall.bcli", "Room.bcli"}},
        {{"Outdoor wall", "Outdoor_wall", "Outdoor.wall"},
         {"Outdoor_wall.bcli", "Outdoor_wall_2.bcli", "Outdoor_wall_3.bcli"}},
        // A numbered name that a later surface has as its own is passed by.
        {{"a b", "a_b", "a_b_2"}, {"a_b.bcli", "a_b_3.bcli", "a_b_2.bcli"}},
        // Two names apart only in case are one file on some disks.
        {{"Wall", "WALL"}, {"Wall.bcli", "WALL_2.bcli"}},
        {{"Same", "Same"}, {"Same.bcli", "Same_2.bcli"}},
    };
    // In the case with "a_b_2", the second surface would get that very name as its number 2. The
    // third surface has it as its own, so the second goes on to 3.
    for (const Case &c : cases)
        EXPECT_EQ(UniqueClimateFileNames(c.surfaces), c.files);
}

TEST(SurfaceClimate, ExchangesBothSidesWithTheWeatherEditor)
{
    IPtr<TRavoClimate> c = newClimate();
    c->SetWTATemperatureMean(QStringLiteral("19,5"));
    c->SetTempShift(QStringLiteral("-1"));
    c->SetClimateType(2);
    c->SetCENMoistureLoad(4);
    c->SetUseClimateFileLink(true);
    c->SetFilename(QStringLiteral("weather.epw"));
    c->SetWTADateOfRHMax(40000.0);
    c->GetCENFunction()->Add(QStringLiteral("-5"), QStringLiteral("3"));
    const QString text = c->ToXML();

    const std::string file = ravotest::makeTempDir("exchange") + "/climate.xml";
    ravotest::writeFile(file, text.toStdString());
    // This checks that the text is well-formed XML; the content is checked by the XPath queries.
    EXPECT_EQ(ravotest::runProcess(XMLLINT_PATH, {"--noout", file}).exitCode, 0);
    EXPECT_EQ(XPath(file, "string(/RavoClimate/@variante)"), "#1");
    EXPECT_EQ(XPath(file, "count(//ClimateLeft/Scalars/Scalar)"), "14");
    EXPECT_EQ(XPath(file, "count(//ClimateRight/Scalars/Scalar)"), "14");
    EXPECT_EQ(XPath(file, "string(//ClimateLeft/Scalars/Scalar[1]/@id)"), "48");
    EXPECT_EQ(XPath(file, "string(//ClimateLeft/Scalars/Scalar[14]/@id)"), "102");
    // Both sides hold the same fourteen scalars in the same order but under different ids: the
    // last one is 102 on the left and 103 on the right.
    EXPECT_EQ(XPath(file, "string(//ClimateRight/Scalars/Scalar[14]/@id)"), "103");
    EXPECT_EQ(XPath(file, "string(//ClimateRight/Scalars/Scalar[14]/@value)"), "-1");
    EXPECT_EQ(XPath(file, "string(//ClimateLeft/MapZoom)"), "1");
    // The count is the number of points: one was added to the CEN function above. The other table
    // has none, yet it is still written with a count of 0.
    EXPECT_EQ(XPath(file, "string(//ClimateLeft/MoistureLoad/@Count)"), "1");
    EXPECT_EQ(XPath(file, "string(//ClimateLeft/EN15026MoistureLoad/@Count)"), "0");

    // Side 1 reads the right section.
    IPtr<TRavoClimate> d = newClimate();
    // The side has to be set before FromXML, which uses it to choose the section.
    d->SetConstructionSideType(1);
    d->FromXML(text);
    EXPECT_EQ(d->GetWTATemperatureMean(), QString("19,5"));
    EXPECT_EQ(d->GetTempShift(), QString("-1"));
    EXPECT_EQ(d->GetClimateType(), 2);
    EXPECT_TRUE(d->GetUseClimateFileLink());
    EXPECT_EQ(d->GetFilename(), QString("weather.epw"));
    EXPECT_EQ(d->GetWTADateOfRHMax(), 40000.0);
    EXPECT_EQ(d->GetCENFunction()->GetX(0), QString("-5"));
    // A table without points is read back as an empty function, not as a null pointer.
    ASSERT_TRUE(d->GetTC89Function());
    EXPECT_EQ(d->GetTC89Function()->GetCount(), 0);

    // The two sections differ here, which shows which one is read: the file name comes from the
    // right one, and the type 3 of the left one must not appear.
    IPtr<TRavoClimate> e = newClimate();
    e->SetConstructionSideType(1);
    e->FromXML(QStringLiteral("<RavoClimate><Climate><ClimateLeft><ClimateTypeID>3</ClimateTypeID></ClimateLeft>"
                              "<ClimateRight><ClimateFileName>r.epw</ClimateFileName></ClimateRight>"
                              "</Climate></RavoClimate>"));
    EXPECT_EQ(e->GetFilename(), QString("r.epw"));
    EXPECT_EQ(e->GetClimateType(), 0);
}

TEST(SurfaceClimate, LoadsMissingBytesAsTheyWere)
{
    IPtr<TRavoClimate> c = newClimate();
    // A value other than the default, so that the check after loading can tell "left alone" from
    // "set back".
    c->SetTC89MoistureLoad(3);
    // The reader is opened before the scope, so that Load finds this text as its source.
    OpenXMLStringReader(QByteArray("<C><Azimut>90</Azimut><ClimateType>2</ClimateType></C>"));
    {
        TFilerScope scope;
        c->Load();
        scope.Close();
    }
    EXPECT_EQ(c->GetAzimut(), QString("90"));
    EXPECT_EQ(c->GetClimateType(), 2);
    EXPECT_EQ(c->GetTC89MoistureLoad(), 3);
    // The text has no function either, and the climate still ends up with an empty one that can be
    // used.
    EXPECT_EQ(c->GetCENFunction()->GetCount(), 0);
}
