// Persistent objects, their field registry and the three filers.
#include "QtPrinters.h"
#include "TSampleGrid.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "TFilerStack.h"
#include "TIObj.h"
#include "TInterfacedList.h"
#include "TListItem.h"
#include "TXMLReader.h"

#include "runprocess.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace ravo;
using foundationtest::TSampleGrid;

namespace {

// Only builds the path inside a directory made by makeTempDir. The file itself does not exist
// until a filer or writeBytes creates it.
QString tempPath(const char *tag, const char *name)
{
    return QString::fromStdString(ravotest::makeTempDir(tag)) + u'/' + QString::fromLatin1(name);
}

// EXPECT_TRUE does not end the function, so a file that cannot be opened is reported with its path
// and then compared as an empty array.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
// calling test. The QFile destructor closes the file on return, so the bytes are on disk before a
// filer opens it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One field of nearly every kind.
class TAllKinds : public TIObj {
public:
    TAllKinds()
    {
        // The registered buffer does not own memory: it points into this object's own chars array.
        // Data and Capacity are set before the field is registered. A member-wise copy of the
        // object would still point at the array of the source.
        buffer.Data = chars;
        buffer.Capacity = sizeof chars;
        // The order of these calls is the order of the values in the stored file. Adding, removing
        // or moving a field therefore changes the count of 13 and the expected bytes in
        // ByteLayoutOfEveryKind.
        RegisterPT(&u8, PTKind::UInt8, QStringLiteral("U8"));
        RegisterPT(&i32, PTKind::Int32, QStringLiteral("I32"));
        RegisterPT(&color, PTKind::Color, QStringLiteral("Color"));
        RegisterPT(&d, PTKind::Double, QStringLiteral("D"));
        RegisterPT(&date, PTKind::DateTime, QStringLiteral("Date"));
        RegisterPT(&text, PTKind::String, QStringLiteral("Text"));
        RegisterPT(&flag, PTKind::Boolean, QStringLiteral("Flag"));
        RegisterPT(&shortText, PTKind::ShortString, QStringLiteral("Short"));
        RegisterPT(&buffer, PTKind::CharBuffer, QStringLiteral("Buffer"));
        RegisterPT(&raw, PTRawBlock(3), QStringLiteral("Raw"));
        RegisterPT(&ints, PTDynArray(PTKind::Int32), QStringLiteral("Ints"));
        RegisterPT(&texts, PTDynArray(PTKind::String), QStringLiteral("Texts"));
        RegisterPT(&rawArray, PTRawArray(2), QStringLiteral("RawArray"));
    }
    // Gives each field a value that differs from its default, so a field skipped by saving or
    // loading shows up in the comparison afterwards.
    void fill()
    {
        u8 = 7;
        i32 = -2;
        color = 255;
        d = 1.5;
        // The whole part counts days from 1899-12-30 and the fraction is the time of day, so this
        // is 2024-03-01 at 12:00.
        date = 45352.5;
        // Two characters but three bytes in UTF-8. The stored length is expected to be 3, which
        // shows that it counts bytes.
        text = QString::fromUtf8("Z\xC3\xA4");
        flag = true;
        shortText = TShortString::FromString(QStringLiteral("ab"));
        std::strcpy(chars, "buf");
        raw = {{1, 2, 3}};
        ints = {1, 2};
        // The second element is a null string, so the array also covers a text of length zero.
        texts = {QStringLiteral("x"), QString()};
        // Registered with an element size of 2, so these four bytes count as two elements. The
        // stored count is 2, not 4.
        rawArray.Bytes = {9, 8, 7, 6};
    }
    std::uint8_t u8 = 0;
    std::int32_t i32 = 0;
    TColor color = 0;
    double d = 0;
    TDateTime date = 0;
    QString text;
    bool flag = false;
    TShortString shortText;
    char chars[8] = {};
    TCharBuffer buffer;
    struct Raw3 {
        std::uint8_t b[3];
    } raw{};
    std::vector<std::int32_t> ints;
    std::vector<QString> texts;
    TRawArray rawArray;
};

// Save writes to the filer that OpenFiler has just made current. The file is read back only after
// Close, when the filer has finished its output. If Save throws, Close is not reached and the
// scope object has to drop the filer.
QByteArray saveBinary(TObj &o, const QString &path, std::uint8_t kind = kFilerBinary,
                      std::uint16_t mode = kFilerModeCreate)
{
    OpenFiler(path, kind, mode);
    TFilerScope scope;
    o.Save();
    scope.Close();
    return fileBytes(path);
}

// Load fills the object from the filer opened just before. When it throws, the exception leaves
// through TFilerScope, whose destructor removes the filer; the tests check this with FilerDepth()
// being 0 after failed loads.
void loadBinary(TObj &o, const QString &path, std::uint8_t kind = kFilerBinary)
{
    OpenFiler(path, kind, kFilerModeRead);
    TFilerScope scope;
    o.Load();
    scope.Close();
}

// ---- field registry, copy and compare ---------------------------------------

TEST(FieldRegistry, DotNamesAndEmptyLists)
{
    struct T : TIObj {
        T()
        {
            RegisterPT(&kept, PTKind::Int32, QStringLiteral("Kept"));
            // A name starting with a dot keeps the field out of the list: GetPTs() holds one
            // entry, not two. Assign and IsEqual work from that list, so hidden stays 2 in a
            // although b holds 9, and the two objects still compare equal.
            RegisterPT(&hidden, PTKind::Int32, QStringLiteral(".Hidden"));
        }
        std::int32_t kept = 1, hidden = 2;
    };
    auto *a = MakeObj<T>();
    auto *b = MakeObj<T>();
    IPtr<IRavoModule> ra(a), rb(b);
    ASSERT_EQ(a->GetPTs().size(), 1u);
    b->kept = 5;
    b->hidden = 9;
    a->Assign(b);
    EXPECT_EQ(a->kept, 5);
    EXPECT_EQ(a->hidden, 2);
    EXPECT_TRUE(a->IsEqual(b));  // the hidden field is not compared
    a->ClearPTs();
    EXPECT_TRUE(a->GetPTs().empty());
    EXPECT_FALSE(a->Registered());
    // Objects without registered fields have nothing to copy or compare, so Assign does nothing
    // harmful and IsEqual is true.
    TObj e1, e2;
    e1.Assign(&e2);
    EXPECT_TRUE(e1.IsEqual(&e2));
    // A field whose type does not match its kind is refused at registration.
    struct Wrong : TObj {
        Wrong() { RegisterPT(&v, PTKind::Int32, QStringLiteral("V")); }
        double v = 0;
    };
    // The type check runs inside RegisterPT, so the constructor itself throws. The type is
    // std::logic_error, not the Exception class used for errors at run time.
    EXPECT_THROW(Wrong w, std::logic_error);
}

TEST(FieldRegistry, CompareLeniencyAndArrays)
{
    struct T : TObj {
        T()
        {
            RegisterPT(&d, PTKind::Double, QStringLiteral("D"));
            RegisterPT(&r, PTKind::Real48, QStringLiteral("R"));
            RegisterPT(&arr, PTDynArray(PTKind::Double), QStringLiteral("A"));
            RegisterPT(&n, PTKind::Int32, QStringLiteral("N"));
        }
        double d = 1.0;
        TReal48 r = TReal48::FromDouble(1.0);
        std::vector<double> arr{0.5};
        std::int32_t n = 0;
    };
    T a, b;
    // Writes one byte of the double in memory. On a little-endian machine byte 0 is the lowest
    // mantissa byte, so setting it to 1 turns 1.0 into 1.0 plus 2^-52, the smallest step upwards.
    auto setByte = [](double &v, int i, std::uint8_t x) { reinterpret_cast<std::uint8_t *>(&v)[i] = x; };
    setByte(b.d, 0, 0x01);
    EXPECT_TRUE(a.IsEqual(&b));  // only the lowest mantissa byte differs
    // With byte 1 changed as well, the difference is 257 steps of the last place, which is beyond
    // what the comparison forgives.
    setByte(b.d, 1, 0x01);
    EXPECT_FALSE(a.IsEqual(&b));
    // Each field is set back before the next one is changed; otherwise IsEqual would stay false
    // because of the earlier difference and prove nothing about the new one.
    b.d = a.d;
    // The six-byte real ignores its lowest mantissa byte, never its exponent.
    b.r = TReal48::FromDouble(2.0);
    EXPECT_FALSE(a.IsEqual(&b));
    b.r = a.r;
    // In the six-byte real, byte 0 is the exponent and byte 1 the lowest mantissa byte, so this is
    // the counterpart of byte 0 in a double.
    b.r.Bytes[1] ^= 0x01;
    EXPECT_TRUE(a.IsEqual(&b));
    b.r = a.r;
    // The same one-step change that was tolerated for the plain double d makes the objects differ
    // when it is in an array element.
    setByte(b.arr[0], 0, 0x01);
    EXPECT_FALSE(a.IsEqual(&b));  // array elements compare exactly
    b.arr = a.arr;
    b.n = 1;
    EXPECT_FALSE(a.IsEqual(&b));  // equal arrays, then a different integer
    b.Assign(&a);
    EXPECT_TRUE(a.IsEqual(&b));
    b.arr[0] = 7;  // the copy has an array of its own
    EXPECT_EQ(a.arr[0], 0.5);
    a.arr.clear();
    b.arr.clear();
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_DOUBLE_EQ(TReal48::FromDouble(-1234.5625).ToDouble(), -1234.5625);
}

TEST(ReferenceCounting, CountsInterfacesAndLists)
{
    // A new object starts with a count of 0, so the first IPtr brings it to 1 and owns it. Without
    // an IPtr nothing would destroy the object.
    auto *g = MakeObj<TSampleGrid>();
    EXPECT_EQ(g->RefCount(), 0);
    {
        IPtr<IRavoModule> m(g);
        EXPECT_EQ(g->RefCount(), 1);
        void *p = nullptr;
        EXPECT_EQ(g->QueryInterface(IRavoModule::IID, &p), S_OK);
        EXPECT_EQ(static_cast<IRavoModule *>(p), m.get());
        // A successful QueryInterface adds a reference that no IPtr looks after. It has to be
        // released by hand, or g would outlive the block. The refused query for IListItem sets the
        // pointer to null and leaves nothing to release.
        static_cast<IRavoModule *>(p)->_Release();
        EXPECT_EQ(g->QueryInterface(IListItem::IID, &p), E_NOINTERFACE);
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(InterfaceToObject(m.get()), static_cast<TObj *>(g));
        g->Link = 42;
        auto *h = MakeObj<TSampleGrid>();
        IPtr<IRavoModule> hm(h);
        h->AssignFrom(m.get());
        EXPECT_EQ(h->GetLink(), 42);
    }
    // (g was destroyed with its last reference.)
    TSampleGrid owned;
    // With RefCounted off, _AddRef and _Release return -1 and do not count. An object on the stack
    // needs this, because a release that reaches zero would otherwise delete memory that was never
    // allocated on its own.
    owned.RefCounted = false;
    EXPECT_EQ(owned._AddRef(), -1);
    EXPECT_EQ(owned._Release(), -1);

    auto *list = MakeObj<TInterfacedList>(ClassOf<TListItem>());
    IPtr<IList> l(list);
    auto *item = MakeObj<TListItem>();
    IPtr<IListItem> keep(item);
    l->Add(item);
    // One reference is held by keep and one by the list. Delete gives back the list's reference,
    // and keep prevents the item from being destroyed with it.
    EXPECT_EQ(item->RefCount(), 2);
    l->Delete(0);
    EXPECT_EQ(item->RefCount(), 1);
    // Without an item class, adding and deleting must still balance: the count is back at 1, the
    // reference held by keep.
    l->SetItemClass(nullptr);
    l->Add(item);
    l->Delete(0);
    EXPECT_EQ(item->RefCount(), 1);

    item->SetName(QStringLiteral("first"));
    l->SetItemClass(ClassOf<TListItem>());
    l->Add(item);
    auto *copy = MakeObj<TInterfacedList>(ClassOf<TListItem>());
    IPtr<IList> c(copy);
    // AssignList makes new items instead of sharing the old ones: the pointer differs while the
    // name "first" is carried over. IsEqualList therefore compares contents, not addresses.
    c->AssignList(l.get());
    ASSERT_EQ(c->GetCount(), 1);
    EXPECT_NE(c->Get(0), item);
    EXPECT_EQ(dynamic_cast<TListItem *>(c->Get(0))->Name, QStringLiteral("first"));
    EXPECT_TRUE(c->IsEqualList(l.get()));
    // CreateItem(item) supplies a second element, so the lists hold 2 and 1 items and no longer
    // compare equal.
    c->Add(c->CreateItem(item));
    EXPECT_FALSE(c->IsEqualList(l.get()));
    EXPECT_THROW(l->Get(5), Exception);
}

// ---- binary and compressed filers -------------------------------------------

TEST(BinaryFiler, ByteLayoutOfEveryKind)
{
    TAllKinds a;
    a.fill();
    QString path = tempPath("binary", "all.bin");
    QByteArray bytes = saveBinary(a, path);
    double date = 45352.5;
    // Takes the eight bytes as they lie in memory, so the expected date matches on machines that
    // store doubles in little-endian order, as the file does.
    QByteArray dateBytes(reinterpret_cast<const char *>(&date), 8);
    // The file starts with the value count, 13, as four little-endian bytes. Each value follows as
    // a kind byte and its data: 17 feffffff is the integer -2, and 28 03000000 5ac3a4 a text of
    // three bytes. Color shares kind 17 with Int32, and the date shares 1f with Double. An array
    // is 7f, the element kind and the count; text elements repeat their own kind byte, while
    // integers follow bare.
    QByteArray expected = QByteArray::fromHex("0d000000"
                                              "0a07"
                                              "17feffffff"
                                              "17ff000000"
                                              "1f000000000000f83f") +
                          QByteArray::fromHex("1f") + dateBytes +
                          QByteArray::fromHex("28030000005ac3a4"
                                              "33ff"
                                              "29020000006162"
                                              "2a00000000"
                                              "7e03010203"
                                              "7f1702000000"
                                              "0100000002000000"
                                              "7f2802000000" "2801000000" "78" "2800000000"
                                              "800202000000"
                                              "09080706");
    EXPECT_EQ(bytes.toHex().toStdString(), expected.toHex().toStdString());

    TAllKinds b;
    loadBinary(b, path);
    // True although a.chars holds "buf" and b.chars is empty, so a character buffer does not take
    // part in the comparison. The checks below look at the arrays and raw bytes directly instead
    // of relying on IsEqual alone.
    EXPECT_TRUE(b.IsEqual(&a));
    EXPECT_EQ(b.texts, a.texts);
    EXPECT_EQ(b.rawArray.Bytes, a.rawArray.Bytes);
    EXPECT_EQ(std::memcmp(b.raw.b, a.raw.b, 3), 0);
    EXPECT_STREQ(b.chars, "");  // character buffers are not stored
}

// Stored values are matched to fields by position, since none of these fields has a name. Surplus
// stored values are ignored, surplus fields keep their value, and a differing kind is converted if
// the value fits.
TEST(BinaryFiler, ListsOfOtherLengthsAndKindConversion)
{
    struct Three : TObj {
        Three()
        {
            RegisterPTs({&a, &b, &c}, PTKind::Int32);
        }
        std::int32_t a = 1, b = 2, c = 3;
    };
    struct Two : TObj {
        Two() { RegisterPTs({&a, &b}, PTKind::Int32); }
        std::int32_t a = 0, b = 0;
    };
    struct Four : TObj {
        Four()
        {
            // Reads the stored integers 1, 2 and 3 as Double, Int16 and String, which gives 1.0, 2
            // and "3". The fourth field has no stored partner and keeps 99.
            RegisterPT(&a, PTKind::Double);
            RegisterPT(&b, PTKind::Int16);
            RegisterPT(&c, PTKind::String);
            RegisterPT(&d, PTKind::Int32);
        }
        double a = 0;
        std::int16_t b = 0;
        QString c;
        std::int32_t d = 99;
    };
    Three three;
    QString path = tempPath("lists", "three.bin");
    saveBinary(three, path);
    Two two;
    loadBinary(two, path);
    EXPECT_EQ(two.a, 1);
    EXPECT_EQ(two.b, 2);
    Four four;
    loadBinary(four, path);
    EXPECT_EQ(four.a, 1.0);     // converted from a 32-bit integer
    EXPECT_EQ(four.b, 2);
    EXPECT_EQ(four.c, QStringLiteral("3"));
    EXPECT_EQ(four.d, 99);      // no fourth value stored

    struct Big : TObj {
        Big() { RegisterPT(&v, PTKind::Int32); }
        std::int32_t v = 70000;
    } big;
    struct Small : TObj {
        Small() { RegisterPT(&v, PTKind::Int16); }
        std::int16_t v = 0;
    } small;
    saveBinary(big, path);
    // 70000 is above 32767, the largest Int16, so the load fails instead of storing a truncated
    // number.
    EXPECT_THROW(loadBinary(small, path), EFilerError);
    EXPECT_EQ(FilerDepth(), 0);  // the failed load left no filer open
}

TEST(BinaryFiler, UntrustedLengthsAndCodePageText)
{
    struct T : TObj {
        T()
        {
            RegisterPT(&s, PTKind::String);
            RegisterPT(&a, PTDynArray(PTKind::Double));
        }
        QString s;
        std::vector<double> a;
    } t;
    QString path = tempPath("untrusted", "bad.bin");
    // Each row is a whole file in hex, starting with the value count. 28 ffffff7f 41 announces a
    // text of 2147483647 bytes with one byte left. 7f1f 00000010 announces 268435456 doubles with
    // none left. Adjacent literals are joined before decoding, so a split in the middle of a byte
    // does no harm. The lengths have to be checked against the remaining data before memory is
    // requested.
    struct Case {
        const char *hex;
        const char *cause;
    } cases[] = {
        {"ffffffff", "negative value count"},
        {"0100000028ffffffff", "negative text length"},
        {"0100000028ffffff7f41", "exceeds the remaining data"},
        {"02000000280000000" "07f1f00000010", "exceeds the remaining data"},
        {"02000000280000000" "07f1fffffffff", "negative element count"},
        {"01000000", "ends too early"},
        {"01000000990000", "unknown value kind"},
    };
    for (const Case &c : cases) {
        writeBytes(path, QByteArray::fromHex(c.hex));
        try {
            loadBinary(t, path);
            // Reached only if loadBinary returns normally. Without this line a file that loads
            // without an error would pass the test unnoticed.
            ADD_FAILURE() << c.hex << " was accepted";
        } catch (const EFilerError &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.cause))) << e.what();
            EXPECT_TRUE(e.Message().contains(path)) << e.what();
        }
    }
    // Text written on Windows holds code-page bytes.
    writeBytes(path, QByteArray::fromHex("0100000028030000004dfc80"));
    loadBinary(t, path);
    EXPECT_EQ(t.s, QString::fromUtf8("M\xC3\xBC\xE2\x82\xAC"));
}

TEST(CompressedFiler, ModesAndDamagedData)
{
    TSampleGrid g;
    g.Count = 3;
    QString path = tempPath("zip", "g.z");
    // Mode 2 is refused for this kind of filer, and the failed call must not leave a half-opened
    // filer on the stack.
    EXPECT_THROW(OpenFiler(path, kFilerCompressed, 2), Exception);
    EXPECT_EQ(FilerDepth(), 0);
    saveBinary(g, path, kFilerCompressed, kFilerModeWrite);
    TSampleGrid back;
    loadBinary(back, path, kFilerCompressed);
    EXPECT_EQ(back.Count, 3);
    QByteArray packed = fileBytes(path);
    // Cuts off the end of the packed stream. Its beginning is still valid, so the damage can only
    // be noticed by checking that the stream is complete.
    writeBytes(path, packed.left(packed.size() - 6));
    EXPECT_THROW(loadBinary(back, path, kFilerCompressed), EFilerError);
    writeBytes(path, "not zlib data");
    EXPECT_THROW(loadBinary(back, path, kFilerCompressed), EFilerError);
    // Files that cannot be opened raise EFileError, whereas damaged contents raise EFilerError.
    // Callers can tell the two apart.
    EXPECT_THROW(OpenFiler(path + QStringLiteral(".missing"), kFilerCompressed, kFilerModeRead), EFileError);
    EXPECT_THROW(OpenFiler(path + QStringLiteral("/no/such/folder.z"), kFilerCompressed, kFilerModeWrite), EFileError);
    EXPECT_EQ(FilerDepth(), 0);
}

// ---- XML filer ---------------------------------------------------------------

QByteArray writeXml(const std::function<void()> &body, const QString &root = QStringLiteral("Root"))
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    OpenXMLStreamWriter(&buffer, root);
    TFilerScope scope;
    body();
    scope.Close();
    return buffer.data();
}

TEST(XMLFiler, ExactLayout)
{
    struct Surface : TIObj {
        Surface()
        {
            // The last argument makes the field an attribute of the surrounding section element
            // instead of a child element, hence version="2" on Outer_Surface.
            RegisterPT(&Link, PTKind::Int32, QStringLiteral("version"), true);
            RegisterPT(&Name, PTKind::String, QStringLiteral("Name"));
            // Fields without a name are written as "unknown" and a number. The first one in a
            // section gets 2 and the next 3; the attribute and the named field before them use up
            // no number.
            RegisterPT(&Unnamed1, PTKind::Double);
            RegisterPT(&Unnamed2, PTKind::Boolean);
            RegisterPT(&Values, PTDynArray(PTKind::Int32), QStringLiteral("Values"));
            RegisterPT(&Empty, PTDynArray(PTKind::Double), QStringLiteral("Empty"));
            RegisterPT(&When, PTKind::DateTime, QStringLiteral("When"));
            RegisterPT(&Money, PTKind::Currency, QStringLiteral("Money"));
            RegisterPT(&Small, PTKind::Single, QStringLiteral("Small"));
        }
        QString Name = QStringLiteral("a<b & \"c\"");
        double Unnamed1 = 0.1;
        bool Unnamed2 = true;
        std::vector<std::int32_t> Values{1, 2, 3};
        std::vector<double> Empty;
        TDateTime When = 0;
        // The currency value is an integer in ten-thousandths, so 12345 is written as 1.2345.
        TCurrency Money = 12345;
        // The float is widened to a double and written with 15 significant digits, so its rounding
        // error becomes visible: 0.100000001490116, while the double 0.1 is written as 0.1.
        float Small = 0.1f;
    } s;
    s.Link = 2;
    ASSERT_TRUE(TryTextToDateTime(QStringLiteral("2024-03-01 12:30:00"), s.When));
    QByteArray xml = writeXml([&] {
        BeginSection(QStringLiteral("Outer Surface"));
        s.Save();
        EndSection();
        // Written after EndSection, so it belongs to the root element. The numbering of unnamed
        // fields is kept per section, which is why unknown2 appears again here.
        std::int32_t count = 1;
        WritePTs({MakePT(&count, PTKind::Int32)});
    }, QStringLiteral("Project"));
    // The comparison covers every byte, indentation and line ends included. The stylesheet is
    // named after the root in lower case, the space in the section name becomes an underscore, and
    // quotes inside text stay unescaped.
    EXPECT_EQ(xml.toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<?xml-stylesheet type=\"text/xsl\" href=\"project.xslt\"?>\n"
              "<Project>\n"
              "  <Outer_Surface version=\"2\">\n"
              "    <Name>a&lt;b &amp; \"c\"</Name>\n"
              "    <unknown2>0.1</unknown2>\n"
              "    <unknown3>TRUE</unknown3>\n"
              "    <Values>\n"
              "      <Array count=\"3\">'1','2','3'</Array>\n"
              "    </Values>\n"
              "    <Empty>\n"
              "      <Array count=\"0\"/>\n"
              "    </Empty>\n"
              "    <When>2024-03-01 12:30:00</When>\n"
              "    <Money>1.2345</Money>\n"
              "    <Small>0.100000001490116</Small>\n"
              "  </Outer_Surface>\n"
              "  <unknown2>1</unknown2>\n"
              "</Project>\n");
    // An empty document: declaration, stylesheet, empty root.
    EXPECT_EQ(writeXml([] {}).toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<?xml-stylesheet type=\"text/xsl\" href=\"root.xslt\"?>\n"
              "<Root/>\n");
}

TEST(XMLFiler, ReadingRules)
{
    struct V : TObj {
        V()
        {
            RegisterPT(&flag, PTKind::Boolean, QStringLiteral("Flag"));
            RegisterPT(&d, PTKind::Double, QStringLiteral("D"));
            RegisterPT(&date, PTKind::DateTime, QStringLiteral("Date"));
            RegisterPT(&text, PTKind::String, QStringLiteral("Text"));
            RegisterPT(&shortText, PTKind::ShortString, QStringLiteral("Short"));
            RegisterPT(&ints, PTDynArray(PTKind::Int32), QStringLiteral("Ints"));
            RegisterPT(&color, PTKind::Color, QStringLiteral("Color"));
            RegisterPT(&attr, PTKind::Int32, QStringLiteral("n"), true);
        }
        bool flag = false;
        double d = -1;
        TDateTime date = 0;
        QString text = QStringLiteral("old");
        TShortString shortText = TShortString::FromString(QStringLiteral("old"));
        std::vector<std::int32_t> ints{7};
        TColor color = 0;
        std::int32_t attr = 5;
    };
    // Puts body into a root element on the second line, which is what the line numbers in the
    // error texts below count from.
    auto read = [](const char *body, V &v) {
        OpenXMLStringReader(QByteArray("<?xml version=\"1.0\"?>\r\n<R>") + body + "</R>");
        TFilerScope scope;
        // BeginSection returns false if the section is missing, and then nothing is loaded.
        // EndSection is called in both cases, so each BeginSection has its partner whether or not
        // it succeeded.
        if (BeginSection(QStringLiteral("S")))
            v.Load();
        EndSection();
        scope.Close();
    };
    for (const char *t : {"TRUE", "true", "t"}) {
        V v;
        read((std::string("<S><Flag>") + t + "</Flag></S>").c_str(), v);
        EXPECT_TRUE(v.flag) << t;
    }
    for (const char *t : {"FALSE", "no", "yes"}) {
        V v;
        // Starts as true, so the false afterwards must come from the reader. Any word not known as
        // true counts as false here, "yes" included.
        v.flag = true;
        read((std::string("<S><Flag>") + t + "</Flag></S>").c_str(), v);
        EXPECT_FALSE(v.flag) << t;
    }
    V v;
    v.flag = true;
    // The flag is preset to true and ints holds 7, so both keeping and clearing can be seen. The
    // date is month, day and two-digit year, and the color is hexadecimal after the "$", so
    // $0000FF gives 255.
    read("<S n=\"7\"><Flag/><D>1,5</D><Date>03/01/24</Date><Text></Text><Short/>"
         "<Ints><Array count=\"0\"></Array></Ints><Color>$0000FF</Color></S>", v);
    EXPECT_TRUE(v.flag);                         // an empty element leaves the value
    EXPECT_EQ(v.d, 1.5);                         // a comma as decimal separator
    EXPECT_EQ(DateTimeToText(v.date), QStringLiteral("2024-03-01 00:00:00"));
    EXPECT_EQ(v.text, QStringLiteral("old"));    // an empty element leaves a text
    EXPECT_EQ(v.shortText.Length, 0);            // but empties a short string
    EXPECT_TRUE(v.ints.empty());
    EXPECT_EQ(v.color, 255);
    EXPECT_EQ(v.attr, 7);
    V missing;
    read("<Other/>", missing);                   // a missing section: nothing read
    EXPECT_EQ(missing.d, -1);
    EXPECT_EQ(missing.text, QStringLiteral("old"));
    // Line ends in texts come back as CR LF; a lone CR is a line end as well.
    V lines;
    read("<S><Text>a\r\nb\rc\nd</Text></S>", lines);
    EXPECT_EQ(lines.text, QStringLiteral("a\r\nb\r\nc\r\nd"));
    // What cannot be read is refused with the element, its line (the
    // document starts with the declaration on line 1) and the text; an
    // array with other than its count of items, more or fewer.
    const std::pair<const char *, const char *> bad[] = {
        {"<S><D>abc</D></S>", "\"abc\" in element \"D\" (line 2) of \"XML text\" is no valid number"},
        {"<S>\n<Ints><Array count=\"3\">'1'</Array></Ints></S>",
         "The array in element \"Ints\" (line 3) of \"XML text\" holds 1 items, not the 3 of its count"},
        {"<S><Ints><Array count=\"1\">'1','2'</Array></Ints></S>", "holds 2 items, not the 1 of its count"},
        {"<S><Ints><Array count=\"x\">'1'</Array></Ints></S>",
         "The count \"x\" of the array in element \"Ints\" (line 2) of \"XML text\" is no valid count"},
        {"<S><Unclosed></S>", "Opening and ending tag mismatch (line 2, column 20, in element \"Unclosed\")"},
    };
    for (const auto &[body, says] : bad) {
        V v;
        try {
            read(body, v);
            ADD_FAILURE() << body;
        } catch (const EFilerError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(says))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(FilerDepth(), 0);
}

TEST(DateTimeValues, TheDateAndTimeControlsGiveTheValueToTheSecond)
{
    TDateTime expected = 0;
    ASSERT_TRUE(TryEncodeDateTime({.Year = 2026, .Month = 10, .Day = 1, .Hour = 12, .Minute = 30, .Second = 15},
                                  expected));
    // The 999 milliseconds are cut off, not rounded up to second 16, so the result equals the
    // encoded value exactly.
    EXPECT_EQ(DateTimeOfQt(QDate(2026, 10, 1), QTime(12, 30, 15, 999)), expected);
    // 1899-12-30 is day zero, so only the fraction of the day remains. An invalid date gives 0.0
    // even if the time is valid.
    EXPECT_EQ(DateTimeToText(DateTimeOfQt(QDate(1899, 12, 30), QTime(6, 0))), QStringLiteral("1899-12-30 06:00:00"));
    EXPECT_EQ(DateTimeOfQt(QDate(), QTime(6, 0)), 0.0);
}

TEST(XMLFiler, SectionsOfOneNameAndUnknownNames)
{
    QByteArray xml = writeXml([] {
        for (std::int32_t i = 1; i <= 2; ++i) {
            BeginSection(QStringLiteral("Item"));
            std::int32_t a = i * 10, b = i * 100;
            WritePTs({MakePT(&a, PTKind::Int32), MakePT(&b, PTKind::Int32)});
            EndSection();
        }
    });
    EXPECT_TRUE(xml.contains("<unknown3>100</unknown3>"));
    OpenXMLStringReader(xml);
    TFilerScope scope;
    for (std::int32_t i = 1; i <= 2; ++i) {
        std::int32_t a = 0, b = 0;
        // Each call goes on to the next section of that name, so the two items are read in the
        // order in which they were written. The third call finds no more and returns false, but
        // still needs its EndSection.
        ASSERT_TRUE(BeginSection(QStringLiteral("Item")));
        ReadPTs({MakePT(&a, PTKind::Int32), MakePT(&b, PTKind::Int32)});
        EndSection();
        EXPECT_EQ(a, i * 10);
        EXPECT_EQ(b, i * 100);
    }
    EXPECT_FALSE(BeginSection(QStringLiteral("Item")));
    EndSection();
    scope.Close();
}

TEST(XMLFiler, RawKindsAreRefusedAndFilesReplaced)
{
    std::uint8_t raw[4] = {};
    TRawArray ra;
    try {
        // The plain array is passed as a std::array of the same four bytes, so that its type suits
        // a raw block of size 4.
        writeXml([&] { WritePTs({MakePT(reinterpret_cast<std::array<std::uint8_t, 4> *>(raw), PTRawBlock(4), QStringLiteral("Blob"))}); });
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Type for element \"Blob\" is not supported in XML-Format."));
    }
    try {
        writeXml([&] { WritePTs({MakePT(&ra, PTRawArray(2), QStringLiteral("X"))}); });
        ADD_FAILURE();
    } catch (const Exception &e) {
        // For a raw array the message says "dynamic array" and not the field name "X", unlike the
        // raw block above, which is reported by its name.
        EXPECT_EQ(e.Message(), QStringLiteral("Type for element \"dynamic array\" is not supported in XML-Format."));
    }
    QString path = tempPath("xmlreplace", "p.xml");
    // Longer than the new document, so leftovers of the old content would show up behind it if the
    // file were only overwritten from the start.
    writeBytes(path, "old content that is much longer than the new document will be ..........");
    OpenFiler(path, kFilerXML, kFilerModeWrite, QStringLiteral("P"));
    CloseFiler();
    EXPECT_EQ(fileBytes(path).toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<?xml-stylesheet type=\"text/xsl\" href=\"p.xslt\"?>\n"
              "<P/>\n");
    // Work that fails between opening and closing leaves the old file.
    try {
        OpenFiler(path, kFilerXML, kFilerModeWrite, QStringLiteral("Q"));
        TFilerScope scope;
        // Leaves the block before scope.Close() is called. The file still holds "<P/>" and not
        // "<Q", so new content replaces the old file only on a regular close.
        throw Exception(QStringLiteral("failed"));
    } catch (const Exception &) {
    }
    EXPECT_TRUE(fileBytes(path).contains("<P/>"));
    EXPECT_EQ(FilerDepth(), 0);
    EXPECT_THROW(OpenFiler(path + QStringLiteral("/no/such/folder.xml"), kFilerXML, kFilerModeWrite, QStringLiteral("P")),
                 EFileError);
    EXPECT_EQ(FilerDepth(), 0);
}

// Open filers form a stack, and reading and writing go to the topmost one. CloseFiler removes it,
// and the outer filer carries on inside section "A". The first part uses no scope object, so its
// two opens need the two CloseFiler calls in this order.
TEST(XMLFiler, FilersNest)
{
    QString outer = tempPath("nest", "outer.xml");
    QBuffer inner;
    inner.open(QIODevice::WriteOnly);
    OpenFiler(outer, kFilerXML, kFilerModeWrite, QStringLiteral("Outer"));
    BeginSection(QStringLiteral("A"));
    OpenXMLStreamWriter(&inner, QStringLiteral("Climate"));
    std::int32_t x = 1;
    WritePTs({MakePT(&x, PTKind::Int32, QStringLiteral("X"))});
    CloseFiler();
    QString snippet = QString::fromUtf8(inner.data());
    // The complete inner document is stored as the text of one element. It must be escaped on
    // writing and restored on reading, or the second parse at the end would fail.
    WritePTs({MakePT(&snippet, PTKind::String, QStringLiteral("Snippet"))});
    EndSection();
    CloseFiler();
    OpenFiler(outer, kFilerXML, kFilerModeRead);
    TFilerScope scope;
    QString back;
    ASSERT_TRUE(BeginSection(QStringLiteral("A")));
    ReadPTs({MakePT(&back, PTKind::String, QStringLiteral("Snippet"))});
    EndSection();
    scope.Close();
    OpenXMLStringReader(back);
    std::int32_t y = 0;
    ReadPTs({MakePT(&y, PTKind::Int32, QStringLiteral("X"))});
    CloseFiler();
    EXPECT_EQ(y, 1);
}

} // namespace
