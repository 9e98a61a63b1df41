// The script compiler: the abstract tree of each script form, the per-path cache of compiled
// files, and deep copies of tree nodes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rook/particle3d/pu/script/PUAbstractNode.h"
#include "rook/particle3d/pu/script/PUConcreteNode.h"
#include "rook/particle3d/pu/script/PUScriptCompiler.h"
#include "rook/particle3d/pu/script/PUScriptParser.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

// Turns script text or hand-built concrete trees into abstract trees and compares them as one-line
// strings. dumpNode and dumpList call each other down the tree and check the parent links on the
// way, so a matching dump vouches for structure as well as text. The table test compiles through a
// fresh compiler for each text. The cache tests instead keep one compiler across several calls and
// compare the returned list pointers, where an equal pointer means the stored result came back.
// Printed messages are captured around the calls that are expected to print.
std::string dumpList(const PUAbstractNodeList& list, const PUAbstractNode* parent);

std::string dumpNode(const PUAbstractNode* node)
{
    // The type tag decides which static_cast is valid, so it has to be read before any field of a
    // derived node.
    switch (node->type) {
    case ANT_ATOM:
        return "A:" + static_cast<const PUAtomAbstractNode*>(node)->value;
    case ANT_PROPERTY: {
        auto* prop = static_cast<const PUPropertyAbstractNode*>(node);
        return "P:" + prop->name + "(" + dumpList(prop->values, node) + ")";
    }
    case ANT_OBJECT: {
        auto* obj = static_cast<const PUObjectAbstractNode*>(node);
        // These checks run for each object dumped, so all the tables and the clone test also cover
        // them. No script form here yields an abstract object, and an object's value is its class
        // name.
        EXPECT_FALSE(obj->isAbstract);
        EXPECT_EQ(obj->getValue(), obj->className);
        return "O:" + obj->className + "[" + obj->name + "](" + dumpList(obj->values, node) + "){"
               + dumpList(obj->children, node) + "}";
    }
    default:
        return "?";
    }
}

std::string dumpList(const PUAbstractNodeList& list, const PUAbstractNode* parent)
{
    std::string out;
    for (const PUAbstractNode* node : list) {
        // The link is compared by address. In a cloned tree, a child still pointing at the
        // original parent would fail here even though the text of both dumps is the same.
        EXPECT_EQ(node->parent, parent);
        out += (out.empty() ? "" : " ") + dumpNode(node);
    }
    return out;
}

std::string compile(const std::string& text)
{
    // The compiler lives only for this call, so the list is turned into a string before returning
    // and no node pointer leaves the function.
    PUScriptCompiler compiler;
    // What is printed is dropped, so the table judges trees alone. Capturing has to end before the
    // return, because googletest allows one stdout capture at a time.
    testing::internal::CaptureStdout();
    const PUAbstractNodeList* list = compiler.compileText(text, "fx.pu");
    testing::internal::GetCapturedStdout();
    return list ? dumpList(*list, nullptr) : "null";
}

} // namespace

TEST(ScriptCompiler, AbstractTreeOfEachScriptForm)
{
    struct Case {
        const char* text;
        const char* tree;
    };
    // Objects read O:class[name](values){children}. In "emitter Box a {" the first plain word
    // becomes the name and the second stays a value, giving O:emitter[Box](A:a). A quoted phrase
    // or a variable in that place is kept as a value and the name stays empty. After a colon in an
    // object header the colon itself remains as a value, but the names behind it do not appear in
    // the tree.
    const Case cases[] = {
        {"emission_rate 10", "P:emission_rate(A:10)"},
        {"colour 1 0.5 0.25 1 7 8", "P:colour(A:1 A:0.5 A:0.25 A:1 A:7 A:8)"},
        {"word", "A:word"},
        {"emitter Box a {\n rate 1\n}", "O:emitter[Box](A:a){P:rate(A:1)}"},
        {"system {\n}", "O:system[](){}"},
        {"emitter \"Box a\" x {\n}", "O:emitter[](A:Box a A:x){}"},
        {"emitter $kind {\n}", "O:emitter[](A:$kind){}"},
        {"emitter Box a : base other {\n}", "O:emitter[Box](A:a A::){}"},
        {"system s {\n technique {\n  renderer Billboard {\n  }\n }\n}",
         "O:system[s](){O:technique[](){O:renderer[Billboard](){}}}"},
        {"texture \"a b.png\"", "P:texture(A:a b.png)"},
        {"import a from \"b\"", "P:import(A:a A:b)"},
        {"set $v 10", "P:set(A:$v A:10)"},
        {"rate $r", "P:rate(A:$r)"},
        {"a : b c", "P:a(P::(A:b A:c))"},
        {"a 1\nb 2", "P:a(A:1) | P:b(A:2)"},
        // a block that never closes: the header becomes a property holding the block
        {"system s {\n q 1\n", "P:system(A:s P:{(P:q(A:1)))"},
        {"", "null"},
        {"// only a comment\n\n/* and a block */", "null"},
    };
    for (const Case& c : cases) {
        std::string tree = compile(c.text);
        // top-level nodes are dumped blank-separated; the table separates them with " | "
        std::string expected = c.tree;
        // Each pass shortens one separator, so the loop ends once none is left: "P:a(A:1) |
        // P:b(A:2)" becomes "P:a(A:1) P:b(A:2)".
        for (size_t at; (at = expected.find(" | ")) != std::string::npos;)
            expected.replace(at, 3, " ");
        EXPECT_EQ(tree, expected) << "text: " << c.text;
    }
}

TEST(ScriptCompiler, FilesAreCompiledOncePerPathString)
{
    rooktest::TempDir dir;
    const std::string path = dir.write("scripts/fx.pu", "system fx {\n}\n");
    PUScriptCompiler compiler;

    // Starts as false so that the later check proves the call itself set it. It comes back true
    // when the path was compiled by this call and false when the result was already held.
    bool first = false;
    const PUAbstractNodeList* list = compiler.compile(path, first);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(first);
    EXPECT_EQ(dumpList(*list, nullptr), "O:system[fx](){}");

    // The content changes under the same path, so a second read would show up as a different class
    // name or object name in the dump.
    dir.write("scripts/fx.pu", "system changed {\n}\n");
    EXPECT_EQ(compiler.compile(path, first), list);   // from the cache: the file is not read again
    EXPECT_FALSE(first);
    EXPECT_EQ(dumpList(*list, nullptr), "O:system[fx](){}");

    // another spelling of the same file is another entry
    const std::string other = dir.path() + "scripts/../scripts/fx.pu";
    // The cache key is the string as passed, without resolving "..". This call therefore reads the
    // file anew and sees the changed text, while the first list stays as it was.
    const PUAbstractNodeList* second = compiler.compile(other, first);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first);
    EXPECT_NE(second, list);
    EXPECT_EQ(dumpList(*second, nullptr), "O:system[changed](){}");
}

TEST(ScriptCompiler, FilesWithoutNodesAreNotCached)
{
    rooktest::TempDir dir;
    const std::string path = dir.write("empty.pu", "// nothing yet\n");
    PUScriptCompiler compiler;
    bool first = false;
    // An empty result and an unreadable file both give null. The flag is not checked after them,
    // so nothing here says what it holds then.
    EXPECT_EQ(compiler.compile(path, first), nullptr);
    EXPECT_EQ(compiler.compile(dir.path() + "missing.pu", first), nullptr);

    dir.write("empty.pu", "system now {\n}\n");
    const PUAbstractNodeList* list = compiler.compile(path, first);   // read again
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(first);
    EXPECT_EQ(dumpList(*list, nullptr), "O:system[now](){}");
}

TEST(ScriptCompiler, NodesKeepFileAndLineAndCopiesAreDeep)
{
    PUScriptCompiler compiler;
    const PUAbstractNodeList* list = compiler.compileText("\nsystem s :base {\n  scale 1 2 3\n}\n", "dir/s.pu");
    ASSERT_NE(list, nullptr);
    auto* system = static_cast<PUObjectAbstractNode*>(list->front());
    EXPECT_EQ(system->file, "dir/s.pu");
    EXPECT_EQ(system->line, 2u);
    auto* scale = static_cast<PUPropertyAbstractNode*>(system->children.front());
    EXPECT_EQ(scale->line, 3u);
    EXPECT_EQ(scale->getValue(), "scale");

    // Only the address matters: it is a recognisable non-null context to look for in the copies.
    int marker = 0;
    system->context = &marker;
    scale->context = &marker;
    // The caller owns the clone, while the original tree still belongs to the compiler.
    std::unique_ptr<PUAbstractNode> copy(system->clone());
    auto* object = static_cast<PUObjectAbstractNode*>(copy.get());
    EXPECT_EQ(dumpNode(object), dumpNode(system));   // also checks the copies' parent links
    // File, line and context are not part of the dump, so they need checks of their own. An object
    // hands its context on to its copy, unlike the property below.
    EXPECT_EQ(object->context, &marker);
    EXPECT_EQ(object->file, "dir/s.pu");
    EXPECT_EQ(object->line, 2u);
    auto* copiedScale = static_cast<PUPropertyAbstractNode*>(object->children.front());
    EXPECT_NE(copiedScale, scale);
    EXPECT_EQ(copiedScale->context, nullptr);   // a property's copy starts without a context
    EXPECT_EQ(copiedScale->values.size(), 3u);
    // Compares addresses one level further down: the values of a copied property are new nodes
    // too, not pointers shared with the original.
    EXPECT_NE(copiedScale->values.front(), scale->values.front());
}

namespace {

// A chain of word nodes, each the only child of the one before, depth nodes in all.
PUConcreteNodeList* concreteChain(unsigned depth)
{
    // The caller takes ownership. The list itself holds just the first node, and the others are
    // reached through children. With depth 0 it would be empty.
    auto* nodes = new PUConcreteNodeList();
    PUConcreteNode* parent = nullptr;
    for (unsigned level = 1; level <= depth; ++level) {
        auto* node = new PUConcreteNode();
        node->token = "w" + std::to_string(level);
        node->line = level;
        node->parent = parent;
        if (parent)
            parent->children.push_back(node);
        else
            nodes->push_back(node);
        parent = node;
    }
    return nodes;
}

} // namespace

TEST(ScriptCompiler, TreesNestedTooDeepAreRefusedAndNotCached)
{
    PUScriptCompiler compiler;
    // Through the parser: the libFuzzer reproducer, 20,000 blocks on one line.
    std::string text = "system s {\n";
    for (int i = 0; i < 20000; ++i)
        text += "a{";
    text += std::string(20000, '}') + "\n}\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(compiler.compileText(text, "deep.pu"), nullptr);
    // The ending ScriptParser::parse shows that the parser refused the text. The chains below
    // bypass the parser and get the message ending in ScriptCompiler::compile.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "nesting deeper than 128 levels at line 2 ScriptParser::parse\n");

    // A concrete tree made otherwise: the compiler holds to the same depth, naming the line of
    // the first node too deep. A tree refused replaces nothing compiled before under its path.
    struct Case {
        unsigned depth;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {PUScriptParser::MAX_DEPTH, true, ""},
        {PUScriptParser::MAX_DEPTH + 1, false, "nesting deeper than 128 levels at line 129 ScriptCompiler::compile\n"},
        {5000, false, "nesting deeper than 128 levels at line 129 ScriptCompiler::compile\n"},
    };
    // A word with a child compiles to a property and the last one to an atom. For w1, w2, w3 the
    // loop passes two properties, stops at the atom with depth 3, and expects its value to be
    // "w3".
    auto depthOf = [](const PUAbstractNodeList* list) {
        const PUAbstractNode* node = list->front();
        unsigned depth = 1;
        for (; node->type == ANT_PROPERTY; ++depth)
            node = static_cast<const PUPropertyAbstractNode*>(node)->values.front();
        EXPECT_EQ(node->getValue(), "w" + std::to_string(depth));
        return depth;
    };
    // All cases share one compiler but use different file names, so they cannot hit each other's
    // entries. The entry for depth 128 is used again after the loop.
    for (const Case& c : cases) {
        std::unique_ptr<PUConcreteNodeList> nodes(concreteChain(c.depth));
        const std::string file = "chain-" + std::to_string(c.depth) + ".pu";
        testing::internal::CaptureStdout();
        EXPECT_EQ(compiler.compile(*nodes, file), c.accepted) << c.depth;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.depth;
        bool first = false;
        // A refused tree leaves no entry: the path is then read as a file, which does not exist.
        const PUAbstractNodeList* cached = compiler.compile(file, first);
        ASSERT_EQ(cached != nullptr, c.accepted) << c.depth;
        if (cached) {
            EXPECT_EQ(depthOf(cached), c.depth);
        }
    }
    bool first = false;
    // Fetched before the refused compile, so that the pointer can be compared afterwards.
    const PUAbstractNodeList* accepted = compiler.compile("chain-128.pu", first);
    std::unique_ptr<PUConcreteNodeList> deeper(concreteChain(200));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(compiler.compile(*deeper, "chain-128.pu"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(compiler.compile("chain-128.pu", first), accepted);
    // The same pointer alone would not show that the tree survived, so its full depth is walked
    // again.
    EXPECT_EQ(depthOf(accepted), PUScriptParser::MAX_DEPTH);
}
