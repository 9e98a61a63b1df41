/*
 * Parses short texts into trees of namespaces and properties and compares what can be read back,
 * mostly as flat strings built by walking the tree. Parsing also resolves inheritance between
 * namespaces, while variables are looked up when a value is read. Each node keeps its own cursors
 * for the walks, so the helpers rewind a node before and after using it, and the order of calls
 * matters where a test steps through a node itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "rook/foundation/Data.h"
#include "rook/foundation/Properties.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using rook::Properties;

namespace {

// The data lives only until this returns, so the tree must not point into it. The caller owns the
// result, which is null when the path names no namespace.
std::unique_ptr<Properties> parse(const std::string& text, const std::string& path = "")
{
    rook::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int64_t>(text.size()));
    return std::unique_ptr<Properties>(Properties::createNonRefCountedFromData(data, path));
}

// "name=value;" for each property in order.
std::string pairs(Properties* p)
{
    std::string out;
    // The walk uses the node's own cursor, which an earlier call may have left anywhere.
    // getString() without a name reads the property that getNextProperty() has just reached.
    p->rewind();
    while (const char* name = p->getNextProperty()) {
        out += name;
        out += "=";
        out += p->getString();
        out += ";";
    }
    p->rewind();
    return out;
}

// "namespace id [children]" for each child in order.
std::string children(Properties* p)
{
    std::string out;
    p->rewind();
    // The recursion moves only the cursors of c, so the walk over p goes on where it was.
    while (Properties* c = p->getNextNamespace()) {
        out += std::string(c->getNamespace()) + " " + c->getId() + "[" + children(c) + "]";
    }
    p->rewind();
    return out;
}

// Namespaces and properties in the whole tree.
size_t countElements(Properties* p)
{
    // Starts at 1 for the node itself; each child adds its own 1 in the recursion. One rewind
    // serves both loops, since properties and namespaces have separate cursors.
    size_t count = 1;
    p->rewind();
    while (p->getNextProperty()) {
        ++count;
    }
    while (Properties* c = p->getNextNamespace()) {
        count += countElements(c);
    }
    p->rewind();
    return count;
}

} // namespace

// Only the first "=" between name and value splits a line, so "a = b = c" keeps "b = c" as the
// value. Without "=" a space or colon separates: "link a:b" gives link the value "a" and drops b.
// A closing brace on its own line at the root ends the reading. Empty data gives an empty root,
// not null.
TEST(PropertiesTest, PairLines)
{
    const struct {
        const char* text;
        const char* pairs;
    } cases[] = {
        {"a = b = c\n", "a=b = c;"},
        {"a\n", "a=;"},
        {"link a:b\n", "link=a;"},
        {"name value", "name=value;"},
        {"  x   =   1  \n\n\ty=2", "x=1;y=2;"},
        {"== k = v\n", "k=v;"},
        {"a = \nb = 2", "a=;b=2;"},
        {"a = 1\nb =\nc = 3\n", "a=1;"},   // "b =" ends the root: nothing after is read
        {"a = 1\n= x\nc = 3\n", "a=1;"},   // no name
        {"// a = 1\nb = 2 // not a comment", "b=2 // not a comment;"},
        {"x = 1\r\ny = 2\r\n", "x=1;y=2;"},
        {"a = 1\n}\nb = 2", "a=1;"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = parse(c.text);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(pairs(p.get()), c.pairs);
    }
}

TEST(PropertiesTest, BlockComments)
{
    auto p = parse("a = 1\n/* note */\nb = 2\n  still inside */ trailing\nc = 3\n/*\n*/ d = 4\ne = 5\n"
                   "/* x\n ends here */   \nf = 6\n");
    // "still inside */ trailing" neither begins nor ends with "*/": the comment goes on.
    EXPECT_EQ(pairs(p.get()), "a=1;e=5;f=6;");
}

TEST(PropertiesTest, Namespaces)
{
    auto p = parse("material m\n{\n  technique t {\n    pass p {}\n    pass q { x = 1 }\n    y = 2\n  }\n"
                   "  a = b\n}\nother {\n k = v\n");
    ASSERT_NE(p, nullptr);
    // "pass q { x = 1 }" is missing here because a line with "=" is read as a property even if it
    // holds braces; it turns up among the pairs of t below.
    EXPECT_EQ(children(p.get()), "material m[technique t[pass p[]]]other []");
    // The lookup compares ids and descends into grandchildren. Passing true as second argument
    // compares the namespace word instead, and false as third keeps to direct children, which is
    // why t is then not found from the root.
    Properties* t = p->getNamespace("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(pairs(t), "pass q { x=1 };y=2;");
    EXPECT_EQ(t->getParent(), p->getNamespace("m"));
    EXPECT_EQ(pairs(p->getNamespace("m")), "a=b;");
    // The open namespace at the end of the data is complete.
    EXPECT_STREQ(p->getNamespace("other", true)->getString("k"), "v");

    EXPECT_EQ(p->getNamespace("p")->getParent(), t);
    EXPECT_EQ(p->getNamespace("technique", true), t);
    EXPECT_EQ(p->getNamespace("t", false, false), nullptr);
    EXPECT_EQ(p->getNamespace("nothing"), nullptr);
    EXPECT_EQ(p->getNamespace(nullptr), nullptr);
}

TEST(PropertiesTest, HeaderWordsAndParentIds)
{
    // The id may be missing, the word after the colon is the parent id, and the brace may stand on
    // the next line. A parent that does not exist, like "base" here, is still kept as the id.
    auto p = parse("material m : base {\n}\nmaterial{\n}\npass : other\n{\n}\n");
    Properties* m = p->getNamespace("m");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->getParentId(), "base");
    // The walk has to begin at the first child, which is m and is passed over.
    p->rewind();
    p->getNextNamespace();
    Properties* second = p->getNextNamespace();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->getNamespace(), "material");
    EXPECT_STREQ(second->getId(), "");
    Properties* third = p->getNextNamespace();
    ASSERT_NE(third, nullptr);
    EXPECT_STREQ(third->getId(), "");
    EXPECT_STREQ(third->getParentId(), "other");
    EXPECT_EQ(p->getNextNamespace(), nullptr);
    // After the end the walk starts again.
    EXPECT_EQ(p->getNextNamespace(), m);
}

TEST(PropertiesTest, LongLinesAreCut)
{
    // "k = " takes 4 characters, so the line is 3000 long.
    std::string longValue(3000 - 4, 'v');
    auto p = parse("k = " + longValue + "\nnext = 1\n");
    // The first 2047 characters make a line; the rest is read as a bare pair.
    std::string first = std::string("k = ") + longValue.substr(0, 2047 - 4);
    // The cut leaves 2047 - 4 = 2043 characters of value. The other 953 become the name of a
    // property of their own, and the line after it is read normally.
    EXPECT_EQ(std::string(p->getString("k")), first.substr(4));
    EXPECT_TRUE(p->exists(longValue.substr(0, 3000 - 2047).c_str()));
    EXPECT_STREQ(p->getString("next"), "1");
}

TEST(PropertiesTest, Variables)
{
    auto p = parse("${v} = 1\n${w} = root\nouter {\n  ${v} = 2\n  a = ${v}\n  inner {\n    ${w} = mine\n"
                   "    b = ${w}\n    c = x${v}\n    d = ${missing}\n  }\n}\n");
    // An assignment in the text writes to the outermost node that already has the variable. The
    // root holds v, so "${v} = 2" inside outer changes the root's 1 to 2 and adds nothing to
    // outer.
    EXPECT_STREQ(p->getVariable("v"), "2");
    Properties* outer = p->getNamespace("outer", true);
    Properties* inner = p->getNamespace("inner", true);
    EXPECT_STREQ(outer->getString("a"), "2");
    EXPECT_STREQ(inner->getString("b"), "mine");
    EXPECT_STREQ(p->getVariable("w"), "mine");
    // A variable is replaced only when it is the whole value; inside other text it stays as
    // written.
    EXPECT_STREQ(inner->getString("c"), "x${v}");
    // An unknown variable gives the caller's default, which is null when none is passed, and not
    // the raw "${missing}".
    EXPECT_EQ(inner->getString("d"), nullptr);
    EXPECT_STREQ(inner->getString("d", "dflt"), "dflt");
    // A name in the form ${...} reads the variable itself, searched from this node upwards.
    EXPECT_STREQ(inner->getString("${v}"), "2");
    EXPECT_STREQ(inner->getString("${}", "none"), "none");
    EXPECT_STREQ(p->getVariable("nothing", "d"), "d");

    // The nearest node wins when reading; the outermost when writing.
    inner->setVariable("local", "1");
    EXPECT_STREQ(inner->getVariable("local"), "1");
    // The search never goes down, so outer does not see what inner holds.
    EXPECT_EQ(outer->getVariable("local"), nullptr);
    outer->setVariable("local", "2"); // not visible upwards from outer: added to outer
    EXPECT_STREQ(inner->getVariable("local"), "1");
    inner->setVariable("local", "3"); // outermost holder is outer
    EXPECT_STREQ(outer->getVariable("local"), "3");
    // The inner variable still hides the outer one, so the value just written is not what inner
    // reads.
    EXPECT_STREQ(inner->getVariable("local"), "1");
    // A null value is stored as an empty string; the variable exists afterwards.
    inner->setVariable("n", nullptr);
    EXPECT_STREQ(inner->getVariable("n"), "");
}

TEST(PropertiesTest, LongVariableNamesDoNotOverflow)
{
    std::string name(5000, 'n');
    auto p = parse("${" + name + "} = big\nk = ${" + name + "}\n");
    // The whole name is kept (the line itself is cut at 2047 characters, so use a short line).
    EXPECT_EQ(p->getVariable(name.c_str()), nullptr);
    // With 1500 characters both lines stay below the cut, the longer one at 1509, so the name can
    // be compared in full.
    std::string mid(1500, 'm');
    auto q = parse("${" + mid + "} = big\nk = ${" + mid + "}\n");
    EXPECT_STREQ(q->getString("k"), "big");
    EXPECT_STREQ(q->getVariable(mid.c_str()), "big");
}

TEST(PropertiesTest, Inheritance)
{
    auto p = parse("material base {\n  a = 1\n  b = 2\n  technique t {\n    x = 1\n  }\n}\n"
                   "material m : base {\n  b = 20\n  c = 30\n  technique t {\n    y = 2\n  }\n"
                   "  technique u {\n  }\n}\n");
    Properties* m = p->getNamespace("m");
    ASSERT_NE(m, nullptr);
    // The base's properties come first and in its order. b keeps its place but takes the value 20
    // from m, and c, which the base lacks, goes to the end.
    EXPECT_EQ(pairs(m), "a=1;b=20;c=30;");
    EXPECT_EQ(children(m), "technique t[]technique u[]");
    Properties* t = m->getNamespace("t");
    // Children with the same namespace word and id are merged by the same rule, here x from the
    // base and y from m.
    EXPECT_EQ(pairs(t), "x=1;y=2;");
    // The base is unchanged.
    EXPECT_EQ(pairs(p->getNamespace("base")), "a=1;b=2;");
    // The merged child is a copy: y must not show up in the base's own technique.
    EXPECT_EQ(pairs(p->getNamespace("base")->getNamespace("t")), "x=1;");
}

TEST(PropertiesTest, MergedGrandchildrenStillReadVariables)
{
    // a's own children are replaced by copies of b's, then a's old ones merged back in:
    // the merged pass keeps pointing at a's old technique, which must stay alive.
    auto p = parse("${v} = root\nm a : b {\n  t x {\n    p y {\n      k = ${v}\n    }\n  }\n}\n"
                   "m b {\n  t x {\n    j = 1\n  }\n}\n");
    Properties* x = p->getNamespace("a")->getNamespace("x");
    ASSERT_NE(x, nullptr);
    // x is the copy from b with its j, and it has also received y from a's old technique.
    EXPECT_EQ(pairs(x), "j=1;");
    Properties* y = x->getNamespace("y");
    ASSERT_NE(y, nullptr);
    // v is held only by the root, so this lookup climbs the whole parent chain and would fail on a
    // dead or missing parent.
    EXPECT_STREQ(y->getString("k"), "root");
}

TEST(PropertiesTest, InheritanceChainsAndNestedScopes)
{
    // c inherits from b which inherits from a, declared in reverse order.
    auto p = parse("m c : b {\n z = 3\n}\nm b : a {\n y = 2\n}\nm a {\n x = 1\n}\n"
                   "m outer {\n  n inner : sibling {\n    q = 2\n  }\n  n sibling {\n    p = 1\n  }\n}\n"
                   "m lonely : absent {\n w = 1\n}\n");
    // A base is completed before it is copied, so the order in the text does not matter and the
    // furthest ancestor's properties stand first.
    EXPECT_EQ(pairs(p->getNamespace("c")), "x=1;y=2;z=3;");
    EXPECT_EQ(pairs(p->getNamespace("b")), "x=1;y=2;");
    // The base of a nested namespace may be its sibling; it need not be at the top level.
    EXPECT_EQ(pairs(p->getNamespace("inner")), "p=1;q=2;");
    // A parent id that names nothing is passed over, and the namespace keeps its own properties.
    EXPECT_EQ(pairs(p->getNamespace("lonely")), "w=1;");
}

TEST(PropertiesTest, InheritanceCyclesEndWithoutRecursingForever)
{
    const char* files[] = {
        "m self : self {\n a = 1\n}\n",
        "m a : b {\n x = 1\n}\nm b : a {\n y = 2\n}\n",
        "m a : c {\n}\nm b : a {\n}\nm c : b {\n k = v\n}\n",
        // A namespace that inherits from its own ancestor or descendant.
        "m w {\n n x : w {\n }\n}\ns t : w {\n}\n",
        "m d : inner {\n n inner {\n  k = 1\n }\n}\n",
        // Inheritance that reaches into a namespace whose children are replaced meanwhile.
        "s : d0 {\n}\nA a : B {\n x d0 : d1 {\n }\n}\nm d1 : a {\n}\nB B {\n q = 1\n}\n",
    };
    // Here it is enough that parsing returns a tree; the contents are checked below for the cycle
    // of two.
    for (const char* text : files) {
        SCOPED_TRACE(text);
        auto p = parse(text);
        ASSERT_NE(p, nullptr);
    }
    auto p = parse("m a : b {\n x = 1\n}\nm b : a {\n y = 2\n}\n");
    // The link that closes the cycle is refused; the other one stands.
    std::string a = pairs(p->getNamespace("a"));
    std::string b = pairs(p->getNamespace("b"));
    // Which link closes the cycle depends on where resolving starts. If b is refused its base, it
    // stays "y=2;" and a becomes "y=2;x=1;"; if a is refused, it stays "x=1;" and b becomes
    // "x=1;y=2;".
    EXPECT_TRUE((a == "x=1;" && b == "x=1;y=2;") || (a == "y=2;x=1;" && b == "y=2;")) << a << " / " << b;
}

TEST(PropertiesTest, InheritanceStaysLinearInTheInput)
{
    // Each level holds two namespaces inheriting from a third that holds the next level: the
    // copies would triple with every level.
    std::string tripling = "m top {\n";
    // Each round leaves s open, so the next round lands inside it. Copied in full, 30 levels would
    // make about 3^30 namespaces, some 2 * 10^14.
    for (int i = 0; i < 30; ++i) {
        tripling += "n a : s {\n}\nn b : s {\n}\nn s {\nk = v\n";
    }
    tripling += std::string(30, '}') + "}\n";
    // A chain of thousands of namespaces, each inheriting from the next.
    std::string chain;
    // The last link, from c2999 to c3000, names nothing, so the chain has an end and is no cycle.
    // Resolving c0 first leads through all the others.
    for (int i = 0; i < 3000; ++i) {
        chain += "m c" + std::to_string(i) + " : c" + std::to_string(i + 1) + " {\nn k {\n}\n}\n";
    }
    // Namespaces nested inside namespaces inheriting from themselves.
    std::string selves;
    // No braces close these; namespaces still open at the end of the data count as complete.
    for (int i = 0; i < 150; ++i) {
        selves += "n s : s {\n";
    }
    // Namespaces that each inherit from the one before, holding children that inherit from
    // a sibling: every copy carries all of the copies before it.
    std::string growing = "m g0 {\nn x {\nk = v\n}\nn y : x {\n}\n}\n";
    for (int i = 1; i < 40; ++i) {
        growing += "m g" + std::to_string(i) + " : g" + std::to_string(i - 1) + " {\nn x" + std::to_string(i) +
                   " : y {\n}\nn z : x {\n}\n}\n";
    }
    // A deep namespace resolved as the base of a top-level one inherits from the top level,
    // and the next deep one from the namespace holding it: each level adds the last one's depth.
    std::string open, close;
    for (int i = 0; i < 190; ++i) {
        open += "n {\n";
        close += "}\n";
    }
    std::string deepening = "m h0 {\n" + open + close + "}\n";
    // q stands before h in each round, so the deep d is reached as q's base before its own holder
    // is. If each copy were made in full, h19 would be about 3800 levels deep, though the text
    // nests only some 190.
    for (int i = 1; i < 20; ++i) {
        std::string n = std::to_string(i);
        deepening += "m q" + n + " : d" + n + " {\n}\nm h" + n + " {\n" + open + "n d" + n + " : h" +
                     std::to_string(i - 1) + " {\n}\n" + close + "}\n";
    }
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"tripling", tripling},
        {"tripling twice", tripling + tripling},
        {"chain", chain},
        {"self inside self", selves},
        {"growing", growing},
        {"deepening", deepening},
    };
    // For a text of 10000 bytes the bound below is 65536 + 640000 = 705536 elements, so the size
    // of the tree may grow with the file but not multiply with its levels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = parse(c.text);
        ASSERT_NE(p, nullptr);
        // Inheritance may copy at most a fixed allowance plus a share per byte of the file.
        EXPECT_LE(countElements(p.get()), (1u << 16) + 64 * c.text.size());
    }
}

TEST(PropertiesTest, InheritanceCyclesAreLogged)
{
    const char* files[] = {
        "m self : self {\n a = 1\n}\n",
        "m a : b {\n x = 1\n}\nm b : a {\n y = 2\n}\n",
        "m a : c {\n}\nm b : a {\n}\nm c : b {\n k = v\n}\n",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        // The capture has to start before parse(), which resolves the links and logs. Each text
        // gets its own capture, so a message from one cannot pass for another.
        rooktest::LogCapture log;
        auto p = parse(text);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(log.contains("cycle") || log.contains("inherits from itself"));
    }
    // A file without cycles says nothing.
    rooktest::LogCapture log;
    auto p = parse("m b {\n x = 1\n}\nm a : b {\n}\n");
    EXPECT_EQ(pairs(p->getNamespace("a")), "x=1;");
    EXPECT_TRUE(log.lines().empty());
}

TEST(PropertiesTest, DeepNestingStops)
{
    // 5000 levels are more than the reader follows. It must stop early and still return the part
    // it has built.
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "n {\n";
    }
    auto p = parse(text);
    ASSERT_NE(p, nullptr);
    int depth = 0;
    // These namespaces have no id, so the lookup goes by the namespace word; keeping to direct
    // children makes each step exactly one level.
    for (Properties* n = p.get(); (n = n->getNamespace("n", true, false)) != nullptr;) {
        ++depth;
    }
    // The bounds are wide on purpose: the test holds for different limits as long as there is one.
    EXPECT_GT(depth, 10);
    EXPECT_LT(depth, 5000);
}

TEST(PropertiesTest, NamespacePathsSelectACopy)
{
    const std::string text = "material m {\n technique t {\n  pass p {\n   k = v\n  }\n }\n}\n";
    auto p = parse(text, "m/t");
    ASSERT_NE(p, nullptr);
    // The path goes down by ids, one level for each element, and its last namespace becomes the
    // returned root. Having no parent, it does not depend on the rest of the tree.
    EXPECT_STREQ(p->getId(), "t");
    EXPECT_EQ(p->getParent(), nullptr);
    Properties* pass = p->getNamespace("p");
    ASSERT_NE(pass, nullptr);
    // The children of the copy must point to the copy and not to the namespace it was made from.
    EXPECT_EQ(pass->getParent(), p.get());
    EXPECT_STREQ(pass->getString("k"), "v");
    EXPECT_EQ(parse(text, "t"), nullptr);     // only the root's children at the first level
    EXPECT_EQ(parse(text, "m/x"), nullptr);
    EXPECT_EQ(parse(text, "m//t"), nullptr);  // empty elements count
    EXPECT_NE(parse(text, "m/t/p"), nullptr);
}

TEST(PropertiesTest, CursorsAndSetString)
{
    auto p = parse("a = 1\nb = 2\na = 3\n");
    EXPECT_STREQ(p->getString("a"), "1"); // the first of duplicates
    EXPECT_EQ(p->getString(), nullptr);   // cursor at the end
    // Without a name setString() writes to the property under the cursor, so it fails when the
    // cursor stands on none. After two steps below it stands on b, which becomes 22.
    EXPECT_FALSE(p->setString(nullptr, "x"));
    EXPECT_STREQ(p->getNextProperty(), "a");
    EXPECT_STREQ(p->getNextProperty(), "b");
    EXPECT_TRUE(p->setString(nullptr, "22"));
    EXPECT_STREQ(p->getString(), "22");
    EXPECT_STREQ(p->getNextProperty(), "a");
    EXPECT_EQ(p->getNextProperty(), nullptr);
    EXPECT_STREQ(p->getNextProperty(), "a");

    // Only the first a changes and the later a=3 stays. An unknown name is added at the end, and a
    // null value is stored as an empty string.
    EXPECT_TRUE(p->setString("a", "10"));
    EXPECT_TRUE(p->setString("c", nullptr));
    EXPECT_EQ(pairs(p.get()), "a=10;b=22;a=3;c=;");
    EXPECT_TRUE(p->exists("c"));
    EXPECT_FALSE(p->exists("C"));
    EXPECT_FALSE(p->exists(nullptr));
}

TEST(PropertiesTest, TypesAndNumbers)
{
    auto p = parse("n1 = 12\nn2 = -0.5\nn3 = 1.\ns1 = -.5\ns2 = 1e3\ns3 = 1.2.3\nv2 = 1,2\nv3 = 1,2,3\n"
                   "v4 = 1,2,3,4\nv5 = 1,2,3,4,5\nm = 1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1\ne = \nb1 = true\n"
                   "b2 = TRUE\nb3 = 1\nneg = -42\nf = 2.5abc\nword = abc\n");
    // A number needs a digit before the dot, may have one dot and has no exponent, so "-.5" and
    // "1e3" are strings. Lists go by their commas: 1, 2 or 3 make a vector and 15 a matrix, while
    // the 4 in v5 fit nothing.
    const struct {
        const char* name;
        Properties::Type type;
    } types[] = {{"n1", Properties::NUMBER},  {"n2", Properties::NUMBER},  {"n3", Properties::NUMBER},
                 {"s1", Properties::STRING},  {"s2", Properties::STRING},  {"s3", Properties::STRING},
                 {"v2", Properties::VECTOR2}, {"v3", Properties::VECTOR3}, {"v4", Properties::VECTOR4},
                 {"v5", Properties::STRING},  {"m", Properties::MATRIX},   {"e", Properties::STRING},
                 {"none", Properties::NONE}};
    for (const auto& t : types) {
        EXPECT_EQ(p->getType(t.name), t.type) << t.name;
    }
    EXPECT_TRUE(p->getBool("b1"));
    // Only the exact text "true" counts as true. The default is used for a missing property, not
    // for a value that is something else.
    EXPECT_FALSE(p->getBool("b2", true));
    EXPECT_FALSE(p->getBool("b3", true));
    EXPECT_TRUE(p->getBool("missing", true));
    EXPECT_EQ(p->getInt("neg"), -42);
    EXPECT_EQ(p->getInt("word"), 0);
    EXPECT_EQ(p->getInt("missing"), 0);
    // The leading number is read and the rest ignored; text without one gives 0, as "word" does
    // above.
    EXPECT_FLOAT_EQ(p->getFloat("f"), 2.5f);
    EXPECT_EQ(p->getLong("n1"), 12L);
    EXPECT_EQ(p->getLong("word"), 0L);

    rook::Mat4 m;
    EXPECT_TRUE(p->getMat4("m", &m));
    // The values fill the array in the order written, so the 13th, which is 5, lands in m[12].
    EXPECT_FLOAT_EQ(m.m[12], 5.0f);
    EXPECT_FLOAT_EQ(m.m[14], 7.0f);
    EXPECT_FALSE(p->getMat4("v4", &m));
    // A failed read does not keep the old contents but sets the identity matrix.
    EXPECT_FLOAT_EQ(m.m[12], 0.0f);
    EXPECT_FLOAT_EQ(m.m[0], 1.0f);
    // The target may be null, which only asks whether the value can be read.
    EXPECT_TRUE(p->getMat4("m", nullptr));
}

TEST(PropertiesTest, VectorsColoursAndRotations)
{
    rook::Vec2 v2(9, 9);
    EXPECT_FALSE(Properties::parseVec2("1.5 ,2", nullptr)); // the comma must follow the number
    EXPECT_TRUE(Properties::parseVec2("1.5, 2", &v2));
    EXPECT_FLOAT_EQ(v2.x, 1.5f);
    EXPECT_FLOAT_EQ(v2.y, 2.0f);
    EXPECT_FALSE(Properties::parseVec2("1", &v2));
    // A failed parse overwrites the target with zeros, so the earlier 1.5 is gone.
    EXPECT_FLOAT_EQ(v2.x, 0.0f);
    rook::Vec3 v3;
    EXPECT_TRUE(Properties::parseVec3("1,2,3", &v3));
    EXPECT_FLOAT_EQ(v3.z, 3.0f);
    EXPECT_FALSE(Properties::parseVec3(nullptr, &v3));
    rook::Vec4 v4;
    EXPECT_TRUE(Properties::parseVec4("1,2,3,4", &v4));
    EXPECT_FLOAT_EQ(v4.w, 4.0f);
    EXPECT_FALSE(Properties::parseVec4("1,2,x,4", &v4));
    EXPECT_FLOAT_EQ(v4.x, 0.0f);

    EXPECT_TRUE(Properties::parseColor("#FF000080", &v4));
    EXPECT_FLOAT_EQ(v4.x, 1.0f);
    EXPECT_FLOAT_EQ(v4.y, 0.0f);
    // 0x80 is 128, and 128 / 255 is about 0.50196. A Vec4 takes eight hex digits and a Vec3 six,
    // so the six-digit colour below fails for v4.
    EXPECT_NEAR(v4.w, 0.5019608f, 1e-6);
    EXPECT_FALSE(Properties::parseColor("#FF0000", &v4));
    EXPECT_TRUE(Properties::parseColor("#00FF7f", &v3));
    EXPECT_FLOAT_EQ(v3.y, 1.0f);
    EXPECT_NEAR(v3.z, 127.0f / 255.0f, 1e-6);
    // Seven characters, the right length for "#" and six digits, but without the "#".
    EXPECT_FALSE(Properties::parseColor("FF00FF0", &v3));
    EXPECT_FALSE(Properties::parseColor("#GG0000", &v3));
    EXPECT_FLOAT_EQ(v3.x, 0.0f);

    rook::Quaternion q;
    EXPECT_TRUE(Properties::parseAxisAngle("0,0,2,90", &q));
    // The axis is brought to length 1, so the 2 does not scale the result. The angle is in degrees
    // and halved: 90 gives 45, which is 0.25 * pi.
    EXPECT_NEAR(q.z, std::sin(0.25 * M_PI), 1e-5);
    EXPECT_NEAR(q.w, std::cos(0.25 * M_PI), 1e-5);
    EXPECT_FALSE(Properties::parseAxisAngle("0,0,1", &q));
    // A failed parse leaves the identity rotation, whose w is 1, and not all zeros.
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    EXPECT_FLOAT_EQ(q.z, 0.0f);

    auto p = parse("pos = 1,2\ncol = #0000FF\nrot = 1,0,0,180\n");
    EXPECT_TRUE(p->getVec2("pos", &v2));
    EXPECT_TRUE(p->getColor("col", &v3));
    EXPECT_FLOAT_EQ(v3.z, 1.0f);
    EXPECT_TRUE(p->getQuaternionFromAxisAngle("rot", &q));
    // 180 degrees is halved to 90, whose sine is 1, so x carries the whole rotation.
    EXPECT_NEAR(q.x, 1.0f, 1e-6);
    EXPECT_FALSE(p->getVec3("missing", &v3));
    EXPECT_FALSE(p->getColor("missing", &v4));
}

TEST(PropertiesTest, ReadsFilesThroughFileUtils)
{
    rooktest::TempDir dir;
    const std::string file = dir.write("m.material", "material m {\n technique t {\n  k = v\n }\n}\n");
    std::unique_ptr<Properties> root(Properties::createNonRefCounted(file));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->getNamespace("t")->getString("k"), "v");
    // The part after "#" is the namespace path, with the same rules as for data in memory: "m/t"
    // is found, "t" alone is not, since it is no child of the root.
    std::unique_ptr<Properties> t(Properties::createNonRefCounted(file + "#m/t"));
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->getString("k"), "v");
    EXPECT_EQ(Properties::createNonRefCounted(file + "#t"), nullptr);
    // An empty name gives null, unlike a name whose file does not exist.
    EXPECT_EQ(Properties::createNonRefCounted(""), nullptr);
    // A missing file gives an empty root.
    std::unique_ptr<Properties> missing(Properties::createNonRefCounted(dir.path() + "none.material"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getNextNamespace(), nullptr);
    EXPECT_EQ(missing->getNextProperty(), nullptr);
    // Drops the shared FileUtils so that no state of it reaches later tests.
    rook::FileUtils::destroyInstance();
}
