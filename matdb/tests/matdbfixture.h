// Test fixtures of the material database library: the databases built from
// the checked-in SQL and encrypted by the library's own mdbEncrypt, the
// user's folders pointed at a temporary folder, and collectors of callback
// rows.
#pragma once

#include "ravodb.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace matdbtest {

// The key the fixtures are encrypted with (set as RAVODB_KEY by
// useTemporaryFolders).
extern const char *const kTestKey;

// A fresh temporary root with XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR
// pointing below it and RAVODB_KEY set to kTestKey.
struct Folders {
    std::string root;
    std::string config;  // XDG_CONFIG_HOME
    std::string data;    // XDG_DATA_HOME
    std::string db;      // the shipped databases
    std::string iniPath() const { return config + "/Ravo/ravo.ini"; }
    std::string userDbPath() const { return data + "/Ravo/Database/user.db"; }
    std::string shipped() const { return db + "/materials.dbe"; }
};
Folders useTemporaryFolders(const std::string &tag);
void removeTemporaryFolders(const Folders &folders);

// Loads the SQL file (name under testdata/matdb) into a new plain database.
void buildPlain(const std::string &sqlName, const std::string &path, const std::string &extraSql = {});
// Loads it and writes the encrypted copy target (which ends in "e").
void buildEncrypted(const std::string &sqlName, const std::string &target);
// The shipped database, both language files, the names database and the
// image files, in folder.
void buildShippedSet(const std::string &folder);

// The rows of a query on a plain database file, columns joined by '|'
// (NULL as "null").
std::vector<std::string> queryRows(const std::string &path, const std::string &sql);

void writeIni(const Folders &folders, const std::string &content);
void writeText(const std::string &path, const std::string &content);
std::string readText(const std::string &path);

// Callback collectors: every row and the closing calls, in order.
template <class Row>
struct Collected {
    std::vector<Row> rows;
    int ends = 0;
    bool rowAfterEnd = false;  // a row came after a closing call
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (const Row &r : rows)
            out.push_back(r.id);
        return out;
    }
    void add(Row row)
    {
        rowAfterEnd = rowAfterEnd || ends > 0;
        rows.push_back(std::move(row));
    }
};

struct MatRow {
    int id;
    std::string name, info, productInfo;
    int color, isProduct, manufacturer;
    long long date, update;
    std::vector<double> quantities;
    std::vector<int> catalogs;
    std::vector<double> thickness;
    struct Fun {
        int generated, generationMode;
        std::vector<double> x, y;
    };
    std::vector<Fun> functions;
};
struct Materials : Collected<MatRow> {
    std::vector<std::string> names() const;
    static void onMaterial(void *context, int32_t id, const MdbMat *material, int32_t flag);
};

struct CatalogRow {
    int id, parent;
    std::string name, info;
};
struct Catalogs : Collected<CatalogRow> {
    static void onCatalog(void *context, int32_t id, int32_t parentId, const char *name, const char *info,
                          int32_t flag);
};

struct ConRow {
    int id;
    std::string name, info;
    double rValue;
    long long date, update;
    std::vector<int> catalogs;
    std::vector<MdbConLayer> layers;
};
struct Constructions : Collected<ConRow> {
    static void onConstruction(void *context, int32_t id, const MdbCon *construction, int32_t flag);
};

// Rows of the user data, as the user callbacks deliver them.
MatRow matRowOf(int id, const MdbMat *material);
ConRow conRowOf(int id, const MdbCon *construction);

struct UserCatalogRow {
    int id, parent;
    std::string name;
};
struct UserCatalogs : Collected<UserCatalogRow> {
    std::vector<const char *> aliases;  // the alias pointer of every call
    static void onCatalog(void *context, const char *alias, int32_t id, int32_t parentId, const char *name,
                          int32_t flag);
};
struct UserMaterials : Collected<MatRow> {
    std::vector<const char *> aliases;
    static void onMaterial(void *context, const char *alias, int32_t id, const MdbMat *material, int32_t flag);
};
struct UserConstructions : Collected<ConRow> {
    std::vector<const char *> aliases;
    static void onConstruction(void *context, const char *alias, int32_t id, const MdbCon *construction,
                               int32_t flag);
};

// The calls of an update callback, from whichever thread they come.
struct Updates {
    struct Call {
        std::string alias;
        std::optional<int> dataId, catalogId;
        int flag;
    };
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<Call> calls;
    int periodAnswer = 3600000;  // an hour: no poll runs by itself in a test
    std::atomic<int> answer{0};  // what a change call returns
    int periodQueries = 0;
    int ends = 0;
    bool callAfterEnd = false;

    static int32_t onUpdate(void *context, const char *alias, const int32_t *dataId, const int32_t *catalogId,
                            int32_t flag);
    std::vector<Call> snapshot();
    // Waits (up to timeout) until at least n change calls arrived.
    bool waitFor(std::size_t n, std::chrono::milliseconds timeout);
};

// Sends a standard stream (1 or 2) to a file while it lives.
class StreamCapture {
public:
    StreamCapture(int fd, std::string path);
    ~StreamCapture();
    StreamCapture(const StreamCapture &) = delete;
    StreamCapture &operator=(const StreamCapture &) = delete;
    std::string text() const;

private:
    int fd_;
    std::string path_;
    int saved_;
};

} // namespace matdbtest
