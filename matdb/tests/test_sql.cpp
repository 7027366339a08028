// The SQL routines under the library's operations: quoting, the bounded
// retries of transaction statements, and the busy retry of ATTACH.
#include "matdbfixture.h"

#include "config.h"
#include "sqlexec.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace matdbtest;
using namespace ravodb;

namespace {

// Sends standard error to a file while it lives.
class StderrCapture : public StreamCapture {
public:
    // Descriptor 2 is standard error. What was written to it is read back with text().
    explicit StderrCapture(std::string path) : StreamCapture(2, std::move(path)) {}
};

// The error text is dropped and only the result code comes back, so callers compare it with
// SQLITE_OK.
int execOn(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

} // namespace

TEST(MatdbSql, QuotingAndReplacing)
{
    // A double quote inside a name is doubled, so a"b becomes "a""b", and an empty name still gets
    // its pair of quotes.
    struct {
        const char *name, *quoted;
    } identifiers[] = {{"USERDB", "\"USERDB\""}, {"a\"b", "\"a\"\"b\""}, {"", "\"\""}, {"x' --", "\"x' --\""}};
    for (const auto &c : identifiers)
        EXPECT_EQ(quoteIdentifier(c.name), c.quoted);

    // The text sought here is two characters, a backslash and an n, which become one real line
    // break.
    EXPECT_EQ(repl_str("a\\nb\\n", "\\n", "\n"), "a\nb\n");
    // Inserted text is not searched again: three letters become six, where a rescan would find new
    // matches without end.
    EXPECT_EQ(repl_str("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(repl_str("abc", "", "x"), "abc");

    // The last extension of the file name decides, and case counts: .DBE and .dbe.bak are not
    // .dbe. The dot in /d.dbe/user belongs to the folder, so that name is treated like :memory:,
    // which has no extension either.
    struct {
        const char *path;
        KeyClause clause;
    } files[] = {
        {"/d/materials.dbe", KeyClause::shipped}, {"/d/x.DBE", KeyClause::none}, {"/d/user.db", KeyClause::none},
        {"/d.dbe/user", KeyClause::inherited},    {":memory:", KeyClause::inherited},
        {"/d/x.dbe.bak", KeyClause::none},
    };
    for (const auto &c : files)
        EXPECT_EQ(keyClauseFor(c.path), c.clause) << c.path;
}

class MatdbTransactions : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders_ = useTemporaryFolders("sql");
        buildShippedSet(folders_.db);
        ASSERT_EQ(mdbOpen(&handle_, folders_.shipped().c_str(), 0, 1, nullptr, nullptr), 0);
        instance_ = getDB(handle_);
        file_ = folders_.root + "/t.db";
        ASSERT_EQ(mdbAttach(handle_, file_.c_str(), "T", nullptr, nullptr), 0) << mdbGetLastError(handle_);
        ASSERT_EQ(execOn(instance_->userDb, "create table T.rows (v integer)"), SQLITE_OK);
        // This connection bypasses the library and supplies the competing lock. It is opened
        // without the create flag, so the table made above must already have brought the file into
        // being.
        ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &other_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    void TearDown() override
    {
        sqlite3_close(other_);
        instance_.reset();
        mdbClose(handle_);
        removeTemporaryFolders(folders_);
    }

    Folders folders_;
    MdbHandle handle_ = 0;
    InstancePtr instance_;
    std::string file_;
    // Stays null if SetUp stops early; TearDown still runs then, and sqlite3_close accepts null.
    sqlite3 *other_ = nullptr;
};

TEST_F(MatdbTransactions, AFailingCommitIsRetriedThenRolledBack)
{
    // Another connection reads, so the commit cannot take its lock.
    ASSERT_EQ(execOn(other_, "BEGIN; SELECT count(*) FROM rows;"), SQLITE_OK);
    int rc;
    std::string lines;
    {
        StderrCapture capture(folders_.root + "/stderr.txt");
        ASSERT_EQ(begin(*instance_, "testSave"), 0);
        ASSERT_EQ(execOn(instance_->userDb, "insert into T.rows values (1)"), SQLITE_OK);
        rc = commit(*instance_, "testSave");
        lines = capture.text();
    }
    EXPECT_EQ(rc, SQLITE_BUSY);
    // 5 is SQLITE_BUSY. The whole capture is compared, so repeated attempts may add no lines of
    // their own.
    EXPECT_EQ(lines, "ERROR (5 - database is locked) COMMIT TRANSACTION (testSave)\n");
    EXPECT_NE(instance_->message().find("tried to execute:\n\tCOMMIT TRANSACTION"), std::string::npos);
    ASSERT_EQ(execOn(other_, "COMMIT"), SQLITE_OK);

    // The rollback left nothing, and the connection works on.
    sqlite3_stmt *count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(instance_->userDb, "select count(*) from T.rows", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 0);
    sqlite3_finalize(count);
    // SQLite refuses a BEGIN inside an open transaction, so this also shows that the failed commit
    // left none open.
    EXPECT_EQ(begin(*instance_, "testSave"), 0);
    EXPECT_EQ(execOn(instance_->userDb, "insert into T.rows values (2)"), SQLITE_OK);
    EXPECT_EQ(commit(*instance_, "testSave"), 0);
}

TEST_F(MatdbTransactions, AttachWaitsWhileAnotherConnectionHoldsTheFile)
{
    const std::string locked = folders_.root + "/locked.db";
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open_v2(locked.c_str(), &holder, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(execOn(holder, "create table x (a); BEGIN EXCLUSIVE; insert into x values (1);"), SQLITE_OK);

    StderrCapture capture(folders_.root + "/stderr.txt");
    int rc = -100;
    std::thread attaching([&] { rc = mdbAttach(handle_, locked.c_str(), "L", nullptr, nullptr); });
    // Wait (with a generous limit) until the attach has met the lock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The lock is released only after the attach has reported it. If the report never comes, the
    // deadline ends the loop and the check of the lines fails instead of the test hanging.
    while (capture.text().find("sleep in exec") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(execOn(holder, "COMMIT"), SQLITE_OK);
    attaching.join();
    sqlite3_close(holder);

    EXPECT_EQ(rc, 0) << mdbGetLastError(handle_);
    const std::string lines = capture.text();
    // Finding the text at position 0 means the capture starts with it; further sleeps may follow
    // with the same line.
    EXPECT_EQ(lines.rfind("sleep in exec (ATTACH DATABASE ? AS \"L\" KEY ?) because database is locked\n", 0), 0u)
        << lines;
    EXPECT_EQ(lines.find(kTestKey), std::string::npos);
}
