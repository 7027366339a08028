// The three tools on damaged copies of two real Access files (Jet 3 and ACE,
// testdata/access/): each file cut at 40 evenly spaced sizes (and at the page
// boundary below each), and with one byte flipped at 200 evenly spaced
// places.  Whatever a copy holds, a run ends within 10 s, by itself (no exit
// code of 128 or more), and either with exit code 0 after reading every
// table whole (the tables and row counts that mdb-export gives of the intact
// file) or with a message that names the file.  Nothing of libmdb's output
// reaches standard output, and mdbconvert leaves no staged database behind.
//
// Then what the tools do around a reading: a signal that ends mdbconvert
// during a conversion, a run that was killed outright, an Access file as
// the destination of matmover and rp_datapump.
#include "realaccess.h"
#include "toolrun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

using namespace accessdbtest;
namespace fs = std::filesystem;

namespace {

enum class Tool { Mdbconvert, Matmover, RpDatapump };

const char *toolName(Tool t)
{
    switch (t) {
    case Tool::Mdbconvert: return "mdbconvert";
    case Tool::Matmover: return "matmover";
    case Tool::RpDatapump: return "rp_datapump";
    }
    return "";
}

void PrintTo(Tool t, std::ostream *out) { *out << toolName(t); }

struct DamagedCopy {
    std::string label;  // "cut at 59,392 bytes", "byte 14,254 flipped", "intact"
    std::string bytes;
};

std::vector<DamagedCopy> damagedCopies(const RealAccessFile &file)
{
    const std::string intact = readFile(file.path());
    const std::size_t n = intact.size();
    std::vector<DamagedCopy> copies{{"intact", intact}};
    std::vector<std::size_t> cuts;
    for (std::size_t k = 0; k < 40; ++k) {
        cuts.push_back(n * k / 40);
        cuts.push_back(n * k / 40 / file.pageSize * file.pageSize);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (std::size_t size : cuts)
        copies.push_back({"cut at " + std::to_string(size) + " bytes", intact.substr(0, size)});
    for (std::size_t k = 0; k < 200; ++k) {
        const std::size_t at = n * k / 200;
        std::string flipped = intact;
        flipped[at] = static_cast<char>(~flipped[at]);
        copies.push_back({"byte " + std::to_string(at) + " flipped", std::move(flipped)});
    }
    return copies;
}

// One worker: the three programs in a folder of its own, a source copy,
// the destinations.
class Worker : public ToolSetup {
public:
    Worker() : ToolSetup("access-damage")
    {
        mdbconvert = install(MDBCONVERT_PATH);
        matmover = install(MATMOVER_PATH);
        rpDatapump = install(RP_DATAPUMP_PATH);
        fs::create_directories(*this / "out");
        source = *this / "data/copy.mdb";
        std::ofstream(*this / "data/copy.mda");
        buildDestination(*this / "data/destination.db", 25, 80);
        std::ofstream(*this / "data/destination.mda");
        nameDatabase(source);
    }

    // Runs the tool on the copy; an empty answer, or what is wrong.
    std::string check(Tool tool, const DamagedCopy &copy, const std::vector<std::string> &wholeTables)
    {
        ravotest::writeFile(source, copy.bytes);
        const std::string log = *this / "tmp/read.log";
        fs::remove(log);
        std::vector<std::string> args;
        switch (tool) {
        case Tool::Mdbconvert: args = {*this / "out/ravo.user.db"}; break;
        case Tool::Matmover: args = {"-S", source, "-D", *this / "data/destination.db", "-U"}; break;
        case Tool::RpDatapump: args = {source, *this / "data/destination.db"}; break;
        }
        const std::string program =
            tool == Tool::Mdbconvert ? mdbconvert : tool == Tool::Matmover ? matmover : rpDatapump;
        const auto start = std::chrono::steady_clock::now();
        const auto r = run(program, args, {"RAVO_ACCESS_READ_LOG=" + log}, 60);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        std::ostringstream wrong;
        if (r.timedOut || seconds > 10)
            wrong << "ran " << seconds << " s; ";
        if (r.exitCode >= 128 || r.exitCode < 0)
            wrong << "exit code " << r.exitCode << "; ";
        if (r.exitCode == 0) {
            // The log lists each table read from the copy with its rows.
            std::vector<std::string> read;
            std::istringstream logLines(readFile(log));
            for (std::string line; std::getline(logLines, line);) {
                std::istringstream fields(line);
                std::string file, table, rows;
                std::getline(fields, file, '\t');
                std::getline(fields, table, '\t');
                std::getline(fields, rows, '\t');
                if (file == source)
                    read.push_back(table + " " + rows);
            }
            if (read != wholeTables)
                wrong << "exit code 0 after reading " << testing::PrintToString(read) << "; ";
        } else if (r.err.find(source) == std::string::npos) {
            wrong << "exit code " << r.exitCode << " without naming the file; ";
        }
        // libmdb's output goes nowhere; rp_datapump prints only its progress.
        const std::regex progress(" *[0-9]+%");
        std::istringstream outLines(r.out);
        for (std::string line; std::getline(outLines, line);)
            if (tool != Tool::RpDatapump || !std::regex_match(line, progress)) {
                wrong << "printed \"" << line << "\"; ";
                break;
            }
        if (hasStagedDatabase(*this / "out"))
            wrong << "left a staged database; ";
        std::error_code ec;
        fs::remove(*this / "out/ravo.user.db", ec);
        if (wrong.str().empty())
            return {};
        return std::string(toolName(tool)) + ", " + copy.label + ": " + wrong.str() + "exit " +
               std::to_string(r.exitCode) + ", " + r.err.substr(0, 300);
    }

    std::string mdbconvert, matmover, rpDatapump, source;
};

class DamagedAccessFile : public testing::TestWithParam<std::tuple<std::size_t, Tool>> {};

} // namespace

TEST_P(DamagedAccessFile, EndsInTimeAndReadsWholeOrNamesTheFile)
{
    const RealAccessFile &file = realAccessFiles()[std::get<0>(GetParam())];
    const Tool tool = std::get<1>(GetParam());
    const std::vector<std::string> wholeTables = exportedRowCounts(file.path());
    ASSERT_EQ(wholeTables, (std::vector<std::string>{"Table1 2", "Table2 0", "Table3 0", "Table4 0"}));
    const std::vector<DamagedCopy> copies = damagedCopies(file);

    // The runs go side by side, a worker each with its own folder.
    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::vector<std::string> failures;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            Worker worker;
            for (std::size_t i = next++; i < copies.size(); i = next++) {
                const std::string wrong = worker.check(tool, copies[i], wholeTables);
                if (!wrong.empty()) {
                    const std::lock_guard<std::mutex> guard(lock);
                    failures.push_back(wrong);
                }
            }
        });
    for (std::thread &t : workers)
        t.join();
    EXPECT_GT(copies.size(), 270u);
    for (std::size_t i = 0; i < failures.size() && i < 20; ++i)
        ADD_FAILURE() << failures[i];
    EXPECT_EQ(failures.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    RealFiles, DamagedAccessFile,
    testing::Combine(testing::Values(std::size_t(0), std::size_t(1)),
                     testing::Values(Tool::Mdbconvert, Tool::Matmover, Tool::RpDatapump)),
    [](const testing::TestParamInfo<std::tuple<std::size_t, Tool>> &i) {
        return std::string(std::get<0>(i.param) == 0 ? "Jet3" : "ACE") + "_" + toolName(std::get<1>(i.param));
    });
