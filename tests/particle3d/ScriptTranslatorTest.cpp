// What every translator shares: the value readers, the property checks, the dispatch of object
// nodes to their translators, and the keyword table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/script/PUAbstractNode.h"
#include "rook/particle3d/pu/script/PUKeywords.h"
#include "rook/particle3d/pu/script/PUScriptCompiler.h"
#include "rook/particle3d/pu/script/PUScriptParser.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"
#include "rook/particle3d/pu/script/PUTranslateManager.h"

using namespace rook;

namespace {

// The first top-level node of a one-line script (kept alive by the compiler).
PUAbstractNode* firstNode(PUScriptCompiler& compiler, const std::string& text)
{
    // The second argument comes from the text's hash, so the same text passes the same one each
    // time and different texts in practice pass different ones.
    const PUAbstractNodeList* list = compiler.compileText(text, "t" + std::to_string(std::hash<std::string>()(text)));
    return list ? list->front() : nullptr;
}

// The text must begin with a property line such as "v 1 2". The cast relies on that, as
// EXPECT_TRUE records a failure and then carries on.
PUPropertyAbstractNode* property(PUScriptCompiler& compiler, const std::string& text)
{
    PUAbstractNode* node = firstNode(compiler, text);
    EXPECT_TRUE(node && node->type == ANT_PROPERTY) << text;
    return static_cast<PUPropertyAbstractNode*>(node);
}

// An atom with no parent, made without the compiler, so that values such as "" and " 5" reach the
// readers exactly as given. The caller owns it.
std::unique_ptr<PUAtomAbstractNode> atom(const std::string& value)
{
    auto node = std::make_unique<PUAtomAbstractNode>(nullptr);
    node->value = value;
    return node;
}

} // namespace

// Runs each text through all the scalar readers. A failed number read must return false and also
// leave its output as it was, which the preset values make visible.
TEST(ScriptTranslator, ScalarReadersFollowTheFormattedInput)
{
    struct Case {
        const char* text;
        bool boolOk, boolValue;
        bool floatOk;
        float floatValue;
        bool intOk;
        int intValue;
        bool uintOk;
        unsigned uintValue;
    };
    // The number readers take the number the text starts with and ignore the rest: "12px" reads as
    // 12, and "3.7" as the integer 3. Read as unsigned, "-1" wraps round to 4294967295. The
    // boolean reader accepts any atom here, but yields true for the exact word "true" alone, so
    // "True" and "1" give false.
    const Case cases[] = {
        {"true", true, true, false, 0, false, 0, false, 0},
        {"True", true, false, false, 0, false, 0, false, 0},
        {"yes", true, false, false, 0, false, 0, false, 0},
        {"1", true, false, true, 1.0f, true, 1, true, 1},
        {"3.7", true, false, true, 3.7f, true, 3, true, 3},
        {"12px", true, false, true, 12.0f, true, 12, true, 12},
        {"-1", true, false, true, -1.0f, true, -1, true, 4294967295u},
        {"abc", true, false, false, 0, false, 0, false, 0},
        {"", true, false, false, 0, false, 0, false, 0},
        {" 5", true, false, true, 5.0f, true, 5, true, 5},
    };
    for (const Case& c : cases) {
        const auto held = atom(c.text);
        const PUAtomAbstractNode& node = *held;
        // Starts as true so that a reader which returned success without writing would be caught:
        // "yes" has to turn it to false.
        bool b = true;
        // The presets -99 and 99 are results that no case expects, so a value left alone cannot be
        // mistaken for one that was read.
        float f = -99.0f;
        int i = -99;
        unsigned u = 99;
        EXPECT_EQ(PUScriptTranslator::getBoolean(node, &b), c.boolOk) << c.text;
        EXPECT_EQ(b, c.boolValue) << c.text;
        EXPECT_EQ(PUScriptTranslator::getFloat(node, &f), c.floatOk) << c.text;
        EXPECT_FLOAT_EQ(f, c.floatOk ? c.floatValue : -99.0f) << c.text;
        EXPECT_EQ(PUScriptTranslator::getInt(node, &i), c.intOk) << c.text;
        EXPECT_EQ(i, c.intOk ? c.intValue : -99) << c.text;
        EXPECT_EQ(PUScriptTranslator::getUInt(node, &u), c.uintOk) << c.text;
        EXPECT_EQ(u, c.uintOk ? c.uintValue : 99u) << c.text;
        // The string reader hands the text back unchanged and accepts the empty atom too, which
        // the number readers refuse.
        std::string s;
        EXPECT_TRUE(PUScriptTranslator::getString(node, &s));
        EXPECT_EQ(s, c.text);
    }

    // only atoms read
    PUScriptCompiler compiler;
    // This line compiles to a property, whose 1 sits among its values. The readers refuse the
    // property itself and do not look inside it for something to read.
    PUAbstractNode* prop = firstNode(compiler, "x 1");
    bool b = false;
    float f = 0;
    std::string s;
    EXPECT_FALSE(PUScriptTranslator::getBoolean(*prop, &b));
    EXPECT_FALSE(PUScriptTranslator::getFloat(*prop, &f));
    EXPECT_FALSE(PUScriptTranslator::getString(*prop, &s));
}

// Each component is written as soon as it is read, so a failed read can leave its output partly
// changed. Callers can't count on the old value after a false.
TEST(ScriptTranslator, VectorReadersStopAtTheFirstValueThatDoesNotRead)
{
    PUScriptCompiler compiler;
    struct Case {
        const char* values;
        bool ok2, ok3, ok4, okQ;
        Vec4 read;   // the components written (x y z w), the rest left at 9
    };
    // Too few values fail, but surplus ones are ignored: "1 2 3 4 5" satisfies all four readers.
    // With "1 2 x" the two-component reader succeeds, while the three-component one fails after
    // writing 1 and 2, leaving z at 9.
    const Case cases[] = {
        {"1 2", true, false, false, false, {1, 2, 9, 9}},
        {"1 2 3", true, true, false, false, {1, 2, 3, 9}},
        {"1 2 3 4", true, true, true, true, {1, 2, 3, 4}},
        {"1 2 3 4 5", true, true, true, true, {1, 2, 3, 4}},
        {"1 2 x", true, false, false, false, {1, 2, 9, 9}},
        {"1 x 3 4", false, false, false, false, {1, 9, 9, 9}},
        {"1", false, false, false, false, {1, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        // The leading "v" only makes the line a property; the readers are given its values and not
        // its name.
        PUPropertyAbstractNode* prop = property(compiler, std::string("v ") + c.values);
        Vec2 v2(9, 9);
        Vec3 v3(9, 9, 9);
        Vec4 v4(9, 9, 9, 9);
        Quaternion q(9, 9, 9, 9);
        // The same two iterators go to all four readers, so each one starts again from the first
        // value.
        const auto b = prop->values.begin();
        const auto e = prop->values.end();
        EXPECT_EQ(PUScriptTranslator::getVector2(b, e, &v2), c.ok2) << c.values;
        EXPECT_EQ(PUScriptTranslator::getVector3(b, e, &v3), c.ok3) << c.values;
        EXPECT_EQ(PUScriptTranslator::getVector4(b, e, &v4), c.ok4) << c.values;
        // For "1 2 3 4" the first value goes to w, so the expected quaternion has x 2, y 3, z 4
        // and w 1. For "1 x 3 4" only w is written.
        EXPECT_EQ(PUScriptTranslator::getQuaternion(b, e, &q), c.okQ) << c.values;
        EXPECT_EQ(v4, c.read) << c.values;
        EXPECT_EQ(v3, Vec3(c.read.x, c.read.y, c.read.z)) << c.values;
        EXPECT_EQ(v2, Vec2(c.read.x, c.read.y)) << c.values;
        // the quaternion reads w first
        EXPECT_EQ(q, Quaternion(c.read.y, c.read.z, c.read.w, c.read.x)) << c.values;
    }
}

// Unlike the vector readers, the checks also refuse surplus values, so a line can be readable and
// still fail its check.
TEST(ScriptTranslator, PropertyChecks)
{
    PUScriptCompiler compiler;
    struct Case {
        const char* line;
        PUPropertyCheck check;
        bool passes;
    };
    // A colour is checked by its count alone, three or four values, so "a b c" passes. An unsigned
    // check lets "-1" through, in line with the reader that wraps it. With 42 cast to a check,
    // even five words pass.
    const Case cases[] = {
        {"p 1", CHECK_REAL, true},
        {"p 1 2", CHECK_REAL, false},
        {"p x", CHECK_REAL, false},
        {"p true", CHECK_BOOL, true},
        {"p anything", CHECK_BOOL, true},
        {"p a b", CHECK_BOOL, false},
        {"p 3", CHECK_UINT, true},
        {"p -1", CHECK_UINT, true},
        {"p x", CHECK_UINT, false},
        {"p -3", CHECK_INT, true},
        {"p x", CHECK_INT, false},
        {"p words", CHECK_STRING, true},
        {"p two words", CHECK_STRING, false},
        {"p 1 2", CHECK_VECTOR2, true},
        {"p 1", CHECK_VECTOR2, false},
        {"p 1 2 3", CHECK_VECTOR2, false},
        {"p 1 2 3", CHECK_VECTOR3, true},
        {"p 1 2", CHECK_VECTOR3, false},
        {"p 1 2 3 4", CHECK_VECTOR3, false},
        {"p 1 2 3 4", CHECK_VECTOR4, true},
        {"p 1 2 3", CHECK_VECTOR4, false},
        {"p a b c", CHECK_COLOUR, true},
        {"p 1 2 3 4", CHECK_COLOUR, true},
        {"p 1 2", CHECK_COLOUR, false},
        {"p 1 2 3 4 5", CHECK_COLOUR, false},
        {"p 1 0 0 0", CHECK_QUATERNION, true},
        {"p 1 0 0", CHECK_QUATERNION, false},
        {"p 1 0 0 0 0", CHECK_QUATERNION, false},
        {"p a b c d e", static_cast<PUPropertyCheck>(42), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PUScriptTranslator::checkProperty(&compiler, property(compiler, c.line), "p", c.check), c.passes)
            << c.line << " check " << c.check;

    // a property without values fails every check
    PUPropertyAbstractNode empty(nullptr);
    // The name is the one asked for, so a mismatch in names cannot account for the failures below.
    empty.name = "p";
    // Counts in plain integers up to and including the 42 used above, which passed when the
    // property had values. Without them it has to fail as well.
    for (int check = CHECK_REAL; check <= 42; ++check)
        EXPECT_FALSE(PUScriptTranslator::checkProperty(&compiler, &empty, "p", static_cast<PUPropertyCheck>(check)));
    EXPECT_FALSE(PUScriptTranslator::checkHasValues(&empty));

    // Both limits tested here are inclusive: three values meet a maximum of 3 and a range that
    // starts at 3, but not a maximum of 2 or a range that starts at 4.
    PUPropertyAbstractNode* three = property(compiler, "q 1 2 3");
    EXPECT_TRUE(PUScriptTranslator::checkHasValues(three));
    EXPECT_TRUE(PUScriptTranslator::checkMaxValues(three, 3));
    EXPECT_FALSE(PUScriptTranslator::checkMaxValues(three, 2));
    EXPECT_TRUE(PUScriptTranslator::checkValueCountRange(three, 3, 4));
    EXPECT_FALSE(PUScriptTranslator::checkValueCountRange(three, 4, 5));
}

// The same class word may or may not find a translator, depending on the object around it. Only
// the lookup is tested; nothing is translated.
TEST(ScriptTranslator, ObjectsReachTheirTranslatorOnlyUnderTheRightParent)
{
    // The first object met along the path of first children, as "class" words.
    PUScriptCompiler compiler;
    PUTranslateManager* manager = PUTranslateManager::Instance();
    struct Case {
        const char* script;
        // 0 asks about the top-level object itself, 2 about the first child of its first child.
        int depth;   // how many first children to descend to the object asked about
        bool hasTranslator;
    };
    // A technique is found under a system or an alias, but not at the top or under an unknown
    // class. A behaviour needs a technique or an alias around it, and directly in a system it has
    // no translator. Class words are matched with their case, so "Technique" finds nothing.
    const Case cases[] = {
        {"system s {\n}", 0, true},
        {"material m {\n}", 0, true},
        {"technique t {\n}", 0, false},
        {"system s {\n technique t {\n }\n}", 1, true},
        {"alias a {\n technique t {\n }\n}", 1, true},
        {"other a {\n technique t {\n }\n}", 1, false},
        {"system s {\n technique t {\n  behaviour Slave {\n  }\n }\n}", 2, true},
        {"system s {\n alias a {\n  behaviour Slave {\n  }\n }\n}", 2, true},
        {"system s {\n behaviour Slave {\n }\n}", 1, false},
        {"system s {\n technique t {\n  system inner {\n  }\n }\n}", 2, true},
        {"system s {\n technique t {\n  misspelt x {\n  }\n }\n}", 2, false},
        {"system s {\n technique t {\n  Technique x {\n  }\n }\n}", 2, false},
        {"system s {\n alias a {\n }\n}", 1, false},
    };
    for (const Case& c : cases) {
        PUAbstractNode* node = firstNode(compiler, c.script);
        // Each step takes the first child without looking whether there is one, so a case's depth
        // must not exceed the nesting in its script, and every node passed through must be an
        // object.
        for (int i = 0; i < c.depth; ++i)
            node = static_cast<PUObjectAbstractNode*>(node)->children.front();
        EXPECT_EQ(manager->getTranslator(node) != nullptr, c.hasTranslator) << c.script;
    }
    // only objects have translators
    EXPECT_EQ(manager->getTranslator(firstNode(compiler, "system 1")), nullptr);
    // The class word alone is not enough: "system" without a block in braces gets no translator,
    // although "system s {}" spread over two lines does.
    EXPECT_EQ(manager->getTranslator(firstNode(compiler, "system")), nullptr);
}

// Builds the tree by hand to get past the depth the parser allows, and checks that translation
// stops at that same limit. The 300 levels must stay above MAX_DEPTH, or the limit would never be
// reached.
TEST(ScriptTranslator, TreesMadeDeeperThanCompiledOnesAreNotFollowedDown)
{
    // "system" objects, each the only child of the one before: every one met renames the
    // system, so its last name tells the deepest reached. A compiled tree is never this deep.
    PUAbstractNodeList list;
    PUObjectAbstractNode* parent = nullptr;
    for (int level = 1; level <= 300; ++level) {
        // The constructor is given the parent, but the link downwards is made separately below, by
        // adding the object to the parent's children or, for the first one, to the list.
        auto* object = new PUObjectAbstractNode(parent);
        object->className = "system";
        object->name = "s" + std::to_string(level);
        if (parent)
            parent->children.push_back(object);
        else
            list.push_back(object);
        parent = object;
    }
    PUParticleSystem3D* system = PUParticleSystem3D::create();
    PUTranslateManager::Instance()->translateParticleSystem(system, &list);
    // Levels count from 1 at the top object, so the last name applied carries the limit itself as
    // its number. Without the limit it would be "s300".
    EXPECT_EQ(system->getName(), "s" + std::to_string(PUScriptParser::MAX_DEPTH));
    // No director loop runs in this test to empty the autorelease pool, so it is cleared by hand.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

// Guards the positions in the table as well as the words: a keyword inserted or dropped in the
// middle would shift those after it and break the sampled entries.
TEST(ScriptTranslator, KeywordTableHoldsTheKeywordsInOrder)
{
    // Counts the entries that hold a word, since the table is larger than the number of keywords
    // and its spare places are empty strings.
    int filled = 0;
    for (int i = 0; i < PU_KEYWORD_TABLE_SIZE; ++i)
        filled += PU_KEYWORDS[i].empty() ? 0 : 1;
    EXPECT_EQ(filled, 423);
    EXPECT_EQ(PU_KEYWORD_COUNT, 423);
    struct Entry {
        int index;
        const char* word;
    };
    // Some words stand in the table twice, such as "point" at 40 and 245, so a word does not lead
    // back to a single index. The last two entries look just past the final keyword and far into
    // the spare places, where the text must be empty.
    const Entry entries[] = {
        {0, "group_mask"}, {29, "enabled"}, {40, "point"}, {46, "system"}, {59, "technique"},
        {60, "visual_particle_quota"}, {85, "emitter"}, {101, "start_texture_coords_range"},
        {102, "end_texture_coords_range"}, {132, "oscillate_phase"}, {245, "point"},
        {322, "start_texture_coords_range"}, {323, "end_texture_coords_range"}, {379, "Box"},
        {422, "scene_node_position"}, {423, ""}, {999, ""},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(PU_KEYWORDS[e.index], e.word) << e.index;
    // The two names refer to equal text, so comparing a word with either gives the same answer.
    EXPECT_EQ(PU_KEYWORDS[PU_KW_POINT], PU_KEYWORDS[PU_KW_POINT_AGAIN]);
    // A word matches only as a whole and with its exact case; a capital or a trailing space is
    // enough to make it differ.
    EXPECT_TRUE(isPUKeyword("enabled", PU_KW_ENABLED));
    EXPECT_FALSE(isPUKeyword("Enabled", PU_KW_ENABLED));
    EXPECT_FALSE(isPUKeyword("enabled ", PU_KW_ENABLED));
    EXPECT_FALSE(isPUKeyword("box", PU_KW_SHAPE_BOX));
}
