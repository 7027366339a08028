// Opening, closing and attaching: the registry of instances, the error
// texts, the configuration, the encrypted databases and their key, the user
// database, the journal modes and the version report.
#include "matdbfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using namespace matdbtest;

namespace {

// Each test starts with fresh folders and the shipped databases in them. Handles from openShipped
// are closed at the end without further code; a handle a test opens by calling mdbOpen itself must
// be added to open_ or closed by the test.
class MatdbOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders_ = useTemporaryFolders("open");
        buildShippedSet(folders_.db);
    }
    void TearDown() override
    {
        // The instances are closed before their files are removed. The result is ignored because a
        // test may have closed some of these handles already, which gives MDB_E_INSTANCE.
        for (MdbHandle h : open_)
            mdbClose(h);
        removeTemporaryFolders(folders_);
    }

    // Opens the shipped database; expects success.
    MdbHandle openShipped(int32_t mask = 1, int32_t language = 1)
    {
        MdbHandle h = 0;
        // EXPECT is used since the ASSERT macros work only in functions returning void. After a
        // failed open the test therefore runs on with an unusable handle, and the checks after it
        // fail as well.
        EXPECT_EQ(mdbOpen(&h, folders_.shipped().c_str(), mask, language, nullptr, nullptr), 0)
            << mdbGetLastError(h);
        EXPECT_GT(h, 0);
        open_.push_back(h);
        return h;
    }

    // Counts the rows the callback collected. The shipped database gives 4 (the ids 10, 11, 14 and
    // 15), so a 4 shows that the database was really decrypted and read, not merely opened.
    int materialCount(MdbHandle h)
    {
        Materials m;
        EXPECT_EQ(mdbFindAllMaterials(h, &m, Materials::onMaterial), 0) << mdbGetLastError(h);
        return static_cast<int>(m.rows.size());
    }

    Folders folders_;
    // A test that closes all its handles itself clears this list afterwards.
    std::vector<MdbHandle> open_;
};

// Collects what mdbGetVersion reports through its callback. The texts are copied, so they can be
// compared after the call without relying on how long the library's pointers stay valid.
struct Version {
    int calls = 0;
    std::string library, sqlite, dbPath, userPath, dbVersion;
    // A std::string cannot tell a null from an empty text, so the two values that may be null get
    // a flag each.
    bool hasDbPath = false, hasDbVersion = false;
    static void on(void *context, const char *library, const char *sqlite, const char *dbPath, const char *userPath,
                   const char *dbVersion)
    {
        auto *v = static_cast<Version *>(context);
        ++v->calls;
        v->library = library;
        v->sqlite = sqlite;
        v->hasDbPath = dbPath != nullptr;
        v->dbPath = dbPath ? dbPath : "";
        v->userPath = userPath;
        v->hasDbVersion = dbVersion != nullptr;
        v->dbVersion = dbVersion ? dbVersion : "";
    }
};

// Works for an unknown handle too, for which mdbGetVersion still returns 0 and calls back once.
Version versionOf(MdbHandle h)
{
    Version v;
    EXPECT_EQ(mdbGetVersion(h, &v, Version::on), 0);
    EXPECT_EQ(v.calls, 1);
    return v;
}

} // namespace

TEST_F(MatdbOpen, EncryptedDatabaseOpensWithTheKeyFromTheEnvironmentOrTheIniFile)
{
    MdbHandle h = openShipped();
    EXPECT_EQ(materialCount(h), 4);

    // The key from ravo.ini when the environment sets none.
    ::unsetenv("RAVODB_KEY");
    // The key is read from section DB_27, the same one that names the database path. The first
    // instance is still open at this point, so the two opens get their key from different places.
    writeIni(folders_, std::string("[DB_27]\nDatabaseKey=") + kTestKey + "\n");
    MdbHandle fromIni = openShipped();
    EXPECT_EQ(materialCount(fromIni), 4);
}

TEST_F(MatdbOpen, WrongKeyMissingKeyOrNonDatabaseIsRefusedAtOpen)
{
    const std::string junk = folders_.db + "/junk.db";
    writeText(junk, "this is not a database, just some text that is long enough to look like a header\n");
    // The first and the last case expect the same cause: with a wrong key the decrypted header is
    // as meaningless as that of a text file, so the two cannot be told apart. The last case uses
    // the right key, which leaves the content as the only reason to refuse.
    struct Case {
        const char *what;
        std::string path;
        const char *key;  // none: no key configured anywhere
        const char *cause;
    } cases[] = {
        {"wrong key", folders_.shipped(), "another-key", "file is encrypted or is not a database"},
        {"no key", folders_.shipped(), nullptr, "no database key configured"},
        {"not a database", junk, kTestKey, "file is encrypted or is not a database"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets or removes the variable itself, so no case depends on the key the one
        // before it left behind.
        if (c.key)
            ::setenv("RAVODB_KEY", c.key, 1);
        else
            ::unsetenv("RAVODB_KEY");
        MdbHandle h = 0;
        EXPECT_EQ(mdbOpen(&h, c.path.c_str(), 1, 1, nullptr, nullptr), MDB_E_OPEN);
        // The handle starts at 0, so the -1 shows that a failed open writes to it. That -1 is also
        // the handle under which the error text is read next.
        EXPECT_EQ(h, -1);
        EXPECT_EQ(std::string(mdbGetLastError(h)), "Cannot open database: \"" + c.path + "\" (" + c.cause + ")");
    }
}

TEST_F(MatdbOpen, WithoutDatabaseTheIniFileNamesIt)
{
    const std::string missing = folders_.db + "/nowhere.dbe";
    MdbHandle h = 0;
    EXPECT_EQ(mdbOpen(&h, missing.c_str(), 1, 1, nullptr, nullptr), MDB_E_CONFIG);
    EXPECT_EQ(h, -1);
    // The text of a failed first open is readable.
    EXPECT_EQ(std::string(mdbGetLastError(h)),
              "Neither database \"" + missing + "\" nor config file \"" + folders_.iniPath() + "\" found");

    // DatabasePath counts only in section DB_27.
    writeIni(folders_, "[DB_26]\nDatabasePath=" + folders_.shipped() + "\n");
    // The ini file exists now but has no path in the right section, so the text no longer mentions
    // the config file and reports the database alone.
    EXPECT_EQ(mdbOpen(&h, missing.c_str(), 1, 1, nullptr, nullptr), MDB_E_CONFIG);
    EXPECT_EQ(std::string(mdbGetLastError(h)), "Database \"" + missing + "\" not found");

    // A broken ini file is no configuration.
    writeIni(folders_, "[DB_27\nDatabasePath=" + folders_.shipped() + "\n");
    // The section header lacks its closing bracket, and the whole file then counts as not found.
    // The null path appears in the text as an empty name.
    EXPECT_EQ(mdbOpen(&h, nullptr, 1, 1, nullptr, nullptr), MDB_E_CONFIG);
    EXPECT_EQ(std::string(mdbGetLastError(h)),
              "Neither database \"\" nor config file \"" + folders_.iniPath() + "\" found");

    // The last DatabasePath of DB_27 wins.
    writeIni(folders_, "[DB_27]\nDatabasePath=" + missing + "\n[DB_26]\nDatabasePath=x\n[DB_27]\nDatabasePath=" +
                           folders_.shipped() + "\n");
    // Reset from the -1 of the failed opens above, so that the handle used below comes from this
    // open.
    h = 0;
    ASSERT_EQ(mdbOpen(&h, missing.c_str(), 1, 1, nullptr, nullptr), 0) << mdbGetLastError(-1);
    // This handle does not come from openShipped, so it is registered by hand for TearDown.
    open_.push_back(h);
    EXPECT_EQ(materialCount(h), 4);
    // The report names the file that was really opened, not the missing one passed to mdbOpen.
    EXPECT_EQ(versionOf(h).dbPath, folders_.shipped());
}

TEST_F(MatdbOpen, AConfiguredDatabaseThatDoesNotExistIsNotCreated)
{
    const std::string missing = folders_.db + "/gone.db";
    writeIni(folders_, "[DB_27]\nDatabasePath=" + missing + "\n");
    MdbHandle h = 0;
    // The result is MDB_E_OPEN and not MDB_E_CONFIG, because the configuration did name a database
    // and only opening it failed.
    EXPECT_EQ(mdbOpen(&h, nullptr, 1, 1, nullptr, nullptr), MDB_E_OPEN);
    EXPECT_EQ(h, -1);
    // SQLite creates a missing file when it is opened with the usual flags, and a mistyped path
    // would then turn into an empty database.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_NE(std::string(mdbGetLastError(h)).find("Cannot open database: \"" + missing + "\""), std::string::npos);
}

TEST_F(MatdbOpen, HandlesAndErrorTextsOfTheRegistry)
{
    // Nothing open yet.
    Materials none;
    // This has to run before the first open: the text says "not initialized" here, while the same
    // call on an unknown handle further down, after instances have existed, says "no such id".
    EXPECT_EQ(mdbGetMaterial(7, 10, &none, Materials::onMaterial), MDB_E_INSTANCE);
    // The collector gets its end call even when the query is refused, so a caller that waits for
    // the end is not left hanging.
    EXPECT_EQ(none.ends, 1);
    EXPECT_STREQ(mdbGetLastError(7), "RAVODB-Error (getDB): not initialized");
    EXPECT_EQ(mdbClose(7), MDB_E_INSTANCE);
    EXPECT_STREQ(mdbGetLastError(7), "RAVODB-Error: no such instance (7)");

    // Four at once: distinct positive handles that fit the int of a Java
    // caller.
    std::vector<MdbHandle> handles;
    for (int i = 0; i < 4; ++i)
        handles.push_back(openShipped());
    for (std::size_t i = 0; i < handles.size(); ++i) {
        EXPECT_GT(handles[i], 0);
        EXPECT_LE(handles[i], 0x7fffffff);
        // Compares each handle with the ones before it, which covers every pair once: 6
        // comparisons for 4 handles.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(handles[i], handles[j]);
    }
    // An instance from the middle is closed, to show that the later ones keep working under their
    // old handles.
    EXPECT_EQ(mdbClose(handles[1]), 0);
    EXPECT_EQ(materialCount(handles[2]), 4);
    EXPECT_EQ(materialCount(handles[3]), 4);
    // The text of the last operation alone: empty after a success.
    EXPECT_EQ(mdbSetJournalMode(handles[2], "USERDB", MDB_JOURNAL_PERSIST), 0);
    EXPECT_STREQ(mdbGetLastError(handles[2]), "");

    // The closed handle is unknown now.
    const std::string id = std::to_string(handles[1]);
    Materials closed;
    EXPECT_EQ(mdbFindAllMaterials(handles[1], &closed, Materials::onMaterial), MDB_E_INSTANCE);
    EXPECT_EQ(closed.ends, 1);
    EXPECT_EQ(std::string(mdbGetLastError(handles[1])), "RAVODB-Error (getDB): no such id (" + id + ")");
    EXPECT_EQ(mdbClose(handles[1]), MDB_E_INSTANCE);
    // mdbClose words the unknown handle differently from the queries: "no such instance" here,
    // "getDB" and "no such id" above.
    EXPECT_EQ(std::string(mdbGetLastError(handles[1])), "RAVODB-Error: no such instance (" + id + ")");

    // Closing every instance and opening again works, with a new handle.
    for (MdbHandle h : {handles[0], handles[2], handles[3]})
        EXPECT_EQ(mdbClose(h), 0);
    // All of these handles are closed, so TearDown must not be given them again.
    open_.clear();
    MdbHandle again = openShipped();
    EXPECT_EQ(materialCount(again), 4);
    // A new instance gets none of the earlier numbers, so an old handle kept by a caller does not
    // suddenly reach a different database.
    for (MdbHandle h : handles)
        EXPECT_NE(again, h);

    // Without a handle variable nothing is opened.
    EXPECT_EQ(mdbOpen(nullptr, folders_.shipped().c_str(), 1, 1, nullptr, nullptr), MDB_E_OPEN);
}

TEST_F(MatdbOpen, TheLastErrorTextIsAPerThreadCopy)
{
    MdbHandle h = openShipped();
    EXPECT_EQ(mdbDetach(h, "NEVER"), MDB_E_DETACH);
    // The raw pointer is kept on purpose. It is read again after the other thread has finished,
    // which a copy made here could not test.
    const char *mine = mdbGetLastError(h);
    const std::string expected = "\"NEVER\" is not attached";
    EXPECT_EQ(std::string(mine), expected);

    // Another thread changes the texts and reads them.
    std::thread other([h] {
        // The same handle is used in both threads, so the two texts would overwrite each other if
        // they shared one buffer per instance.
        EXPECT_EQ(mdbDetach(h, "OTHER"), MDB_E_DETACH);
        EXPECT_STREQ(mdbGetLastError(h), "\"OTHER\" is not attached");
        mdbClearError(h);
        EXPECT_STREQ(mdbGetLastError(h), "");
    });
    // The join comes before the second read, so the other thread's failure, read and clear have
    // all happened by then.
    other.join();
    EXPECT_EQ(std::string(mine), expected);
}

TEST_F(MatdbOpen, AnInstanceClosedDuringAQueryLivesUntilTheQueryReturns)
{
    MdbHandle h = openShipped();
    // A collector that closes the instance from inside the callback. It passes each call on to
    // Materials, so the rows can be checked as in an ordinary query.
    struct Closer {
        MdbHandle handle;
        Materials seen;
        // Starts at 1, a value the test does not accept, so that the 0 expected below proves that
        // the close was really called.
        int closeResult = 1;
        static void on(void *context, int32_t id, const MdbMat *m, int32_t flag)
        {
            auto *self = static_cast<Closer *>(context);
            // The list is still empty during the first row, because the row is added only after
            // this check. The close therefore happens once, with three of the four rows still to
            // come.
            if (flag == MDB_ROW && self->seen.rows.empty())
                self->closeResult = mdbClose(self->handle);
            Materials::onMaterial(&self->seen, id, m, flag);
        }
    } closer{h, {}};
    EXPECT_EQ(mdbFindAllMaterials(h, &closer, Closer::on), 0);
    EXPECT_EQ(closer.closeResult, 0);
    // All four rows arrive although the handle was closed during the first, so the query keeps the
    // instance alive until it returns.
    EXPECT_EQ(closer.seen.ids(), (std::vector<int>{10, 11, 14, 15}));
    EXPECT_EQ(closer.seen.ends, 1);
    open_.clear();
    Materials after;
    EXPECT_EQ(mdbFindAllMaterials(h, &after, Materials::onMaterial), MDB_E_INSTANCE);
}

TEST_F(MatdbOpen, AttachAndDetachRefuseWhatIsInUseOrProtected)
{
    MdbHandle h = openShipped();
    const std::string a = folders_.root + "/a.db";
    // The same file spelled differently. It must be recognised as attached, which comparing the
    // path texts could not do, while the error quotes the spelling the caller used.
    const std::string aAgain = folders_.root + "/./a.db";
    EXPECT_EQ(mdbAttach(h, a.c_str(), "A", nullptr, nullptr), 0) << mdbGetLastError(h);

    // The cases about a used alias attach ":memory:", so that the alias alone can be the reason
    // for the refusal.
    struct Case {
        const char *file;
        const char *alias;
        std::string text;
    } refused[] = {
        {a.c_str(), "A2", "\"" + a + "\" already attached as \"A\""},
        {aAgain.c_str(), "A3", "\"" + aAgain + "\" already attached as \"A\""},
        {":memory:", "A", "\"A\" already used for \"" + a + "\""},
        {":memory:", "USERDB", "\"USERDB\" already used for \"" + folders_.userDbPath() + "\""},
        {a.c_str(), nullptr, "RAVODB-Error: no alias given"},
        {nullptr, "B", "RAVODB-Error: no file given"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mdbAttach(h, c.file, c.alias, nullptr, nullptr), MDB_E_ATTACH);
        EXPECT_EQ(std::string(mdbGetLastError(h)), c.text);
    }

    // ":memory:" may be attached under several aliases.
    EXPECT_EQ(mdbAttach(h, ":memory:", "M1", nullptr, nullptr), 0);
    EXPECT_EQ(mdbAttach(h, ":memory:", "M2", nullptr, nullptr), 0);

    // The user database is attached here, since openShipped uses mask 1 by default. Its refusal
    // thus has its own text, different from that of an alias that does not exist.
    EXPECT_EQ(mdbDetach(h, "USERDB"), MDB_E_DETACH);
    EXPECT_STREQ(mdbGetLastError(h), "not allowed to detach \"USERDB\"");
    EXPECT_EQ(mdbDetach(h, "NEVER"), MDB_E_DETACH);
    EXPECT_STREQ(mdbGetLastError(h), "\"NEVER\" is not attached");
    EXPECT_EQ(mdbDetach(h, nullptr), MDB_E_DETACH);
    EXPECT_STREQ(mdbGetLastError(h), "RAVODB-Error: no alias given");

    // After a detach the file and the alias are free again.
    EXPECT_EQ(mdbDetach(h, "A"), 0);
    // The file that was refused as "A2" above is now accepted under that alias.
    EXPECT_EQ(mdbAttach(h, a.c_str(), "A2", nullptr, nullptr), 0) << mdbGetLastError(h);
}

TEST_F(MatdbOpen, AliasesAndPathsWithQuotesCannotChangeTheStatement)
{
    MdbHandle h = openShipped();
    const std::string odd = folders_.root + "/it's \"odd\".db";
    // Put between double quotes unchanged, this alias would end the quoted name after x, and the
    // rest would be read as SQL with the closing quote commented out. With its quote doubled it
    // stays one single name.
    const char *alias = "x\" AS y; --";
    EXPECT_EQ(mdbAttach(h, odd.c_str(), alias, nullptr, nullptr), 0) << mdbGetLastError(h);
    // The file must exist under exactly this name, with both kinds of quotes in it.
    EXPECT_TRUE(fs::exists(odd));
    // The journal mode and the detach build statements of their own from the alias, so each of
    // them needs the same quoting as the attach.
    EXPECT_EQ(mdbSetJournalMode(h, alias, MDB_JOURNAL_TRUNCATE), 0) << mdbGetLastError(h);
    EXPECT_EQ(mdbDetach(h, alias), 0) << mdbGetLastError(h);
}

TEST_F(MatdbOpen, FailedAttachReportsTheSQLiteCode)
{
    MdbHandle h = openShipped();
    const std::string nowhere = folders_.root + "/no/such/folder/x.db";
    const int rc = mdbAttach(h, nowhere.c_str(), "X", nullptr, nullptr);
    EXPECT_EQ(rc, 14);  // SQLITE_CANTOPEN
    // rfind with position 0 tests for the beginning only. The message after the code is SQLite's
    // and is not fixed here.
    EXPECT_EQ(std::string(mdbGetLastError(h)).rfind("error in attach (14): ", 0), 0u);

    // An encrypted file needs the key.
    ::unsetenv("RAVODB_KEY");
    // The instance was opened with a key, yet the attach is refused once the variable is gone: the
    // key is looked up again and not remembered from the open. The refusal carries the library's
    // own code, unlike the SQLite code above.
    EXPECT_EQ(mdbAttach(h, (folders_.db + "/materialNames.dbe").c_str(), "N", nullptr, nullptr), MDB_E_ATTACH);
    EXPECT_EQ(std::string(mdbGetLastError(h)).rfind("RAVODB-Error: no key configured for the encrypted database", 0),
              0u);
}

TEST_F(MatdbOpen, TheUserDatabaseIsCreatedOrSeededAndAttachedForANonZeroMask)
{
    // Mask 0: no user database.
    MdbHandle withoutUser = openShipped(0);
    EXPECT_FALSE(fs::exists(folders_.userDbPath()));
    EXPECT_NE(versionOf(withoutUser).sqlite.find("USERDB.none)"), std::string::npos);

    // A seed beside the shipped database becomes the first user.db.
    const std::string seed = folders_.db + "/ravo.user.db";
    buildPlain("user_mdbconvert.sql", seed);
    MdbHandle h = openShipped(1);
    ASSERT_TRUE(fs::exists(folders_.userDbPath()));
    // The three rows come from the seed, which shows that it was copied and not replaced by an
    // empty database. Own materials have negative numbers, so the order starts at -3.
    EXPECT_EQ(queryRows(folders_.userDbPath(), "select Material_Nr, Name from Material order by 1"),
              (std::vector<std::string>{"-3|Alter Putz", "-2|Holzweichfaser", "-1|Kalkputz eigen"}));
    EXPECT_NE(versionOf(h).sqlite.find("USERDB.persist)"), std::string::npos);

    // Without a seed an empty one is created in the new folders.
    fs::remove(seed);
    // The folder goes as well as the file, so the next open has to create both. The two earlier
    // instances are still open, which does not prevent the removal on Linux.
    fs::remove_all(folders_.data);
    MdbHandle fresh = openShipped(1);
    EXPECT_TRUE(fs::exists(folders_.userDbPath()));
    EXPECT_EQ(mdbDetach(fresh, "USERDB"), MDB_E_DETACH);
}

TEST_F(MatdbOpen, JournalModesOfAttachedDatabases)
{
    MdbHandle h = openShipped(1);
    // Codes 0 and 5 both lead to WAL. The delete between them changes the mode back, so that 5 has
    // to switch it and cannot pass by leaving it as it was.
    struct Case {
        int code;
        int result;
        const char *shown;
    } cases[] = {
        {MDB_JOURNAL_DELETE, 0, "USERDB.delete)"},   {MDB_JOURNAL_TRUNCATE, 0, "USERDB.truncate)"},
        {MDB_JOURNAL_PERSIST, 0, "USERDB.persist)"}, {MDB_JOURNAL_MEMORY, 0, "USERDB.memory)"},
        {0, 0, "USERDB.wal)"},                       {MDB_JOURNAL_DELETE, 0, "USERDB.delete)"},
        {5, 0, "USERDB.wal)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(mdbSetJournalMode(h, "USERDB", c.code), c.result) << mdbGetLastError(h);
        // The mode is read back through the version report. The bracket at the end of each
        // expected text makes sure that the whole name of the mode is compared.
        EXPECT_NE(versionOf(h).sqlite.find(c.shown), std::string::npos) << versionOf(h).sqlite;
    }
    // An alias that is not attached has no journal mode at all.
    EXPECT_EQ(mdbSetJournalMode(h, "NEVER", MDB_JOURNAL_DELETE), MDB_E_OPEN);
    EXPECT_NE(std::string(mdbGetLastError(h)).find("unknown database \"NEVER\""), std::string::npos);
    EXPECT_EQ(mdbSetJournalMode(h, nullptr, MDB_JOURNAL_DELETE), MDB_E_OPEN);
    // h + 1000 stands for a handle that was never given out.
    EXPECT_EQ(mdbSetJournalMode(h + 1000, "USERDB", MDB_JOURNAL_DELETE), MDB_E_INSTANCE);
}

TEST_F(MatdbOpen, VersionReport)
{
    MdbHandle h = openShipped(1);
    Version v = versionOf(h);
    EXPECT_EQ(v.library, "1.6.4-162.RELEASE");
    EXPECT_EQ(v.sqlite.rfind("3.15.2 (journal-mode: main.delete, USERDB.persist) ", 0), 0u) << v.sqlite;
    // The prefix above ends in a space, and this checks that some text follows it. What it says is
    // left open.
    EXPECT_GT(v.sqlite.size(), std::string("3.15.2 (journal-mode: main.delete, USERDB.persist) ").size());
    EXPECT_EQ(v.dbPath, folders_.shipped());
    EXPECT_EQ(v.userPath, folders_.userDbPath());
    EXPECT_EQ(v.dbVersion, "2.7");

    // An unknown handle: the ini's database, a scratch connection, no error.
    writeIni(folders_, "[DB_27]\nDatabasePath=/some/where.dbe\n");
    // The path is reported as the ini file gives it, without the file having to exist.
    Version unknown = versionOf(h + 1000);
    EXPECT_EQ(unknown.library, "1.6.4-162.RELEASE");
    // Compared in full, unlike the report of an open instance: nothing follows the bracket here,
    // and the scratch connection keeps its journal in memory.
    EXPECT_EQ(unknown.sqlite, "3.15.2 (journal-mode: main.memory, USERDB.none)");
    EXPECT_EQ(unknown.dbPath, "/some/where.dbe");
    EXPECT_FALSE(unknown.hasDbVersion);
    EXPECT_STREQ(mdbGetLastError(h + 1000), "");
    fs::remove(folders_.iniPath());
    // Without an ini file the path is null and not an empty text.
    EXPECT_FALSE(versionOf(h + 1000).hasDbPath);

    EXPECT_EQ(mdbGetVersion(h, nullptr, nullptr), MDB_E_CALLBACK);
    EXPECT_STREQ(mdbGetDefaultUserAlias(), "USERDB");
}

TEST_F(MatdbOpen, EncryptWritesTheCopyBesideTheSourceAndReplacesAnOlderOne)
{
    const std::string plain = folders_.root + "/x.db";
    buildPlain("names.sql", plain);
    // The copy's name is the source's name with an "e" added, so x.db becomes x.dbe. The older
    // file there is plain text, which makes it easy to see that it was replaced.
    writeText(plain + "e", "an older copy");
    // mdbEncrypt works without an instance, and its error text is read under handle 0.
    ASSERT_EQ(mdbEncrypt(plain.c_str()), 0) << mdbGetLastError(0);
    EXPECT_NE(readText(plain + "e"), "an older copy");

    // The copy opens with the key, also when attached.
    MdbHandle h = 0;
    ASSERT_EQ(mdbOpen(&h, (plain + "e").c_str(), 0, 1, nullptr, nullptr), 0) << mdbGetLastError(h);
    // The file is already the main database of this instance, and attaching it once more is
    // accepted.
    EXPECT_EQ(mdbAttach(h, (plain + "e").c_str(), "COPY", nullptr, nullptr), 0) << mdbGetLastError(h);
    mdbClose(h);

    // Failures leave nothing behind and name the cause.
    const std::string missing = folders_.root + "/missing.db";
    EXPECT_NE(mdbEncrypt(missing.c_str()), 0);
    // A missing source must not be created by the attempt to read it.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(fs::exists(missing + "e"));
    EXPECT_NE(std::string(mdbGetLastError(0)).find(missing), std::string::npos);
    const std::string junk = folders_.root + "/junk.db";
    writeText(junk, "no database here, only text that is long enough for a header of a database file\n");
    EXPECT_NE(mdbEncrypt(junk.c_str()), 0);
    EXPECT_FALSE(fs::exists(junk + "e"));
    // Looks for leftovers whose names continue after ".dbe", as a partly written copy beside its
    // target would. Finished copies end in ".dbe" and do not match.
    for (const auto &entry : fs::directory_iterator(folders_.root))
        EXPECT_EQ(entry.path().string().find(".dbe."), std::string::npos) << entry.path();

    ::unsetenv("RAVODB_KEY");
    EXPECT_EQ(mdbEncrypt(plain.c_str()), MDB_E_CONFIG);
    EXPECT_NE(std::string(mdbGetLastError(0)).find("no database key configured"), std::string::npos);
}

// A plain TEST, since the language functions need neither a database nor a handle.
TEST(MatdbLanguages, CodesOfTheLanguageIndex)
{
    // The position in this array is the language id, so "en" is 1, the value openShipped passes.
    // Callers use these numbers, so the order must not change.
    const char *codes[] = {"de", "en", "fi", "pl", "fr", "no", "sv", "es", "it", "pt", "cs", "ja", "zh", "ko"};
    for (int id = 0; id < 14; ++id) {
        EXPECT_STREQ(mdbISO639_1ForLanId(id), codes[id]);
        EXPECT_EQ(mdbLanIdForISO639_1(codes[id]), id);
    }
    // 14 is the first id past the end and -1 the one before the start; both give null.
    EXPECT_EQ(mdbISO639_1ForLanId(14), nullptr);
    EXPECT_STREQ(mdbGetLastError(0), "RAVODB-Error: language for lan_id = \"14\" not available");
    EXPECT_EQ(mdbISO639_1ForLanId(-1), nullptr);
    EXPECT_EQ(mdbLanIdForISO639_1("KO"), 13);
    EXPECT_EQ(mdbLanIdForISO639_1("DE"), 0);
    // Upper and lower case are treated alike, but the code must match as a whole: a region after
    // it is not cut off.
    EXPECT_EQ(mdbLanIdForISO639_1("de-AT"), MDB_E_LANGUAGE);
    EXPECT_STREQ(mdbGetLastError(0), "RAVODB-Error: language for iso639_1 = \"de-AT\" not available");
    EXPECT_EQ(mdbLanIdForISO639_1(nullptr), MDB_E_LANGUAGE);
    // A null code is refused like an unknown one and appears in the text as the word null.
    EXPECT_STREQ(mdbGetLastError(0), "RAVODB-Error: language for iso639_1 = \"null\" not available");
}
