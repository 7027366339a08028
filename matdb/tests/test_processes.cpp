// Two real processes on one user database: writers that meet in the same
// moment, and the poll that tells one process of the other's change.
#include "matdbfixture.h"

#include "runprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

using namespace matdbtest;
using ravotest::runProcess;

namespace {

// Every test here gets its own folders and a newly built shipped set, since the tests write to the
// user database and count its rows and ids from a fresh start.
class MatdbProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders_ = useTemporaryFolders("processes");
        buildShippedSet(folders_.db);
    }
    void TearDown() override { removeTemporaryFolders(folders_); }

    ravotest::ProcessResult peer(const std::vector<std::string> &command) const
    {
        // The two database paths go first and the command words follow, so the peer works on the
        // same user database file as the test.
        std::vector<std::string> args = {folders_.shipped(), folders_.userDbPath()};
        args.insert(args.end(), command.begin(), command.end());
        return runProcess(PEER_PATH, args);
    }

    Folders folders_;
};

} // namespace

#ifndef MATDB_POLL_TESTS

TEST_F(MatdbProcesses, TwoProcessesAddingMaterialsNeverLoseOneOrShareANumber)
{
    // The user database exists before the two start.
    MdbHandle h = 0;
    ASSERT_EQ(mdbOpen(&h, folders_.shipped().c_str(), 1, 1, nullptr, nullptr), 0);
    mdbClose(h);

    // Both have opened the databases before either writes.
    const std::string barrier = folders_.root + "/barrier";
    std::filesystem::create_directories(barrier);
    // The barrier folder and its file must be complete before the threads start, because each peer
    // gets the folder as its last argument.
    writeText(barrier + "/parties", "2");
    constexpr int kEach = 25;
    // Each thread writes only its own element and the test reads them after the joins, so no lock
    // is needed.
    ravotest::ProcessResult results[2];
    std::thread peers[2];
    for (int p = 0; p < 2; ++p)
        peers[p] = std::thread(
            [&, p] { results[p] = peer({"add-materials", p == 0 ? "A" : "B", std::to_string(kEach), barrier}); });
    // Both threads are joined before the first ASSERT. A failed ASSERT returns from the test, and
    // destroying a thread that is still joinable would end the whole program.
    for (std::thread &t : peers)
        t.join();

    // The map is keyed by id, so walking it later gives ascending ids, the same order as the query
    // it is compared with.
    std::map<int, std::string> saved;
    int refusals = 0;
    for (const ravotest::ProcessResult &r : results) {
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        std::istringstream lines(r.out);
        // A peer prints either "material", an id and a name, or "refused" and a count.
        for (std::string word; lines >> word;) {
            if (word == "refused") {
                int n = 0;
                lines >> n;
                refusals += n;
                continue;
            }
            ASSERT_EQ(word, "material") << r.out;
            int id = 0;
            std::string name;
            lines >> id >> name;
            // emplace reports false for an id that is already present, whichever of the two peers
            // printed it first.
            EXPECT_TRUE(saved.emplace(id, name).second) << "number " << id << " given twice";
        }
    }
    EXPECT_EQ(saved.size(), 2u * kEach);
    std::vector<std::string> expected;
    for (const auto &[id, name] : saved)
        expected.push_back(std::to_string(id) + "|" + name);
    // Comparing the whole table finds a material that was reported but not stored as well as one
    // stored but not reported.
    EXPECT_EQ(queryRows(folders_.userDbPath(), "select Material_Nr, Name from Material order by 1"), expected);
    // One History row per material, versions without a gap.
    EXPECT_EQ(queryRows(folders_.userDbPath(), "select count(*), count(distinct data_id), min(version), "
                                               "max(version) from History where flag=33"),
              std::vector<std::string>{"50|50|1|50"});
    // The number of refusals depends on how the two processes happen to interleave, so it is
    // printed and not checked.
    std::printf("writes refused as not synchronized: %d\n", refusals);
}

#else

TEST_F(MatdbProcesses, AChangeOfAnotherProcessArrivesByThePollAndHoldsBackWritesUntilSeen)
{
    Updates u;
    u.periodAnswer = 5000;
    u.answer = 1;  // not taken in yet
    MdbHandle h = 0;
    ASSERT_EQ(mdbOpen(&h, folders_.shipped().c_str(), 1, 1, &u, Updates::onUpdate), 0) << mdbGetLastError(h);

    // The peer has ended when this returns, so its catalog -2 is already in the file before the
    // test tries to write.
    const ravotest::ProcessResult other = peer({"add-catalog", "Fremd"});
    ASSERT_EQ(other.exitCode, 0) << other.out << other.err;
    EXPECT_EQ(other.out, "catalog 0 -2\n");
    const auto changed = std::chrono::steady_clock::now();

    int32_t id = 0;
    EXPECT_EQ(mdbUserAddMaterialCatalog(h, "USERDB", &id, -1, "Eigen"), MDB_E_SYNC);
    EXPECT_STREQ(mdbGetLastError(h), "RAVODB-Error: (USERDB) not synchronized");

    // The next poll (every 5 s) reports the change.
    ASSERT_TRUE(u.waitFor(1, std::chrono::seconds(120)));
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - changed).count();
    std::printf("the change arrived after %lld ms\n", static_cast<long long>(waited));
    // The wait above allows 120 s, so an arrival after, say, 40 s fails here with its measured
    // time and not as a bare timeout.
    EXPECT_LT(waited, 20000) << "far beyond the poll period of 5 s";
    Updates::Call call = u.snapshot().at(0);
    EXPECT_EQ(call.alias, "USERDB");
    EXPECT_EQ(call.dataId, std::nullopt);
    EXPECT_EQ(call.catalogId, -2);
    EXPECT_EQ(call.flag, MDB_HISTORY_MATERIAL | MDB_HISTORY_NEW);
    // Not taken in: still refused.
    EXPECT_EQ(mdbUserAddMaterialCatalog(h, "USERDB", &id, -1, "Eigen"), MDB_E_SYNC);

    // Offered again at the next poll and taken in: the write goes through.
    u.answer = 0;
    // The argument is the total number of calls so far, not the number of new ones; the second
    // call is then found at index 1.
    ASSERT_TRUE(u.waitFor(2, std::chrono::seconds(120)));
    EXPECT_EQ(u.snapshot().at(1).catalogId, -2);
    int rc = MDB_E_SYNC;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The callback may have been counted before its answer has taken effect, so a refused write is
    // tried again for up to 30 s. Any other result ends the loop at once.
    while (rc == MDB_E_SYNC && std::chrono::steady_clock::now() < deadline) {
        rc = mdbUserAddMaterialCatalog(h, "USERDB", &id, -1, "Eigen");
        if (rc == MDB_E_SYNC)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(rc, 0) << mdbGetLastError(h);
    // The peer's catalog took -2, so the next one is -3; the refused attempts have used up no
    // number.
    EXPECT_EQ(id, -3);
    mdbClose(h);
    EXPECT_EQ(u.ends, 1);
}

#endif
