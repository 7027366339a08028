// The ini class against the profile-function rules it stands in for.
#include "IniFile.h"

#include "runprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using ravo::platform::IniFile;

namespace {

// The sample holds the awkward cases on purpose: a key before any section, a key repeated in other
// case, a repeated section, and blanks both around and inside a value.
const char *kSample =
    "; settings\r\n"
    "top=ignored\r\n"
    "[Application]\r\n"
    "HomeDirectory = /home/u/Projects \r\n"
    "homedirectory=/second/ignored\r\n"
    "Quoted=\"  spaced value  \"\r\n"
    "Hex=$1F\r\n"
    "Bad=12x\r\n"
    "Flag=1\r\n"
    "\r\n"
    "[application]\r\n"
    "Language=3\r\n"
    "[Other]\r\n"
    "Unknown=keep me\r\n";

TEST(IniFile, ReadsWithProfileRules)
{
    IniFile ini;
    ini.loadFromText(kSample);
    // Names match without regard to case, the first of two equal keys wins, and the blanks around
    // the value are dropped.
    EXPECT_EQ(ini.readString("APPLICATION", "homeDIRECTORY", "x"), "/home/u/Projects");
    // The outer quotes go, but the blanks they protect stay.
    EXPECT_EQ(ini.readString("Application", "Quoted", ""), "  spaced value  ");
    // A second section of the same name is never consulted.
    EXPECT_FALSE(ini.valueExists("Application", "Language"));
    // A leading $ marks hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.readInteger("Application", "Hex", 0), 31);
    // 12x is not read as 12; a value that is not a number as a whole gives the default.
    EXPECT_EQ(ini.readInteger("Application", "Bad", -7), -7);
    EXPECT_EQ(ini.readInteger("Application", "Missing", 5), 5);
    EXPECT_TRUE(ini.readBool("Application", "Flag", false));
    EXPECT_TRUE(ini.readBool("Application", "Missing", true));
    EXPECT_FALSE(ini.valueExists("", "top"));
    // The repeated homedirectory is listed once, in the spelling of its first line.
    EXPECT_EQ(ini.sectionKeys("application"),
              (std::vector<std::string>{"HomeDirectory", "Quoted", "Hex", "Bad", "Flag"}));
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Application", "Other"}));
}

TEST(IniFile, WritingKeepsEverythingElseInOrder)
{
    IniFile ini;
    ini.loadFromText(kSample);
    // Only the first matching line changes. It keeps the file's spelling of the key but loses the
    // blanks around the equals sign.
    ini.writeString("APPLICATION", "homedirectory", "/new");
    // A new key goes after the last key of the first matching section, ahead of the blank line
    // that ends it.
    ini.writeInteger("Application", "DebugMode", 1);
    // A missing section is added at the end after a blank line, and true is written as 1.
    ini.writeBool("File", "ClearProjectDir", true);
    ini.deleteKey("Application", "Bad");
    EXPECT_EQ(ini.toText(),
              "; settings\r\n"
              "top=ignored\r\n"
              "[Application]\r\n"
              "HomeDirectory=/new\r\n"
              "homedirectory=/second/ignored\r\n"
              "Quoted=\"  spaced value  \"\r\n"
              "Hex=$1F\r\n"
              "Flag=1\r\n"
              "DebugMode=1\r\n"
              "\r\n"
              "[application]\r\n"
              "Language=3\r\n"
              "[Other]\r\n"
              "Unknown=keep me\r\n"
              "\r\n"
              "[File]\r\n"
              "ClearProjectDir=1\r\n");
    // A line break in a value or an equals sign in a key would read back as something else, so
    // both are refused.
    EXPECT_THROW(ini.writeString("A", "k", "two\nlines"), std::invalid_argument);
    EXPECT_THROW(ini.writeString("A", "k=v", "x"), std::invalid_argument);
}

TEST(IniFile, AcceptsEveryLineEndAndWindowsEncodings)
{
    // The last text holds a bare E4, which is not valid UTF-8 and must be read as CP1252.
    for (const char *text : {"[S]\nK=v\xC3\xA4\n", "[S]\r\nK=v\xC3\xA4\r\n", "[S]\rK=v\xC3\xA4\r",
                             "\xEF\xBB\xBF[S]\nK=v\xC3\xA4", "[S]\nK=v\xE4\n"}) {
        IniFile ini;
        ini.loadFromText(text);
        EXPECT_EQ(ini.readString("s", "k", ""), "v\xC3\xA4") << text;
    }
    // UTF-16 with a byte-order mark, as Windows writes Unicode ini files.
    std::string utf16le("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\xE4\0", 18);
    IniFile ini;
    // The length of 18 is given because the text holds zero bytes: 2 for the mark and 2 for each
    // of 8 characters.
    ini.loadFromText(utf16le);
    EXPECT_EQ(ini.readString("S", "K", ""), "\xC3\xA4");
    // A byte-order mark survives a rewrite.
    ini.loadFromText("\xEF\xBB\xBF[S]\nK=1\n");
    ini.writeString("S", "K", "2");
    EXPECT_EQ(ini.toText(), "\xEF\xBB\xBF[S]\nK=2\n");
}

TEST(IniFile, SaveReplacesTheFileAndKeepsItsMode)
{
    std::string dir = ravotest::makeTempDir("inifile");
    std::string path = dir + "/a.ini";
    ravotest::writeFile(path, "[S]\nK=1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    IniFile ini(path);
    ini.writeString("S", "K", "2");
    ini.save();
    EXPECT_EQ(ravotest::readFile(path), "[S]\nK=2\n");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 1);
    // A file that cannot be replaced (a folder is in the way) keeps nothing half-done.
    std::filesystem::create_directory(dir + "/blocked.ini");
    ravotest::writeFile(dir + "/blocked.ini/x", "x");
    EXPECT_THROW(ini.save(dir + "/blocked.ini"), std::runtime_error);
    entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir))
        ++entries;
    // The two entries are a.ini and blocked.ini; the iterator does not descend to x.
    EXPECT_EQ(entries, 2);
    // Loading a missing file gives an empty ini that can be written.
    IniFile fresh;
    // load keeps the path even when it returns false, so the save below needs no argument.
    EXPECT_FALSE(fresh.load(dir + "/new.ini"));
    fresh.writeString("New", "Key", "v");
    fresh.save();
    EXPECT_EQ(ravotest::readFile(dir + "/new.ini"), "[New]\nKey=v\n");
}

} // namespace
