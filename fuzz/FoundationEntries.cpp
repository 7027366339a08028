// The GUI foundation's readers of files: the binary, compressed and XML
// filers loading an object with a field of nearly every kind, and the
// language files of the translator.
#include "Entries.h"
#include "FuzzSupport.h"

#include "Exceptions.h"
#include "TFilerStack.h"
#include "TObj.h"
#include "TPropTrans.h"

#include <QString>

#include <cstring>

namespace ravofuzz {

namespace {

using namespace ravo;

// One field of nearly every kind; the raw kinds only where the filer has them.
class TFuzzRecord : public TObj {
public:
    // Each field is handed over by address together with a kind, so the kind has to agree with the
    // member's C++ type: a load into an Int16 field must find two bytes behind its pointer. A
    // change to a member's type therefore needs the matching change here.
    explicit TFuzzRecord(bool raw)
    {
        // The buffer does not own its text: it points at the 16 bytes of chars inside this same
        // object, so a copied record's buffer would still point into the record it was copied
        // from.
        buffer.Data = chars;
        buffer.Capacity = sizeof chars;
        RegisterPT(&u8, PTKind::UInt8, QStringLiteral("U8"));
        RegisterPT(&i16, PTKind::Int16, QStringLiteral("I16"));
        RegisterPT(&i32, PTKind::Int32, QStringLiteral("I32"), true);
        RegisterPT(&i64, PTKind::Int64, QStringLiteral("I64"));
        RegisterPT(&color, PTKind::Color, QStringLiteral("Color"));
        RegisterPT(&f, PTKind::Single, QStringLiteral("F"));
        RegisterPT(&d, PTKind::Double, QStringLiteral("D"));
        RegisterPT(&r48, PTKind::Real48, QStringLiteral("R48"));
        RegisterPT(&ext, PTKind::Extended, QStringLiteral("Ext"));
        RegisterPT(&date, PTKind::DateTime, QStringLiteral("Date"));
        RegisterPT(&money, PTKind::Currency, QStringLiteral("Money"));
        RegisterPT(&text, PTKind::String, QStringLiteral("Text"));
        RegisterPT(&flag, PTKind::Boolean, QStringLiteral("Flag"));
        RegisterPT(&wflag, PTKind::WordBool, QStringLiteral("WFlag"));
        RegisterPT(&shortText, PTKind::ShortString, QStringLiteral("Short"));
        RegisterPT(&buffer, PTKind::CharBuffer, QStringLiteral("Buffer"));
        RegisterPT(&ints, PTDynArray(PTKind::Int32), QStringLiteral("Ints"));
        RegisterPT(&reals, PTDynArray(PTKind::Double), QStringLiteral("Reals"));
        RegisterPT(&texts, PTDynArray(PTKind::String), QStringLiteral("Texts"));
        if (raw) {
            // The 3 is the size of Raw3, whose three single bytes leave no padding; the two have
            // to change together.
            RegisterPT(&block, PTRawBlock(3), QStringLiteral("Raw"));
            RegisterPT(&rawArray, PTRawArray(2), QStringLiteral("RawArray"));
        }
    }

    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    TColor color = 0;
    float f = 0;
    double d = 0;
    TReal48 r48{};
    TExtended ext{};
    TDateTime date = 0;
    TCurrency money = 0;
    QString text;
    bool flag = false;
    TWordBool wflag = 0;
    TShortString shortText;
    char chars[16] = {};
    TCharBuffer buffer;
    struct Raw3 {
        std::uint8_t b[3];
    } block{};
    std::vector<std::int32_t> ints;
    std::vector<double> reals;
    std::vector<QString> texts;
    TRawArray rawArray;
};

// Loads one record at the top level and, when the input holds a section "Record", a second one
// inside it, so that nesting is read too. Only an Exception counts as a refusal; anything else
// that is thrown leaves this function.
int filer(std::uint8_t kind, const char *name, const std::uint8_t *data, std::size_t size)
{
    const std::string path = scratch("filer") + "/" + name;
    writefile(path, data, size);
    try {
        // The filer is opened before the scope exists, so an input refused on opening never
        // reaches the scope.
        OpenFiler(QString::fromStdString(path), kind, kFilerModeRead);
        TFilerScope scope;
        TFuzzRecord outer(kind != kFilerXML), inner(kind != kFilerXML);
        outer.Load();
        if (BeginSection(QStringLiteral("Record"))) {
            inner.Load();
            EndSection();
        }
        // Closed by hand inside the try, so that an Exception raised on closing counts as a
        // refusal as well.
        scope.Close();
        return kAccepted;
    } catch (const Exception &) {
        return kRefused;
    }
}

int binary(const std::uint8_t *data, std::size_t size) { return filer(kFilerBinary, "input.bin", data, size); }
int compressed(const std::uint8_t *data, std::size_t size) { return filer(kFilerCompressed, "input.z", data, size); }
int xml(const std::uint8_t *data, std::size_t size) { return filer(kFilerXML, "input.xml", data, size); }

int language(const std::uint8_t *data, std::size_t size)
{
    const std::string path = scratch("language") + "/Ravo2D-4.de";
    writefile(path, data, size);
    try {
        TPropTrans t;
        t.LoadLanguageFile(QString::fromStdString(path));
        // The translations are dropped: the lookups are there to use the table just loaded, with
        // plain texts, an empty one, one with placeholders and one of a single control character.
        // Only an Exception from them changes the outcome.
        for (const char *text : {"Save", "File name", "New", "", "%s of %d", "\t"})
            t.Translate(QString::fromUtf8(text));
        return kAccepted;
    } catch (const Exception &) {
        return kRefused;
    }
}

} // namespace

void addfoundationentries(std::vector<Entry> &e)
{
    // The four entries share one list, since filer() and language() return nothing but these two
    // values.
    const std::vector<int> outcomes = {kAccepted, kRefused};
    e.push_back({"filer_binary", binary, outcomes});
    e.push_back({"filer_compressed", compressed, outcomes});
    e.push_back({"filer_xml", xml, outcomes});
    e.push_back({"language", language, outcomes});
}

} // namespace ravofuzz
