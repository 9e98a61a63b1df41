/*
 * Checks when reference-counted objects die and how the autorelease pool delays that. Probe
 * objects append their tag to a global list from their destructor, and the fixture points that
 * list at its own vector, so a test can read which objects died and in what order. Each test
 * balances its retains by hand, either with direct releases or by handing a release to the pool
 * and clearing it.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Ref.h"

using namespace rook;

namespace {

std::vector<int>* g_deaths = nullptr;

struct Tracked : Ref {
    explicit Tracked(int tag, Ref* autoreleaseOnDeath = nullptr) : tag(tag), onDeath(autoreleaseOnDeath) {}
    ~Tracked() override
    {
        if (g_deaths)
            g_deaths->push_back(tag);
        // Autoreleasing here adds to the current pool from inside a destructor, which may itself
        // be running because that pool is being cleared.
        if (onDeath)
            onDeath->autorelease();
    }
    int tag;
    Ref* onDeath;
};

class RefTest : public ::testing::Test {
protected:
    void SetUp() override { g_deaths = &deaths; }
    void TearDown() override
    {
        // Clear first: objects still pooled record their death while the list pointer is valid.
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        g_deaths = nullptr;
    }
    AutoreleasePool* pool() { return AutoreleasePoolManager::getInstance()->getCurrentPool(); }
    std::vector<int> deaths;
};

} // namespace

TEST_F(RefTest, NewObjectsCountOneAndIdsGrow)
{
    auto* a = new Tracked(1);
    auto* b = new Tracked(2);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_GT(b->_ID, a->_ID);
    EXPECT_EQ(a->_luaID, 0);
    a->retain();
    a->release();
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_TRUE(deaths.empty());
    a->release();
    b->release();
    EXPECT_EQ(deaths, (std::vector<int>{1, 2}));
}

TEST_F(RefTest, ObjectsMadeOnSeveralThreadsHaveIdsOfTheirOwn)
{
    // Loading threads make objects (armature data, for one) while the engine thread makes its own.
    constexpr int kEach = 20000;
    std::vector<unsigned> ids[4];
    auto make = [](std::vector<unsigned>* out) {
        out->reserve(kEach);
        for (int i = 0; i < kEach; ++i) {
            auto* object = new Tracked(-1);
            out->push_back(object->_ID);
            object->release();
        }
    };
    // Four threads appending to one vector would race, so recording is off before the first thread
    // starts.
    g_deaths = nullptr;
    std::vector<std::thread> threads;
    for (std::vector<unsigned>& list : ids)
        threads.emplace_back(make, &list);
    for (std::thread& t : threads)
        t.join();
    // The set drops duplicates, so one ID handed out twice would leave fewer than 4 * 20000 =
    // 80000 entries.
    std::set<unsigned> distinct;
    for (const std::vector<unsigned>& list : ids)
        distinct.insert(list.begin(), list.end());
    EXPECT_EQ(size_t(4 * kEach), distinct.size());
}

TEST_F(RefTest, PoolReleasesInInsertionOrderOncePerAdd)
{
    EXPECT_EQ(pool()->getName(), "rook autorelease pool");
    auto* twiceWithTwo = new Tracked(1);
    twiceWithTwo->retain();
    twiceWithTwo->autorelease();
    twiceWithTwo->autorelease();
    auto* twiceWithThree = new Tracked(2);
    // Two retains make the count 3; the pool's two releases leave 1, so tag 2 is missing from the
    // deaths until the explicit release below.
    twiceWithThree->retain();
    twiceWithThree->retain();
    twiceWithThree->autorelease();
    twiceWithThree->autorelease();
    auto* once = new Tracked(3);
    once->autorelease();
    EXPECT_EQ(twiceWithTwo->getReferenceCount(), 2u); // autorelease leaves the count alone

    pool()->clear();
    EXPECT_EQ(deaths, (std::vector<int>{1, 3}));
    EXPECT_EQ(twiceWithThree->getReferenceCount(), 1u);
    twiceWithThree->release();
}

TEST_F(RefTest, ObjectAutoreleasedDuringClearWaitsForNextClear)
{
    // Its single reference is given up only when the object with tag 1 dies and autoreleases it.
    auto* survivor = new Tracked(2);
    (new Tracked(1, survivor))->autorelease();
    pool()->clear();
    EXPECT_EQ(deaths, (std::vector<int>{1}));
    EXPECT_EQ(pool()->size(), 1u);
    pool()->clear();
    EXPECT_EQ(deaths, (std::vector<int>{1, 2}));
    pool()->clear(); // empty: nothing happens
    EXPECT_EQ(deaths.size(), 2u);
}

TEST_F(RefTest, ForgetHookCalledOnlyForObjectsWithScriptTwin)
{
    static int forgets = 0;
    static Ref* forgotten = nullptr;
    // Statics outlive the test body, so a repeated run in the same process has to start from zero.
    forgets = 0;
    setRefForgetHook([](Ref* r) {
        ++forgets;
        forgotten = r;
    });
    auto* plain = new Tracked(1);
    plain->release();
    EXPECT_EQ(forgets, 0);
    auto* scripted = new Tracked(2);
    scripted->_luaID = 7;
    scripted->release();
    EXPECT_EQ(forgets, 1);
    // The object is gone by now; only its address is compared.
    EXPECT_EQ(forgotten, scripted);
    setRefForgetHook(nullptr);
}

TEST_F(RefTest, DestroyingTheManagerReleasesWhatIsPooled)
{
    (new Tracked(5))->autorelease();
    AutoreleasePoolManager::destroyInstance();
    EXPECT_EQ(deaths, (std::vector<int>{5}));
    // A fresh manager comes back with its pool on next use.
    EXPECT_NE(pool(), nullptr);
}
