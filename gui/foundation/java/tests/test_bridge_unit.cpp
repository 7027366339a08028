// The parts of the bridge that need no JVM: the search for the JVM library
// and its trust rule, the option list, the geographic data and the grid.
#include "EJavaError.h"
#include "JavaResults.h"
#include "JvmLocator.h"
#include "JvmOptions.h"
#include "runprocess.h"

#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace ravo;

namespace {

QString q(const std::string &s) { return QString::fromStdString(s); }

// A folder that holds "jre/lib/server/" below it.
std::string withJre(const std::string &folder)
{
    // Creates folders only, no library file, since the search does not ask for one. The returned
    // path ends in "/", the form in which the tests hand places to the search.
    fs::create_directories(folder + "/jre/lib/server");
    return folder + "/";
}

} // namespace

TEST(JavaBridgeUnit, SearchTakesTheFirstPlaceThatHoldsARuntime)
{
    const std::string root = ravotest::makeTempDir("jvmsearch");
    const std::string program = root + "/apps/ravo/";
    fs::create_directories(program);
    const std::string files = root + "/programs/", common = root + "/common/", home = root + "/jdk/";
    fs::create_directories(files);
    fs::create_directories(common);
    fs::create_directories(home);
    // The places in order of preference: program, program files, common files, then the list of
    // homes. The first home does not exist and must be skipped without ending the search.
    TJvmPlaces places{q(program), q(files), q(common), {q(root + "/nojdk"), q(home)}};

    // The home folder exists but lacks lib/server, so no place qualifies yet. From here runtimes
    // are added from the least preferred place to the most preferred, and each new one has to win
    // over those before it.
    EXPECT_EQ(FindJvmDll(places), JvmNotFound());
    fs::create_directories(home + "lib/server");
    // A home holds lib/server directly; the other places need "jre/" in front of it.
    EXPECT_EQ(FindJvmDll(places), q(home + "lib/server/libjvm.so"));
    withJre(common);
    EXPECT_EQ(FindJvmDll(places), q(common + "jre/lib/server/libjvm.so"));
    // Below the program files the runtime belongs in a "Ravo" subfolder, while the common folder
    // holds it directly.
    withJre(files + "Ravo");
    EXPECT_EQ(FindJvmDll(places), q(files + "Ravo/jre/lib/server/libjvm.so"));
    // The folder above the program's own, /apps for /apps/ravo/, is searched too and comes second.
    withJre(root + "/apps");
    EXPECT_EQ(FindJvmDll(places), q(root + "/apps/jre/lib/server/libjvm.so"));
    // The program's own folder wins; the library file itself is not looked for.
    withJre(program);
    EXPECT_EQ(FindJvmDll(places), q(program + "jre/lib/server/libjvm.so"));
    // "jre/" without "lib/server/" is no runtime.
    fs::remove_all(program + "jre/lib");
    EXPECT_EQ(FindJreIn(q(program)), QString());
}

TEST(JavaBridgeUnit, PlacesThatOthersMayWriteAreSkipped)
{
    const std::string root = ravotest::makeTempDir("jvmtrust");
    struct Case {
        const char *what;
        const char *path;  // below the place
        mode_t mode;
        bool trusted;
    };
    // Each row changes the mode of one point on the way from the place down to the library. Write
    // permission for group or others at any tested level rejects the place, and the sticky bit
    // does not make up for it.
    const Case cases[] = {
        {"plain", "", 0755, true},
        {"place writable by all", "", 0777, false},
        {"place writable by its group", "", 0775, false},
        {"jre writable by all", "jre", 0777, false},
        {"server folder writable by all", "jre/lib/server", 0757, false},
        {"sticky but writable by all", "jre/lib", 01777, false},
        {"library writable by all", "jre/lib/server/libjvm.so", 0666, false},
        {"library read-only", "jre/lib/server/libjvm.so", 0644, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A fresh folder for every row keeps a changed mode from reaching the next. p0, the plain
        // one, is used again below as the target of a link.
        const std::string place = withJre(root + "/p" + std::to_string(n++));
        const std::string target = place + c.path;
        // The library exists only in the rows about its own mode; in the others its absence must
        // not matter.
        if (std::string(c.path).ends_with(".so"))
            ravotest::writeFile(target, "not a library");
        // Sets the mode explicitly, because the umask would strip bits from a mode given at
        // creation. An empty path means the place itself.
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0) << c.what;
        // Root's group may write; make it another group when running as root.
        if (::geteuid() == 0) {
            // A uid of -1 leaves the owner as it is and changes only the group, to 1.
            ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), 1), 0);
        }
        EXPECT_EQ(!FindJreIn(q(place)).isEmpty(), c.trusted) << c.what;
    }
    // Only root can give a folder to another user, so without root this part does not run.
    if (::geteuid() == 0) {
        // A place that belongs to another user.
        const std::string foreign = withJre(root + "/foreign");
        ASSERT_EQ(::chown((foreign + "jre").c_str(), 1, 1), 0);
        EXPECT_EQ(FindJreIn(q(foreign)), QString());
    }
    // A link planted by nobody else: followed and judged by what it leads to.
    const std::string linked = root + "/linked/";
    fs::create_directories(linked);
    fs::create_directory_symlink(root + "/p0/jre", linked + "jre");
    // The answer keeps the path through the link instead of the resolved one.
    EXPECT_EQ(FindJreIn(q(linked)), q(linked + "jre/lib/server/libjvm.so"));
    fs::create_directories(root + "/open");
    // Here the link leads to a folder that everyone may write, so the place is refused although a
    // complete jre/lib/server lies below it.
    ASSERT_EQ(::chmod((root + "/open").c_str(), 0777), 0);
    fs::create_directory_symlink(root + "/open", root + "/viaopen");
    withJre(root + "/open");
    EXPECT_EQ(FindJreIn(q(root + "/viaopen")), QString());
}

TEST(JavaBridgeUnit, LoadingFailuresNameThePath)
{
    const std::string root = ravotest::makeTempDir("jvmload");
    try {
        // JvmNotFound() is passed on like a path, so its text "not found" appears where the
        // message names the library.
        LoadJvmLibrary(JvmNotFound());
        ADD_FAILURE() << "loaded";
    } catch (const EJavaError &e) {
        // Only the start is fixed; the part in brackets depends on the system's loader.
        EXPECT_TRUE(e.Message().startsWith("LoadLibrary failed trying to load not found (")) << e.what();
    }
    // A library without the invocation interface.
    try {
        // This library loads, but it does not export JNI_CreateJavaVM, so the failure comes one
        // step later and its text can be compared in full.
        LoadJvmLibrary(QStringLiteral(NON_JVM_LIBRARY));
        ADD_FAILURE() << "loaded";
    } catch (const EJavaError &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("GetProcAddress failed to locate JNI_CreateJavaVM in library " NON_JVM_LIBRARY));
    }
}

TEST(JavaBridgeUnit, OptionListFromClassPathArgumentsAndOptionsFile)
{
    const std::string program = ravotest::makeTempDir("jvmoptions") + "/P/";
    fs::create_directories(program + "lib/ext");
    // b.jar is written before A.JAR, yet the expected class path has A.JAR first: the order does
    // not follow creation. The text file must stay out.
    for (const char *name : {"lib/b.jar", "lib/A.JAR", "lib/readme.txt", "lib/ext/c.jar"})
        ravotest::writeFile(program + name, "");
    // A folder whose name ends in .jar must not enter the class path.
    fs::create_directories(program + "lib/folder.jar");
    // Covers the forms a line may take: a trailing comment, a CRLF ending, a comment line, empty
    // and blank lines, and a last line without a line break. The placeholder is recognised in any
    // case and replaced twice in one line.
    ravotest::writeFile(program + "ravo.vmoptions", "-Xmx64m  # heap\r\n#x\n\n  \t\n-Dapp=${program_path}lib\n"
                                                    "-Dtwice=${PROGRAM_PATH}:${Program_Path}");
    const QString p = q(program);
    // Of the command line only the arguments beginning with -D or -d go to the JVM; the project
    // file and "-c" are left out.
    const QStringList options =
        JvmOptionList(p, {QStringLiteral("-Dx=1"), QStringLiteral("-dtrace=1"), QStringLiteral("project.xml"),
                          QStringLiteral("-c")});
    // The order is fixed: class path, command line, options file. Within the class path the
    // program folder leads, followed by the jars of lib and then those of lib/ext.
    const QStringList expected = {
        "-Djava.class.path=" + p + ":" + p + "lib/A.JAR:" + p + "lib/b.jar:" + p + "lib/ext/c.jar",
        "-Dx=1",
        "-dtrace=1",
        "-Xmx64m",
        "-Dapp=" + p + "lib",
        "-Dtwice=" + p + ":" + p,
    };
    EXPECT_EQ(options, expected);
    // Without the options file and jars: the class path of the folder alone.
    EXPECT_EQ(JvmOptionList(q(program + "lib/ext"), {}),
              QStringList{"-Djava.class.path=" + q(program) + "lib/ext/"});
}

TEST(JavaBridgeUnit, GeographicDataAnswers)
{
    struct Case {
        const char *answer;
        double v1, v2, v3, v4, v5;
        const char *message;
    };
    // Five numbers with a decimal point are needed. Spaces around a field and a sixth field are
    // tolerated; four fields, an empty fifth or one unreadable field turn the whole answer into
    // the message and leave all values at 9.
    const Case cases[] = {
        {"47.9;11.7;680;1;0.2", 47.9, 11.7, 680, 1, 0.2, ""},
        {"47.9;11.7;680;1;0.2;extra", 47.9, 11.7, 680, 1, 0.2, ""},
        {" -33.5 ;151.2;5;10;-1e-1", -33.5, 151.2, 5, 10, -0.1, ""},
        {"", 0, 0, 0, 0, -1, "Additional Geographic Data not set"},
        {"no data for this file", 9, 9, 9, 9, 9, "no data for this file"},
        {"1;2;3;4", 9, 9, 9, 9, 9, "1;2;3;4"},
        {"1;2;3;4;", 9, 9, 9, 9, 9, "1;2;3;4;"},
        {"1;2;x;4;5", 9, 9, 9, 9, 9, "1;2;x;4;5"},
        {"47,9;11,7;680;1;0,2", 9, 9, 9, 9, 9, "47,9;11,7;680;1;0,2"},
    };
    for (const Case &c : cases) {
        double v1 = 9, v2 = 9, v3 = 9, v4 = 9, v5 = 9;
        QString message = "old";
        ApplyGeoDataAnswer(QString::fromUtf8(c.answer), v1, v2, v3, v4, v5, message);
        EXPECT_EQ(v1, c.v1) << c.answer;
        EXPECT_EQ(v2, c.v2) << c.answer;
        EXPECT_EQ(v3, c.v3) << c.answer;
        EXPECT_EQ(v4, c.v4) << c.answer;
        EXPECT_EQ(v5, c.v5) << c.answer;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.answer;
    }
}

TEST(JavaBridgeUnit, GridSegmentsOfTheThreeKinds)
{
    // Segment 0: d >= t (grows from its start only), 1: d <= -t (towards its
    // end only), 2: both halves, 3: both halves with t + d odd.
    TGridArrays a;
    // A and C hold two entries per segment, for the start half and the end half: the first cell's
    // width and the factor from cell to cell. B (t) and D (d) hold one entry per segment.
    a.A = {0, 0, 0, 0, 1, 2, 1, 1};
    a.C = {1.25, 0, 0, 4, 2, 0.5, 3, 3};
    a.B = {3, 4, 10, 7};
    a.D = {4, -4, 0, 2};
    const std::vector<double> lengths = {10, 20, 30, 40};
    std::vector<double> half, ratios;
    std::vector<int> cells;
    // In segment 3, t = 7 and d = 2 give halves of 5 and 3 cells: the start half grows while 2k <
    // 7, up to k = 4, and the end half while 2k < 3, up to k = 2.
    GridSegmentsFromArrays(lengths, a, half, ratios, cells);
    // (3 + 4) / 2 = 3.5 and (4 + 4) / 2 = 4 round to even: 4 and 4.
    EXPECT_EQ(cells, (std::vector<int>{4, 0, 0, 4, 5, 5, 5, 3}));
    // A segment that grows from one side only puts its full length, 10 or 20, into that side's
    // entry and 0 into the other. The rest are sums of the growing or shrinking widths.
    EXPECT_EQ(half, (std::vector<double>{10, 0, 0, 20, 1 + 2 + 4 + 8 + 16, 2 + 1 + 0.5 + 0.25 + 0.125,
                                         1 + 3 + 9 + 27 + 81, 1 + 3 + 9}));
    // End halves report the reciprocal of their factor: 4 becomes 0.25, 0.5 becomes 2 and 3
    // becomes 1/3. An unused half reports 0.
    EXPECT_EQ(ratios, (std::vector<double>{1.25, 0, 0, 0.25, 2, 2, 3, 1.0 / 3}));

    a.B = {4};
    a.D = {5};  // (4 + 5) / 2 = 4.5 rounds to even: 4
    // The number of lengths decides how many segments are built: A and C still hold eight entries,
    // but only two results come back.
    GridSegmentsFromArrays({1}, a, half, ratios, cells);
    EXPECT_EQ(cells, (std::vector<int>{4, 0}));
    EXPECT_EQ(NodesFromWidths({0.5, 1.5, 2}, 3), (std::vector<double>{0, 0.5, 2, 4}));
    // With fewer widths than cells the last position repeats, so the result still has one node
    // more than the cell count.
    EXPECT_EQ(NodesFromWidths({1}, 3), (std::vector<double>{0, 1, 1, 1}));
}
