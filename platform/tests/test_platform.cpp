// Number text, code pages, special folders and the registry store.
#include "NumberText.h"
#include "RegistryStore.h"
#include "SpecialFolders.h"
#include "TextCodec.h"

#include "runprocess.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <sys/stat.h>

using namespace ravo::platform;

namespace {

TEST(NumberText, WholeTextRealsIndependentOfLocale)
{
    // The German locale has a decimal comma, so a parser that followed the locale would take 1,5
    // and stumble over 1.5.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the German locale is missing";
    // Blanks around the number are accepted, blanks inside it are not. A value too large for a
    // double is refused, while one too small becomes 0.
    struct Case {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},      {" -2.5e3 ", true, -2500}, {"+.5", true, 0.5},
        {"1.", true, 1.0},       {"1E-3", true, 1e-3},      {"1,5", false, 0},
        {"", false, 0},          {"1e", false, 0},          {"e5", false, 0},
        {".", false, 0},         {"1.5.5", false, 0},       {"1e999", false, 0},
        {"1e-999", true, 0.0},   {"0x10", false, 0},        {"nan", false, 0},
        {"12 3", false, 0},
    };
    for (const Case &c : cases) {
        double v = -42;
        EXPECT_EQ(tryParseDouble(c.text, v), c.ok) << c.text;
        // The value is compared only on success; what a failed call leaves in v is not laid down
        // here.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
}

TEST(NumberText, ValReportsTheFirstBadPosition)
{
    // The code is 0 when the text is read to its end, otherwise the position, counted from 1,
    // where reading stopped. 1,5 stops at the comma, position 2, with value 1. A text that ends
    // too early reports one past its length: 1e gives 3. Leading blanks are skipped, but a
    // trailing blank counts as a bad character.
    struct Case {
        const char *text;
        int code;
        double value;
    } cases[] = {
        {"1.5", 0, 1.5}, {"  7", 0, 7},     {"1,5", 2, 1}, {"1.5,5", 4, 1.5},
        {"", 1, 0},      {"abc", 1, 0},     {"1e", 3, 1},  {"1.5 ", 4, 1.5},
        {"-", 2, 0},     {"2e2x", 4, 200},
    };
    for (const Case &c : cases) {
        // The odd start value shows that valDouble sets v even on failure: abc must leave 0, not
        // -42.
        double v = -42;
        EXPECT_EQ(valDouble(c.text, v), c.code) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(NumberText, Integers)
{
    std::int32_t v = 0;
    EXPECT_TRUE(tryParseInt32(" 42 ", v));
    EXPECT_EQ(v, 42);
    // Hexadecimal text gives the bit pattern, so 32 set bits are -1 in a signed integer.
    EXPECT_TRUE(tryParseInt32("$FFFFFFFF", v));
    EXPECT_EQ(v, -1);
    EXPECT_TRUE(tryParseInt32("0x0000FF", v));
    EXPECT_EQ(v, 255);
    EXPECT_TRUE(tryParseInt32("-2147483648", v));
    EXPECT_EQ(v, INT32_MIN);
    EXPECT_FALSE(tryParseInt32("2147483648", v));
    // This value needs 33 bits and is refused rather than cut to 0.
    EXPECT_FALSE(tryParseInt32("$100000000", v));
    EXPECT_FALSE(tryParseInt32("1.0", v));
    EXPECT_FALSE(tryParseInt32("", v));
    std::int64_t w = 0;
    // With 8 bits, decimal text must lie in -128 to 127, while hexadecimal text may fill all the
    // bits: $FF is -1.
    EXPECT_TRUE(tryParseIntBits("-128", w, 8));
    EXPECT_EQ(w, -128);
    EXPECT_FALSE(tryParseIntBits("128", w, 8));
    EXPECT_TRUE(tryParseIntBits("$FF", w, 8));
    EXPECT_EQ(w, -1);
    std::uint64_t u = 0;
    // The largest value of 32 bits is 4294967295; one more must fail.
    EXPECT_TRUE(tryParseUInt64("4294967295", u, 32));
    EXPECT_FALSE(tryParseUInt64("4294967296", u, 32));
    EXPECT_FALSE(tryParseUInt64("-1", u, 32));
    std::int32_t iv = 0;
    EXPECT_EQ(valInt32("12", iv), 0);
    // Reading stops at the point, position 2, and the 3 before it is kept.
    EXPECT_EQ(valInt32("3.1", iv), 2);
    EXPECT_EQ(iv, 3);
}

TEST(TextCodec, Utf8AndCodePages)
{
    EXPECT_TRUE(isValidUtf8("plain \xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    // In turn: a lead byte alone, an overlong zero, the surrogate D800, a cut two-byte form,
    // 110000 as the first value above the range, and a cut three-byte form.
    for (const char *bad : {"\xE4", "\xC0\x80", "\xED\xA0\x80", "\xC3", "\xF4\x90\x80\x80", "\xE2\x82"})
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
    // FC cannot occur in UTF-8, so the whole text is read as CP1252, where 80 is the euro sign.
    EXPECT_EQ(utf8OrCp1252("M\xFC\x6C\x6C \x80"), "M\xC3\xBCll \xE2\x82\xAC");
    EXPECT_EQ(utf8OrCp1252("M\xC3\xBCll"), "M\xC3\xBCll");
    EXPECT_EQ(toUtf8("\xB9", "CP1250"), "\xC4\x85");  // Polish a with ogonek
    // The literal is split because b is a hexadecimal digit and would otherwise join the escape
    // before it.
    EXPECT_EQ(toUtf8("a\x81" "b", "CP1252"), "a\xEF\xBF\xBD" "b");
    // A lone surrogate in UTF-16 costs one character, not the rest of the text.
    EXPECT_EQ(toUtf8(std::string("A\0\x00\xDC" "B\0C\0", 8), "UTF-16LE"), "A\xEF\xBF\xBD" "BC");
    EXPECT_EQ(toUtf8(std::string("\0A\xDC\x00\0B\0C", 8), "UTF-16BE"), "A\xEF\xBF\xBD" "BC");
    EXPECT_STREQ(codePageOfLanguage("ja"), "CP932");
    EXPECT_STREQ(codePageOfLanguage("de"), "CP1252");
    EXPECT_THROW(toUtf8("x", "NO-SUCH-CODEPAGE"), std::runtime_error);
}

TEST(SpecialFolders, FollowTheXdgVariables)
{
    std::string root = ravotest::makeTempDir("xdg");
    // The trailing slash is there to be dropped in the result.
    setenv("XDG_CONFIG_HOME", (root + "/cfg/").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    // The relative entry is passed over, so the first absolute one counts.
    setenv("XDG_CONFIG_DIRS", ("relative:" + root + "/etc:/etc/xdg").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/docs").c_str(), 1);
    EXPECT_EQ(appDataDir(), root + "/cfg");
    EXPECT_EQ(localAppDataDir(), root + "/data");
    EXPECT_EQ(commonAppDataDir(), root + "/etc");
    EXPECT_EQ(userCacheDir(), root + "/cache");
    EXPECT_EQ(tempDir(), root + "/tmp");
    EXPECT_EQ(documentsDir(), root + "/docs");
    // Without the variable, documentsDir turns to user-dirs.dirs in the configuration folder and
    // must expand $HOME there.
    unsetenv("XDG_DOCUMENTS_DIR");
    makeDirectories(root + "/cfg");
    ravotest::writeFile(root + "/cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(documentsDir(), homeDir() + "/Dokumente");

    // Neither Ravo nor KVD4 exists yet, so the mode of a newly made parent is checked too.
    std::string priv = root + "/cache/Ravo/KVD4";
    ASSERT_TRUE(makePrivateDirectories(priv));
    for (const std::string &p : {root + "/cache/Ravo", priv}) {
        struct stat st;
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    // Widens the folder so that the next call has to narrow it again.
    ASSERT_EQ(::chmod(priv.c_str(), 0755), 0);
    ASSERT_TRUE(makePrivateDirectories(priv));
    struct stat st;
    ASSERT_EQ(::stat(priv.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The link leads to a folder that would pass by itself; it is refused for being a link.
    ASSERT_EQ(::symlink(priv.c_str(), (root + "/link").c_str()), 0);
    EXPECT_FALSE(makePrivateDirectories(root + "/link"));
    EXPECT_FALSE(programDir().empty());
    // Environment variables outlive the test, so they are removed for the ones that follow.
    for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_CACHE_HOME", "TMPDIR"})
        unsetenv(v);
}

TEST(RegistryStore, MachineValuesAreReadUserValuesWritten)
{
    std::string root = ravotest::makeTempDir("registry");
    // Both scopes are pointed below the temporary folder, which keeps the real settings out of the
    // test.
    setenv("XDG_CONFIG_DIRS", (root + "/etc").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/home").c_str(), 1);
    // No store file exists yet, which must give an empty result rather than an error.
    EXPECT_FALSE(RegistryStore::readString(RegistryStore::Scope::Machine, "SOFTWARE\\ZBP-Software", "DirClimate"));
    makeDirectories(root + "/etc/ZBP-Software");
    // Each registry key is one ini section named by its full path, so the Database key is a
    // section of its own, not nested in the other.
    ravotest::writeFile(root + "/etc/ZBP-Software/registry.ini",
                        "[SOFTWARE\\ZBP-Software\\Database]\r\nZBP_27=/opt/db/ravo.db\r\n"
                        "[SOFTWARE\\ZBP-Software]\r\nDirClimate=/opt/climate\r\n");
    EXPECT_EQ(*RegistryStore::readString(RegistryStore::Scope::Machine, "software\\zbp-software\\database", "zbp_27"),
              "/opt/db/ravo.db");
    EXPECT_EQ(*RegistryStore::readString(RegistryStore::Scope::Machine, "SOFTWARE\\ZBP-Software", "DirClimate"),
              "/opt/climate");
    // The folder below home does not exist yet; the write has to create it.
    RegistryStore::writeUserString("Software\\ZBP-Software\\Ravo2DMotion", "File1", "/p/r.kvd");
    EXPECT_EQ(*RegistryStore::readString(RegistryStore::Scope::User, "SOFTWARE\\ZBP-Software\\Ravo2DMotion", "File1"),
              "/p/r.kvd");
    EXPECT_EQ(RegistryStore::storePath(RegistryStore::Scope::User), root + "/home/ZBP-Software/registry.ini");
    // Several values set and deleted in one write; other keys stay.
    RegistryStore::writeUserString("Software\\ZBP-Software\\Ravo2DMotion", "File2", "/p/s.kvd");
    // A value sets the name and nullopt deletes it. File3 was never there, so deleting a missing
    // name must do no harm, and File2 is not listed and stays.
    RegistryStore::writeUserValues("Software\\ZBP-Software\\Ravo2DMotion",
                                   {{"File0", "/p/a.kvd"}, {"File1", std::nullopt}, {"File3", std::nullopt}});
    const auto user = [](const char *name) {
        return RegistryStore::readString(RegistryStore::Scope::User, "Software\\ZBP-Software\\Ravo2DMotion", name);
    };
    EXPECT_EQ(user("File0"), "/p/a.kvd");
    EXPECT_FALSE(user("File1"));
    EXPECT_EQ(user("File2"), "/p/s.kvd");
    unsetenv("XDG_CONFIG_DIRS");
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
