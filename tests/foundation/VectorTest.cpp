#include <gtest/gtest.h>

#include "rook/foundation/Vector.h"
#include "tests/support/Itself.h"

namespace {

class Counted : public rook::Ref {
public:
    explicit Counted(int* deaths) : _deaths(deaths) {}
    ~Counted() override { ++*_deaths; }

private:
    int* _deaths;
};

} // namespace

// Every way an element enters holds one reference, and every way it leaves drops it.
TEST(Vector, HoldsOneReferencePerStoredElement)
{
    int deaths = 0;
    auto* a = new Counted(&deaths);
    auto* b = new Counted(&deaths);
    {
        rook::Vector<Counted*> v;
        v.pushBack(a);
        v.pushBack(b);
        v.pushBack(a);
        v.pushBack(nullptr); // ignored
        EXPECT_EQ(v.size(), 3);
        EXPECT_EQ(a->getReferenceCount(), 3u);

        rook::Vector<Counted*> copy(v);
        EXPECT_EQ(a->getReferenceCount(), 5u);
        copy = rooktest::itself(copy); // self-assignment changes nothing
        EXPECT_EQ(a->getReferenceCount(), 5u);
        copy = rook::Vector<Counted*>{b};
        EXPECT_EQ(a->getReferenceCount(), 3u);
        EXPECT_EQ(b->getReferenceCount(), 3u);

        v.eraseObject(a); // first occurrence only
        EXPECT_EQ(v.size(), 2);
        EXPECT_EQ(v.at(0), b);
        EXPECT_EQ(v.at(1), a);
        EXPECT_EQ(v.at(2), nullptr);
        EXPECT_EQ(v.at(-1), nullptr);
        v.erase(7); // out of range: nothing
        v.replace(0, a);
        EXPECT_EQ(b->getReferenceCount(), 2u);
        EXPECT_EQ(v.getIndex(a), 0);
        EXPECT_EQ(v.getIndex(b), -1);
        v.eraseObject(a, true);
        EXPECT_TRUE(v.empty());
        EXPECT_EQ(a->getReferenceCount(), 1u);
        v.pushBack(a);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    a->release();
    b->release();
    EXPECT_EQ(deaths, 2);
}

// Assigning from a vector that shares the only references with the target must not destroy
// the shared elements in between.
TEST(Vector, AssignmentKeepsSharedElementsAlive)
{
    int deaths = 0;
    auto* a = new Counted(&deaths);
    rook::Vector<Counted*> v, w;
    v.pushBack(a);
    w.pushBack(a);
    a->release(); // now owned by the two vectors only
    v = w;
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    v.clear();
    w.popBack();
    EXPECT_EQ(deaths, 1);
}
