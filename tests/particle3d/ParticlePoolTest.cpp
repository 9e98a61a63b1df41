// The particle pool: records move between the active and free lists by relinking, and a walk
// over the active records goes on correctly when the current record is released.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "rook/particle3d/Particle3D.h"
#include "rook/particle3d/ParticlePool.h"

using namespace rook;

namespace {

struct Pool {
    explicit Pool(int n)
    {
        for (int i = 0; i < n; ++i) {
            records.push_back(std::make_unique<Particle3D>());
            records.back()->width = static_cast<float>(i);   // the record's number
            pool.addFree(records.back().get());
        }
    }
    std::vector<int> numbers(const ParticlePool::List& list) const
    {
        std::vector<int> out;
        for (const Particle3D* p : list)
            out.push_back(static_cast<int>(p->width));
        return out;
    }

    std::vector<std::unique_ptr<Particle3D>> records;
    ParticlePool pool;   // the records belong to the test
};

} // namespace

TEST(ParticlePool, TakingMovesTheFirstFreeRecordToTheEndOfTheActiveList)
{
    Pool p(3);
    Particle3D* first = p.pool.takeFree();
    ASSERT_EQ(first, p.records[0].get());
    EXPECT_EQ(p.pool.takeFree(), p.records[1].get());
    EXPECT_EQ(p.numbers(p.pool.activeList()), (std::vector<int>{0, 1}));
    EXPECT_EQ(p.numbers(p.pool.freeList()), (std::vector<int>{2}));
    EXPECT_EQ(p.pool.activeCount(), 2u);
    EXPECT_EQ(p.pool.takeFree(), p.records[2].get());
    EXPECT_EQ(p.pool.takeFree(), nullptr);   // nothing free: nothing changes
    EXPECT_EQ(p.pool.activeCount(), 3u);
}

// Walks the whole active list of 4 records, releasing those the case names, and records what
// the walk visited and what is left.
TEST(ParticlePool, WalkContinuesAfterReleasingTheCurrentRecord)
{
    struct Case {
        std::vector<int> release;
        std::vector<int> visited;
        std::vector<int> activeAfter;
        std::vector<int> freeAfter;
    };
    const Case cases[] = {
        {{}, {0, 1, 2, 3}, {0, 1, 2, 3}, {}},
        {{0}, {0, 1, 2, 3}, {1, 2, 3}, {0}},
        {{3}, {0, 1, 2, 3}, {0, 1, 2}, {3}},
        {{1, 2}, {0, 1, 2, 3}, {0, 3}, {1, 2}},
        {{0, 1, 2, 3}, {0, 1, 2, 3}, {}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        Pool p(4);
        for (int i = 0; i < 4; ++i)
            p.pool.takeFree();
        std::vector<int> visited;
        for (Particle3D* r = p.pool.first(); r; r = p.pool.next()) {
            const int n = static_cast<int>(r->width);
            visited.push_back(n);
            if (std::find(c.release.begin(), c.release.end(), n) != c.release.end())
                p.pool.releaseCurrent();
        }
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(p.numbers(p.pool.activeList()), c.activeAfter);
        EXPECT_EQ(p.numbers(p.pool.freeList()), c.freeAfter);
        EXPECT_EQ(p.pool.next(), nullptr);   // the walk has ended and stays ended
    }
}

// A sweep in runs, each keeping up to a given number of records, visits every active record
// once, in order, however the runs fall; the records it releases go to the free list in the
// order visited.
TEST(ParticlePool, SweepInRunsVisitsEachRecordOnceAndReleasesInOrder)
{
    struct Case {
        size_t run;
        std::vector<int> release;
        std::vector<size_t> runs;   // the records each run kept, the last 0
        std::vector<int> activeAfter;
    };
    const Case cases[] = {
        {2, {}, {2, 2, 1, 0}, {0, 1, 2, 3, 4}},
        {2, {1, 2}, {2, 1, 0}, {0, 3, 4}},
        {3, {0, 1, 2, 3, 4}, {0}, {}},
        {8, {4}, {4, 0}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        Pool p(6);
        for (int i = 0; i < 5; ++i)
            p.pool.takeFree();
        std::vector<int> visited;
        std::vector<size_t> runs;
        p.pool.startSweep();
        for (;;) {
            runs.push_back(p.pool.sweepOn(c.run, [&](Particle3D* r) {
                const int n = static_cast<int>(r->width);
                visited.push_back(n);
                return std::find(c.release.begin(), c.release.end(), n) != c.release.end();
            }));
            if (runs.back() == 0)
                break;
        }
        EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(p.numbers(p.pool.activeList()), c.activeAfter);
        std::vector<int> freeAfter{5};
        freeAfter.insert(freeAfter.end(), c.release.begin(), c.release.end());
        EXPECT_EQ(p.numbers(p.pool.freeList()), freeAfter);
        EXPECT_EQ(p.pool.next(), nullptr);   // the cursor is past the last record
    }
}

// A whole sweep with quick visits: each record is visited quickly once, in order, and those the
// quick visit leaves are visited fully, seeing what the quick visits changed before them; the
// records the full visits release go to the free list in order.
TEST(ParticlePool, SweepWithQuickVisitsVisitsEachRecordOnceAndReleasesInOrder)
{
    struct Case {
        std::vector<int> leave;     // left by the quick visit
        std::vector<int> release;   // of those, released by the full visit
        std::vector<int> activeAfter;
    };
    const Case cases[] = {
        {{}, {}, {0, 1, 2, 3, 4}},
        {{0, 4}, {}, {0, 1, 2, 3, 4}},
        {{1, 2, 4}, {1, 2, 4}, {0, 3}},
        {{0, 1, 2, 3, 4}, {0, 3}, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        Pool p(6);
        for (int i = 0; i < 5; ++i)
            p.pool.takeFree();
        auto holds = [](const std::vector<int>& list, int n) {
            return std::find(list.begin(), list.end(), n) != list.end();
        };
        struct Quick {
            const std::vector<int>* leave;
            std::vector<int>* visited;
            int quickly = 0;   // the records visited quickly so far
            bool operator()(Particle3D* r)
            {
                const int n = static_cast<int>(r->width);
                visited->push_back(n);
                if (std::find(leave->begin(), leave->end(), n) != leave->end())
                    return false;
                ++quickly;
                return true;
            }
        };
        std::vector<int> visited, full, quicklyBefore;
        Quick quick{&c.leave, &visited};
        p.pool.sweep(quick, [&](Particle3D* r) {
            const int n = static_cast<int>(r->width);
            full.push_back(n);
            quicklyBefore.push_back(quick.quickly);
            return holds(c.release, n);
        });
        EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(full, c.leave);
        for (size_t i = 0; i < c.leave.size(); ++i)
            EXPECT_EQ(quicklyBefore[i], c.leave[i] - static_cast<int>(i));
        EXPECT_EQ(quick.quickly, 5 - static_cast<int>(c.leave.size()));
        EXPECT_EQ(p.numbers(p.pool.activeList()), c.activeAfter);
        std::vector<int> freeAfter{5};
        freeAfter.insert(freeAfter.end(), c.release.begin(), c.release.end());
        EXPECT_EQ(p.numbers(p.pool.freeList()), freeAfter);
        EXPECT_EQ(p.pool.next(), nullptr);   // the cursor is past the last record
    }
}

TEST(ParticlePool, ReleasingTwiceWithoutAdvancingReleasesOneRecord)
{
    Pool p(3);
    for (int i = 0; i < 3; ++i)
        p.pool.takeFree();
    p.pool.first();
    p.pool.releaseCurrent();
    p.pool.releaseCurrent();
    EXPECT_EQ(p.numbers(p.pool.activeList()), (std::vector<int>{1, 2}));
    EXPECT_EQ(p.pool.next(), p.records[1].get());
}

TEST(ParticlePool, ReleaseAllKeepsOrderAndDeleteAllDeletesEveryRecord)
{
    Pool p(3);
    p.pool.takeFree();
    p.pool.takeFree();
    p.pool.releaseAll();
    EXPECT_TRUE(p.pool.activeList().empty());
    EXPECT_EQ(p.numbers(p.pool.freeList()), (std::vector<int>{2, 0, 1}));

    ParticlePool owned;
    for (int i = 0; i < 5; ++i)
        owned.addFree(new Particle3D());
    owned.takeFree();
    owned.deleteAll();   // the sanitizer run would report a leak or double delete
    EXPECT_TRUE(owned.activeList().empty());
    EXPECT_TRUE(owned.freeList().empty());
}
