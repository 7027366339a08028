// The History table and the change notification between instances: two
// instances on one user database stand for two processes (each has its own
// connection); their polls are run directly, so that no test waits for a
// period.
#include "matdbfixture.h"

#include "PollScheduler.h"
#include "history.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <deque>
#include <future>
#include <thread>

using namespace matdbtest;
using namespace ravodb;

namespace {

class MatdbHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders_ = useTemporaryFolders("history");
        buildShippedSet(folders_.db);
    }
    void TearDown() override
    {
        for (MdbHandle h : open_)
            mdbClose(h);
        removeTemporaryFolders(folders_);
    }

    MdbHandle open(Updates &u)
    {
        MdbHandle h = 0;
        EXPECT_EQ(mdbOpen(&h, folders_.shipped().c_str(), 1, 1, &u, Updates::onUpdate), 0)
            << mdbGetLastError(h);
        open_.push_back(h);
        return h;
    }

    // One poll of the user database of h, as its timer would run it.
    // Callbacks that outlive the instances (closed in TearDown).
    Updates &updates()
    {
        return updates_.emplace_back();
    }

    static void poll(MdbHandle h)
    {
        InstancePtr instance = findInstance(h);
        ASSERT_TRUE(instance);
        checkHistory(*instance->userFiles.byAlias.at("USERDB"));
    }

    std::vector<std::string> history() const
    {
        return queryRows(folders_.userDbPath(), "select version, ifnull(data_id, '-'), ifnull(catalog_id, '-'), "
                                                "flag from History where scheme_id=2 order by version");
    }

    static int32_t addCatalog(MdbHandle h, const char *name, int32_t *id = nullptr)
    {
        int32_t scratch = 0;
        return mdbUserAddMaterialCatalog(h, "USERDB", id ? id : &scratch, -1, name);
    }

    Folders folders_;
    std::deque<Updates> updates_;
    std::vector<MdbHandle> open_;
};

bool sameCall(const Updates::Call &c, std::optional<int> dataId, std::optional<int> catalogId, int flag)
{
    return c.alias == "USERDB" && c.dataId == dataId && c.catalogId == catalogId && c.flag == flag;
}

} // namespace

TEST_F(MatdbHistory, AFreshFileHoldsTheSeedRowAndTheFirstChangeIsVersionOne)
{
    Updates &u = updates();
    MdbHandle h = open(u);
    EXPECT_EQ(u.periodQueries, 1);
    EXPECT_EQ(history(), std::vector<std::string>{"0|-|-|0"});
    int32_t id = 0;
    ASSERT_EQ(addCatalog(h, "Putze", &id), 0) << mdbGetLastError(h);
    EXPECT_EQ(id, -2);
    EXPECT_EQ(history(), (std::vector<std::string>{"0|-|-|0", "1|-|-2|33"}));
}

TEST_F(MatdbHistory, AChangeReachesTheOtherInstanceOnlyAndGuardsItsWritesUntilSeen)
{
    Updates &u1 = updates(), &u2 = updates();
    MdbHandle h1 = open(u1);
    MdbHandle h2 = open(u2);
    int32_t first = 0;
    ASSERT_EQ(addCatalog(h1, "Putze", &first), 0) << mdbGetLastError(h1);

    // The second instance has not seen version 1: refused, nothing written.
    int32_t second = 0;
    EXPECT_EQ(addCatalog(h2, "Andere", &second), MDB_E_SYNC);
    EXPECT_STREQ(mdbGetLastError(h2), "RAVODB-Error: (USERDB) not synchronized");
    EXPECT_EQ(second, 0);
    EXPECT_EQ(history().size(), 2u);

    // The writer is not told of its own change.
    poll(h1);
    EXPECT_TRUE(u1.snapshot().empty());

    // A callback that does not accept the row leaves the instance behind.
    u2.answer = 1;
    poll(h2);
    ASSERT_EQ(u2.snapshot().size(), 1u);
    EXPECT_TRUE(sameCall(u2.snapshot()[0], std::nullopt, first, MDB_HISTORY_MATERIAL | MDB_HISTORY_NEW));
    EXPECT_EQ(addCatalog(h2, "Andere", &second), MDB_E_SYNC);

    // Offered again and accepted: the write goes through.
    u2.answer = 0;
    poll(h2);
    ASSERT_EQ(u2.snapshot().size(), 2u);
    EXPECT_TRUE(sameCall(u2.snapshot()[1], std::nullopt, first, MDB_HISTORY_MATERIAL | MDB_HISTORY_NEW));
    EXPECT_EQ(addCatalog(h2, "Andere", &second), 0) << mdbGetLastError(h2);
    EXPECT_EQ(second, -3);

    poll(h1);
    poll(h2);
    ASSERT_EQ(u1.snapshot().size(), 1u);
    EXPECT_TRUE(sameCall(u1.snapshot()[0], std::nullopt, -3, MDB_HISTORY_MATERIAL | MDB_HISTORY_NEW));
    EXPECT_EQ(u2.snapshot().size(), 2u);
    EXPECT_EQ(history(), (std::vector<std::string>{"0|-|-|0", "1|-|-2|33", "2|-|-3|33"}));
}

TEST_F(MatdbHistory, ARemoveByAnInstanceThatIsBehindHidesNoChangeOfOthers)
{
    Updates &u1 = updates(), &u2 = updates();
    MdbHandle h1 = open(u1);
    MdbHandle h2 = open(u2);
    ASSERT_EQ(addCatalog(h1, "Putze"), 0);
    // Remove does not wait for the poll; its version follows the unseen one.
    ASSERT_EQ(mdbUserRemoveMaterialCatalog(h2, "USERDB", -2), 0) << mdbGetLastError(h2);
    EXPECT_EQ(history(), (std::vector<std::string>{"0|-|-|0", "1|-|-2|33", "2|-|-2|37"}));

    poll(h2);
    ASSERT_EQ(u2.snapshot().size(), 1u);
    EXPECT_TRUE(sameCall(u2.snapshot()[0], std::nullopt, -2, MDB_HISTORY_MATERIAL | MDB_HISTORY_NEW));
    EXPECT_EQ(addCatalog(h2, "Andere"), 0) << mdbGetLastError(h2);
    poll(h2);
    EXPECT_EQ(u2.snapshot().size(), 1u);

    poll(h1);
    const std::vector<Updates::Call> seen = u1.snapshot();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(sameCall(seen[0], std::nullopt, -2, MDB_HISTORY_MATERIAL | MDB_HISTORY_REMOVED));
    EXPECT_TRUE(sameCall(seen[1], std::nullopt, -3, MDB_HISTORY_MATERIAL | MDB_HISTORY_NEW));
}

TEST_F(MatdbHistory, APollSkipsItsTickWhileTheConnectionIsInUse)
{
    Updates &u1 = updates(), &u2 = updates();
    MdbHandle h1 = open(u1);
    MdbHandle h2 = open(u2);
    ASSERT_EQ(addCatalog(h1, "Putze"), 0);

    // Another thread holds the second instance's connection, as a
    // transaction or a listing would.
    InstancePtr second = findInstance(h2);
    std::promise<void> holding, release;
    std::thread user([&] {
        std::lock_guard hold(second->userLock);
        holding.set_value();
        release.get_future().wait();
    });
    holding.get_future().wait();
    poll(h2);
    EXPECT_TRUE(u2.snapshot().empty());
    release.set_value();
    user.join();
    poll(h2);
    EXPECT_EQ(u2.snapshot().size(), 1u);
}

TEST_F(MatdbHistory, RowsOlderThanADayGoAtTheNextAttachExceptTheNewest)
{
    Updates &u = updates();
    mdbClose(open(u));
    open_.clear();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(folders_.userDbPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "insert into History (scheme_id, version, timestamp, catalog_id, flag) values "
                           "(2, 1, '2000-01-01 00:00:00', -2, 33), (2, 2, '2000-01-01 00:00:00', -3, 33), "
                           "(2, 3, '2000-01-02 00:00:00', -4, 33)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    Updates &again = updates();
    MdbHandle h = open(again);
    EXPECT_EQ(history(), (std::vector<std::string>{"0|-|-|0", "3|-|-4|33"}));
    // Changes made before the attach are not reported; the next one is 4.
    poll(h);
    EXPECT_TRUE(again.snapshot().empty());
    EXPECT_EQ(addCatalog(h, "Putze"), 0) << mdbGetLastError(h);
    EXPECT_EQ(history().back(), "4|-|-2|33");
}

TEST_F(MatdbHistory, TheEndCallComesLastWhenAnAttachmentEnds)
{
    Updates &u = updates(), &other = updates();
    MdbHandle h = open(u);
    const std::string file = folders_.root + "/other.db";
    ASSERT_EQ(mdbAttach(h, file.c_str(), "OTHER", &other, Updates::onUpdate), 0) << mdbGetLastError(h);
    EXPECT_EQ(other.periodQueries, 1);
    EXPECT_EQ(mdbDetach(h, "OTHER"), 0);
    EXPECT_EQ(other.ends, 1);
    EXPECT_EQ(u.ends, 0);
    mdbClose(h);
    open_.clear();
    EXPECT_EQ(u.ends, 1);
    EXPECT_FALSE(u.callAfterEnd);
    EXPECT_FALSE(other.callAfterEnd);
}

TEST_F(MatdbHistory, InstancesCloseWhileThePollWaitsForThem)
{
    // Each instance starts the poll of its user database (a period of an
    // hour).  The scheduler's thread waits for the soonest poll, which is
    // that of the instance opened first: closing them in that order ends the
    // poll waited for, again and again.
    std::vector<MdbHandle> handles;
    std::vector<Updates *> callbacks;
    for (int i = 0; i < 12; ++i) {
        callbacks.push_back(&updates());
        handles.push_back(open(*callbacks.back()));
    }
    open_.clear();
    for (std::size_t i = 0; i < handles.size(); ++i) {
        EXPECT_EQ(mdbClose(handles[i]), 0);
        EXPECT_EQ(callbacks[i]->periodQueries, 1);
        EXPECT_EQ(callbacks[i]->ends, 1);
        EXPECT_TRUE(callbacks[i]->snapshot().empty());
    }
}

TEST(MatdbPolls, ThePeriodAnswerBelowFiveSecondsMeansThirtySeconds)
{
    EXPECT_EQ(pollPeriod(1000), 30000);
    EXPECT_EQ(pollPeriod(4999), 30000);
    EXPECT_EQ(pollPeriod(5000), 5000);
    EXPECT_EQ(pollPeriod(60000), 60000);
}

TEST(MatdbPolls, PollsRunOneAtATimeAndRemoveWaitsForARunningOne)
{
    PollScheduler &scheduler = PollScheduler::instance();
    std::atomic<int> inside{0}, most{0}, runs{0};
    auto counting = [&] {
        const int now = ++inside;
        most = std::max(most.load(), now);
        std::this_thread::yield();
        --inside;
        ++runs;
    };
    const uint64_t a = scheduler.add(std::chrono::milliseconds(1), counting);
    const uint64_t b = scheduler.add(std::chrono::milliseconds(1), counting);
    while (runs < 50)
        std::this_thread::yield();
    scheduler.remove(a);
    scheduler.remove(b);
    EXPECT_EQ(most.load(), 1);

    // A poll under way finishes before remove returns.
    std::promise<void> entered, proceed;
    std::shared_future<void> go = proceed.get_future().share();
    std::atomic<bool> finished{false}, once{false};
    const uint64_t c = scheduler.add(std::chrono::milliseconds(1), [&] {
        if (once.exchange(true))
            return;
        entered.set_value();
        go.wait();
        finished = true;
    });
    entered.get_future().wait();
    bool finishedWhenRemoved = false;
    std::thread removing([&] {
        scheduler.remove(c);
        finishedWhenRemoved = finished;
    });
    proceed.set_value();
    removing.join();
    EXPECT_TRUE(finishedWhenRemoved);
}

// A poll removed while the scheduler's thread waits for its turn: the wait
// must not hold on to the removed entry (a close of the instance ends its
// attachment's poll this way).  Under AddressSanitizer a wait that reads the
// removed entry is a use after free; the thread must have reached the wait,
// so it takes a few rounds to meet it.
TEST(MatdbPolls, RemovingPollsWhileTheSchedulerWaitsForThem)
{
    PollScheduler &scheduler = PollScheduler::instance();
    const auto notDue = [] { ADD_FAILURE() << "not due"; };
    // Keeps the thread alive between the rounds, waiting for the soonest poll.
    const uint64_t keeper = scheduler.add(std::chrono::hours(2), notDue);
    for (int round = 0; round < 300; ++round) {
        const uint64_t later = scheduler.add(std::chrono::hours(1), notDue);
        const uint64_t soonest = scheduler.add(std::chrono::minutes(1), notDue);
        std::this_thread::yield();
        scheduler.remove(soonest);
        std::this_thread::yield();
        scheduler.remove(later);
    }
    scheduler.remove(keeper);

    // The scheduler still runs what is added afterwards.
    std::promise<void> ran;
    std::atomic<bool> once{false};
    const uint64_t after = scheduler.add(std::chrono::milliseconds(1), [&] {
        if (!once.exchange(true))
            ran.set_value();
    });
    ran.get_future().wait();
    scheduler.remove(after);
}
