/*
 * Prepares the environment the database tests run in and records what the library hands to its
 * callbacks. A test first calls useTemporaryFolders, which redirects the environment variables and
 * sets the key, then builds its databases from SQL below the returned root. The static callbacks
 * cast their context back to a collector and copy the borrowed C data into rows a test can compare
 * later. Updates is the collector meant for other threads, so its callback, snapshot and waitFor
 * share one lock. StreamCapture works apart from these, on a process-wide file descriptor.
 */
#include "matdbfixture.h"

#include "runprocess.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace matdbtest {

const char *const kTestKey = "fixture-key-5d81c0";

Folders useTemporaryFolders(const std::string &tag)
{
    // The root lies in the temporary folder the tests started with, not in
    // the root of an earlier test.
    static const std::string startTmp = [] {
        const char *t = std::getenv("TMPDIR");
        return std::string(t ? t : "");
    }();
    // An unset and an empty TMPDIR are both remembered as "", and both are restored by unsetting
    // the variable.
    if (startTmp.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", startTmp.c_str(), 1);
    Folders f;
    f.root = ravotest::makeTempDir("matdb-" + tag);
    f.config = f.root + "/config";
    f.data = f.root + "/data";
    f.db = f.root + "/db";
    for (const std::string &dir : {f.config, f.data, f.db, f.root + "/tmp"})
        fs::create_directories(dir);
    ::setenv("XDG_CONFIG_HOME", f.config.c_str(), 1);
    ::setenv("XDG_DATA_HOME", f.data.c_str(), 1);
    ::setenv("TMPDIR", (f.root + "/tmp").c_str(), 1);
    ::setenv("RAVODB_KEY", kTestKey, 1);
    return f;
}

void removeTemporaryFolders(const Folders &folders)
{
    // The error_code overload reports failure without throwing, so a leftover file cannot break a
    // test's teardown.
    std::error_code ec;
    fs::remove_all(folders.root, ec);
}

void buildPlain(const std::string &sqlName, const std::string &path, const std::string &extraSql)
{
    const std::string sql = readText(std::string(RAVO_TESTDATA_DIR) + "/matdb/" + sqlName);
    // ASSERT_ macros return from this function only, which must therefore return void; the caller
    // carries on after a failure here.
    ASSERT_FALSE(sql.empty()) << sqlName;
    // The SQL needs an empty database, and SQLITE_OPEN_CREATE would open an existing file with its
    // old tables. Removing a file that is not there is no error.
    fs::remove(path);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char *message = nullptr;
    // One transaction: a fixture is built in a moment, not one disk sync per
    // statement.
    const std::string all = "BEGIN;\n" + sql + extraSql + "\nCOMMIT;";
    int rc = sqlite3_exec(db, all.c_str(), nullptr, nullptr, &message);
    // Copied before sqlite3_free releases it; the pointer stays null when the statements succeed.
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    // Checked only after the close, so that a failing statement leaves no connection open. Closing
    // also rolls back the transaction that the failure left unfinished.
    ASSERT_EQ(rc, SQLITE_OK) << sqlName << ": " << text;
}

void buildEncrypted(const std::string &sqlName, const std::string &target)
{
    // mdbEncrypt receives only the plain path, so the two names may differ by nothing but the
    // final "e": for materials.dbe the plain file is materials.db.
    ASSERT_EQ(target.back(), 'e');
    const std::string plain = target.substr(0, target.size() - 1);
    buildPlain(sqlName, plain);
    ASSERT_EQ(mdbEncrypt(plain.c_str()), 0) << mdbGetLastError(0);
    fs::remove(plain);
}

// The folder must come without a trailing slash: parent_path of "root/db" is "root", but that of
// "root/db/" is "root/db", which would put outside.png inside the folder.
void buildShippedSet(const std::string &folder)
{
    buildEncrypted("shipped.sql", folder + "/materials.dbe");
    buildEncrypted("text_en.sql", folder + "/materialDBText_en.dbe");
    buildEncrypted("text_de.sql", folder + "/materialDBText_de.dbe");
    buildEncrypted("names.sql", folder + "/materialNames.dbe");
    fs::create_directories(folder + "/img");
    fs::create_directories(folder + "/logo");
    // Each file holds its own relative name, so a test can tell from the bytes which image it was
    // given.
    for (const char *name : {"img/10_1.png", "img/10_2.png", "img/10_2_en.png", "img/10_3.png", "logo/7.png",
                             "logo/7_en.png"})
        writeText(folder + "/" + name, std::string("bytes of ") + name);
    // A file beside the folder that a stored path must not reach.
    writeText(fs::path(folder).parent_path().string() + "/outside.png", "outside");
}

std::vector<std::string> queryRows(const std::string &path, const std::string &sql)
{
    std::vector<std::string> rows;
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
    sqlite3_stmt *stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
    // A failed prepare leaves stmt null and skips the loop, so the caller gets an empty list
    // besides the reported failure.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // SQLite converts numbers to text here and returns a null pointer for NULL: the
            // columns 1, NULL, -2 become "1|null|-2".
            const unsigned char *t = sqlite3_column_text(stmt, c);
            row += (c ? "|" : "") + (t ? std::string(reinterpret_cast<const char *>(t)) : std::string("null"));
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

void writeIni(const Folders &folders, const std::string &content)
{
    // useTemporaryFolders creates the config folder but not the Ravo folder below it.
    fs::create_directories(folders.config + "/Ravo");
    writeText(folders.iniPath(), content);
}

void writeText(const std::string &path, const std::string &content)
{
    ravotest::writeFile(path, content);
}

std::string readText(const std::string &path)
{
    return ravotest::readFile(path);
}

std::vector<std::string> Materials::names() const
{
    std::vector<std::string> out;
    for (const MatRow &r : rows)
        out.push_back(r.name);
    return out;
}

namespace {

// Records a row, or counts the closing call after checking that it carries
// endId and no record.
template <class Self, class Record, class Row>
void collect(Self *self, int32_t id, const Record *record, int32_t flag, int endId, Row (*rowOf)(int, const Record *))
{
    // Handled before rowOf is called, because the closing call has no record to read.
    if (flag == MDB_END) {
        EXPECT_EQ(id, endId);
        EXPECT_EQ(record, nullptr);
        ++self->ends;
        return;
    }
    EXPECT_EQ(flag, MDB_ROW);
    self->add(rowOf(id, record));
}

} // namespace

MatRow matRowOf(int id, const MdbMat *m)
{
    // The values follow the member order of MatRow, so a member added there must be added here in
    // the same place. The strings must not be null; functions starts empty and is filled by the
    // loop below.
    MatRow r{id, m->name, m->info, m->productInfo, m->color, m->isProduct, m->manufacturer_nr, m->date, m->update,
             std::vector<double>(m->quantities, m->quantities + MDB_QUANTITY_COUNT),
             std::vector<int>(m->catalogs->values, m->catalogs->values + m->catalogs->count),
             std::vector<double>(m->thickness->values, m->thickness->values + m->thickness->count), {}};
    for (const MdbFun *f : m->functions)
        r.functions.push_back({f->generated, f->generationMode, std::vector<double>(f->x, f->x + f->count),
                               std::vector<double>(f->y, f->y + f->count)});
    return r;
}

ConRow conRowOf(int id, const MdbCon *c)
{
    return {id, c->name, c->info, c->rValue, c->date, c->update,
            std::vector<int>(c->catalogs->values, c->catalogs->values + c->catalogs->count),
            std::vector<MdbConLayer>(c->layers, c->layers + c->layerCount)};
}

void Materials::onMaterial(void *context, int32_t id, const MdbMat *m, int32_t flag)
{
    collect(static_cast<Materials *>(context), id, m, flag, 0, matRowOf);
}

void Catalogs::onCatalog(void *context, int32_t id, int32_t parentId, const char *name, const char *info,
                         int32_t flag)
{
    auto *self = static_cast<Catalogs *>(context);
    if (flag == MDB_END) {
        EXPECT_EQ(id, 0);
        EXPECT_EQ(parentId, 0);
        EXPECT_EQ(name, nullptr);
        EXPECT_EQ(info, nullptr);
        ++self->ends;
        return;
    }
    EXPECT_EQ(flag, MDB_ROW);
    self->add({id, parentId, name, info});
}

void Constructions::onConstruction(void *context, int32_t id, const MdbCon *c, int32_t flag)
{
    collect(static_cast<Constructions *>(context), id, c, flag, 0, conRowOf);
}

void UserCatalogs::onCatalog(void *context, const char *alias, int32_t id, int32_t parentId, const char *name,
                             int32_t flag)
{
    auto *self = static_cast<UserCatalogs *>(context);
    // Stored before the flag is examined, so closing calls count too: two rows and one end give
    // three aliases. Only the pointer is kept, not the text.
    self->aliases.push_back(alias);
    if (flag == MDB_END) {
        EXPECT_EQ(id, 0);
        EXPECT_EQ(parentId, 0);
        EXPECT_EQ(name, nullptr);
        ++self->ends;
        return;
    }
    EXPECT_EQ(flag, MDB_ROW);
    self->add({id, parentId, name});
}

void UserMaterials::onMaterial(void *context, const char *alias, int32_t id, const MdbMat *m, int32_t flag)
{
    auto *self = static_cast<UserMaterials *>(context);
    self->aliases.push_back(alias);
    // The closing call for user materials carries id -1, where the other collectors expect 0.
    collect(self, id, m, flag, -1, matRowOf);
}

void UserConstructions::onConstruction(void *context, const char *alias, int32_t id, const MdbCon *c,
                                       int32_t flag)
{
    auto *self = static_cast<UserConstructions *>(context);
    self->aliases.push_back(alias);
    collect(self, id, c, flag, 0, conRowOf);
}

int32_t Updates::onUpdate(void *context, const char *alias, const int32_t *dataId, const int32_t *catalogId,
                          int32_t flag)
{
    auto *self = static_cast<Updates *>(context);
    std::lock_guard hold(self->lock);
    // Evaluated before ends is incremented, so the first closing call does not count as late,
    // while a second one does.
    self->callAfterEnd = self->callAfterEnd || self->ends > 0;
    // A row call without an alias asks for the poll period. It is answered with periodAnswer and
    // kept out of calls, so waitFor does not count it.
    if (flag == MDB_ROW && !alias) {
        ++self->periodQueries;
        return self->periodAnswer;
    }
    if (flag == MDB_END) {
        ++self->ends;
        self->arrived.notify_all();
        return 0;
    }
    // The ids are copied because the pointers belong to the caller; a null pointer becomes
    // nullopt, which stays distinct from an id of 0.
    self->calls.push_back({alias ? alias : "", dataId ? std::optional<int>(*dataId) : std::nullopt,
                           catalogId ? std::optional<int>(*catalogId) : std::nullopt, flag});
    self->arrived.notify_all();
    // Zero accepts the change; with 1 the history tests see the same change offered again at the
    // next poll.
    return self->answer.load();
}

std::vector<Updates::Call> Updates::snapshot()
{
    std::lock_guard hold(lock);
    return calls;
}

// Counts all calls recorded so far, not those since the wait began: with two already there,
// waiting for one more needs n = 3. Returns false if the timeout passes first.
bool Updates::waitFor(std::size_t n, std::chrono::milliseconds timeout)
{
    std::unique_lock hold(lock);
    return arrived.wait_for(hold, timeout, [&] { return calls.size() >= n; });
}

StreamCapture::StreamCapture(int fd, std::string path) : fd_(fd), path_(std::move(path))
{
    // Text still buffered from before must reach the original stream; flushed later, it would land
    // in the file.
    std::fflush(stdout);
    std::fflush(stderr);
    const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Keeps the original stream open under another descriptor, so the destructor can put it back.
    saved_ = ::dup(fd_);
    ::dup2(file, fd_);
    ::close(file);
}

StreamCapture::~StreamCapture()
{
    // Flushed while the descriptor still points to the file, or the last captured output would
    // appear on the restored stream.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(saved_, fd_);
    ::close(saved_);
}

std::string StreamCapture::text() const
{
    // Output of printf may still sit in the stdio buffer and would be missing from the file.
    std::fflush(stdout);
    std::fflush(stderr);
    return readText(path_);
}

} // namespace matdbtest} // namespace matdbtest
