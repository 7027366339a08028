// The Access reader on two real Access files (testdata/access/: Jet 3 and
// ACE, from the Jackcess test data): intact, every table (the system tables
// too, with their long values) as mdb-export prints it; damaged in place or
// cut off, an error that names the file and the cause, with the table and
// the page where there is one.  Then the bounded child process in which the
// tools run the reading.
#include "BoundedChild.h"
#include "JetBackend.h"
#include "JetReading.h"
#include "MatPumpExceptions.h"
#include "PumpDatabase.h"
#include "runprocess.h"
#include "realaccess.h"
#include "standin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace ravo::accessdb;
using namespace accessdbtest;

namespace {

class Collect : public JetTableSink {
public:
    std::vector<DbTable> tables;
    void table(DbTable t) override { tables.push_back(std::move(t)); }
};

std::vector<DbTable> readAll(const std::string &path, std::string bytes, JetTableSet set = JetTableSet::User)
{
    Collect c;
    readJetTables(path, bytes, c, set);
    return c.tables;
}

const DbTable &tableNamed(const std::vector<DbTable> &tables, const std::string &name)
{
    for (const DbTable &t : tables)
        if (t.name == name)
            return t;
    throw std::runtime_error("no table " + name);
}

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// An Access date (days since 1899-12-30, the time as the fraction of the day
// whatever the sign) as "yyyy-mm-dd hh:mm:ss", rounded to the second as
// mdb-export rounds it.
std::string dateTimeToTheSecond(double days)
{
    using namespace std::chrono;
    const double whole = std::trunc(days);
    long long seconds = std::llround(std::fabs(days - whole) * 86400.0);
    long long day = static_cast<long long>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        day += days < 0 ? -1 : 1;
    }
    const year_month_day ymd{sys_days{year{1899} / December / 30} + std::chrono::days{day}};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return text;
}

// Whether a value is the field mdb-export printed.
::testing::AssertionResult sameAsExport(const DbValue &v, const ExportedField &f)
{
    const auto differs = [&](const std::string &ours) {
        return ::testing::AssertionFailure() << "read " << ours << ", mdb-export printed "
                                             << (f.quoted ? "\"" + f.text + "\"" : f.text);
    };
    if (v.isNull())
        return !f.quoted && f.text.empty() ? ::testing::AssertionSuccess() : differs("NULL");
    if (v.isText())
        return f.quoted && f.text == v.asText() ? ::testing::AssertionSuccess() : differs("\"" + v.asText() + "\"");
    if (v.isBlob())
        return hex(v.blobBytes()) == f.text ? ::testing::AssertionSuccess() : differs(hex(v.blobBytes()));
    if (v.isBool())
        return f.text == (v.asBool() ? "1" : "0") ? ::testing::AssertionSuccess() : differs(v.asText());
    if (v.isDate()) {
        const std::string ours = dateTimeToTheSecond(v.asDate());
        return ours == f.text ? ::testing::AssertionSuccess() : differs(ours);
    }
    // Numbers: mdb-export prints a currency with four decimals, a real in
    // its shortest form.
    return std::strtod(f.text.c_str(), nullptr) == v.asReal() ? ::testing::AssertionSuccess() : differs(v.asText());
}

std::string bytesOf(const std::string &path) { return readFile(path); }

template <class T>
void poke(std::string &bytes, std::size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

template <class T>
T peek(const std::string &bytes, std::size_t at)
{
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The definition page of a table, from the catalogue.
std::size_t definitionPage(const std::string &path, const std::string &bytes, const std::string &table)
{
    const DbTable objects = tableNamed(readAll(path, bytes, JetTableSet::All), "MSysObjects");
    const int id = objects.column("Id"), name = objects.column("Name");
    for (const auto &row : objects.rows)
        if (row[name].asText() == table)
            return static_cast<std::size_t>(row[id].asInteger() & 0xFFFFFF);
    throw std::runtime_error("no catalogue row for " + table);
}

// The data pages of a table: pages of type 1 that name its definition.
std::vector<std::size_t> dataPages(const std::string &bytes, std::size_t pageSize, std::size_t definition)
{
    std::vector<std::size_t> pages;
    for (std::size_t p = 1; p < bytes.size() / pageSize; ++p)
        if (bytes[p * pageSize] == 1 && peek<std::uint32_t>(bytes, p * pageSize + 4) == definition)
            pages.push_back(p);
    return pages;
}

std::string errorOf(const std::string &path, std::string bytes, JetTableSet set = JetTableSet::User)
{
    try {
        readAll(path, std::move(bytes), set);
    } catch (const EDatabaseError &e) {
        return e.Message().toStdString();
    }
    return "(read without error)";
}

} // namespace

// Every table of both files, the system tables with their long values (the
// property records, the stored objects of ACE) included, value for value as
// mdb-export prints them.
TEST(JetBackend, RealAccessFile)
{
    for (const RealAccessFile &file : realAccessFiles()) {
        SCOPED_TRACE(file.name);
        const std::string path = file.path();
        const std::vector<DbTable> tables = readAll(path, bytesOf(path), JetTableSet::All);
        std::size_t values = 0, longValues = 0;
        for (const DbTable &t : tables) {
            SCOPED_TRACE(t.name);
            const auto exported = mdbExport(path, t.name);
            ASSERT_EQ(exported.size(), t.rows.size() + 1);
            ASSERT_EQ(exported[0].size(), t.columns.size());
            for (std::size_t c = 0; c < t.columns.size(); ++c)
                EXPECT_EQ(exported[0][c].text, t.columns[c]);
            for (std::size_t r = 0; r < t.rows.size(); ++r)
                for (std::size_t c = 0; c < t.columns.size(); ++c) {
                    SCOPED_TRACE(t.columns[c] + " of row " + std::to_string(r));
                    const DbValue &v = t.rows[r][c];
                    EXPECT_TRUE(sameAsExport(v, exported[r + 1][c]));
                    ++values;
                    if (v.isBlob() && v.blobBytes().size() > 100)
                        ++longValues;
                }
        }
        // The user tables as the tools see them.
        JetBackend db(path);
        EXPECT_EQ(db.userTables(), (std::vector<std::string>{"Table1", "Table2", "Table3", "Table4"}));
        EXPECT_EQ(db.readTable("table1").rows.size(), 2u);
        EXPECT_GT(values, 600u);
        // The property records and stored objects: in their row, in one row
        // of a page of long values, or in a chain of such rows.
        EXPECT_GT(longValues, 20u);
    }
}

// A real material database, where RAVO_TEST_MDB names one.
TEST(JetBackend, RealMaterialDatabase)
{
    const char *path = std::getenv("RAVO_TEST_MDB");
    if (!path || !*path)
        GTEST_SKIP() << "RAVO_TEST_MDB names no Access material database";
    ASSERT_EQ(detectFileKind(path), DbFileKind::Access);
    JetBackend db(path);
    EXPECT_TRUE(db.hasTable("AA_Info"));
    std::int32_t stock = 0;
    const std::int32_t version = ReadVersionInfo(path, stock);
    EXPECT_TRUE(version == 9 || version == 12 || version >= 23) << version;
    std::int32_t opened = 0;
    IDBMapPumpPtr pump;
    OpenSourceDatabase(path, opened, pump, TPumpProgram::Converter);
    MaterialArray materials;
    pump->GetMaterials(materials, false);
    EXPECT_FALSE(materials.empty());
    DSArray sources;
    pump->GetDataSources(sources);
    EXPECT_FALSE(sources.empty());
}

// The header and the size: a file that is no Access file, of an unknown
// format, cut off within a page or before its catalogue.
TEST(JetReading, FileLayout)
{
    const std::string path = "/data/ZBP_25.mdb";
    const std::string ace = bytesOf(realAccessFiles()[1].path());
    struct Case {
        std::string bytes;
        std::string message;
    };
    std::string unknown = ace;
    unknown[0x14] = 9;
    const std::vector<Case> cases{
        {ace.substr(0, 150937),
         "The Access database \"/data/ZBP_25.mdb\" is cut off: 150,937 bytes is not a whole number of 4,096-byte pages"},
        {ace.substr(0, 8192), "The Access database \"/data/ZBP_25.mdb\" is cut off: its 8,192 bytes end before its catalogue"},
        {unknown, "The Access database \"/data/ZBP_25.mdb\" is of an unknown format (code 9)"},
        {std::string(4096, 'x'), "The Access database \"/data/ZBP_25.mdb\" has no Access header"},
        {"", "The Access database \"/data/ZBP_25.mdb\" has no Access header"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(errorOf(path, c.bytes), c.message);
    }
    const JetLayout jet3 = checkJetLayout(path, bytesOf(realAccessFiles()[0].path()));
    EXPECT_TRUE(jet3.jet3);
    EXPECT_EQ(jet3.pageSize, 2048u);
    EXPECT_EQ(jet3.pages, 58u);
    EXPECT_EQ(groupedNumber(0), "0");
    EXPECT_EQ(groupedNumber(999), "999");
    EXPECT_EQ(groupedNumber(1000), "1,000");
    EXPECT_EQ(groupedNumber(1234567), "1,234,567");
}

// Damage that libmdb would read as a table that ended early or as stale
// page contents: each is an error that names the file, the table and (where
// there is one) the page.  The table's own row count, its definition page,
// the pointer to its page map, a data page that no longer names its table,
// the cut that leaves out its definition.
TEST(JetReading, DamagedTables)
{
    for (const RealAccessFile &file : realAccessFiles()) {
        SCOPED_TRACE(file.name);
        const std::string path = file.path();
        const std::string intact = bytesOf(path);
        const bool jet3 = file.pageSize == 2048;
        const std::size_t definition = definitionPage(path, intact, "Table1");
        const std::size_t at = definition * file.pageSize;
        const std::size_t rowCount = at + (jet3 ? 12 : 16);
        const std::size_t usageMap = at + (jet3 ? 35 : 55);
        const std::vector<std::size_t> data = dataPages(intact, file.pageSize, definition);
        ASSERT_EQ(data.size(), 1u);
        const std::string pages = std::to_string(intact.size() / file.pageSize - 1);
        const std::string prefix = "The Access database \"" + path + "\" ";

        struct Case {
            std::string what;
            std::function<void(std::string &)> damage;
            std::string message;
        };
        const std::vector<Case> cases{
            {"three rows counted", [&](std::string &b) { poke<std::uint32_t>(b, rowCount, 3); },
             "is damaged: the table Table1 counts 3 rows, but 2 rows were read"},
            // libmdb reads no row of a table that counts none.
            {"no row counted", [&](std::string &b) { poke<std::uint32_t>(b, rowCount, 0); },
             "is damaged: the table Table1 counts 0 rows, but 2 rows were read"},
            {"a data page of another table", [&](std::string &b) { poke<std::uint32_t>(b, data[0] * file.pageSize + 4, 2); },
             "is damaged: the table Table1 counts 2 rows, but 0 rows were read"},
            {"no definition", [&](std::string &b) { b[at] = 1; },
             "is damaged: page " + std::to_string(definition) + ", the definition of the table Table1, holds no table definition"},
            {"page map beyond the end",
             [&](std::string &b) { poke<std::uint32_t>(b, usageMap, (peek<std::uint32_t>(b, usageMap) & 0xFF) | (0x12345u << 8)); },
             "is damaged or cut off: the table Table1 needs page 74565, but the file ends with page " + pages},
            {"cut before its definition", [&](std::string &b) { b.resize(at); },
             "is damaged or cut off: the table Table1 needs page " + std::to_string(definition) +
                 ", but the file ends with page " + std::to_string(definition - 1)},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            std::string damaged = intact;
            c.damage(damaged);
            EXPECT_EQ(errorOf(path, damaged), prefix + c.message);
        }
    }
}

// The pages of long values (the property records of the catalogue, objects
// stored by ACE): a broken one is an error of the table that holds the
// value, and does not stop the reading of the user tables, which hold none.
TEST(JetReading, DamagedLongValues)
{
    for (const RealAccessFile &file : realAccessFiles()) {
        SCOPED_TRACE(file.name);
        const std::string path = file.path();
        std::string damaged = bytesOf(path);
        std::size_t broken = 0;
        for (std::size_t p = 1; p < damaged.size() / file.pageSize && !broken; ++p)
            if (damaged[p * file.pageSize] == 1 && damaged.compare(p * file.pageSize + 4, 4, "LVAL") == 0)
                broken = p;
        ASSERT_NE(broken, 0u);
        damaged.replace(broken * file.pageSize + 4, 4, "XXXX");
        const std::string message = errorOf(path, damaged, JetTableSet::All);
        EXPECT_NE(message.find("The Access database \"" + path + "\" is damaged: a value of the column "), std::string::npos)
            << message;
        EXPECT_NE(message.find("of page " + std::to_string(broken) + ", which holds no such long value"), std::string::npos)
            << message;
        EXPECT_EQ(readAll(path, damaged).size(), 4u);
    }
}

// The reading's child: what it writes arrives, and each way it can go wrong
// ends it within its bounds, never with the program.
TEST(BoundedChild, EndsEachWay)
{
    ChildLimits limits;
    limits.stallSeconds = 0.5;
    limits.totalSeconds = 3;
    limits.memoryBytes = std::size_t(64) << 20;
    limits.outputBytes = std::size_t(1) << 20;
    const auto sendText = [](int fd, const std::string &text) { writeAll(fd, text.data(), text.size()); };
    struct Case {
        std::string what;
        std::function<void(int)> work;
        ChildEnd end;
    };
    const std::vector<Case> cases{
        {"ends", [&](int fd) { sendText(fd, "tables"); }, ChildEnd::Exited},
        {"stalls", [](int) { std::this_thread::sleep_for(std::chrono::seconds(30)); }, ChildEnd::Stalled},
        {"keeps going",
         [&](int fd) {
             for (;;) {
                 sendText(fd, "x");
                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
             }
         },
         ChildEnd::TooLong},
        {"grows",
         [&](int fd) {
             std::vector<std::vector<char>> hold;
             for (;;) {
                 hold.emplace_back(std::size_t(8) << 20, 'm');
                 sendText(fd, "x");
                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
             }
         },
         ChildEnd::TooMuchMemory},
        {"floods", [&](int fd) { for (;;) sendText(fd, std::string(4096, 'f')); }, ChildEnd::TooMuchOutput},
        {"crashes", [](int) { std::raise(SIGSEGV); }, ChildEnd::Died},
        {"throws", [](int) { throw std::runtime_error("no"); }, ChildEnd::Exited},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const ChildOutcome o = runBoundedChild(c.work, limits);
        EXPECT_EQ(o.end, c.end);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        if (c.what == "ends") {
            EXPECT_EQ(o.output, "tables");
            EXPECT_EQ(o.exitCode, 0);
        }
        if (c.what == "crashes") {
            EXPECT_EQ(o.signal, SIGSEGV);
        }
        if (c.what == "throws") {
            EXPECT_EQ(o.exitCode, 3);
        }
    }
}

// What the child prints goes nowhere: not to the program's standard output,
// where rp_datapump prints its progress.
TEST(BoundedChild, PrintsNothing)
{
    std::fflush(stdout);
    const std::string capture = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                "/bounded-child-" + std::to_string(::getpid());
    const int saved = ::dup(STDOUT_FILENO);
    const int file = ::open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, STDOUT_FILENO);
    const ChildOutcome o = runBoundedChild(
        [](int) {
            std::printf("\n\nlibrary noise\n");
            std::fflush(stdout);
            std::fprintf(stderr, "Warning: noise\n");
        },
        ChildLimits{});
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(file);
    EXPECT_EQ(o.end, ChildEnd::Exited);
    EXPECT_EQ(readFile(capture), "");
    std::remove(capture.c_str());
}
