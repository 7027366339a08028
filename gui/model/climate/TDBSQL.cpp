/*
 * Fills the selection lists for surface properties from a Java database, adding fixed lines such
 * as the user-defined one. The constructor checks the database version once and records the result
 * in Usable; each list method empties its list, adds its fixed lines and reads database rows only
 * when Usable is set. Without a usable database the lists therefore still work with their fixed
 * lines. A single global instance is made by CreateDBInterface and reached through DBInterface.
 */
#include "TDBSQL.h"

#include "GlobalTexts.h"
#include "IConfig.h"
#include "MessageDialogs.h"
#include "NumberFormat.h"
#include "TGlobals.h"
#include "TInterfacedList.h"
#include "Translator.h"

#include <array>

namespace ravo {

namespace {

// One line: the text and a row of the key and the values.
struct TValue {
    std::uint8_t Type;
    QVariant Value;
};

// The key goes in first, then the values in the given order. Lines of one list must pass the same
// number and types of values, since a reader can tell them apart only by position.
void addLine(TLSLines &lines, const QString &text, std::int32_t key, std::initializer_list<TValue> values)
{
    IPtr<TLS> row(MakeObj<TLS>());
    row->Add(lso::Int32, key);
    for (const TValue &v : values)
        row->Add(v.Type, v.Value);
    lines.emplace_back(text, row);
}

TValue text(const QString &t) { return {lso::String, t}; }
TValue flag(bool b) { return {lso::Int8, b ? 1 : 0}; }

QString userDefined() { return TranslateText(QStringLiteral("User Defined")); }

// The deposition factors with the pictures they are written with.
struct TDeposition {
    const char *Text;
    double Value;
    const char *Picture;
};
constexpr std::array<TDeposition, 3> kDeposition = {{
    {"Walls below a steep-slope roof", 0.35, "0.00"},
    {"Walls below a low-slope roof", 0.5, "0.0"},
    {"Walls subject to rain runoff", 1.0, "0"},
}};

IPtr<IDBSQL> &globalInterface()
{
    // The holder is allocated and not destroyed at program end, so the interface is released only
    // by FreeDBInterface or a new CreateDBInterface.
    static IPtr<IDBSQL> *reference = new IPtr<IDBSQL>;
    return *reference;
}

} // namespace

TDBSQL::TDBSQL(IJavaDatabase &database) : Database(database), Languages(MakeObj<TInterfacedList>())
{
    // A failure must not leave the constructor. It can also come from reading the languages, after
    // check has set Usable, which is why the handler clears the flag again.
    try {
        check();
    } catch (const std::exception &e) {
        // The program goes on without the database lines.
        Usable = false;
        const auto *own = dynamic_cast<const Exception *>(&e);
        MsgDlg(own ? own->Message() : QString::fromUtf8(e.what()), mtError, mb::OK);
    }
}

// The number before the first point: "3.12" gives 3, while "3" without a point and "x.1" give -1,
// which is below any required version of 0 or more.
int TDBSQL::MajorVersion(const QString &version)
{
    const qsizetype point = version.indexOf(u'.');
    if (point < 0)
        return -1;
    std::int32_t major = -1;
    return TryStrToInt(version.left(point), major) ? major : -1;
}

// Sets Usable only after the version has passed. With no Globals a major version of 3 is required,
// so "2.9" raises and "3.0" passes.
void TDBSQL::check()
{
    // Without Java or its components the bridge has told the user already.
    if (!Database.Available())
        return;
    const int required = Globals() ? Globals()->GetDatabaseVersion() : 3;
    if (MajorVersion(Database.Version()) < required)
        throw EDBError(GT().SDatabaseUpdateRequired);
    Usable = true;
    // The configured language wins, then that of Globals, then 0.
    const int language = Config() ? Config()->GetLanguage() : (Globals() ? Globals()->GetLanguage() : 0);
    const int count = Database.NumberOfLanguages();
    for (int i = 0; i < count; ++i)
        Languages->Add(MakeObj<TStringItem>(Database.Language(i, language), i));
}

// Row: key, absorption, emission. The user-defined line has empty texts for both, so that it keeps
// the shape of the others.
void TDBSQL::GetAbsEmList(TLSLines &lines)
{
    FreeLSLines(lines);
    addLine(lines, userDefined(), kUserDefinedKey, {text({}), text({})});
    addLine(lines, TranslateText(QStringLiteral("No Absorption/Emission")), kNoneKey,
            {text(QStringLiteral(" ----")), text(QStringLiteral(" ----"))});
    // A count of 0 keeps the loop from calling a database that failed the check.
    const int count = Usable ? Database.NoOfAbsEm() : 0;
    for (int i = 0; i < count; ++i) {
        const TAbsEmEntry e = Database.AbsEm(i);
        addLine(lines, e.Description, e.Id, {text(e.Absorption), text(e.Emission)});
    }
}

void TDBSQL::GetReflectionShortList(TLSLines &lines)
{
    FreeLSLines(lines);
    addLine(lines, userDefined(), kUserDefinedKey, {text({})});
    addLine(lines, TranslateText(QStringLiteral("No reflection")), kNoneKey, {text(QStringLiteral(" ----"))});
    const int count = Usable ? Database.NoOfReflectionShort() : 0;
    for (int i = 0; i < count; ++i) {
        const TReflectionEntry e = Database.ReflectionShort(i);
        addLine(lines, e.Description, e.Id, {text(e.Reflection)});
    }
}

// Made of fixed lines alone, so it is the same with and without a database. The line that follows
// inclination and construction type has key 0.
void TDBSQL::GetRainAbsorptionList(TLSLines &lines)
{
    FreeLSLines(lines);
    addLine(lines, userDefined(), kUserDefinedKey, {text({})});
    addLine(lines, TranslateText(QStringLiteral("According to inclination and construction type")), 0,
            {text(QStringLiteral("GN"))});
    addLine(lines, TranslateText(QStringLiteral("No absorption")), kNoneKey, {text(QStringLiteral(" ----"))});
}

void TDBSQL::GetSdValueList(TLSLines &lines)
{
    FreeLSLines(lines);
    addLine(lines, userDefined(), kUserDefinedKey, {text({})});
    addLine(lines, TranslateText(QStringLiteral("No Coating")), kNoneKey, {text(QStringLiteral(" ----"))});
    // The count and the entries must be asked for with the same flag, as the index refers to the
    // list that the flag selects.
    const int count = Usable ? Database.NoOfSdValue(true) : 0;
    for (int i = 0; i < count; ++i) {
        const TSdValueEntry e = Database.SdValue(i, true);
        addLine(lines, e.Description, e.Id, {text(e.Value)});
    }
}

// Row: key, coefficient, radiant part and whether rain matters. The flag is set for the
// user-defined line and cleared for the indoor one, which comes after the database rows here, with
// 8.0 and 4.5.
void TDBSQL::GetHeatTransferList(TLSLines &lines)
{
    FreeLSLines(lines);
    addLine(lines, userDefined(), kUserDefinedKey, {text({}), text({}), flag(true)});
    const int count = Usable ? Database.NoOfHeatTransfer() : 0;
    for (int i = 0; i < count; ++i) {
        const THeatTransferEntry e = Database.HeatTransfer(i);
        addLine(lines, e.Description, e.Id, {text(e.Coefficient), text(e.RadiantPart), flag(e.RainRelevant)});
    }
    addLine(lines, TranslateText(QStringLiteral("Indoor Surface")), kNoneKey,
            {text(FormatFloat(QStringLiteral("0.0"), 8.0)), text(FormatFloat(QStringLiteral("0.0"), 4.5)),
             flag(false)});
}

// Row: key, R1, R2. The user-defined line starts with 0 and 0.07, the roof line with 1 and 0.
void TDBSQL::GetDrivRainCoeffList(TLSLines &lines)
{
    FreeLSLines(lines);
    addLine(lines, userDefined(), kUserDefinedKey,
            {text(QStringLiteral("0")), text(FormatFloat(QStringLiteral("0.00"), 0.07))});
    addLine(lines, TranslateText(QStringLiteral("Roof")), kNoneKey, {text(QStringLiteral("1")), text(QStringLiteral("0"))});
    const int count = Usable ? Database.NoOfDrivRainCoeff() : 0;
    for (int i = 0; i < count; ++i) {
        const TDrivingRainEntry e = Database.DrivRainCoeff(i);
        addLine(lines, e.Description, e.Id, {text(e.R1), text(e.R2)});
    }
}

void TDBSQL::GetDepositionFactorList(TLSLines &lines)
{
    FreeLSLines(lines);
    const TDeposition &second = kDeposition[1];
    addLine(lines, userDefined(), kUserDefinedKey,
            {text(FormatFloat(QString::fromLatin1(second.Picture), second.Value))});
    // The three fixed lines get the keys 0, 1 and 2 in table order; the user-defined line above
    // starts with 0.5.
    std::int32_t key = 0;
    for (const TDeposition &d : kDeposition)
        addLine(lines, TranslateText(QString::fromLatin1(d.Text)), key++,
                {text(FormatFloat(QString::fromLatin1(d.Picture), d.Value))});
}

// Stands in where there is no Java. Because Available is false, check returns before it looks at
// the empty version, which would give -1 and raise the update message.
IJavaDatabase &NoJavaDatabase()
{
    class TNoJavaDatabase final : public IJavaDatabase {
    public:
        bool Available() override { return false; }
        QString Version() override { return {}; }
        int NumberOfLanguages() override { return 0; }
        QString Language(int, int) override { return {}; }
        int NoOfAbsEm() override { return 0; }
        TAbsEmEntry AbsEm(int) override { return {}; }
        int NoOfReflectionShort() override { return 0; }
        TReflectionEntry ReflectionShort(int) override { return {}; }
        int NoOfSdValue(bool) override { return 0; }
        TSdValueEntry SdValue(int, bool) override { return {}; }
        int NoOfHeatTransfer() override { return 0; }
        THeatTransferEntry HeatTransfer(int) override { return {}; }
        int NoOfDrivRainCoeff() override { return 0; }
        TDrivingRainEntry DrivRainCoeff(int) override { return {}; }
    };
    static TNoJavaDatabase database;
    return database;
}

// Null before CreateDBInterface and after FreeDBInterface. The caller gets a plain pointer without
// a reference of its own, so it must not outlive the next create or free.
IDBSQL *DBInterface() { return globalInterface().get(); }

void CreateDBInterface(IJavaDatabase &database)
{
    // The old interface goes before the new one is built. While the constructor runs, which may
    // show a message, DBInterface returns null.
    globalInterface().reset();
    globalInterface() = IPtr<IDBSQL>(MakeObj<TDBSQL>(database));
}

void FreeDBInterface() { globalInterface().reset(); }

} // namespace ravo
