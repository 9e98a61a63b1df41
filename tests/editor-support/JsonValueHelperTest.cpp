// The getters every JSON reader goes through: defaults for absent, null and mistyped members
// and for a document that did not parse.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "rook/editor-support/formats/JsonValueHelper.h"

using rookstudio::JsonValueHelper;

namespace {

// A failed parse gives a plain null value, so the getters are tested on a known state and not on
// whatever the parser had read so far.
rapidjson::Document parse(const char* text)
{
    rapidjson::Document d;
    d.Parse(text);
    if (d.HasParseError())
        d.SetNull();
    return d;
}

// The values are picked for their edges: "big" does not fit a signed 32-bit int, "strue" is a
// string that looks like a boolean, "n" is present but null, and "a" mixes a number, a null and a
// string.
const char* kOptions = R"({"i": 7, "big": 4000000000, "f": 2.5, "n": null, "t": true, "one": 1, "s": "text",
  "strue": "true", "a": [1.5, null, "x"], "o": {"k": 1}})";

} // namespace

TEST(JsonValueHelper, KeyedGettersAndTheirDefaults)
{
    rapidjson::Document d = parse(kOptions);
    JsonValueHelper* h = JsonValueHelper::getInstance();
    // The default -3 occurs nowhere in the document, so it shows that a value was not used. 2.5 is
    // cut to 2, 4000000000 is held at 2147483647, and true is not taken as 1.
    struct IntCase {
        const char* key;
        int expected;
    } ints[] = {{"i", 7}, {"missing", -3}, {"n", -3}, {"s", -3}, {"f", 2}, {"big", 2147483647}, {"t", -3}};
    for (const IntCase& c : ints)
        EXPECT_EQ(c.expected, h->getIntValue(d, c.key, -3)) << c.key;

    // An integer is accepted as a float, but null and a string give the default.
    struct FloatCase {
        const char* key;
        float expected;
    } floats[] = {{"f", 2.5f}, {"i", 7.0f}, {"missing", 9.5f}, {"n", 9.5f}, {"s", 9.5f}};
    for (const FloatCase& c : floats)
        EXPECT_FLOAT_EQ(c.expected, h->getFloatValue(d, c.key, 9.5f)) << c.key;

    // A present value that is not a boolean reads as false even when the default is true, as "one"
    // and "strue" show; only an absent or null member gives the default.
    struct BoolCase {
        const char* key;
        bool def;
        bool expected;
    } bools[] = {{"t", false, true}, {"one", true, false}, {"strue", true, false}, {"missing", true, true},
                 {"n", true, true}};
    for (const BoolCase& c : bools)
        EXPECT_EQ(c.expected, h->getBoolValue(d, c.key, c.def)) << c.key;

    EXPECT_STREQ("text", h->getStringValue(d, "s"));
    EXPECT_EQ(nullptr, h->getStringValue(d, "missing"));
    EXPECT_STREQ("dflt", h->getStringValue(d, "n", "dflt"));
    // A number is not turned into text.
    EXPECT_STREQ("dflt", h->getStringValue(d, "i", "dflt"));

    EXPECT_EQ(3, h->getArrayCount(d, "a", -1));
    // An object has no array count, so it gives the default just as a missing member does.
    EXPECT_EQ(-1, h->getArrayCount(d, "o", -1));
    EXPECT_EQ(-1, h->getArrayCount(d, "missing", -1));

    EXPECT_FLOAT_EQ(1.5f, h->getFloatValueFromArray(d, "a", 0, 4.0f));
    EXPECT_FLOAT_EQ(4.0f, h->getFloatValueFromArray(d, "a", 1, 4.0f));  // null element
    EXPECT_FLOAT_EQ(4.0f, h->getFloatValueFromArray(d, "a", 3, 4.0f));  // past the end
    EXPECT_STREQ("x", h->getStringValueFromArray(d, "a", 2, nullptr));
    EXPECT_EQ(nullptr, h->getStringValueFromArray(d, "a", 1, nullptr));
}

TEST(JsonValueHelper, MembersAndElements)
{
    rapidjson::Document d = parse(kOptions);
    JsonValueHelper* h = JsonValueHelper::getInstance();
    // A null member still counts as present here, although the value getters treat it as absent.
    EXPECT_TRUE(h->hasMember(d, "n"));
    EXPECT_FALSE(h->hasMember(d, "missing"));
    EXPECT_TRUE(h->checkObjectExists(h->getChild(d, "o")));
    EXPECT_FALSE(h->checkObjectExists(h->getChild(d, "missing")));
    EXPECT_EQ(1, h->getIntValue(h->getChild(d, "o"), "k"));

    const rapidjson::Value& a = h->getChild(d, "a");
    EXPECT_FALSE(h->hasArrayElement(a, -1));
    EXPECT_TRUE(h->hasArrayElement(a, 2));
    EXPECT_FALSE(h->hasArrayElement(a, 3));
    EXPECT_FALSE(h->hasArrayElement(h->getChild(d, "o"), 0));
    EXPECT_STREQ("x", h->getArrayElement(a, 2).GetString());
    // An index past the end gives a null value to read.
    EXPECT_TRUE(h->getArrayElement(a, 9).IsNull());
    // "o" is an object, so it has no element 0.
    EXPECT_TRUE(h->getChildFromArray(d, "o", 0).IsNull());
    EXPECT_DOUBLE_EQ(1.5, h->getChildFromArray(d, "a", 0).GetDouble());
}

TEST(JsonValueHelper, AnUnparsedDocumentGivesDefaultsEverywhere)
{
    rapidjson::Document d = parse("{ not json");
    JsonValueHelper* h = JsonValueHelper::getInstance();
    EXPECT_EQ(5, h->getIntValue(d, "i", 5));
    EXPECT_TRUE(h->getChild(d, "o").IsNull());
    EXPECT_FALSE(h->hasMember(d, "i"));
    EXPECT_STREQ("d", h->getStringValue(d, "s", "d"));

    // The pointer h is not used after this line; a new call has to make a fresh instance.
    JsonValueHelper::destroyInstance();
    EXPECT_NE(nullptr, JsonValueHelper::getInstance());
}
