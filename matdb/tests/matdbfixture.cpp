#include "matdbfixture.h"

#include "runprocess.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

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
    std::error_code ec;
    fs::remove_all(folders.root, ec);
}

void buildPlain(const std::string &sqlName, const std::string &path, const std::string &extraSql)
{
    const std::string sql = readText(std::string(RAVO_TESTDATA_DIR) + "/matdb/" + sqlName);
    ASSERT_FALSE(sql.empty()) << sqlName;
    fs::remove(path);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char *message = nullptr;
    // One transaction: a fixture is built in a moment, not one disk sync per
    // statement.
    const std::string all = "BEGIN;\n" + sql + extraSql + "\nCOMMIT;";
    int rc = sqlite3_exec(db, all.c_str(), nullptr, nullptr, &message);
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sqlName << ": " << text;
}

void buildEncrypted(const std::string &sqlName, const std::string &target)
{
    ASSERT_EQ(target.back(), 'e');
    const std::string plain = target.substr(0, target.size() - 1);
    buildPlain(sqlName, plain);
    ASSERT_EQ(mdbEncrypt(plain.c_str()), 0) << mdbGetLastError(0);
    fs::remove(plain);
}

void buildShippedSet(const std::string &folder)
{
    buildEncrypted("shipped.sql", folder + "/materials.dbe");
    buildEncrypted("text_en.sql", folder + "/materialDBText_en.dbe");
    buildEncrypted("text_de.sql", folder + "/materialDBText_de.dbe");
    buildEncrypted("names.sql", folder + "/materialNames.dbe");
    fs::create_directories(folder + "/img");
    fs::create_directories(folder + "/logo");
    for (const char *name : {"img/10_1.png", "img/10_2.png", "img/10_2_en.png", "img/10_3.png", "logo/7.png",
                             "logo/7_en.png"})
        writeText(folder + "/" + name, std::string("bytes of ") + name);
    // A file beside the folder that a stored path must not reach.
    writeText(fs::path(folder).parent_path().string() + "/outside.png", "outside");
}

void writeIni(const Folders &folders, const std::string &content)
{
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

void Materials::onMaterial(void *context, int32_t id, const MdbMat *m, int32_t flag)
{
    auto *self = static_cast<Materials *>(context);
    if (flag == MDB_END) {
        EXPECT_EQ(id, 0);
        EXPECT_EQ(m, nullptr);
        ++self->ends;
        return;
    }
    EXPECT_EQ(flag, MDB_ROW);
    MatRow r{id, m->name, m->info, m->productInfo, m->color, m->isProduct, m->manufacturer_nr, m->date, m->update,
             std::vector<double>(m->quantities, m->quantities + MDB_QUANTITY_COUNT),
             std::vector<int>(m->catalogs->values, m->catalogs->values + m->catalogs->count),
             std::vector<double>(m->thickness->values, m->thickness->values + m->thickness->count), {}};
    for (const MdbFun *f : m->functions)
        r.functions.push_back({f->generated, f->generationMode, std::vector<double>(f->x, f->x + f->count),
                               std::vector<double>(f->y, f->y + f->count)});
    self->add(std::move(r));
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
    auto *self = static_cast<Constructions *>(context);
    if (flag == MDB_END) {
        EXPECT_EQ(id, 0);
        EXPECT_EQ(c, nullptr);
        ++self->ends;
        return;
    }
    EXPECT_EQ(flag, MDB_ROW);
    self->add({id, c->name, c->info, c->rValue, c->date, c->update,
                          std::vector<int>(c->catalogs->values, c->catalogs->values + c->catalogs->count),
                          std::vector<MdbConLayer>(c->layers, c->layers + c->layerCount)});
}

} // namespace matdbtest
