// mdbconvert from the command line, without a display: the registry store
// names a version-25 stand-in, the program writes the SQLite user database.
#include "toolrun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

using namespace accessdbtest;

namespace {

struct Converter : ToolSetup {
    Converter() : ToolSetup("mdbconvert")
    {
        program = install(MDBCONVERT_PATH);
        buildSource(*this / "data/ZBP_25.mdb", 25, 80);
        nameDatabase(*this / "data/ZBP_25.mdb");
        std::filesystem::create_directories(*this / "out");
    }
    std::string program;
};

} // namespace

TEST(MdbconvertE2E, WritesTheUserDatabase)
{
    Converter tool;
    const std::string db = tool / "out/ravo.user.db";
    const auto first = tool.run(tool.program, {db});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "");

    EXPECT_EQ(schema(db), readFile(std::string(ACCESSDB_GOLDEN_DIR) + "/ravo.user.db.schema"));
    // Materials -1, -2, -3 in source order, layers with the new numbers.
    EXPECT_EQ(text(db, "SELECT group_concat(Material_Nr || '=' || Name, ' ') FROM "
                       "(SELECT Material_Nr, Name FROM Material ORDER BY Material_Nr DESC)"),
              "-1=Lehm -2=Holzfaser -3=Mineralwolle");
    EXPECT_EQ(text(db, "SELECT group_concat(Construction_Nr || ':' || Material_Nr, ' ') FROM "
                       "(SELECT * FROM Construction_Material ORDER BY Construction_Nr DESC, Position_)"),
              "-1:-1 -1:1 -1:-3 -2:-2 -2:-1");
    EXPECT_EQ(integers(db, "SELECT \"Date\" FROM Material WHERE Material_Nr = -1"),
              (std::vector<long long>{1262304000000LL}));
    EXPECT_EQ(text(db, "SELECT typeof(Porosity) || ' ' || Porosity FROM Material_Quantity WHERE Material_Nr = -1"),
              "real 0.35");
    // The material in two shipped catalogues is kept.
    EXPECT_EQ(integers(db, "SELECT Catalogue_Nr FROM Material_Materialcatalogue WHERE Material_Nr = -2"),
              (std::vector<long long>{-1}));

    // A second run keeps the first database as ravo.user.db.1.
    const std::string firstDump = dump(db);
    const auto second = tool.run(tool.program, {db});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(listFolder(tool / "out"), (std::vector<std::string>{"ravo.user.db", "ravo.user.db.1"}));
    EXPECT_EQ(dump(db + ".1"), firstDump);
    EXPECT_EQ(schema(db), schema(db + ".1"));
}

TEST(MdbconvertE2E, AnUnreadableSourceLeavesTheOldFile)
{
    Converter tool;
    const std::string db = tool / "out/ravo.user.db";
    ASSERT_EQ(tool.run(tool.program, {db}).exitCode, 0);
    const std::string before = readFile(db);

    for (const std::string &content : {std::string("this is no database"), std::string()}) {
        SCOPED_TRACE(content);
        std::ofstream(tool / "data/ZBP_25.mdb", std::ios::trunc) << content;
        const auto result = tool.run(tool.program, {db});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("Error occurred while updating :"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("ZBP_25.mdb"), std::string::npos) << result.err;
        EXPECT_EQ(readFile(db), before);
        EXPECT_EQ(listFolder(tool / "out"), (std::vector<std::string>{"ravo.user.db"}));
    }

    // No database named at all.
    tool.writeIni("");
    const auto unnamed = tool.run(tool.program, {db});
    EXPECT_EQ(unnamed.exitCode, 1);
    EXPECT_NE(unnamed.err.find("matmover.ini"), std::string::npos) << unnamed.err;
    EXPECT_EQ(readFile(db), before);

    // A folder that does not exist.
    tool.nameDatabase(tool / "data/ZBP_25.mdb");
    buildSource(tool / "data/ZBP_25.mdb", 25, 80);
    const auto nowhere = tool.run(tool.program, {tool / "missing/ravo.user.db"});
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_NE(nowhere.err.find("missing"), std::string::npos) << nowhere.err;
}

// The road of the user's catalogues: the converter's file attached by the
// material database library, which migrates it.  Both catalogues keep their
// names and the child its parent, below the root of the tree.
TEST(MdbconvertE2E, TheLibraryListsTheConvertedCataloguesUnderTheRoot)
{
    Converter tool;
    buildSource(tool / "data/ZBP_25.mdb", 25, 80, false,
                "UPDATE Materialcatalogue_Language SET Name = 'Eigene Putze' WHERE Catalogue_Nr = -1;"
                "UPDATE Materialcatalogue SET Catalogue_Nr_Parent = -1 WHERE Catalogue_Nr = -2;");
    const std::string db = tool / "out/ravo.user.db";
    ASSERT_EQ(tool.run(tool.program, {db}).exitCode, 0);

    std::ofstream(tool / "data/main.db") << "";
    const auto listed = tool.run(MDBCATALOGTREE_PATH, {tool / "data/main.db", db});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // The lines of the catalogues; the migration prints its steps before.
    std::string catalogues;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("material|", 0) == 0 || line.rfind("construction|", 0) == 0)
            catalogues += line + "\n";
    EXPECT_EQ(catalogues, "material|-1|-1|User defined\n"
                          "material|-2|-1|Eigene Putze\n"
                          "material|-3|-2|Daemmung\n"
                          "construction|-1|-1|User defined\n"
                          "construction|-2|-1|Meine Waende\n");
}

namespace {

// Starts mdbconvert into out/ravo.user.db with the source named by the
// registry being a FIFO that nobody writes: the program blocks in opening
// it, with its staged database already made.  Returns the process once the
// staged file is there.
pid_t startBlockedConversion(Converter &tool)
{
    const std::string fifo = tool / "data/ZBP_25.mdb";
    std::filesystem::remove(fifo);
    if (::mkfifo(fifo.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const std::string &entry : tool.environment())
        env.push_back(entry);
    std::vector<char *> envp, argv;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = tool.program, destination = tool / "out/ravo.user.db";
    argv = {program.data(), destination.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("posix_spawn failed");
    for (int i = 0; i < 1000 && !hasStagedDatabase(tool / "out"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pid;
}

} // namespace

// SIGTERM and SIGINT during a conversion end the program the usual way (the
// signal's status), and take the staged database with them; the earlier
// destination stays as it was.
TEST(MdbconvertE2E, ASignalDuringTheConversionLeavesNoStagedFile)
{
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        Converter tool;
        const std::string db = tool / "out/ravo.user.db";
        ASSERT_EQ(tool.run(tool.program, {db}).exitCode, 0);
        const std::string before = readFile(db);
        const pid_t pid = startBlockedConversion(tool);
        ASSERT_TRUE(hasStagedDatabase(tool / "out"));
        ::kill(pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(listFolder(tool / "out"), (std::vector<std::string>{"ravo.user.db"}));
        EXPECT_EQ(readFile(db), before);
    }
}

// A run killed outright leaves its staged database; the next conversion
// into the same folder removes it, and with it what any other dead run left
// (its journal too), but not the file of a run that still writes (it holds
// the file locked) nor a file of another name.
TEST(MdbconvertE2E, TheNextRunRemovesWhatAKilledRunLeft)
{
    Converter tool;
    const pid_t pid = startBlockedConversion(tool);
    ASSERT_TRUE(hasStagedDatabase(tool / "out"));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(hasStagedDatabase(tool / "out"));

    std::ofstream(tool / "out/ravo.user.db.new-Ab12Cd") << "left";
    std::ofstream(tool / "out/ravo.user.db.new-Ab12Cd-journal") << "left";
    std::ofstream(tool / "out/ravo.user.db.new-notes.txt") << "mine";
    std::ofstream(tool / "out/ravo.user.db.new-Zz99Yy") << "busy";
    const int busy = ::open((tool / "out/ravo.user.db.new-Zz99Yy").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    buildSource(tool / "data/ZBP_25.mdb.real", 25, 80);
    std::filesystem::remove(tool / "data/ZBP_25.mdb");
    std::filesystem::rename(tool / "data/ZBP_25.mdb.real", tool / "data/ZBP_25.mdb");
    const auto next = tool.run(tool.program, {tool / "out/ravo.user.db"});
    ::close(busy);
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(listFolder(tool / "out"), (std::vector<std::string>{"ravo.user.db", "ravo.user.db.new-Zz99Yy",
                                                                  "ravo.user.db.new-notes.txt"}));
}
