// The material record: its properties, copies, hatches, the material file it
// writes into a folder and the files it reads, the older binary record
// included.
#include "MessageDialogs.h"
#include "MessageOf.h"
#include "ModelTestEnv.h"
#include "QtPrinters.h"
#include "StreamIO.h"
#include "TIMaterial.h"
#include "runprocess.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>

using namespace ravo;

namespace {

const std::string kTestdata = RAVO_TESTDATA_DIR;

// SetName runs on a record that still carries the flags of a fresh one, so GetName gives the name
// back with a star in front: "Before" reads as "*Before". Tests that compare names count on this.
IPtr<TIMaterial> newRecord(const char *name = "Beton B25 (alt)")
{
    IPtr<TIMaterial> m(MakeObj<TIMaterial>());
    m->SetName(QString::fromUtf8(name));
    m->SetBulkDensity(QStringLiteral("2300"));
    m->SetPorosity(QStringLiteral("0.18"));
    m->SetHeatCapacity(QStringLiteral("850"));
    m->SetThermalConductivity(QStringLiteral("1.6"));
    m->SetDiffusionResistance(QStringLiteral("90"));
    return m;
}

// An older binary record of the material.
QByteArray binaryRecord(TIMaterial &m, std::uint16_t version = 1)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    WriteUInt16LE(b, version);
    WriteStreamString(b, m.ID);
    WriteUInt8(b, 1);
    WriteUInt8(b, 0);
    WriteInt32LE(b, 7);
    m.GetMaterial()->SaveToStream(b);
    return b.data();
}

// Gives each test its own folder and catches message boxes in Messages. The handler answers OK at
// once, so a failing load can be tested without anybody at the screen.
class MaterialRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slash belongs to the folder because the tests append file names to it directly.
        Folder = QString::fromStdString(ravotest::makeTempDir("materials")) + u'/';
        SetMsgDlgProc([this](const QString &text, int, std::uint16_t, int) {
            Messages.append(text);
            return mr::OK;
        });
    }
    // The handler holds a pointer to this fixture, which is destroyed after the test. It has to be
    // taken out here, or a later message would write into a dead object.
    void TearDown() override { SetMsgDlgProc({}); }

    QString Folder;
    QStringList Messages;
};

} // namespace

TEST_F(MaterialRecord, StartsAsTheUsersEditableCopy)
{
    IPtr<IMaterialProperties> m = NewMaterialProperties();
    EXPECT_EQ(m->GetDBID(), 0);
    EXPECT_TRUE(m->GetFlagBit(3));
    EXPECT_TRUE(m->GetFlagBit(2));
    EXPECT_FALSE(m->GetValid());
    EXPECT_EQ(m->GetUserMode(), 1);
    EXPECT_EQ(Supports<IListItem>(m)->GetTag(), -1);
    EXPECT_EQ(m->GetReferenceRH(), QString("0.8"));
    m->SetName(QStringLiteral("**Lehm*"));
    // Stars typed at either end are stripped before the name is stored, and one is put in front on
    // reading while flag bit 3 is set. Storing the star as well would add another with each read
    // and write back.
    EXPECT_EQ(m->GetName(), QString("*Lehm"));  // the user's changed copy
    m->SetFlagBit(3, false);
    EXPECT_EQ(m->GetName(), QString("Lehm"));

    InstallMaterialFactory();
    IPtr<IMaterialProperties> made;
    // The factory hands its object out through the reference, so the empty pointer must be filled
    // by the call. The cast then checks that it is the real record and not some other
    // implementation.
    CreateMaterial(made);
    EXPECT_NE(dynamic_cast<TIMaterial *>(made.get()), nullptr);
}

TEST_F(MaterialRecord, ExposesItsProperties)
{
    IPtr<TIMaterial> m = newRecord();
    m->SetNoMoistureTransport(true);
    // The dashes are display text only. The factor is kept aside, which is why 90 returns once
    // transport is switched on again.
    EXPECT_EQ(m->GetDiffusionResistance(), QString(" ----"));
    m->SetNoMoistureTransport(false);
    EXPECT_EQ(m->GetDiffusionResistance(), QString("90"));

    // Growing the list adds empty entries, so index 1 exists but reads as an empty string. Index 5
    // lies past the end and gives the same empty string instead of an error.
    m->SetDefaultThicknessCount(3);
    EXPECT_EQ(m->GetDefaultThicknessCount(), 3);
    EXPECT_EQ(m->GetDefaultThickness(1), QString());
    m->SetDefaultThickness(1, QStringLiteral("0.24"));
    EXPECT_EQ(m->GetDefaultThickness(1), QString("0.24"));
    EXPECT_EQ(m->GetDefaultThickness(5), QString());
    m->SetDefaultThicknessCount(0);
    EXPECT_EQ(m->GetDefaultThicknessCount(), 0);

    // Red sits in the lowest byte, so 0x0000FF is pure red and not blue.
    m->GetMaterial()->Color = 0x0000FF;
    EXPECT_EQ(m->GetColorRed(), 255);
    EXPECT_EQ(m->GetColorGreen(), 0);
    EXPECT_EQ(m->GetColorBlue(), 0);
    // With the top bit set the low part is the number of a system colour, not a colour. It has to
    // be resolved before its parts are read; here it gives white. Setting green to 16 then stores
    // a plain colour: 0xFFFFFF with the middle byte 0x10 is 0xFF10FF.
    m->GetMaterial()->Color = static_cast<std::int32_t>(0x80000000u | 5);  // the window colour
    EXPECT_EQ(m->GetColorGreen(), 255);
    m->SetColorGreen(16);
    EXPECT_EQ(m->GetMaterial()->Color, 0xFF10FF);

    EXPECT_EQ(m->GetFunction(0), m->GetMoistureStorageFunction());
    EXPECT_EQ(m->GetFunction(6), m->GetEnthalpyFunction());
    EXPECT_EQ(m->GetFunction(7), nullptr);
    m->SetOption(6, true);
    EXPECT_TRUE(m->GetOption(6));
    EXPECT_FALSE(m->GetOption(7));
    // The size is compared with an earlier reading because the total depends on the other fields
    // too. Three characters of info add 3.
    const int size = m->GetDataSize();
    m->SetInfo(QStringLiteral("abc"));
    EXPECT_EQ(m->GetDataSize(), size + 3);
}

TEST_F(MaterialRecord, DrawsItsHatch)
{
    IPtr<TIMaterial> m = newRecord();
    std::array<std::uint8_t, kHatchPatternBytes> pattern{};
    // Rows run fastest in the pattern: index 1 is column 0, row 1. The valid bitmap below is
    // checked at (0,1) and at (1,0), so swapped axes would be noticed.
    pattern[1] = 1;  // column 0, row 1
    // An invalid material ignores the pattern and shows a dot of two by two pixels in the middle,
    // at columns and rows 3 and 4.
    TPaletteBitmap *invalid = m->GetHatchBitmap(true, pattern.data());
    ASSERT_EQ(invalid->Width(), 8);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(invalid->Pixel(x, y), (x == 3 || x == 4) && (y == 3 || y == 4) ? 1 : 0) << x << "," << y;
    EXPECT_EQ(invalid->Palette()[0], (TPaletteEntry{255, 255, 255}));
    EXPECT_EQ(m->GetHatchBitmap(true, pattern.data()), invalid);  // cached

    // What is drawn depends on validity, so a cached bitmap would show the old state. Treat the
    // pointer fetched above as gone from here on.
    m->SetValid(true);  // drops the caches
    EXPECT_FALSE(m->Hatches[1]);
    TPaletteBitmap *valid = m->GetHatchBitmap(false, pattern.data());
    EXPECT_EQ(valid->Pixel(0, 1), 1);
    EXPECT_EQ(valid->Pixel(1, 0), 0);
}

TEST_F(MaterialRecord, CopiesAnotherRecord)
{
    IPtr<TIMaterial> a = newRecord();
    a->SetValid(true);
    a->SetOption(2, true);
    a->SetNoMoistureTransport(true);
    a->SetWaterContentExtra(QStringLiteral("3"));
    a->GetMoistureStorageFunction()->SetCount(2);
    a->GetMoistureStorageFunction()->SetXText(1, QStringLiteral("0.8"));
    IPtr<TIMaterial> b = newRecord("other");
    const QString own = b->ID;
    // Takes over the content while the record stays itself under its own ID. AssignFrom, further
    // down, takes the ID as well.
    b->AssignKeepID(a.get());
    EXPECT_EQ(b->ID, own);
    EXPECT_EQ(b->GetName(), a->GetName());
    EXPECT_TRUE(b->GetValid());
    EXPECT_TRUE(b->GetOption(2));
    EXPECT_TRUE(b->GetNoMoistureTransport());
    EXPECT_EQ(b->GetWaterContentExtra(), QString());  // not copied
    EXPECT_EQ(b->GetMoistureStorageFunction()->GetXText(1), QString("0.8"));
    // The factor kept aside comes back when moisture transport is switched on.
    b->SetNoMoistureTransport(false);
    EXPECT_EQ(b->GetDiffusionResistance(), QString("90"));
    b->AssignFrom(a.get());
    EXPECT_EQ(b->ID, a->ID);
}

TEST_F(MaterialRecord, SavesIntoAFolderWithoutOverwritingOthers)
{
    IPtr<TIMaterial> first = newRecord();
    // Just the letters of the name go into the file name: "Beton B25 (alt)" loses blanks, digits
    // and brackets and becomes "BetonBalt". The second record has the same name but is another
    // material, so it gets a number, while the first finds its own file again and replaces it.
    EXPECT_EQ(first->SaveToFolder(Folder, true), QString("BetonBalt.xml"));
    IPtr<TIMaterial> second = newRecord();
    EXPECT_EQ(second->SaveToFolder(Folder, true), QString("BetonBalt1.xml"));
    EXPECT_EQ(first->SaveToFolder(Folder, true), QString("BetonBalt.xml"));
    // With false the record is written as a copy, and even its own earlier copy is not replaced:
    // the second call moves on to number 1.
    EXPECT_EQ(first->SaveToFolder(Folder, false), QString("copyOfBetonBalt.xml"));
    EXPECT_EQ(first->SaveToFolder(Folder, false), QString("copyOfBetonBalt1.xml"));
    // A name without letters leaves nothing in front of the extension.
    EXPECT_EQ(newRecord("42 % !")->SaveToFolder(Folder, true), QString(".xml"));

    const QString file = Folder + QStringLiteral("BetonBalt.xml");
    EXPECT_EQ(ravotest::runProcess(XMLLINT_PATH, {"--noout", file.toStdString()}).exitCode, 0);
    // No function was filled in newRecord, yet all seven are written.
    EXPECT_EQ(XPath(file, "count(//Functions/Function)"), "7");
    EXPECT_EQ(XPath(file, "string(/RavoMaterial/ID)"), first->ID.toStdString());
    EXPECT_EQ(XPath(file, "string(/RavoMaterial/Material/@version)"), "2");
    const std::string text = ravotest::readFile(file.toStdString());
    EXPECT_NE(text.find("<?xml-stylesheet type=\"text/xsl\" href=\"ravomaterial.xslt\"?>"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    // An unreadable file of that name belongs to nobody: it is kept.
    ravotest::writeFile((Folder + "Ziegel.xml").toStdString(), "<broken");
    EXPECT_EQ(newRecord("Ziegel")->SaveToFolder(Folder, true), QString("Ziegel1.xml"));
}

TEST_F(MaterialRecord, ReadsMaterialDocuments)
{
    IPtr<TIMaterial> saved = newRecord();
    saved->SetDefaultThicknessCount(3);  // empty entries are not written
    saved->SetDefaultThickness(0, QStringLiteral("0.2"));
    const QString name = saved->SaveToFolder(Folder, true);
    IPtr<TIMaterial> read = newRecord("x");
    read->LoadFromFile(Folder + name);
    EXPECT_EQ(read->ID, saved->ID);
    EXPECT_TRUE(read->GetValid());  // version 2 files are valid
    EXPECT_EQ(read->GetName(), saved->GetName());
    EXPECT_EQ(read->GetThermalConductivity(), QString("1.6"));
    // Of the three entries just the first had text, so the count shrinks from 3 to 1 on the way
    // through the file.
    EXPECT_EQ(read->GetDefaultThicknessCount(), 1);

    // The older layout: version 1 from the "Data" element.
    read->LoadFromFile(QString::fromStdString(kTestdata + "/model/material-v1.xml"));
    EXPECT_EQ(read->ID, QString("{0A1B2C3D-0000-4000-8000-000000000001}"));
    EXPECT_TRUE(read->GetValid());
    EXPECT_EQ(read->GetDBID(), 4711);
    EXPECT_EQ(read->GetBulkDensity(), QString("1800"));

    // Here the Valid element decides, unlike in the version 2 text below, where FALSE is overruled
    // by the version.
    read->LoadFromXMLText(QStringLiteral("<Ravo-Material version=\"1\"><Valid>no</Valid><UserMode>3</UserMode>"
                                         "<Data><Name>Lehm</Name></Data></Ravo-Material>"));
    EXPECT_FALSE(read->GetValid());
    EXPECT_EQ(read->GetUserMode(), 3);
    EXPECT_TRUE(read->GetName().endsWith("Lehm"));
    read->LoadFromXMLText(QStringLiteral("<RavoMaterial version=\"2\"><Valid>FALSE</Valid></RavoMaterial>"));
    EXPECT_TRUE(read->GetValid());
    EXPECT_THROW(read->LoadFromXMLText(QStringLiteral("<RavoMaterial>")), EFilerError);
    // A damaged number leaves the record as it was.
    const QString before = read->GetName();
    // The bad number raises EConvertError, not the EFilerError of broken XML, so a caller has to
    // expect both. The new name in the same text must not get through.
    EXPECT_THROW(read->LoadFromXMLText(QStringLiteral("<Ravo-Material><UserMode>x</UserMode><Data><Name>New</Name>"
                                                      "</Data></Ravo-Material>")),
                 EConvertError);
    EXPECT_EQ(read->GetName(), before);
}

TEST_F(MaterialRecord, ReadsTheOlderBinaryRecordAndRefusesACutOne)
{
    IPtr<TIMaterial> source = newRecord();
    source->GetMoistureStorageFunction()->SetCount(3);
    source->GetMoistureStorageFunction()->SetXText(2, QStringLiteral("1"));
    const QByteArray record = binaryRecord(*source);
    const std::string file = Folder.toStdString() + "brick.mat";
    ravotest::writeFile(file, record.toStdString());

    IPtr<TIMaterial> read = newRecord("Before");
    read->LoadFromFile(QString::fromStdString(file));
    EXPECT_EQ(read->ID, source->ID);
    EXPECT_TRUE(read->GetValid());
    EXPECT_EQ(read->GetUserMode(), 7);
    EXPECT_EQ(read->GetName(), source->GetName());
    EXPECT_EQ(read->GetMoistureStorageFunction()->GetXText(2), QString("1"));
    EXPECT_TRUE(Messages.isEmpty());

    // Every cut is refused, tells the user and leaves the record as it was.
    std::vector<qsizetype> cuts;
    // Sizes 1 to 64 are tried byte by byte, so that cuts inside the small leading fields are met;
    // after that the step is 17: 81, 98 and so on. The size one short of complete is added
    // separately because the steps may miss it.
    for (qsizetype size = 1; size < record.size(); size += (size < 64 ? 1 : 17))
        cuts.push_back(size);
    cuts.push_back(record.size() - 1);
    for (qsizetype size : cuts) {
        SCOPED_TRACE(size);
        ravotest::writeFile(file, record.left(size).toStdString());
        IPtr<TIMaterial> target = newRecord("Before");
        Messages.clear();
        EXPECT_THROW(target->LoadFromFile(QString::fromStdString(file)), EFilerError);
        EXPECT_EQ(target->GetName(), QString("*Before"));
        // Stops the test when the count is wrong, since the next line reads the first entry. The
        // list is cleared in each turn, so one message means one for this load.
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].startsWith("Could not load material " + QString::fromStdString(file)));
    }

    // Another version is skipped without an error.
    ravotest::writeFile(file, binaryRecord(*source, 2).toStdString());
    read->SetName(QStringLiteral("Kept"));
    read->LoadFromFile(QString::fromStdString(file));
    EXPECT_EQ(read->GetName(), QString("*Kept"));
    EXPECT_THROW(read->LoadFromFile(Folder + QStringLiteral("missing.mat")), EFileError);
}
