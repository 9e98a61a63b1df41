/*
 * Runs the free functions of utils against fixed expectations: MD5 text, power-of-two rounding,
 * integer lists, wall clock, node search, bounding boxes and language codes. Several tests walk a
 * table of cases with EXPECT checks that name the failing input, so one bad row does not hide the
 * rows after it. The node tests build small trees through Tree, whose destructor empties the
 * current autorelease pool and then gives up the root. Node pointers taken from a tree are
 * therefore valid only while that tree lives.
 */
#include <gtest/gtest.h>

#include <sys/time.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Geometry.h"
#include "rook/foundation/LanguageType.h"
#include "rook/foundation/Utils.h"
#include "rook/scene/Node.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

// Passes the exact length of the text without a terminating zero, so "abc" becomes three bytes and
// "" becomes a copy of length zero.
Data dataOf(const std::string& text)
{
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int64_t>(text.size()));
    return data;
}

// A node tree that releases itself.
struct Tree {
    Node* root = Node::create();
    // This reference is the tree's own. It keeps root alive through the pool clear in the
    // destructor, and root->release() gives it back.
    Tree() { root->retain(); }
    ~Tree()
    {
        // The pool goes first, while root is still held by the tree's own reference. Releasing in
        // the other order would leave the pool to act on root last.
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        root->release();
    }
    // The returned pointer is borrowed: the parent keeps the child, so the caller must not release
    // it.
    Node* add(Node* parent, const std::string& name)
    {
        Node* child = Node::create();
        parent->addChild(child, 0, name);
        return child;
    }
};

// Keeps the order of the nodes, so comparing the names also checks the order in which a search
// found them.
std::vector<std::string> names(const std::vector<Node*>& nodes)
{
    std::vector<std::string> out;
    for (Node* n : nodes)
        out.push_back(n->getName());
    return out;
}

} // namespace

// The two messages differ in more than content: "abc" fits in one 64-byte MD5 block, while the 80
// digits need a second one.
TEST(UtilsMd5, DataDigestsMatchRfc1321InLowercaseHex)
{
    struct Case {
        const char* message;
        const char* digest;
    } cases[] = {
        // Two of the RFC 1321 vectors; the digest itself is tested with the rest.
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::getDataMD5Hash(dataOf(c.message)), c.digest) << c.message;
}

// MD5 defines a digest for zero bytes too, but this function answers with empty text, whether the
// Data was never filled or was filled with nothing.
TEST(UtilsMd5, NullOrEmptyDataGivesEmptyText)
{
    EXPECT_EQ(utils::getDataMD5Hash(Data()), "");
    EXPECT_EQ(utils::getDataMD5Hash(dataOf("")), "");
}

TEST(UtilsMd5, FileDigestReadsThroughFileUtils)
{
    rooktest::TempDir dir;
    std::string path = dir.write("digest.txt", "abc");
    EXPECT_EQ(utils::getFileMD5Hash(path), "900150983cd24fb0d6963f7d28e17f72");
    // An empty file and a missing one give the same empty text, so a caller can't tell them apart
    // by the result.
    EXPECT_EQ(utils::getFileMD5Hash(dir.write("empty.txt", "")), "");
    EXPECT_EQ(utils::getFileMD5Hash(dir.path() + "missing.txt"), "");
}

// A power of two stays as it is and other positive inputs round up, as 1025 does to 2048. Zero and
// negative inputs give 0. The largest expected result, 1 << 30, is the highest power of two an int
// can hold.
TEST(UtilsNumbers, NextPowerOfTwo)
{
    struct Case {
        int in, out;
    } cases[] = {
        {1, 1}, {2, 2}, {3, 4}, {5, 8}, {1023, 1024}, {1024, 1024}, {1025, 2048},
        {(1 << 30) - 1, 1 << 30}, {1 << 30, 1 << 30}, {0, 0}, {-1, 0}, {-1000, 0}, {INT_MIN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::nextPOT(c.in), c.out) << c.in;
}

// Whitespace separates numbers and a sign may lead them. In the fourth row 9 is still taken, then
// the x ends the list and 10 is never reached. 4294967297 is 2^32 + 1, so its low 32 bits leave 1.
TEST(UtilsNumbers, ParseIntegerListStopsAtFirstNonNumber)
{
    struct Case {
        const char* text;
        std::vector<int> values;
    } cases[] = {
        {"", {}},
        {"1 2 3", {1, 2, 3}},
        {"1,2", {1}},
        {"  -7\t+8\n9x10", {-7, 8, 9}},
        {"abc 1", {}},
        {"42", {42}},
        // Narrowed to 32 bits as the C library hands them over.
        {"4294967297", {1}},
        // Out of the 64-bit range: clamped (LONG_MAX narrows to -1) and the list goes on.
        {"99999999999999999999999 5", {-1, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utils::parseIntegerList(c.text), c.values) << c.text;
    // Zeroed first, so that a nonzero value afterwards can only come from the call under test.
    errno = 0;
    utils::parseIntegerList("99999999999999999999999");
    EXPECT_EQ(errno, 0) << "the range error is cleared";
}

// Both readings must fall between two gettimeofday calls, which holds as long as the system clock
// isn't set back meanwhile. The millisecond bounds use integer division, so they drop the part
// below a millisecond just as a truncated reading does.
TEST(UtilsTime, WallClockInSecondsAndMilliseconds)
{
    struct timeval before, after;
    gettimeofday(&before, nullptr);
    double seconds = utils::gettime();
    int64_t millis = utils::getTimeInMilliseconds();
    gettimeofday(&after, nullptr);
    double lo = before.tv_sec + before.tv_usec / 1e6;
    double hi = after.tv_sec + after.tv_usec / 1e6;
    EXPECT_GE(seconds, lo);
    EXPECT_LE(seconds, hi);
    EXPECT_GE(millis, static_cast<int64_t>(before.tv_sec) * 1000 + before.tv_usec / 1000);
    EXPECT_LE(millis, static_cast<int64_t>(after.tv_sec) * 1000 + after.tv_usec / 1000);
}

TEST(UtilsNodes, FindChildComparesEachLevelBeforeDescending)
{
    Tree t;
    t.root->setName("root");
    Node* a = t.add(t.root, "a");
    Node* deep = t.add(a, "target");   // depth 2, under the first child
    Node* b = t.add(t.root, "b");
    Node* direct = t.add(b, "b-kid");
    (void)direct;

    // The search starts with the given node itself, not with its children.
    EXPECT_EQ(utils::findChild(t.root, "root"), t.root);
    EXPECT_EQ(utils::findChild(t.root, ""), nullptr);
    EXPECT_EQ(utils::findChild(nullptr, "a"), nullptr);
    EXPECT_EQ(utils::findChild(t.root, "missing"), nullptr);
    EXPECT_EQ(utils::findChild(t.root, "target"), deep);

    // A direct child wins over a deeper node of the same name met earlier in the walk.
    Node* sameNameDeep = t.add(a, "b-kid");
    (void)sameNameDeep;
    // Added last, so a plain depth-first walk would meet the node under a before this one.
    Node* directB = t.add(t.root, "b-kid");
    EXPECT_EQ(utils::findChild(t.root, "b-kid"), directB);
    // Below the root: the first child's subtree is searched before the second's.
    EXPECT_EQ(utils::findChild(a, "b-kid"), sameNameDeep);
}

TEST(UtilsNodes, FindChildrenFollowsTheSearchSyntax)
{
    Tree t;
    Node* a = t.add(t.root, "a");
    Node* a1 = t.add(a, "item1");
    Node* a2 = t.add(a, "item2");
    Node* b = t.add(t.root, "b");
    Node* b1 = t.add(b, "item3");
    Node* other = t.add(t.root, "item9");
    // The hyphen keeps this name from being alphanumeric, yet the "//" search below still goes
    // through it and finds item4.
    Node* bad = t.add(t.root, "x-y");
    Node* badKid = t.add(bad, "item4");
    (void)a1; (void)a2; (void)b1; (void)other; (void)badKid;

    // The expected names are in search order. For "//item[0-9]" the root's own child item9 comes
    // first, then the subtrees of a, b and x-y in the order they were added. "item3/.." reaches
    // item3 through b, whose name is alphanumeric.
    struct Case {
        const char* name;
        std::vector<std::string> found;
    } cases[] = {
        {"a", {"a"}},
        {"item.*", {"item9"}},                         // direct children only
        {"a/item.*", {"item1", "item2"}},              // path of segments
        {"//item[0-9]", {"item9", "item1", "item2", "item3", "item4"}}, // each level, then below
        {"//item1", {"item1"}},
        {"item3/..", {"item3"}},                       // through any alphanumeric child
        {"//b", {"b"}},
        {"(", {}},                                     // an invalid expression matches nothing
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(utils::findChildren(*t.root, c.name)), c.found) << c.name;

    // A callback that asks to stop ends the enumeration.
    int calls = 0;
    // Five nodes match this pattern, so a count of 2 shows that returning true ended the walk
    // early.
    t.root->enumerateChildren("//item.*", [&](Node*) { return ++calls == 2; });
    EXPECT_EQ(calls, 2);
}

TEST(UtilsNodes, CascadeBoundingBoxCoversVisibleDescendantsInWorldSpace)
{
    Tree t;
    Node* child = Node::create();
    child->setContentSize(Size(10, 10));
    t.root->addChild(child);
    Rect box = utils::getCascadeBoundingBox(t.root);
    EXPECT_TRUE(box.equals(Rect(0, 0, 10, 10))) << box.origin.x << "," << box.origin.y << " " << box.size.width;

    // A hidden child and everything below it are left out.
    Node* hidden = Node::create();
    hidden->setContentSize(Size(100, 100));
    hidden->setVisible(false);
    Node* underHidden = Node::create();
    underHidden->setContentSize(Size(500, 500));
    hidden->addChild(underHidden);
    t.root->addChild(hidden);
    EXPECT_TRUE(utils::getCascadeBoundingBox(t.root).equals(Rect(0, 0, 10, 10)));

    // The node's own content joins by merging, through its world transform.
    t.root->setContentSize(Size(4, 4));
    // Moving the root moves the children's world rectangles as well, so the earlier box no longer
    // applies.
    t.root->setPosition(Vec2(-2, 20));
    Node* grandchild = Node::create();
    grandchild->setContentSize(Size(5, 5));
    grandchild->setPosition(Vec2(30, 0));
    child->addChild(grandchild);
    // The union runs from x = -2 to 28 + 5 = 33, hence width 35, and from y = 20 to 30, hence
    // height 10.
    box = utils::getCascadeBoundingBox(t.root);
    // child: (-2,20)+(0..10); grandchild: (28,20)+(0..5); root: (-2,20)+(0..4).
    EXPECT_TRUE(box.equals(Rect(-2, 20, 35, 10))) << box.origin.x << "," << box.origin.y << " "
                                                  << box.size.width << "x" << box.size.height;

    // Anchor points and scales of the ancestors shape the world rectangle.
    {
        // When this inner tree ends it clears the pool that the outer nodes were created under
        // too. They live on because t retains its root and the others hang on their parents.
        Tree scaled;
        scaled.root->setScale(2);
        Node* centred = Node::create();
        centred->setContentSize(Size(10, 10));
        centred->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The centred anchor puts the child's corner at (10 - 5, 0 - 5) = (5, -5). The root's
        // scale of 2 turns that into (10, -10) and the size into 20 by 20.
        centred->setPosition(Vec2(10, 0));
        scaled.root->addChild(centred);
        Rect r = utils::getCascadeBoundingBox(scaled.root);
        EXPECT_TRUE(r.equals(Rect(10, -10, 20, 20))) << r.origin.x << "," << r.origin.y << " " << r.size.width;
    }

    // The node's own visibility is not consulted; a node with nothing sized gives zero.
    t.root->setVisible(false);
    EXPECT_TRUE(utils::getCascadeBoundingBox(t.root).equals(box));
    // Created after the inner tree's end and attached to no parent, so nothing but the pool keeps
    // it until t clears it.
    Node* empty = Node::create();
    EXPECT_TRUE(utils::getCascadeBoundingBox(empty).equals(Rect()));
    EXPECT_TRUE(utils::getCascadeBoundingBox(nullptr).equals(Rect()));
}

// Whatever follows the second character is ignored, so "pt-BR" is matched as "pt". Norwegian is
// listed under "nb" alone, which is why "no" falls back to English.
TEST(UtilsLanguage, FirstTwoCharactersOfTheIsoCodeChooseTheLanguage)
{
    struct Case {
        const char* code;
        LanguageType type;
    } cases[] = {
        {"zh-Hant", LanguageType::CHINESE}, {"zh", LanguageType::CHINESE},   {"ja", LanguageType::JAPANESE},
        {"fr", LanguageType::FRENCH},       {"it", LanguageType::ITALIAN},   {"de", LanguageType::GERMAN},
        {"es", LanguageType::SPANISH},      {"nl", LanguageType::DUTCH},     {"ru", LanguageType::RUSSIAN},
        {"hu", LanguageType::HUNGARIAN},    {"pt-BR", LanguageType::PORTUGUESE}, {"ko", LanguageType::KOREAN},
        {"ar", LanguageType::ARABIC},       {"nb", LanguageType::NORWEGIAN}, {"pl", LanguageType::POLISH},
        {"tr", LanguageType::TURKISH},      {"uk", LanguageType::UKRAINIAN}, {"ro", LanguageType::ROMANIAN},
        {"bg", LanguageType::BULGARIAN},    {"be", LanguageType::BELARUSIAN},
        // Unlisted or too short: English.
        {"no", LanguageType::ENGLISH},      {"en-GB", LanguageType::ENGLISH}, {"z", LanguageType::ENGLISH},
        {"", LanguageType::ENGLISH},        {nullptr, LanguageType::ENGLISH},
    };
    // The enum values are cast so that a mismatch prints as numbers, and the null code is replaced
    // because streaming a null char pointer is undefined.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(utils::getLanguageTypeByISO2(c.code)), static_cast<int>(c.type))
            << (c.code ? c.code : "(null)");
    // The engine's numbers are fixed.
    EXPECT_EQ(static_cast<int>(LanguageType::NORWEGIAN), 13);
    // An enumerator inserted ahead of these would shift their numbers and fail here.
    EXPECT_EQ(static_cast<int>(LanguageType::BELARUSIAN), 19);
}
