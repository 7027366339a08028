// Replays the kept fuzz corpora through the entries of the fuzz targets: the
// seeds that testdata/fuzz/seeds.txt names and every input kept under
// testdata/fuzz/<target>/.  Each input must give an outcome that a sound
// reader can give; an input whose name holds "-expect<N>" (the smallest
// input of a fault once found) must give exactly N.
#include "FuzzEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kTestdata = RAVO_TESTDATA_DIR;

std::vector<std::string> targets()
{
    std::vector<std::string> t;
    std::istringstream list(RAVO_FUZZ_TARGETS);
    for (std::string item; std::getline(list, item, ',');)
        t.push_back(item);
    return t;
}

std::string bytes(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The files of testdata/ that seed a target, then the target's own inputs.
std::vector<fs::path> corpus(const std::string &target)
{
    std::vector<fs::path> files;
    std::ifstream seeds(kTestdata + "/fuzz/seeds.txt");
    for (std::string line; std::getline(seeds, line);) {
        std::istringstream fields(line);
        std::string name, path;
        if (fields >> name >> path && name == target)
            files.push_back(kTestdata + "/" + path);
    }
    const fs::path own = kTestdata + "/fuzz/" + target;
    if (fs::is_directory(own)) {
        std::vector<fs::path> kept;
        for (const fs::directory_entry &e : fs::directory_iterator(own))
            if (e.is_regular_file())
                kept.push_back(e.path());
        std::sort(kept.begin(), kept.end());
        files.insert(files.end(), kept.begin(), kept.end());
    }
    return files;
}

// The N of "-expect<N>" in a file name, or -1.
int expected(const fs::path &p)
{
    const std::string name = p.filename().string();
    const std::size_t at = name.find("-expect");
    if (at == std::string::npos)
        return -1;
    return std::atoi(name.c_str() + at + 7);
}

class Replay : public testing::TestWithParam<std::string> {};

TEST_P(Replay, EveryKeptInputGivesASoundOutcome)
{
    const ravofuzz::Entry *entry = ravofuzz::findentry(GetParam());
    ASSERT_NE(entry, nullptr) << GetParam();
    const std::vector<fs::path> files = corpus(GetParam());
    ASSERT_FALSE(files.empty()) << "no corpus for " << GetParam();
    for (const fs::path &f : files) {
        SCOPED_TRACE(f.string());
        ASSERT_TRUE(fs::is_regular_file(f));
        const std::string data = bytes(f);
        const int outcome = entry->run(reinterpret_cast<const std::uint8_t *>(data.data()), data.size());
        EXPECT_TRUE(ravofuzz::allowed(*entry, outcome)) << "outcome " << outcome;
        if (expected(f) >= 0) {
            EXPECT_EQ(outcome, expected(f));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpora, Replay, testing::ValuesIn(targets()),
                         [](const testing::TestParamInfo<std::string> &i) { return i.param; });

} // namespace
