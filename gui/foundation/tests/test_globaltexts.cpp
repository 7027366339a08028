// The global text table, exactly as the language files expect it, and the
// special folders.
#include "QtPrinters.h"
#include "GlobalTexts.h"
#include "QuantityInfo.h"
#include "ShellFolders.h"
#include "TPropTrans.h"
#include "Translator.h"

#include "runprocess.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sys/stat.h>

using namespace ravo;

namespace {

// Checks the table behind GT() entry by entry, then its translation without and with a language
// file, and finally the folder functions. The table and the translation engine belong to the whole
// process, so the text tests reset the table before they look at it, and the translating test
// resets both again at its end. A language file has to be set before TranslateStringTable, which
// fills the fields that are read afterwards. The folder test steers its paths through environment
// variables that point into a temporary directory.
TEST(GlobalTexts, TheTableAsTheLanguageFilesKnowIt)
{
    ResetGlobalTexts();
    std::map<std::string, int> counts;
    for (const TGlobalTextEntry &e : GlobalTextEntries())
        ++counts[e.Group];
    const std::map<std::string, int> expected = {
        {"Database", 3}, {"General words", 4}, {"Calculation run and progress", 16}, {"Grid and layers", 9},
        {"Numerical parameters (labels)", 5}, {"Input checks before a calculation", 20},
        {"Configuration and files", 4}, {"Text import", 7}, {"Child processes", 3},
        {"Sources, rain and air exchange", 28}, {"Settings dialog", 9}, {"Lists and references", 5},
        {"Construction language", 7}, {"Archives and persistence", 2}, {"Climate export", 6},
        {"Convergence analysis", 19}, {"Construction files and geometry", 13}, {"Construction editor", 22},
        {"Main window and project", 53}, {"Numerical parameters (names)", 13}, {"Surface kinds", 3}, {"Notes", 4},
    };
    // Comparing whole maps also catches a missing or extra group. A text moved from "Notes" to
    // "Surface kinds" would keep the total, but turn 4 and 3 into 3 and 4.
    EXPECT_EQ(counts, expected);
    QStringList all;
    for (const TGlobalTextEntry &e : GlobalTextEntries()) {
        all.append(e.English);
        // Text is a pointer to a member, so this reads the field that the entry describes. After
        // the reset each field must hold its English text.
        EXPECT_EQ(GT().*e.Text, e.English);
    }
    // Spelling is part of the keys.
    for (const char *t : {"Command \"%s\" is not suppurted.", "Unrecognisible datastructure",
                          "Short wave radiation absorbtivity", "Heattransfer coefficient",
                          "The selected directory does not exist and is not createable.",
                          "last residual:%stheta:%s%.4e%sphi:%s%.4e", "Textfiles (*.txt)|*.txt"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(t))) << t;
    // The bytes C2 B4 are an acute accent in UTF-8, standing where an apostrophe would be
    // expected. A plain apostrophe would make a different key.
    EXPECT_TRUE(all.contains(QString::fromUtf8("Do you think it\xC2\xB4s a good idea to save your file to the cache directory?")));
    EXPECT_EQ(all.filter(QStringLiteral("whiteman")).size(), 0);
    EXPECT_EQ(GT().SKeepPreviousName, QStringLiteral("Another item already has this name. Keep the previous name?"));
    // Two entries share this text, so an English text does not identify a single entry.
    EXPECT_EQ(all.count(QStringLiteral("Ready")), 2);
    EXPECT_EQ(GT().QuantityNames[32], QStringLiteral("Water Content"));
    // The array has gaps: an index without a name holds an empty text.
    EXPECT_TRUE(GT().QuantityNames[1].isEmpty());
    EXPECT_EQ(GT().FunctionCodes[4], QStringLiteral("A-Value"));
    EXPECT_EQ(GT().ColumnHeaders[10], QStringLiteral("Thickness"));
}

TEST(GlobalTexts, TranslatedOnceAtStart)
{
    ResetGlobalTexts();
    // Dropping the engine first makes sure that no language file set earlier in the process
    // affects the English results.
    FreeTranslationEngine();
    SetMissingTextLog(false);
    // Without a language file: English texts, the default font, the version.
    TranslateStringTable();
    EXPECT_EQ(GT().SProgramName, QStringLiteral("Ravo2D 4.0"));
    EXPECT_EQ(GT().SFontName, QStringLiteral("Microsoft Sans Serif"));
    EXPECT_EQ(GT().SCouldNotCopyFile, QStringLiteral("Could not copy file \"%s\""));
    const QString header = GT().SScriptHeader;
    // The header's lines are separated by a carriage return alone, with none after the last line.
    // Eleven separators therefore give the twelve lines expected below, and one at the end would
    // add an empty thirteenth.
    EXPECT_FALSE(header.contains(u'\n'));
    EXPECT_FALSE(header.endsWith(u'\r'));
    QStringList lines = header.split(u'\r');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("/r{%Macro for rectangle. Parameter: width height left bottom"));
    EXPECT_EQ(lines[4], QStringLiteral("dup 0 exch rlineto"));
    EXPECT_EQ(lines[11], QStringLiteral("/cm{10 mul}def%Macro for dimension cm"));
    // Unlike the script header, this note breaks its lines with line feeds.
    EXPECT_TRUE(GT().SRadiationNote.startsWith(QStringLiteral("Note:\nBe sure")));
    EXPECT_TRUE(GT().SRadiationNote.contains(QStringLiteral("surface.\n\nFor further")));

    // An empty result means that the file was not taken. The German checks below would then all
    // fail, so the test stops here.
    ASSERT_FALSE(SetLanguageFile(QStringLiteral(RAVO_TESTDATA_DIR "/foundation/Ravo2D-4.de")).isEmpty());
    TranslateStringTable();
    EXPECT_EQ(GT().SProgramName, QStringLiteral("Ravo2D (Deutsch) 4.0"));
    EXPECT_EQ(GT().SFontName, QStringLiteral("DejaVu Sans"));
    // The translation moves the %s to another place in the sentence but keeps it, as the caller
    // still passes one file name.
    EXPECT_EQ(GT().SCouldNotCopyFile, QStringLiteral("Konnte \"%s\" nicht kopieren"));
    EXPECT_EQ(GT().SName, QStringLiteral("Bezeichnung"));
    EXPECT_EQ(GT().ColumnHeaders[0], QStringLiteral("Bezeichnung"));
    // Index 10 is the line before the last. C3 BC is the UTF-8 form of the u with two dots, so
    // this also checks that letters outside ASCII survive.
    EXPECT_EQ(GT().SScriptHeader.split(u'\r')[10], QString::fromUtf8("/mm{1 mul}def%Makro f\xC3\xBCr mm"));
    EXPECT_EQ(GT().QuantityNames[32], QStringLiteral("Wassergehalt"));
    // The quantity info takes its names from the table.
    EXPECT_EQ(GetQuantityInfo(6).Name, QStringLiteral("Wassergehalt"));
    EXPECT_EQ(GetQuantityInfo(24).ShortName, QStringLiteral("W.-Geh."));
    // Later tests in the same process would otherwise meet German texts.
    FreeTranslationEngine();
    ResetGlobalTexts();
}

TEST(ShellFolders, MachineAndUserFolders)
{
    std::string root = ravotest::makeTempDir("shell");
    // Both variables are set before the folder functions are called, so the directories made here
    // fall under the temporary root and not into the user's own folders.
    setenv("XDG_CONFIG_DIRS", (root + "/etc/xdg").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    QString common = CommonAppDataDir();
    EXPECT_EQ(common, QString::fromStdString(root) + QStringLiteral("/etc/xdg/Ravo/"));
    // Only the root was made by the test, so asking for the folder must also have created the path
    // below it.
    EXPECT_TRUE(QFileInfo(common).isDir());
    // This form has neither the program's own folder nor a closing slash, so a caller must add the
    // slash before a file name. An unknown number gives an empty string, not an error.
    EXPECT_EQ(SpecialFolder(CSIDL_COMMON_APPDATA), QString::fromStdString(root) + QStringLiteral("/etc/xdg"));
    EXPECT_EQ(SpecialFolder(12345), QString());
    setenv("ProgramFiles", "/opt/programs/", 1);
    EXPECT_EQ(ProgramFilesDir(), QStringLiteral("/opt/programs/"));
    setenv("ProgramFiles", "/opt/programs", 1);
    // A slash is added only when it is missing, so both spellings of the variable give the same
    // path.
    EXPECT_EQ(ProgramFilesDir(), QStringLiteral("/opt/programs/"));
    unsetenv("ProgramFiles");
    EXPECT_EQ(ProgramFilesDir(), QStringLiteral("/opt/"));
    for (const QString &dir : {PrivateScratchDirectory(), BatchDirectory()}) {
        struct stat st;
        ASSERT_EQ(::stat(dir.toUtf8().constData(), &st), 0) << dir.toStdString();
        // The mask 0777 removes the file type bits from st_mode. What remains must be 0700: full
        // access for the owner and none for group or others.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir.toStdString();
        EXPECT_TRUE(dir.startsWith(QString::fromStdString(root + "/cache/Ravo/Ravo2D/")));
    }
    // Environment variables outlive the test, so they are removed before other tests run.
    unsetenv("XDG_CONFIG_DIRS");
    unsetenv("XDG_CACHE_HOME");
}

} // namespace
