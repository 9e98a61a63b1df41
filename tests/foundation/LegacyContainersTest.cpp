/*
 * Checks the legacy containers and value boxes through their public calls: what they hold, in
 * which order, with how many references and how much storage. A box just returned by create()
 * counts one reference, so a count of 2 in these tests means that exactly one container entry
 * holds it besides. Most tests run on a fixture with its own autorelease pool, which lets them use
 * raw pointers without releasing them. The plain C arrays below the containers are tested without
 * it. Many expected values depend on the steps before them, so a line added or moved within a test
 * shifts the later ones.
 */
#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/legacy/Array.h"
#include "rook/foundation/legacy/Bool.h"
#include "rook/foundation/legacy/CArray.h"
#include "rook/foundation/legacy/Dictionary.h"
#include "rook/foundation/legacy/Double.h"
#include "rook/foundation/legacy/Float.h"
#include "rook/foundation/legacy/Integer.h"
#include "rook/foundation/legacy/String.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/support/TempDir.h"

#include "ios/Bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace rook;

namespace {

class LegacyTest : public ::testing::Test {
protected:
    // As a member it lives until the fixture is destroyed, after the test body, so objects made by
    // create() stay valid throughout a test.
    AutoreleasePool pool{"legacy test"};
};

// Each object in the array, as __Integer values.
std::vector<int> values(const __Array* array)
{
    std::vector<int> out;
    // The cast is unchecked: pass only arrays in which each entry is an __Integer.
    for (ssize_t i = 0; i < array->count(); ++i)
        out.push_back(static_cast<__Integer*>(array->getObjectAtIndex(i))->getValue());
    return out;
}

} // namespace

TEST_F(LegacyTest, StringBoxConversions)
{
    // Three bytes go in, but read as a C string the text ends at the zero byte, hence "a". Null
    // data gives no string object at all, whatever length is passed.
    const unsigned char bytes[] = {'a', 0, 'b'};
    EXPECT_STREQ(__String::createWithData(bytes, 3)->getCString(), "a");
    EXPECT_EQ(__String::createWithData(nullptr, 3), nullptr);

    // Numbers are read from the leading part of the text, so "12abc" gives 12 and text with no
    // number gives 0. The boolean is false for the empty text, "0" and "false" with exactly that
    // case; "False" is true. The double keeps seven decimals here: 3.14159265 comes back as
    // 3.1415926.
    struct {
        const char* text;
        int i;
        bool b;
        double d;
    } cases[] = {
        {"", 0, false, 0.0}, {"0", 0, false, 0.0}, {"false", 0, false, 0.0}, {"False", 0, true, 0.0},
        {"12abc", 12, true, 12.0}, {"3.14159265", 3, true, 3.1415926}, {"-1", -1, true, -1.0},
    };
    for (const auto& c : cases) {
        __String* s = __String::create(c.text);
        EXPECT_EQ(s->intValue(), c.i) << c.text;
        EXPECT_EQ(s->boolValue(), c.b) << c.text;
        EXPECT_DOUBLE_EQ(s->doubleValue(), c.d) << c.text;
    }
    // The negative value wraps modulo 2^32: 4294967296 - 1 = 4294967295.
    EXPECT_EQ(__String::create("-1")->uintValue(), 4294967295u);

    __String* formatted = __String::createWithFormat("%d-%s", 7, "x");
    EXPECT_STREQ(formatted->getCString(), "7-x");
    EXPECT_EQ(formatted->length(), 3);
    // Formatted text that is too long is cut, not refused: 200000 characters come back as 102399.
    std::string huge(200000, 'h');
    EXPECT_EQ(__String::createWithFormat("%s", huge.c_str())->length(), 102399);

    // Equality goes by content, so two separate boxes match; a box of another type or null is
    // unequal rather than an error.
    __String* a = __String::create("same");
    EXPECT_TRUE(a->isEqual(__String::create("same")));
    EXPECT_FALSE(a->isEqual(__String::create("other")));
    EXPECT_FALSE(a->isEqual(__Integer::create(1)));
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_LT(a->compare("tame"), 0);
    __String* copy = a->clone();
    EXPECT_NE(copy, a);
    EXPECT_TRUE(copy->isEqual(a));
}

TEST_F(LegacyTest, StringFromFileAndArrayFromPropertyList)
{
    rooktest::TempDir bundle;
    // Must come before the loads below, which pass bare file names and find them in this
    // directory.
    ios::Bundle::setMainBundlePath(bundle.path());
    bundle.write("t.txt", "file text");
    bundle.write("list.plist", "<plist><array><string>a</string><integer>5</integer><true/></array></plist>");
    EXPECT_STREQ(__String::createWithContentsOfFile("t.txt")->getCString(), "file text");
    __Array* array = __Array::createWithContentsOfFile("list.plist");
    // Each scalar in the list becomes a __String, which is why the integer and the boolean are
    // read back as "5" and "true" through a __String cast.
    ASSERT_EQ(array->count(), 3);
    EXPECT_EQ(array->capacity(), 3);
    EXPECT_STREQ(static_cast<__String*>(array->getObjectAtIndex(1))->getCString(), "5");
    EXPECT_STREQ(static_cast<__String*>(array->getObjectAtIndex(2))->getCString(), "true");
    EXPECT_EQ(array->getReferenceCount(), 1u);
    // The singleton and the bundle path are global; resetting both keeps later tests from looking
    // in this test's temporary directory.
    FileUtils::destroyInstance();
    ios::Bundle::setMainBundlePath("");
}

TEST_F(LegacyTest, DictionaryKeysAndReferences)
{
    __Dictionary* dict = __Dictionary::create();
    __Integer* one = __Integer::create(1);
    EXPECT_EQ(dict->objectForStringKey("a"), nullptr);
    dict->setObjectForStringKey(one, "a");
    // The first insertion settles the kind of key.
    EXPECT_EQ(dict->getType(), __Dictionary::DictType::STRING_KEY);
    EXPECT_EQ(dict->objectForStringKey("a"), one);
    EXPECT_EQ(one->getReferenceCount(), 2u);
    dict->setObjectForStringKey(one, "a"); // same object: nothing changes
    EXPECT_EQ(one->getReferenceCount(), 2u);

    // Replacing releases the old object only after the new one is in.
    __Integer* two = __Integer::create(2);
    dict->setObjectForStringKey(two, "a");
    EXPECT_EQ(one->getReferenceCount(), 1u);
    EXPECT_EQ(dict->objectForStringKey("a"), two);

    dict->setObjectForStringKey(__Integer::create(3), "b");
    dict->setObjectForStringKey(__Integer::create(4), "c");
    dict->setObjectForStringKey(__Integer::create(5), "b");
    std::vector<std::string> order;
    DictElement* element = nullptr;
    RK_DICT_FOREACH(dict, element)
    {
        order.push_back(element->getStrKey());
    }
    // "b" was replaced, so it went to the end of the insertion order.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "b"}));

    dict->removeObjectForStringKey("a");
    EXPECT_EQ(two->getReferenceCount(), 1u);
    EXPECT_EQ(dict->count(), 2u);
    // Removing a key that is not there has no effect.
    dict->removeObjectForStringKey("absent");

    // Integer-key operations do nothing on a string-keyed dictionary; the kind stays.
    dict->setObjectForIntKey(one, 5);
    EXPECT_EQ(dict->objectForIntKey(5), nullptr);
    // Emptying does not reset the kind either.
    dict->removeAllObjects();
    EXPECT_EQ(dict->getType(), __Dictionary::DictType::STRING_KEY);

    __Dictionary* ints = __Dictionary::create();
    // This key does not fit in 32 bits, so the lookup would fail or be ambiguous if keys were
    // narrowed on the way.
    ints->setObjectForIntKey(one, -9000000000);
    EXPECT_EQ(ints->objectForIntKey(-9000000000), one);
    EXPECT_EQ(ints->objectForStringKey(""), nullptr);
}

TEST_F(LegacyTest, OverLongKeysAreRefusedNotOverflowed)
{
    __Dictionary* dict = __Dictionary::create();
    __Integer* value = __Integer::create(1);
    // 255 characters are accepted and 4096 refused. A refused insertion leaves no trace: the count
    // stays 1 and the value keeps 2 references, its own and that of the one entry. Lookup and
    // removal with such a key find nothing.
    std::string longest(255, 'k');
    dict->setObjectForStringKey(value, longest);
    EXPECT_EQ(dict->objectForStringKey(longest), value);

    std::string tooLong(4096, 'k');
    dict->setObjectForStringKey(value, tooLong);
    EXPECT_EQ(dict->count(), 1u);
    EXPECT_EQ(dict->objectForStringKey(tooLong), nullptr);
    EXPECT_EQ(value->getReferenceCount(), 2u);
    dict->removeObjectForStringKey(tooLong);
    EXPECT_EQ(dict->count(), 1u);
}

// The two containers hold themselves and each other, so a clone that followed each reference would
// never end. An object whose clone is already under way is skipped, so the result depends on where
// cloning starts.
TEST_F(LegacyTest, ClonesSkipSelfReferences)
{
    __Dictionary* dict = __Dictionary::create();
    __Array* array = __Array::create();
    dict->setObjectForStringKey(__String::create("s"), "s");
    dict->setObjectForStringKey(array, "array");
    dict->setObjectForStringKey(dict, "self");
    array->addObject(dict);
    array->addObject(array);
    array->addObject(__Integer::create(7));

    __Dictionary* copy = dict->clone();
    ASSERT_EQ(copy->count(), 2u); // "self" is left out
    EXPECT_STREQ(static_cast<__String*>(copy->objectForStringKey("s"))->getCString(), "s");
    auto* copiedArray = static_cast<__Array*>(copy->objectForStringKey("array"));
    ASSERT_NE(copiedArray, nullptr);
    EXPECT_NE(copiedArray, array);
    ASSERT_EQ(copiedArray->count(), 1); // the dictionary and the array itself are left out
    EXPECT_EQ(static_cast<__Integer*>(copiedArray->getObjectAtIndex(0))->getValue(), 7);

    // Started from the array, the dictionary is not yet being cloned and is copied; only the
    // array's entry for itself is dropped, leaving 2 of 3.
    __Array* arrayCopy = array->clone();
    EXPECT_EQ(arrayCopy->count(), 2); // the copy of dict (without "self") and 7

    // Break the cycles so that the objects can go.
    dict->removeAllObjects();
    array->removeAllObjects();
}

TEST_F(LegacyTest, ArrayOperations)
{
    __Array* array = __Array::create();
    EXPECT_EQ(array->capacity(), 7);
    EXPECT_EQ(array->getLastObject(), nullptr);
    EXPECT_EQ(array->getRandomObject(), nullptr);
    std::vector<__Integer*> n;
    for (int i = 0; i < 5; ++i) {
        n.push_back(__Integer::create(i));
        array->addObject(n.back());
    }
    EXPECT_EQ(n[0]->getReferenceCount(), 2u);
    array->reverseObjects();
    EXPECT_EQ(values(array), (std::vector<int>{4, 3, 2, 1, 0}));
    // Finds both objects by identity and swaps their places: 4 at index 0 and 0 at index 4.
    array->exchangeObject(n[4], n[0]);
    EXPECT_EQ(values(array), (std::vector<int>{0, 3, 2, 1, 4}));
    array->exchangeObjectAtIndex(1, 3);
    EXPECT_EQ(values(array), (std::vector<int>{0, 1, 2, 3, 4}));
    // The replaced object loses the array's reference, and n[4] is now in the array twice.
    array->replaceObjectAtIndex(2, n[4]);
    EXPECT_EQ(values(array), (std::vector<int>{0, 1, 4, 3, 4}));
    EXPECT_EQ(n[2]->getReferenceCount(), 1u);
    // Only the first occurrence goes, at index 2; the one at the end stays.
    array->removeObject(n[4]);
    EXPECT_EQ(values(array), (std::vector<int>{0, 1, 3, 4}));
    // The last object fills the gap instead of the rest moving down, so order is lost: {0, 1, 3,
    // 4} becomes {4, 1, 3}.
    array->fastRemoveObjectAtIndex(0);
    EXPECT_EQ(values(array), (std::vector<int>{4, 1, 3}));
    array->insertObject(n[2], 1);
    EXPECT_EQ(values(array), (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(array->getIndexOfObject(n[1]), 2);
    EXPECT_EQ(array->getIndexOfObject(n[0]), -1);
    EXPECT_FALSE(array->containsObject(n[0]));
    array->removeLastObject();
    EXPECT_EQ(array->getLastObject(), n[1]);

    __Array* one = __Array::createWithObject(n[0]);
    // With one object, each draw must give index 0; repeating it would show an index that can run
    // past the end.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(one->getRandomObject(), n[0]);
    __Array* both = __Array::create();
    both->addObject(n[0]);
    both->addObject(n[1]);
    __Array* other = __Array::create();
    other->addObject(n[0]);
    other->addObject(n[2]);
    // The comparison covers the positions of the array it is called on and ignores extra objects
    // in the other, so it is not symmetric: {0} equals {0, 1}, but {0, 1} does not equal {0}.
    EXPECT_TRUE(one->isEqualToArray(both));
    EXPECT_FALSE(both->isEqualToArray(other));
    EXPECT_FALSE(both->isEqualToArray(one));

    array->addObjectsFromArray(both);
    EXPECT_EQ(values(array), (std::vector<int>{4, 2, 1, 0, 1}));
    array->removeObjectsInArray(both); // the first occurrence of each
    EXPECT_EQ(values(array), (std::vector<int>{4, 2, 1}));
    array->removeAllObjects();
    EXPECT_EQ(array->count(), 0);
    // Even an empty array keeps one slot; a capacity of 0 could not grow by doubling.
    array->reduceMemoryFootprint();
    EXPECT_EQ(array->capacity(), 1);
    // Out-of-range indices are ignored.
    array->removeObjectAtIndex(3);
    array->removeLastObject();
    EXPECT_EQ(array->getObjectAtIndex(9), nullptr);

    // Growth by doubling.
    __Array* grown = __Array::createWithCapacity(0);
    for (int i = 0; i < 8; ++i)
        grown->addObject(n[0]);
    EXPECT_EQ(grown->capacity(), 14);
    EXPECT_EQ(__Array::createWithArray(grown)->count(), 8);
}

TEST(LegacyCArrayTest, CapacitiesAndShifts)
{
    // The values are small integers cast to pointers, which works because these functions store
    // them without following them.
    rkCArray* c = rkCArrayNew(0);
    EXPECT_EQ(c->max, 7);
    for (intptr_t i = 0; i < 6; ++i)
        rkCArrayInsertValueAtIndex(c, reinterpret_cast<void*>(i), i);
    EXPECT_EQ(c->max, 7);
    // The seventh insertion doubles the storage although six values left one of the seven slots
    // free. The values 0 to 5 move up by one, so index 6 holds 5, and the removal below moves them
    // back.
    rkCArrayInsertValueAtIndex(c, reinterpret_cast<void*>(100), 0);
    EXPECT_EQ(c->max, 14);
    EXPECT_EQ(c->num, 7);
    EXPECT_EQ(reinterpret_cast<intptr_t>(c->arr[0]), 100);
    EXPECT_EQ(reinterpret_cast<intptr_t>(c->arr[6]), 5);
    rkCArrayRemoveValueAtIndex(c, 0);
    EXPECT_EQ(reinterpret_cast<intptr_t>(c->arr[0]), 0);
    rkCArrayFree(c);

    rkArray* a = rkArrayNew(0);
    EXPECT_EQ(a->max, 7);
    rkArrayShrink(a);
    EXPECT_EQ(a->max, 1);
    rkArrayShrink(a);
    EXPECT_EQ(a->max, 1);
    // Doubles from 1 until five more fit: 1, 2, 4, 8.
    rkArrayEnsureExtraCapacity(a, 5);
    EXPECT_EQ(a->max, 8);
    // Freeing also sets the caller's pointer to null, which makes the second call harmless.
    rkArrayFree(a);
    EXPECT_EQ(a, nullptr);
    rkArrayFree(a);
}

namespace {

// Overrides four kinds only; the others end in visitObject, so "object" in the record marks a kind
// without its own override here.
struct KindVisitor : DataVisitor {
    std::string seen;
    void visitObject(const Ref*) override { seen += "object "; }
    void visit(const __Bool*) override { seen += "bool "; }
    void visit(const __Integer*) override { seen += "int "; }
    void visit(const __String*) override { seen += "string "; }
    void visit(const __Dictionary*) override { seen += "dict "; }
};

} // namespace

TEST_F(LegacyTest, VisitorsDispatchOnKind)
{
    KindVisitor v;
    __Bool::create(true)->acceptVisitor(v);
    __Integer::create(1)->acceptVisitor(v);
    __Float::create(1.f)->acceptVisitor(v);
    __Double::create(1.0)->acceptVisitor(v);
    __String::create("s")->acceptVisitor(v);
    __Array::create()->acceptVisitor(v);
    __Dictionary::create()->acceptVisitor(v);
    // The three "object" entries are the float, the double and the array, in the order of the
    // calls.
    EXPECT_EQ(v.seen, "bool int object object string object dict ");
    EXPECT_EQ(__Double::create(2.5)->clone()->getValue(), 2.5);
}
