// Number and text routines, directory operations and the global settings.
#include "QtPrinters.h"
#include "Exceptions.h"
#include "TGlobals.h"
#include "TStringCollectionItem.h"
#include "Tools.h"

#include "runprocess.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace ravo;
namespace fs = std::filesystem;

namespace {

// Comma and point both count as the decimal separator here, and the routines differ in how they
// report a bad text: by error code, by exception, by a fixed value, or by using the part that
// could be read.
TEST(Tools, TolerantNumbers)
{
    // The two nonzero codes match the one-based position of the first character that cannot be
    // read: 4 is the second comma of "1,5,5", and 1 is the "x". The value is what was read before
    // it, so 1.5 and 0. A text containing "--" counts as zero without an error, even between
    // letters.
    struct ValCase {
        const char *text;
        int error;
        double value;
    } vals[] = {{"1,5", 0, 1.5}, {"--", 0, 0}, {"a--b", 0, 0}, {"1,5,5", 4, 1.5}, {"2.5", 0, 2.5}, {"x", 1, 0}};
    for (const ValCase &c : vals) {
        // Starting at -1 shows that the routine writes its output in the failing rows too; an
        // untouched variable would not equal 0 or 1.5.
        double v = -1;
        EXPECT_EQ(ValFloat(QString::fromUtf8(c.text), v), c.error) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_EQ(StrToFloatChecked(QString()), 0);
    EXPECT_EQ(StrToFloatChecked(QStringLiteral("1,25")), 1.25);
    try {
        // The call has to throw, so reaching the next line is a failure. The message shows the
        // rejected text and the readable part, 12, with two decimals.
        StrToFloatChecked(QStringLiteral("12x"));
        ADD_FAILURE();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("string conversion 12x->12.00"));
    }
    double v = 0;
    EXPECT_TRUE(StrToFloatComma(QStringLiteral("3,5"), v));
    EXPECT_EQ(v, 3.5);
    EXPECT_FALSE(StrToFloatComma(QString(), v));
    // An empty text is refused and also overwrites the output, so the 3.5 from the call before is
    // gone. StrToFloatChecked above takes the same empty text as 0.
    EXPECT_EQ(v, -9000000000.0);
    EXPECT_TRUE(IsFloat(QStringLiteral("1,5")));
    EXPECT_FALSE(IsFloat(QString()));
    EXPECT_FALSE(IsFloat(QStringLiteral("1,5,5")));
    EXPECT_EQ(StrToDoubleLax(QStringLiteral("2,5")), 2.5);
    // Reading stops at the unit and keeps 7.5, where StrToFloatChecked throws for "12x".
    EXPECT_EQ(StrToDoubleLax(QStringLiteral("7.5kg")), 7.5);
    EXPECT_EQ(StrToDoubleLax(QString()), 0);
    // 0.1 has no exact binary form, so this equality needs a result rounded to single precision.
    EXPECT_EQ(StrToSingleLax(QStringLiteral("0,1")), 0.1f);
    std::int32_t i = 0;
    // A result of 0 means success. 3.000001 is close enough to a whole number to become 3, while
    // 3.1 is refused with a nonzero code.
    EXPECT_EQ(TryStrToIntTolerant(QStringLiteral("3.000001"), i), 0);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(TryStrToIntTolerant(QStringLiteral("3.1"), i), 2);
    EXPECT_EQ(TryStrToIntTolerant(QStringLiteral("42"), i), 0);
    EXPECT_EQ(i, 42);
    EXPECT_EQ(CompareNumericStrings(QStringLiteral("1.0"), QStringLiteral("1")), 0);
    // Read as numbers, 2 comes before 10; as plain text "2" would come after "10".
    EXPECT_EQ(CompareNumericStrings(QStringLiteral("2"), QStringLiteral("10")), -1);
    // Texts that are not numbers keep their case in the comparison: "a" has a higher character
    // code than "B", whereas ignoring case would give -1.
    EXPECT_EQ(CompareNumericStrings(QStringLiteral("a"), QStringLiteral("B")), 1);
    EXPECT_EQ(CompareNumericStrings(QStringLiteral("1,5"), QStringLiteral("1.5")), 0);
}

TEST(Tools, TextsVersionsAndImporters)
{
    EXPECT_EQ(AddEllipsis(QStringLiteral("Open")), QStringLiteral("Open..."));
    EXPECT_EQ(AddEllipsis(QStringLiteral("Open...")), QStringLiteral("Open..."));
    // Only dots at the very end count, so a text with an ellipsis in the middle still gets its
    // own.
    EXPECT_EQ(AddEllipsis(QStringLiteral("Open... xy")), QStringLiteral("Open... xy..."));
    EXPECT_EQ(EnsureTrailingColon(QStringLiteral("Name")), QStringLiteral("Name:"));
    EXPECT_EQ(EnsureTrailingColon(QStringLiteral("Name:")), QStringLiteral("Name:"));
    // Three results have to stay distinct: "-1" for a file that does not exist, an empty string
    // for an existing file without version information, and the program's own version when no file
    // is named.
    EXPECT_EQ(GetFileVersionString(QStringLiteral("/no/such/file")), QStringLiteral("-1"));
    EXPECT_EQ(GetFileVersionString(), QStringLiteral("4.0.0.0"));
    EXPECT_EQ(GetFileVersionString(QStringLiteral("/bin/sh")), QString());
    EXPECT_EQ(ProgramVersionMajor(), 4);

    TStringCollectionItem dxf(QStringLiteral("/opt/dxf2ravo"), QStringLiteral(" DXF "), QStringLiteral("*.DXF"));
    // The extension comes from the pattern without its star and in lower case; the caption is
    // trimmed and shows the pattern as it was written.
    EXPECT_EQ(dxf.Extension, QStringLiteral(".dxf"));
    EXPECT_EQ(dxf.GetCaption(), QStringLiteral("DXF (*.DXF)"));
    // This caption already ends with its pattern, which must not be added a second time.
    TStringCollectionItem done(QStringLiteral("a"), QStringLiteral("DXF (*.dxf)"), QStringLiteral("*.dxf"));
    EXPECT_EQ(done.GetCaption(), QStringLiteral("DXF (*.dxf)"));

    // The defaults are checked before SetLanguage, because each Globals() call reaches the same
    // settings and the change is visible from then on.
    EXPECT_EQ(Globals()->GetLanguage(), 1);
    EXPECT_EQ(Globals()->GetDatabaseVersion(), 3);
    EXPECT_TRUE(Globals()->GetListValuesAsStored());
    Globals()->SetLanguage(0);
    EXPECT_EQ(Globals()->GetLanguage(), 0);
}

TEST(Tools, SystemDirectories)
{
    EXPECT_TRUE(IsSystemDirectory(QStringLiteral("/")));
    // A trailing slash and the case of the letters make no difference to the match.
    EXPECT_TRUE(IsSystemDirectory(QStringLiteral("/usr/")));
    EXPECT_TRUE(IsSystemDirectory(QStringLiteral("/ETC")));
    // A folder listed in PATH counts as a system directory as well, whatever its name.
    QString firstPath = qEnvironmentVariable("PATH").section(u':', 0, 0);
    EXPECT_TRUE(IsSystemDirectory(firstPath));
    EXPECT_FALSE(IsSystemDirectory(QStringLiteral("/home/user/Projects")));
}

void touch(const fs::path &p, const std::string &content = "x")
{
    fs::create_directories(p.parent_path());
    ravotest::writeFile(p.string(), content);
}

QStringList tree(const fs::path &root)
{
    QStringList out;
    // Links to folders are listed without a slash and are not entered. is_directory() follows
    // links, hence the extra is_symlink() test. The order of iteration is unspecified, so the list
    // is sorted before it is compared.
    for (const auto &e : fs::recursive_directory_iterator(root))
        out << QString::fromStdString(e.path().lexically_relative(root).string()) + (e.is_directory() && !e.is_symlink() ? QStringLiteral("/") : QString());
    out.sort();
    return out;
}

// One source tree serves all the steps, so the move, which empties it, has to come last.
TEST(Tools, CopyAndMoveTrees)
{
    fs::path root = ravotest::makeTempDir("copytree");
    fs::path src = root / "src", dst = root / "dst";
    touch(src / "a.txt", "A");
    touch(src / "ravo2dresult.kvd", "R");
    touch(src / "sub" / "b.txt", "B");
    touch(src / "sub" / "deep" / "c.txt", "C");
    fs::create_symlink("a.txt", src / "link");

    QStringList progress;
    auto callback = [&](const QString &p, int attributes) {
        progress << QString::number(attributes) + u' ' + QDir(QString::fromStdString(src.string())).relativeFilePath(p);
        return true;
    };
    ASSERT_TRUE(CopyDirectory(QString::fromStdString(src.string()) + u'/', QString::fromStdString((dst / "x").string()),
                              false, false, true, {QStringLiteral(".kvd")}, callback));
    // The ".kvd" file is missing because its extension is on the exclusion list. Both levels of
    // the target, "dst" and "x", had to be created by the copy.
    EXPECT_EQ(tree(dst / "x"), (QStringList{"a.txt", "link", "sub/", "sub/b.txt", "sub/deep/", "sub/deep/c.txt"}));
    EXPECT_EQ(ravotest::readFile((dst / "x" / "sub" / "deep" / "c.txt").string()), "C");
    EXPECT_TRUE(fs::is_symlink(dst / "x" / "link"));
    EXPECT_TRUE(progress.contains(QStringLiteral("128 sub/deep/c.txt")));

    // Keeping existing files: the first existing one stops the walk with a message.
    touch(root / "keep" / "a.txt", "old");
    QStringList messages;
    auto report = [&](const QString &p, int attributes) {
        // Attributes of 0 mark a message instead of a path; copied files arrive with a nonzero
        // value, such as the 128 checked above.
        if (attributes == 0)
            messages << p;
        return true;
    };
    EXPECT_FALSE(CopyDirectory(QString::fromStdString(src.string()), QString::fromStdString((root / "keep").string()),
                               true, false, true, {}, report));
    EXPECT_EQ(ravotest::readFile((root / "keep" / "a.txt").string()), "old");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Could not copy file \"%1\"").arg(QString::fromStdString((src / "a.txt").string())));
    // A refused file is left alone.
    EXPECT_TRUE(CopyDirectory(QString::fromStdString(src.string()), QString::fromStdString((root / "none").string()),
                              false, false, false, {}, [](const QString &, int) { return false; }));
    // tree() throws for a folder that does not exist, so this also shows that the target folder
    // was created although every file was refused.
    EXPECT_EQ(tree(root / "none"), QStringList());

    // Moving takes every level and leaves an empty source.
    ASSERT_TRUE(CopyDirectory(QString::fromStdString(src.string()), QString::fromStdString((root / "moved").string()),
                              false, true, true, {}, {}));
    EXPECT_EQ(tree(root / "moved"),
              (QStringList{"a.txt", "link", "ravo2dresult.kvd", "sub/", "sub/b.txt", "sub/deep/", "sub/deep/c.txt"}));
    // The source folder itself survives the move, otherwise tree() would throw. Without an
    // exclusion list the ".kvd" file moves too, and an empty callback refuses nothing.
    EXPECT_EQ(tree(src), QStringList());
}

TEST(Tools, DeletesNeverFollowLinks)
{
    fs::path root = ravotest::makeTempDir("deltree");
    touch(root / "outside" / "precious.txt");
    touch(root / "cache" / "a.txt");
    touch(root / "cache" / "keep.kvd");
    touch(root / "cache" / "sub" / "b.txt");
    fs::create_directory_symlink(root / "outside", root / "cache" / "sub" / "linkdir");
    fs::create_symlink(root / "outside" / "precious.txt", root / "cache" / "linkfile");
    QString cache = QString::fromStdString((root / "cache").string());

    // Not recursive: the subfolder counts as a failure and stays.
    EXPECT_FALSE(ClearDirectory(cache, {QStringLiteral(".kvd")}, false, true));
    // The plain file and the file link at the top are gone, "keep.kvd" is spared by its extension,
    // and the subfolder is untouched down to its link.
    EXPECT_EQ(tree(root / "cache"), (QStringList{"keep.kvd", "sub/", "sub/b.txt", "sub/linkdir"}));
    // A spared file does not count as a failure: the result is true although "keep.kvd" stays.
    EXPECT_TRUE(ClearDirectory(cache, {QStringLiteral(".kvd")}, true, true));
    EXPECT_EQ(tree(root / "cache"), (QStringList{"keep.kvd"}));
    // The subfolder is built again with a link in it, so that DeleteDirTree also meets a link
    // below its starting folder.
    touch(root / "cache" / "sub" / "c.txt");
    fs::create_directory_symlink(root / "outside", root / "cache" / "sub" / "linkdir");
    EXPECT_TRUE(DeleteDirTree(cache + u'/'));
    EXPECT_FALSE(fs::exists(root / "cache"));
    EXPECT_TRUE(fs::exists(root / "outside" / "precious.txt"));
    // A folder given as a link is removed as a link; nothing is cleared through it.
    fs::create_directory_symlink(root / "outside", root / "alias");
    EXPECT_FALSE(ClearDirectory(QString::fromStdString((root / "alias").string()), {}, true, true));
    EXPECT_TRUE(DeleteDirTree(QString::fromStdString((root / "alias").string())));
    EXPECT_TRUE(fs::exists(root / "outside" / "precious.txt"));
    // A refused file keeps its folder.
    touch(root / "refuse" / "f.txt");
    EXPECT_FALSE(DeleteDirTree(QString::fromStdString((root / "refuse").string()), false,
                               [](const QString &, int) { return false; }));
    EXPECT_TRUE(fs::exists(root / "refuse" / "f.txt"));

    touch(root / "list" / "a.xml");
    touch(root / "list" / "b.xml");
    touch(root / "list" / "old_b.xml.bak");
    touch(root / "list" / ".hidden.xml");
    fs::create_directory(root / "list" / "dir.xml");
    // With attributes 0, hidden files and folders are left out. "b." removes "b.xml", and the
    // ".bak" file does not match the pattern. The results are bare names without the folder.
    EXPECT_EQ(FindFilesExcluding(QString::fromStdString((root / "list" / "*.xml").string()), 0, {QStringLiteral("b.")}),
              QStringList{"a.xml"});
    EXPECT_EQ(FindFilesExcluding(QString::fromStdString((root / "list" / "*.xml").string()),
                                 kFileAttributeDirectory | kFileAttributeHidden, {}),
              (QStringList{".hidden.xml", "a.xml", "b.xml", "dir.xml"}));
}

} // namespace
