/*
 * Pins down how a Value converts to numbers, booleans and text, how it is built, copied, assigned
 * and moved, and how it describes itself. The conversion tests are tables with one row per stored
 * value, including the lossy and out-of-range ones. The ownership tests compare container
 * addresses and contents, since equal contents alone would not tell a handed-over container from a
 * copied one. The accessor tests rest on the difference between const and non-const access to a
 * container of another kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rook/foundation/Value.h"
#include "tests/support/Itself.h"

using rook::Value;
using rook::ValueMap;
using rook::ValueMapIntKey;
using rook::ValueVector;
using Type = rook::Value::Type;

namespace {

// One stored value with the result expected from each of the six conversions; name labels the row
// in failure output.
struct NumericCase {
    const char* name;
    Value value;
    unsigned char asByte;
    int asInt;
    unsigned int asUnsigned;
    float asFloat;
    double asDouble;
    bool asBool;
};

Value vectorOf(int n)
{
    ValueVector v;
    v.push_back(Value(n));
    return Value(v);
}

// The single entry keeps the description tests independent of the map's iteration order.
Value mapOf(const char* key, Value v)
{
    ValueMap m;
    m[key] = v;
    return Value(m);
}

} // namespace

// Integers wrap while floating values clamp: int -1 reads as 4294967295 unsigned, but float -1
// reads as 0. Fractions are cut toward zero, so -3.9 gives -3. The byte is the low eight bits of
// the int result: 300 gives 300 - 256 = 44, and 1e10 first clamps to 2147483647, whose low byte is
// 255.
TEST(ValueTest, ConversionTable)
{
    const double big = 1e10;
    // Among strings only exactly "0" and "false" are false, so "", "FALSE" and "00" are true. A
    // string read as double keeps seven decimals here: "3.14159265" gives 3.1415926. Containers
    // give zero and false even when they hold something.
    const NumericCase cases[] = {
        {"none", Value(), 0, 0, 0, 0.0f, 0.0, false},
        {"byte 200", Value(static_cast<unsigned char>(200)), 200, 200, 200, 200.0f, 200.0, true},
        {"byte 0", Value(static_cast<unsigned char>(0)), 0, 0, 0, 0.0f, 0.0, false},
        {"int 300", Value(300), 44, 300, 300, 300.0f, 300.0, true},
        {"int -1", Value(-1), 255, -1, 4294967295u, -1.0f, -1.0, true},
        {"unsigned max", Value(4294967295u), 255, -1, 4294967295u, 4294967295.0f, 4294967295.0, true},
        {"float 3.9", Value(3.9f), 3, 3, 3, 3.9f, static_cast<double>(3.9f), true},
        {"float -1", Value(-1.0f), 255, -1, 0, -1.0f, -1.0, true},
        {"float 0", Value(0.0f), 0, 0, 0, 0.0f, 0.0, false},
        {"double -3.9", Value(-3.9), 253, -3, 0, -3.9f, -3.9, true},
        {"double 1e10", Value(big), 255, 2147483647, 4294967295u, 1e10f, 1e10, true},
        {"double -1e10", Value(-big), 0, std::numeric_limits<int>::min(), 0, -1e10f, -1e10, true},
        {"double 300.7", Value(300.7), 44, 300, 300, 300.7f, 300.7, true},
        {"bool true", Value(true), 1, 1, 1, 1.0f, 1.0, true},
        {"bool false", Value(false), 0, 0, 0, 0.0f, 0.0, false},
        {"string 300", Value("300"), 44, 300, 300, 300.0f, 300.0, true},
        {"string -1", Value("-1"), 255, -1, 4294967295u, -1.0f, -1.0, true},
        {"string 12abc", Value("12abc"), 12, 12, 12, 12.0f, 12.0, true},
        {"string abc", Value("abc"), 0, 0, 0, 0.0f, 0.0, true},
        {"string empty", Value(""), 0, 0, 0, 0.0f, 0.0, true},
        {"string 0", Value("0"), 0, 0, 0, 0.0f, 0.0, false},
        {"string false", Value("false"), 0, 0, 0, 0.0f, 0.0, false},
        {"string FALSE", Value("FALSE"), 0, 0, 0, 0.0f, 0.0, true},
        {"string ' 0'", Value(" 0"), 0, 0, 0, 0.0f, 0.0, true},
        {"string 00", Value("00"), 0, 0, 0, 0.0f, 0.0, true},
        {"string 0.0", Value("0.0"), 0, 0, 0, 0.0f, 0.0, true},
        {"string 3.14159265", Value("3.14159265"), 3, 3, 3, 3.1415926f, 3.1415926, true},
        {"vector", vectorOf(5), 0, 0, 0, 0.0f, 0.0, false},
        {"map", mapOf("a", Value(5)), 0, 0, 0, 0.0f, 0.0, false},
        {"int key map", Value(ValueMapIntKey{{1, Value(5)}}), 0, 0, 0, 0.0f, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asByte(), c.asByte);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asUnsignedInt(), c.asUnsigned);
        // These macros allow a few units in the last place, so the rows needn't match bit for bit.
        EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
    }
}

// Casting NaN or an out-of-range floating value to an integer type is undefined in C++, so these
// inputs must be handled before any cast. NaN gives 0 and infinities give the nearest limit. As a
// boolean NaN is true, because it does not compare equal to zero.
TEST(ValueTest, FloatEdgesSaturate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Value(nan).asInt(), 0);
    EXPECT_EQ(Value(nan).asUnsignedInt(), 0u);
    EXPECT_EQ(Value(nan).asByte(), 0);
    EXPECT_EQ(Value(inf).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(-inf).asInt(), std::numeric_limits<int>::min());
    EXPECT_EQ(Value(inf).asUnsignedInt(), 4294967295u);
    EXPECT_EQ(Value(-inf).asUnsignedInt(), 0u);
    EXPECT_TRUE(Value(nan).asBool());
}

TEST(ValueTest, AsStringTable)
{
    // A byte becomes one character, not digits: 65 gives "A", and 0 gives a string of length one.
    // That row is built with std::string(1, '\0') because a plain literal would end at the zero
    // and come out empty. Floats print seven decimals and doubles sixteen.
    const struct {
        Value value;
        std::string text;
    } cases[] = {
        {Value("hello"), "hello"},
        {Value(static_cast<unsigned char>(65)), "A"},
        {Value(static_cast<unsigned char>(0)), std::string(1, '\0')},
        {Value(-42), "-42"},
        {Value(4000000000u), "4000000000"},
        {Value(1.5f), "1.5000000"},
        {Value(-2.0f), "-2.0000000"},
        {Value(0.5), "0.5000000000000000"},
        {Value(0.1), "0.1000000000000000"},
        {Value(1234567.0), "1234567.0000000000000000"},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value(), ""},
        {vectorOf(1), ""},
        {mapOf("a", Value(1)), ""},
        {Value(ValueMapIntKey{{1, Value(5)}}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.asString(), c.text);
    }
}

// The static type of the argument picks the kind, so 1 and 1u, or 1.0f and 1.0, end up as
// different kinds.
TEST(ValueTest, ConstructionKinds)
{
    EXPECT_EQ(Value().getType(), Type::NONE);
    EXPECT_EQ(Value(static_cast<unsigned char>(1)).getType(), Type::BYTE);
    EXPECT_EQ(Value(1).getType(), Type::INTEGER);
    EXPECT_EQ(Value(1u).getType(), Type::UNSIGNED);
    EXPECT_EQ(Value(1.0f).getType(), Type::FLOAT);
    EXPECT_EQ(Value(1.0).getType(), Type::DOUBLE);
    EXPECT_EQ(Value(true).getType(), Type::BOOLEAN);
    EXPECT_EQ(Value(std::string("x")).getType(), Type::STRING);
    EXPECT_EQ(Value(ValueVector()).getType(), Type::VECTOR);
    EXPECT_EQ(Value(ValueMap()).getType(), Type::MAP);
    EXPECT_EQ(Value(ValueMapIntKey()).getType(), Type::INT_KEY_MAP);

    // Held in a typed variable so that the const char* overload is chosen. Null text gives an
    // empty STRING, not NONE.
    const char* nullText = nullptr;
    Value fromNull(nullText);
    EXPECT_EQ(fromNull.getType(), Type::STRING);
    EXPECT_EQ(fromNull.asString(), "");
    Value assigned(5);
    assigned = nullText;
    EXPECT_EQ(assigned.getType(), Type::STRING);
    EXPECT_EQ(assigned.asString(), "");
    // A fresh map allows one entry per bucket on average.
    EXPECT_FLOAT_EQ(Value(ValueMap()).asValueMap().max_load_factor(), 1.0f);
}

TEST(ValueTest, CopyIsDeepAndAssignmentSwitchesKinds)
{
    ValueVector inner{Value(1), Value("two")};
    ValueMap m;
    m["list"] = inner;
    m["n"] = 3;
    Value a(m);
    Value b(a);
    EXPECT_EQ(a, b);
    // Changes an element two containers deep in b. If the copy shared any level with a, the check
    // on a would see "changed".
    b.asValueMap()["list"].asValueVector()[1] = "changed";
    EXPECT_EQ(a.asValueMap().at("list").asValueVector()[1].asString(), "two");
    EXPECT_NE(a, b);

    Value s("text");
    // Self-assignment must keep the text; dropping the old content before copying would lose it.
    s = rooktest::itself(s);
    EXPECT_EQ(s.asString(), "text");
    s = 7;
    EXPECT_EQ(s.getType(), Type::INTEGER);
    EXPECT_EQ(s.asInt(), 7);
    s = Value(2.5);
    EXPECT_EQ(s.getType(), Type::DOUBLE);
    s = Value();
    EXPECT_TRUE(s.isNull());

    // A same-kind assignment keeps the value's own container object.
    Value v(ValueVector{Value(1)});
    // The address is remembered to show that assigning another vector refills this object, so a
    // reference taken earlier still refers to the value's container.
    const ValueVector* held = &v.asValueVector();
    const Value source(ValueVector{Value(2), Value(3)});
    v = source;
    EXPECT_EQ(&v.asValueVector(), held);
    EXPECT_EQ(v.asValueVector().size(), 2u);

    // The source may be a part of the target's own tree.
    Value tree(ValueVector{Value(ValueVector{Value(9)}), Value("x")});
    // The source lives inside the vector being replaced, so it has to be copied or detached before
    // the old content goes.
    tree = tree.asValueVector()[0];
    ASSERT_EQ(tree.getType(), Type::VECTOR);
    EXPECT_EQ(tree.asValueVector()[0].asInt(), 9);
    Value tree2(ValueVector{Value("leaf")});
    // Here the kind changes as well, from VECTOR to STRING, and the vector that is dropped is the
    // one holding the source.
    tree2 = tree2.asValueVector()[0];
    EXPECT_EQ(tree2.asString(), "leaf");
    Value tree3(ValueVector{Value(ValueMap{{"k", Value(1)}})});
    // The same holds for moving: the inner map must be taken out before the vector around it is
    // destroyed.
    tree3 = std::move(tree3.asValueVector()[0]);
    EXPECT_EQ(tree3.asValueMap().at("k").asInt(), 1);
}

TEST(ValueTest, MovesTransferOwnership)
{
    Value src(ValueVector{Value(1), Value(2)});
    // The unchanged address after both moves proves that the container itself is passed on, from
    // src to dst and then to other, while each source is left as NONE.
    const ValueVector* held = &src.asValueVector();
    Value dst(std::move(src));
    EXPECT_EQ(src.getType(), Type::NONE);
    EXPECT_EQ(dst.getType(), Type::VECTOR);
    EXPECT_EQ(&dst.asValueVector(), held);

    Value other("old");
    other = std::move(dst);
    EXPECT_EQ(dst.getType(), Type::NONE);
    EXPECT_EQ(&other.asValueVector(), held);
    // A self-move must leave the value whole. The standard library promises less for its own
    // containers, so this is a rule of Value itself.
    other = std::move(rooktest::itself(other));
    EXPECT_EQ(other.asValueVector().size(), 2u);

    ValueMap m{{"a", Value(1)}};
    // Taking a ValueMap by rvalue empties the caller's map.
    Value fromMap(std::move(m));
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(fromMap.asValueMap().at("a").asInt(), 1);
}

// On a const Value, asking for another kind gives an empty container, for the maps the shared null
// objects themselves. On a non-const Value the same call converts it: the text "s" is replaced by
// a map, ready to take the key.
TEST(ValueTest, WrongKindAccessorsStaySafe)
{
    const Value c(5);
    EXPECT_TRUE(c.asValueVector().empty());
    EXPECT_EQ(&c.asValueMap(), &rook::ValueMapNull);
    EXPECT_EQ(&c.asIntKeyMap(), &rook::ValueMapIntKeyNull);
    Value v("s");
    v.asValueMap()["k"] = 1;
    EXPECT_EQ(v.getType(), Type::MAP);
}

// The const accessors hand out these shared objects, so an entry added to one would show up in
// unrelated reads.
TEST(ValueTest, SharedEmpties)
{
    EXPECT_EQ(Value::Null.getType(), Type::NONE);
    EXPECT_TRUE(rook::ValueVectorNull.empty());
    EXPECT_TRUE(rook::ValueMapNull.empty());
    EXPECT_TRUE(rook::ValueMapIntKeyNull.empty());
}

// The outermost text is wrapped in one newline on each side, which is why an empty Value gives
// two. A nested container starts on a new line after its index or key, and each level adds one
// tab.
TEST(ValueTest, DescriptionText)
{
    EXPECT_EQ(Value().getDescription(), "\n\n");
    EXPECT_EQ(Value(ValueVector()).getDescription(), "\n[\n]\n");
    EXPECT_EQ(Value(3).getDescription(), "\n3\n");
    EXPECT_EQ(mapOf("a", Value(1)).getDescription(), "\n{\n\ta: 1\n}\n");
    Value nested(ValueVector{Value(1), vectorOf(2)});
    EXPECT_EQ(nested.getDescription(), "\n[\n\t0: 1\n\t1: \n\t[\n\t\t0: 2\n\t]\n]\n");
    Value intKeys(ValueMapIntKey{{7, Value("x")}});
    EXPECT_EQ(intKeys.getDescription(), "\n{\n\t7: x\n}\n");
    Value mapInVector(ValueVector{mapOf("k", Value(true))});
    EXPECT_EQ(mapInVector.getDescription(), "\n[\n\t0: \n\t{\n\t\tk: true\n\t}\n]\n");
}
