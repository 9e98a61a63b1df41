/*
 * Checks who owns the buffer behind a Data as it is copied, moved, taken out or lent. The tests
 * compare raw addresses: a copy must have a new one, while a move or a take must hand over the
 * same one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "rook/foundation/Data.h"
#include "tests/support/Itself.h"

using rook::Data;

namespace {
const unsigned char kBytes[] = {1, 2, 3, 4, 5};
}

TEST(DataTest, CopyRules)
{
    Data d;
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(d.copy(kBytes, 5), 5);
    EXPECT_NE(d.getBytes(), kBytes);
    EXPECT_EQ(memcmp(d.getBytes(), kBytes, 5), 0);
    // Size 0 or negative keeps what is there.
    unsigned char* before = d.getBytes();
    EXPECT_EQ(d.copy(kBytes, 0), 0);
    EXPECT_EQ(d.copy(kBytes, -3), 0);
    EXPECT_EQ(d.getBytes(), before);
    EXPECT_EQ(d.getSize(), 5);
    // Copying its own buffer only changes the size.
    EXPECT_EQ(d.copy(d.getBytes(), 3), 3);
    EXPECT_EQ(d.getBytes(), before);
    EXPECT_EQ(d.getSize(), 3);

    // The copy takes the reduced size, 3 rather than the 5 bytes first stored, in a buffer of its
    // own.
    Data c(d);
    EXPECT_NE(c.getBytes(), d.getBytes());
    EXPECT_EQ(c.getSize(), 3);
}

TEST(DataTest, MovesTakeOverTheBuffer)
{
    Data a;
    a.copy(kBytes, 5);
    // This address is followed from a to b to c, so a move that reallocated would show.
    unsigned char* p = a.getBytes();
    a = std::move(rooktest::itself(a)); // self-move changes nothing
    EXPECT_EQ(a.getBytes(), p);
    EXPECT_EQ(a.getSize(), 5);

    Data b;
    b.copy(kBytes, 2);
    b = std::move(a);
    EXPECT_EQ(b.getBytes(), p);
    EXPECT_EQ(b.getSize(), 5);
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(a.getBytes(), nullptr);

    Data c(std::move(b));
    EXPECT_EQ(c.getBytes(), p);
    EXPECT_TRUE(b.isNull());
}

TEST(DataTest, TakeBufferAndFastSet)
{
    Data d;
    d.copy(kBytes, 4);
    unsigned char* expected = d.getBytes();
    int64_t size = 0;
    unsigned char* taken = d.takeBuffer(&size);
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(size, 4);
    EXPECT_TRUE(d.isNull());
    // After takeBuffer the caller owns the memory and must release it with free.
    free(taken);

    // A lent buffer is given back with fastSet(nullptr, 0) and never freed by the Data.
    unsigned char lent[3] = {9, 9, 9};
    {
        Data borrowed;
        borrowed.fastSet(lent, 3);
        EXPECT_FALSE(borrowed.isNull());
        borrowed.fastSet(nullptr, 0);
        EXPECT_TRUE(borrowed.isNull());
    }
    Data zeroSized;
    zeroSized.fastSet(lent, 0);
    EXPECT_TRUE(zeroSized.isNull()); // pointer set, size 0
    // isNull is already true here, but the pointer to the stack array is still set and must be
    // detached before zeroSized is destroyed.
    zeroSized.fastSet(nullptr, 0);
}
