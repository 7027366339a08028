// The construction language's line scanner: its token table with the edge
// cases of the language, the key word lists, the attributes, and the
// settings stored in the user's store and read back.
#include "TSynPSSyn.h"

#include "runprocess.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace ravo;

namespace {

// Scans one line and renders each token as its kind name and its quoted text, so a whole scan can
// be compared as a single string and a failure shows every token at once.
QString tokensText(TSynPSSyn &syn, const QString &line)
{
    // A token's Kind value is the index into this array, so the names must stand in the same order
    // as the kinds in the enumeration; a kind inserted there needs its name at the same place
    // here.
    static const char *const kNames[] = {"comment", "identifier", "key",    "userkey", "null",   "number",
                                         "preprocessor", "space", "string", "symbol",  "unknown"};
    QStringList parts;
    // The two-argument arg() fills both places in one pass, so a percent sign in the scanned text,
    // as in "%Macro", is not taken for a place marker.
    for (const TSynToken &t : syn.ScanLine(line))
        parts.append(QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(kNames[t.Kind]), line.mid(t.Pos, t.Length)));
    return parts.join(QStringLiteral(", "));
}

TEST(SynPSSyn, ScansTheTokenTable)
{
    // The key words come from ConfigureConstructionHighlighter, which is why "mul" and "def" are
    // keys below while "lineto" stays a plain identifier.
    TSynPSSyn syn;
    ConfigureConstructionHighlighter(syn);
    struct Case {
        const char *line;
        const char *tokens;
    };
    // Each row pins one rule. In "1..5" the number ends before the doubled dot and both dots are
    // unknown; "#12a" gives a string of the digits and then an identifier; an unclosed "(" takes
    // the rest of the line, percent sign included; "\r\n" is one space token, and so is a lone
    // "\r" or "\n".
    const Case cases[] = {
        {"%Macro for dimension mm", "comment \"%Macro for dimension mm\""},
        {"/mm{1 mul}def", "symbol \"/\", identifier \"mm\", symbol \"{\", number \"1\", space \" \", key \"mul\", "
                          "unknown \"}\", key \"def\""},
        {"1.5e3", "number \"1.5e3\""},
        {"1..5", "number \"1\", unknown \".\", unknown \".\", number \"5\""},
        {"0x1Fg $aBz", "number \"0x1F\", identifier \"g\", space \" \", number \"$aB\", identifier \"z\""},
        {"(wall) r", "string \"(wall)\", space \" \", identifier \"r\""},
        {"10 (open string % not a comment", "number \"10\", space \" \", string \"(open string % not a comment\""},
        {"MOVETO moveto MoveTo lineto showpage",
         "key \"MOVETO\", space \" \", key \"moveto\", space \" \", key \"MoveTo\", space \" \", "
         "identifier \"lineto\", space \" \", key \"showpage\""},
        {"#12a", "string \"#12\", identifier \"a\""},
        {";)\t  _x1 \xC3\xA4", "symbol \";\", unknown \")\", space \"\t  \", identifier \"_x1\", space \" \", "
                               "unknown \"\xC3\xA4\""},
        {"a\r\nb\rc\nd", "identifier \"a\", space \"\r\n\", identifier \"b\", space \"\r\", identifier \"c\", "
                         "space \"\n\", identifier \"d\""},
        {"", ""},
    };
    // Both columns are decoded from UTF-8, so the two bytes C3 A4 become one character and one
    // unknown token.
    for (const Case &c : cases)
        EXPECT_EQ(tokensText(syn, QString::fromUtf8(c.line)), QString::fromUtf8(c.tokens)) << c.line;

    // Names the text defines become user keys, found whatever their case.
    syn.AddUserKeyword(QStringLiteral("mm"));
    // Added in upper case and looked up below as "r", while the token keeps the spelling of the
    // line.
    syn.AddUserKeyword(QStringLiteral("R"));
    EXPECT_EQ(tokensText(syn, QStringLiteral("/mm 1 r")),
              QStringLiteral("symbol \"/\", userkey \"mm\", space \" \", number \"1\", space \" \", userkey \"r\""));
    // A key word stays a key word.
    syn.AddUserKeyword(QStringLiteral("Def"));
    // The scanner still knows "Def" as a user word here, so this shows which of the two lists
    // wins.
    EXPECT_EQ(tokensText(syn, QStringLiteral("def")), QStringLiteral("key \"def\""));

    // With preprocessor lines detected, "#" runs to the end of the line.
    syn.SetDetectPreprocessor(true);
    // The same "#12" was a string token in the table above; the user key "mm" is swallowed too.
    EXPECT_EQ(tokensText(syn, QStringLiteral("#12 mm")), QStringLiteral("preprocessor \"#12 mm\""));
}

TEST(SynPSSyn, AttributesOfTheTokens)
{
    // Not configured for the construction language, so the styles below are the scanner's own
    // defaults.
    TSynPSSyn syn;
    QStringList names;
    for (const TSynHighlighterAttributes *a : syn.Attributes())
        names.append(QStringLiteral("%1/%2/%3").arg(a->StorageName, a->DisplayName).arg(a->Style));
    EXPECT_EQ(names, QStringList({"Comment/Comment/2", "Identifier/Identifier/0", "ReservedWord/Reserved Word/1",
                                  "UserFunctions/User Functions/1", "Number/Number/0", "Space/Space/0",
                                  "String/String/0", "Symbol/Symbol/0"}));

    // Unknown tokens look like symbols; the end of the line and a
    // preprocessor line have no attribute.
    syn.SetLine(QStringLiteral(")"));
    // Compares addresses: the scanner must hand out its own attribute object, not an equal copy.
    // SetLine has already scanned the first token, as Next has not been called yet.
    EXPECT_EQ(syn.GetTokenAttribute(), &syn.SymbolAttri);
    syn.Next();
    EXPECT_TRUE(syn.GetEol());
    // Code that paints tokens therefore has to be ready for a null attribute.
    EXPECT_EQ(syn.GetTokenAttribute(), nullptr);
    syn.SetDetectPreprocessor(true);
    syn.SetLine(QStringLiteral("#x"));
    EXPECT_EQ(syn.GetTokenKind(), tkPreprocessor);
    EXPECT_EQ(syn.GetTokenAttribute(), nullptr);

    EXPECT_EQ(syn.GetDefaultAttribute(SYN_ATTR_KEYWORD), &syn.KeyAttri);
    EXPECT_EQ(syn.GetDefaultAttribute(SYN_ATTR_WHITESPACE), &syn.SpaceAttri);
    EXPECT_EQ(TSynPSSyn::GetLanguageName(), QStringLiteral("General"));
    // Fits the scan of "_x1" as one identifier: the underscore belongs to the word.
    EXPECT_TRUE(syn.IsWordBreakChar(u'('));
    EXPECT_FALSE(syn.IsWordBreakChar(u'_'));
}

TEST(SynPSSyn, KeyWordListsAreUpperCaseSortedAndNotifyTheEditors)
{
    TSynPSSyn syn;
    int changes = 0;
    syn.OnChange = [&changes] { ++changes; };
    // Five words go in and three remain: the empty one is dropped, and "Add" and "add" fall
    // together once in upper case.
    syn.SetKeyWords({"moveto", "Add", "add", "", "show"});
    EXPECT_EQ(syn.KeyWords(), QStringList({"ADD", "MOVETO", "SHOW"}));
    syn.AddUserKeyword(QStringLiteral("wall"));
    syn.AddUserKeyword(QStringLiteral("Wall"));
    syn.AddUserKeyword(QStringLiteral("cm"));
    EXPECT_EQ(syn.UserKeyWords(), QStringList({"CM", "WALL"}));
    // One call each for SetKeyWords, "wall" and "cm"; "Wall" is already listed and must not
    // notify.
    EXPECT_EQ(changes, 3);

    ConfigureConstructionHighlighter(syn);
    EXPECT_EQ(syn.KeyWords().size(), 33);
    EXPECT_TRUE(syn.IsKeyword(QStringLiteral("SetRGBColor")));
    EXPECT_FALSE(syn.IsKeyword(QStringLiteral("lineto")));
    EXPECT_EQ(syn.DefaultFilter, QStringLiteral("Postscript Files (*.ps)|*.ps"));
    EXPECT_FALSE(syn.AutoDetectEnabled);
    EXPECT_FALSE(syn.Visible);
    EXPECT_EQ(syn.NumberAttri.Foreground, 0xFF0000);
    EXPECT_EQ(syn.StringAttri.Foreground, 0x0000FF);
}

// Points XDG_CONFIG_HOME at a temporary folder for each test, so the settings are written there
// and not in the store of the user who runs the tests.
class SynSettings : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = ravotest::makeTempDir("synpssyn");
        const char *old = std::getenv("XDG_CONFIG_HOME");
        // The text is copied before setenv, which may invalidate the pointer getenv returned.
        if (old)
            saved_ = old;
        // Kept apart from saved_, because a variable that was set but empty must be restored as
        // empty, not removed.
        hadOld_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld_)
            setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // With an error code the removal does not throw, so a leftover folder cannot fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::string dir_;
    std::string saved_;
    bool hadOld_ = false;
};

TEST_F(SynSettings, KeyWordsAndAttributesComeBackUnchanged)
{
    const std::string key = "SOFTWARE\\ZBP-Software\\Ravo2D\\Highlighter\\Construction";
    TSynPSSyn saved;
    ConfigureConstructionHighlighter(saved);
    // Two values are changed by hand, so the comparison also covers settings that
    // ConfigureConstructionHighlighter did not choose.
    saved.StringAttri.Background = 0x00FFFF;
    saved.CommentAttri.Style = fsItalic | fsUnderline;
    ASSERT_TRUE(saved.SaveToRegistry(key));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/ZBP-Software/registry.ini"));

    // Never configured, so its key words can only come from the store.
    TSynPSSyn loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry(key));
    EXPECT_EQ(loaded.KeyWords(), saved.KeyWords());
    const auto attributes = saved.Attributes();
    const auto back = loaded.Attributes();
    // Pairs the attributes by position, which relies on Attributes() giving the same order and
    // number for both scanners.
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        EXPECT_EQ(back[i]->Foreground, attributes[i]->Foreground) << attributes[i]->StorageName.toStdString();
        EXPECT_EQ(back[i]->Background, attributes[i]->Background) << attributes[i]->StorageName.toStdString();
        EXPECT_EQ(back[i]->Style, attributes[i]->Style) << attributes[i]->StorageName.toStdString();
    }

    // Nothing stored under a key: false, nothing changed.
    TSynPSSyn fresh;
    EXPECT_FALSE(fresh.LoadFromRegistry("SOFTWARE\\ZBP-Software\\Nothing"));
    EXPECT_TRUE(fresh.KeyWords().isEmpty());

    // A store that cannot be written: false.
    ravotest::writeFile(dir_ + "/blocked", "a file, not a folder");
    // A plain file stands where the folder should be, so nothing can be created below it. TearDown
    // puts the variable back and removes the file with the folder.
    setenv("XDG_CONFIG_HOME", (dir_ + "/blocked").c_str(), 1);
    EXPECT_FALSE(saved.SaveToRegistry(key));
}

} // namespace
