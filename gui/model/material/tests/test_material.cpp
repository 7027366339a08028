// The material record: check, names and locks, the XML element (checked by
// xmllint and read back) and the binary record of both versions.
#include "QtPrinters.h"
#include "Exceptions.h"
#include "Quantities.h"
#include "TMaterial.h"
#include "TUTF8XMLDocument.h"
#include "Tools.h"
#include "runprocess.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace ravo;

namespace {

// The place in the array is the scalar's id less one: the diffusion resistance at index 4 has id 5
// in the XML. The values in fillComplete and the child positions checked in the XML test rely on
// this order. The pointers lead into m, so m must outlive them.
std::array<TPQ *, 15> scalarsById(TMaterial &m)
{
    return {&m.BulkDensity, &m.Porosity, &m.HeatCapacity, &m.ThermalConductivityDry, &m.DiffusionResistanceDry,
            &m.ReferenceWaterContent, &m.AdditionalPointRH, &m.AdditionalPointWaterContent,
            &m.FreeWaterSaturation, &m.WaterAbsorptionCoefficient, &m.DryingFactor, &m.ConductivitySupplement,
            &m.TypicalBuiltInMoisture, &m.ConductivitySupplementTE, &m.Thickness};
}

// A material with every field set: all 15 scalars, a generated mode-1
// storage function, a tabulated suction function and two thicknesses.
void fillComplete(TMaterial &m)
{
    // Matched by position with scalarsById, so a new or moved scalar needs a change in both. The
    // values must also pass Check together, since the XML test demands an empty result. Porosity
    // 0.2 gives a Wmax of 200, and the free saturation of 150 stays below it.
    const char *values[15] = {"1500", "0.2", "850", "0.8", "20", "20", "0.95", "60",
                              "150",  "0.1", "10",  "8",   "30", "0.002", "0.24"};
    std::array<TPQ *, 15> q = scalarsById(m);
    for (int i = 0; i < 15; ++i)
        SetScalarText(*q[static_cast<std::size_t>(i)], QString::fromLatin1(values[i]));
    m.DbID = 815;
    // Angle brackets, an ampersand, quotes and an umlaut make the name a test of escaping and of
    // UTF-8 at once.
    m.SetName(QStringLiteral("Kalkputz <1> & \"Mörtel\""));
    m.Info = QStringLiteral("line one\nline two");
    m.SetFlags(8 | 4);  // the user's editable copy
    m.MaterialType = 3;
    m.Color = 0x4080FF;
    m.Func6ReadOnlyIndex = 2;
    m.IsProduct = true;
    m.ManufacturerID = 17;
    m.ProductWebLink = QStringLiteral("https://example.org/putz?a=1&b=2");
    m.DateDB = QStringLiteral("2020-01-02");
    m.UpdateDB = QStringLiteral("2021-03-04");
    m.MoistureStorage.Generated = true;
    m.MoistureStorage.GenerationMode = 1;
    // Emptied first so that the function holds exactly the four points added below, whatever a new
    // material starts with.
    m.Suction.Clear();
    for (const auto &[x, y] : {std::pair{"0", "0"}, {"20", "1e-10"}, {"80", "5e-10"}, {"150", "2e-9"}})
        m.Suction.Add(SPoint(QString::fromLatin1(x), QString::fromLatin1(y)));
    // A thickness uses the x of a point; y stays empty.
    m.DefaultThickness.Add(SPoint(QStringLiteral("0.015"), {}));
    m.DefaultThickness.Add(SPoint(QStringLiteral("0.02"), {}));
}

// The binary record does not hold the temperature supplement (id 14).
void expectSameMaterial(TMaterial &a, TMaterial &b, bool binary = false)
{
    EXPECT_EQ(a.DbID, b.DbID);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Info, b.Info);
    EXPECT_EQ(a.GetFlags(), b.GetFlags());
    EXPECT_EQ(a.MaterialType, b.MaterialType);
    EXPECT_EQ(a.Color, b.Color);
    EXPECT_EQ(a.NoMoistureTransport, b.NoMoistureTransport);
    // The parameters are not const because scalarsById hands out pointers that can be written
    // through. Nothing is changed here.
    std::array<TPQ *, 15> qa = scalarsById(a), qb = scalarsById(b);
    for (std::size_t i = 0; i < qa.size(); ++i) {
        // The field is recognised by its address, so the exception still holds if the order in
        // scalarsById changes.
        if (binary && qa[i] == &a.ConductivitySupplementTE)
            continue;
        EXPECT_EQ(ScalarText(*qa[i]), ScalarText(*qb[i])) << "scalar id " << i + 1;
    }
    // The bound is the last function's own index, hence "<=" and not "<".
    for (std::size_t t = 0; t <= mfDiffusionResistance; ++t) {
        EXPECT_EQ(a.Functions[t]->Generated, b.Functions[t]->Generated) << "function " << t;
        EXPECT_EQ(a.Functions[t]->GenerationMode, b.Functions[t]->GenerationMode) << "function " << t;
        EXPECT_EQ(a.Functions[t]->Points, b.Functions[t]->Points) << "function " << t;
    }
    EXPECT_EQ(a.DefaultThickness.Points, b.DefaultThickness.Points);
    // Wmax is derived, not entered. Both materials must have been through a check before they are
    // compared, or the values can differ although all the fields agree.
    EXPECT_DOUBLE_EQ(a.Wmax, b.Wmax);
}

// Counts the node itself and everything below it at any depth, so a repeated or misplaced element
// would show in the total.
int countElements(const TXMLNode &node, const QString &name)
{
    int n = node.NodeName() == name ? 1 : 0;
    for (int i = 0; i < node.ChildCount(); ++i)
        n += countElements(*node.Child(i), name);
    return n;
}

TEST(Material, VersionTwoFileIsValidXmlAndReadsBackEqual)
{
    TMaterial m;
    fillComplete(m);
    // Does more than test the input: it also works out Wmax, which the comparison at the end
    // needs. Without it the material read back would be compared with one that was not checked.
    ASSERT_EQ(m.Check(), QString());

    TUTF8XMLDocument doc;
    TXMLNode *root = doc.CreateDocumentElement(QStringLiteral("RavoMaterial"));
    root->SetAttribute(QStringLiteral("version"), QStringLiteral("2"));
    root->AddChild(QStringLiteral("ID"))->SetText(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
    // The 2 must agree with the version attribute on the root, as the two are set independently
    // here.
    m.WriteXML(*root->AddChild(QStringLiteral("Material")), 2);
    const std::string dir = ravotest::makeTempDir("material-xml");
    const std::string path = dir + "/kalkputz.xml";
    ravotest::writeFile(path, doc.SaveToUTF8String().toStdString());

    ravotest::ProcessResult lint = ravotest::runProcess(XMLLINT_PATH, {"--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;

    TUTF8XMLDocument read;
    // Reads the bytes from the disk again instead of reusing the document in memory, so the
    // encoding is part of the test.
    read.LoadFromXML(ReadFileBytes(QString::fromStdString(path)), QString::fromStdString(path));
    const TXMLNode *element = read.DocumentElement()->FindNode(QStringLiteral("Material"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(countElements(*element, QStringLiteral("Scalar")), 15);
    EXPECT_EQ(countElements(*element, QStringLiteral("Function")), 7);
    // The star of the user's copy goes into the file with the name. ReadXML has to take it off
    // again, or the names would differ at the end of this test.
    EXPECT_EQ(element->FindNode(QStringLiteral("Name"))->Text(), QStringLiteral("*Kalkputz <1> & \"Mörtel\""));
    // Colours are written as hexadecimal with a dollar sign and small letters, without leading
    // zeros: 0x4080FF becomes $4080ff.
    EXPECT_EQ(element->FindNode(QStringLiteral("Color"))->Text(), QStringLiteral("$4080ff"));
    EXPECT_EQ(element->FindNode(QStringLiteral("IsLocked"))->Text(), QStringLiteral("FALSE"));
    const TXMLNode *scalars = element->FindNode(QStringLiteral("Scalars"));
    EXPECT_EQ(scalars->Attribute(QStringLiteral("Count")), QStringLiteral("15"));
    // The additional point is written with its units.
    EXPECT_EQ(scalars->Child(6)->Attribute(QStringLiteral("unit")), QStringLiteral("-"));
    // Children count from 0 and ids from 1, so child 7 is scalar id 8, the water content of the
    // additional point.
    EXPECT_EQ(scalars->Child(7)->Attribute(QStringLiteral("unit")), QStringLiteral("kg/m^3"));
    EXPECT_EQ(scalars->Child(7)->Attribute(QStringLiteral("name")), QStringLiteral("Additional Point"));
    EXPECT_EQ(scalars->Child(3)->Attribute(QStringLiteral("name")), QStringLiteral("Thermal Conductivity dry"));
    const TXMLNode *storage = element->FindNode(QStringLiteral("Functions"))->Child(0);
    EXPECT_EQ(storage->Attribute(QStringLiteral("id")), QStringLiteral("1"));
    EXPECT_EQ(storage->Attribute(QStringLiteral("name")), QStringLiteral("Moisture Storage Function"));
    EXPECT_EQ(storage->FindNode(QStringLiteral("GenerationMode"))->Text(), QStringLiteral("1"));
    const TXMLNode *suctionItems = element->FindNode(QStringLiteral("Functions"))->Child(1)->FindNode(QStringLiteral("Items"));
    EXPECT_EQ(suctionItems->Attribute(QStringLiteral("count")), QStringLiteral("4"));
    // The index attribute counts from 1 as well: the fourth point, child 3, carries 4.
    EXPECT_EQ(suctionItems->Child(3)->Attribute(QStringLiteral("index")), QStringLiteral("4"));

    TMaterial back;
    back.ReadXML(*element);
    expectSameMaterial(m, back);
    EXPECT_EQ(back.DisplayName(), m.DisplayName());
}

TEST(Material, VersionOneFixtureFillsTheRightPoints)
{
    const QString path = QStringLiteral(RAVO_TESTDATA_DIR "/model/material-v1.xml");
    TUTF8XMLDocument doc;
    doc.LoadFromXML(ReadFileBytes(path), path);
    ASSERT_EQ(doc.DocumentElement()->NodeName(), QStringLiteral("Ravo-Material"));
    TMaterial m;
    // The name of the element passed in matters. Under "Data" function ids start at 0, under
    // "Material" at 1, so the same id means another function.
    m.ReadXML(*doc.DocumentElement()->FindNode(QStringLiteral("Data")));
    EXPECT_EQ(m.DbID, 4711);
    EXPECT_EQ(m.Name, QStringLiteral("Old Brick"));
    EXPECT_EQ(m.GetFlags(), 5);
    EXPECT_EQ(m.MaterialType, 3);
    EXPECT_EQ(m.Color, 0xFF8040);
    EXPECT_EQ(ScalarText(m.FreeWaterSaturation), QStringLiteral("250"));
    // Nothing in this test calls Check, so reading alone must have filled Wmax.
    EXPECT_DOUBLE_EQ(m.Wmax, 300);
    // Function id 0 is the storage function: its items by index, the one at
    // 0 passed over.
    const std::vector<TSPoint> storage = {SPoint(QStringLiteral("0"), QStringLiteral("0")),
                                          SPoint(QStringLiteral("0.5"), QStringLiteral("20")),
                                          SPoint(QStringLiteral("0.8"), QStringLiteral("40")),
                                          SPoint(QStringLiteral("1"), QStringLiteral("250"))};
    EXPECT_EQ(m.MoistureStorage.Points, storage);
    EXPECT_EQ(m.Suction.Points, (std::vector<TSPoint>{SPoint(QStringLiteral("0"), QStringLiteral("0")),
                                                      SPoint(QStringLiteral("100"), QStringLiteral("1e-9"))}));
    EXPECT_FALSE(m.Redistribution.Generated);
    EXPECT_EQ(m.DefaultThickness.Count(), 2);
    EXPECT_EQ(m.DefaultThickness.Points[0].x, QStringLiteral("0.115"));
}

TEST(Material, ElementNamedMaterialCountsFunctionIdsFromOne)
{
    // The function with id 0 stands last on purpose: were it taken for the storage function, its
    // single point (5, 5) would replace the two before it and the count would be 1.
    const QByteArray xml = "<Material dbID=\"1\"><Name>X</Name><NoMoistureTransport>True</NoMoistureTransport>"
                           "<Scalars><Scalar id=\"5\" value=\"30\"/></Scalars><Functions>"
                           "<Function id=\"1\"><Items version=\"2\"><Item x=\"0\" y=\"0\"/><Item x=\"1\" y=\"99\"/>"
                           "</Items></Function><Function id=\"0\"><Items><Item x=\"5\" y=\"5\"/></Items></Function>"
                           "</Functions></Material>";
    TUTF8XMLDocument doc;
    doc.LoadFromXML(xml, QStringLiteral("inline"));
    TMaterial m;
    m.ReadXML(*doc.DocumentElement());
    EXPECT_EQ(m.MoistureStorage.Count(), 2);
    EXPECT_EQ(m.MoistureStorage.Points[1].y, QStringLiteral("99"));
    // Whatever the factor said, a material without moisture transport has 1e9.
    EXPECT_TRUE(m.NoMoistureTransport);
    double mu = 0;
    QString range;
    // The calculation sees 1e9 while the text from the file, 30, is held back. Switching transport
    // on again restores that text.
    EXPECT_TRUE(ScalarValue(m.DiffusionResistanceDry, mu, range));
    EXPECT_DOUBLE_EQ(mu, 1e9);
    m.SetNoMoistureTransport(false);
    EXPECT_EQ(ScalarText(m.DiffusionResistanceDry), QStringLiteral("30"));

    // An integer element that is no integer stops the read.
    TUTF8XMLDocument bad;
    bad.LoadFromXML("<Material><Type>three</Type></Material>", QStringLiteral("inline"));
    TMaterial n;
    // Written out as try and catch because the wording is tested too: it must name the bad text,
    // the element and the line. ADD_FAILURE reports a read that went through.
    try {
        n.ReadXML(*bad.DocumentElement());
        ADD_FAILURE() << "read";
    } catch (const EFilerError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"three\" in element \"Type\" (line 1) is no valid integer"));
    }
    TUTF8XMLDocument lower;
    lower.LoadFromXML("<Data><Color>$ff8040</Color></Data>", QStringLiteral("inline"));
    // Uses the material whose last read was broken off, so it also shows that such an object can
    // be read into again.
    n.ReadXML(*lower.DocumentElement());
    EXPECT_EQ(n.Color, 0xFF8040);
}

TEST(Material, BinaryRecordsOfBothVersionsRead)
{
    TMaterial m;
    fillComplete(m);
    m.NoMoistureTransport = true;
    m.Check();
    QBuffer v2;
    v2.open(QIODevice::ReadWrite);
    m.SaveToStream(v2);
    // The version is a 16-bit word with the low byte first. The length is given because the second
    // byte is zero and would end the string.
    ASSERT_EQ(v2.data().left(2), QByteArray("\x02\x00", 2));

    // Writing left the position at the end of the buffer; without going back the load would find
    // no data.
    v2.seek(0);
    TMaterial back;
    back.LoadFromStream(v2);
    // The reader must take exactly what was written. One byte too few or too many would shift
    // whatever follows the record in a larger stream.
    EXPECT_EQ(v2.bytesAvailable(), 0);
    // The display name is stored, and read as it stands.
    EXPECT_EQ(back.Name, QStringLiteral("*Kalkputz <1> & \"Mörtel\""));
    // The stream reader leaves the star in the name, unlike ReadXML. SetName strips it, and only
    // then do the two names agree.
    back.SetName(back.Name);
    expectSameMaterial(m, back, true);
    EXPECT_TRUE(back.NoMoistureTransport);
    EXPECT_DOUBLE_EQ(back.Wmax, 200);  // checked after reading

    // Version 1: the same record without the last byte.
    QByteArray bytes = v2.data();
    // Changes the low byte of the version word from 2 to 1. The byte removed at the end holds the
    // moisture transport switch, so the older record reads as false although the source had it
    // set.
    bytes[0] = 1;
    bytes.chop(1);
    // This buffer works on the array itself and not on a copy, so bytes must be complete before it
    // is opened and must outlive it.
    QBuffer v1(&bytes);
    v1.open(QIODevice::ReadOnly);
    TMaterial older;
    older.LoadFromStream(v1);
    EXPECT_EQ(v1.bytesAvailable(), 0);
    EXPECT_FALSE(older.NoMoistureTransport);
    EXPECT_EQ(older.Suction.Points, m.Suction.Points);
    EXPECT_EQ(older.DefaultThickness.Points, m.DefaultThickness.Points);

    // Another version is passed over after its version word.
    QByteArray other("\x03\x00\xFF\xFF", 4);
    QBuffer v3(&other);
    v3.open(QIODevice::ReadOnly);
    TMaterial untouched;
    untouched.LoadFromStream(v3);
    EXPECT_EQ(untouched.Name, QStringLiteral("Material"));
    // Just the version word is consumed. The two bytes after it stay in the stream, so a caller
    // cannot count on standing behind the record.
    EXPECT_EQ(v3.pos(), 2);

    // A record that ends early is reported.
    QByteArray cut = v2.data().left(40);
    QBuffer shortRecord(&cut);
    shortRecord.open(QIODevice::ReadOnly);
    TMaterial broken;
    EXPECT_THROW(broken.LoadFromStream(shortRecord), EFilerError);
}

TEST(Material, NamesLocksAndFlags)
{
    TMaterial m;
    EXPECT_EQ(m.GetFlags(), 4);
    EXPECT_TRUE(m.IsLocked());
    EXPECT_EQ(m.DisplayName(), QStringLiteral("Material"));
    m.DbID = 12;
    // Flags 4 become 12, and the database number 12 is cleared, since the changed copy is no
    // longer the stored entry.
    m.SetLocked(false);  // pristine: becomes the user's copy
    EXPECT_EQ(m.DbID, 0);
    EXPECT_EQ(m.GetFlags(), 12);
    EXPECT_EQ(m.DisplayName(), QStringLiteral("*Material"));
    // Feeding the display name back must not change the stored name, as happens when an edit field
    // is filled and read again.
    m.SetName(m.DisplayName());
    EXPECT_EQ(m.Name, QStringLiteral("Material"));
    // Read-only wins over the user's copy: the material is locked and the star disappears.
    // Unlocking then does nothing, because the flags are no longer those of a fresh material.
    m.SetReadOnly(true);
    EXPECT_TRUE(m.IsLocked());
    EXPECT_EQ(m.DisplayName(), QStringLiteral("Material"));
    m.SetLocked(false);  // not pristine: no change
    EXPECT_TRUE(m.IsLocked());
    m.SetLocked(true);
    EXPECT_EQ(m.GetFlags(), 5);
    // None of the bits in 0xF0 is kept, so the result is 0 and not the value passed in.
    m.SetFlags(0xF0);
    EXPECT_EQ(m.GetFlags(), 0);
}

TEST(Material, CheckListsProblemsUnderTheName)
{
    TMaterial m;
    SetScalarText(m.Porosity, QStringLiteral("0.2"));
    SetScalarText(m.BulkDensity, QStringLiteral("1500"));
    SetScalarText(m.HeatCapacity, QStringLiteral("850"));
    SetScalarText(m.DiffusionResistanceDry, QStringLiteral("20"));
    // This is the one bad value; the four above are needed so that nothing else is reported.
    SetScalarText(m.ThermalConductivityDry, QStringLiteral("-1"));
    // Starts with an entry to show that Check appends to the list. It puts a separator and the
    // material's name in front of its own messages.
    QStringList target{QStringLiteral("earlier")};
    const QString text = m.Check(&target);
    EXPECT_DOUBLE_EQ(m.Wmax, 200);
    // One wrong scalar yields three messages, because both conductivity functions are based on the
    // dry value and report it again.
    const QString conductivity = QStringLiteral("Thermal Conductivity dry; out of Range ") + RangeText(4, 0, 0);
    const QString function = QStringLiteral("Thermal Conductivity, moisture-dependent\r\nThermal Conductivity; "
                                            "out of Range ") + RangeText(4, 0, 0);
    // The temperature-dependent function repeats the range after its message.
    const QString temperature = QStringLiteral("Thermal Conductivity, temperature-dependent\r\nThermal Conductivity "
                                               "dry out of Range ") + RangeText(4, 0, 0) + RangeText(4, 0, 0);
    // The scalar message ends in a return of its own before the line break is added, hence
    // "\r\r\n" after it and "\r\n" after the others. Code that splits this text must expect both.
    EXPECT_EQ(text, conductivity + QStringLiteral("\r\r\n") + function + QStringLiteral("\r\n") + temperature +
                        QStringLiteral("\r\n"));
    EXPECT_EQ(target, (QStringList{QStringLiteral("earlier"), QStringLiteral("\r\n"), QStringLiteral("Material:"),
                                   conductivity + u'\r', function, temperature}));
    SetScalarText(m.ThermalConductivityDry, QStringLiteral("0.8"));
    EXPECT_EQ(m.Check(), QString());
    // No function reports this scalar a second time, so there is a single message. The first
    // argument of RangeText is not the scalar id: it is 6 here, while the id is 13.
    SetScalarText(m.TypicalBuiltInMoisture, QStringLiteral("2000"));
    EXPECT_EQ(m.Check(), QStringLiteral("Typical Built-In Moisture; out of Range ") + RangeText(6, 0, 0) +
                             QStringLiteral("\r\n"));
}

} // namespace
