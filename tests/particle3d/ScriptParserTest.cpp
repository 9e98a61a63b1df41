// The script parser: the concrete tree of objects, properties, blocks, imports, sets and parent
// lists, and the messages for malformed statements (parsing always goes on).
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "rook/particle3d/pu/script/PUConcreteNode.h"
#include "rook/particle3d/pu/script/PUScriptLexer.h"
#include "rook/particle3d/pu/script/PUScriptParser.h"

using namespace rook;

namespace {

// Runs script text through the real lexer and then the parser, and compares the concrete tree,
// written as one line, with a table entry. The parse helper also captures what the parser prints:
// a test either asks for that output or has it checked to be empty. Malformed statements still
// yield a tree next to their message, whereas nesting past the depth limit makes the whole parse
// fail. The tests on line numbers and depth call the lexer and parser directly, because they need
// the nodes or the return value.
std::string dumpNode(const PUConcreteNode* node)
{
    // Indexed by the node's type, so the order has to match the enumeration of concrete node
    // types.
    static const char* kinds[] = {"V", "S", "W", "I", "Q", "{", "}", ":"};
    std::string out = kinds[node->type];
    // Braces and colons are fully told by their kind letter, so their token is left out. The
    // content of a block shows up as children of its "{" node.
    if (node->type != CONCRETE_LBRACE && node->type != CONCRETE_RBRACE && node->type != CONCRETE_COLON)
        out += ":" + node->token;
    if (!node->children.empty()) {
        out += "(";
        bool first = true;
        for (const PUConcreteNode* child : node->children) {
            EXPECT_EQ(child->parent, node);
            out += (first ? "" : " ") + dumpNode(child);
            first = false;
        }
        out += ")";
    }
    return out;
}

// The top-level nodes, " | "-separated.
std::string parse(const std::string& text, std::string* printed = nullptr)
{
    PUScriptTokenList tokens;
    PUScriptLexer().tokenize(text, "fx.pu", tokens);
    PUConcreteNodeList nodes;
    // Capturing starts after the lexer has run, so the output compared is the parser's alone.
    testing::internal::CaptureStdout();
    PUScriptParser().parse(nodes, tokens);
    const std::string output = testing::internal::GetCapturedStdout();
    // Callers that pass no string expect silence, so an unexpected message fails the well-formed
    // table even when the tree is right.
    if (printed)
        *printed = output;
    else
        EXPECT_EQ(output, "") << text;
    std::string out;
    for (const PUConcreteNode* node : nodes) {
        EXPECT_EQ(node->parent, nullptr);
        out += (out.empty() ? "" : " | ") + dumpNode(node);
    }
    return out;
}

} // namespace

TEST(ScriptParser, TreesOfWellFormedScripts)
{
    struct Case {
        const char* text;
        const char* tree;
    };
    // The closing brace is a sibling of the opening one: "x {\n a b }" gives x the two children
    // "{" and "}", with "a" inside the first. Line breaks before a "{" do not end the header. A
    // "{" with no header is dropped, while a stray "}" becomes a top-level node. Quoted phrases
    // lose their quotes as values, but keep them in a list after a colon.
    const Case cases[] = {
        {"emission_rate 10", "W:emission_rate(W:10)"},
        {"word", "W:word"},
        {"a 1\nb 2", "W:a(W:1) | W:b(W:2)"},
        {"emitter Box a {\n rate 1\n}", "W:emitter(W:Box W:a {(W:rate(W:1)) })"},
        {"emitter Box a\n{\n rate 1\n}", "W:emitter(W:Box W:a {(W:rate(W:1)) })"},
        {"emitter Box a\n\n\n{\n}", "W:emitter(W:Box W:a { })"},
        {"system s\n{\n technique t\n {\n  q 5\n }\n}\n",
         "W:system(W:s {(W:technique(W:t {(W:q(W:5)) })) })"},
        {"x {\n a b }\nc", "W:x({(W:a(W:b)) }) | W:c"},
        {"texture \"my file.png\"", "W:texture(Q:my file.png)"},
        {"rate $r", "W:rate(V:$r)"},
        {"import a from b", "I:import(W:a W:b)"},
        {"import \"x y\" from \"z\"", "I:import(Q:x y Q:z)"},
        {"import \"\" from \"a long source\"", "I:import(Q: Q:a long source)"},
        {"set $v 10", "S:set(V:$v W:10)"},
        {"set $v \"a b\"", "S:set(V:$v Q:a b)"},
        {"system s {\n set $v 1\n}", "W:system(W:s {(S:set(V:$v W:1)) })"},
        {"emitter Box a : base other {\n}", "W:emitter(W:Box W:a :(W:base W:other) { })"},
        {"emitter Box a :\n base {\n}", "W:emitter(W:Box W:a :(W:base) { })"},
        {"a : \"b\"", "W:a(:(Q:\"b\"))"},
        {"a :\nb", "W:a(:(W:b))"},
        {"}", "}"},
        {"a b }", "W:a(W:b) | }"},
        {"{ a", "W:a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.text), c.tree) << "text: " << c.text;
}

TEST(ScriptParser, MalformedStatementsAreReportedAndParsingGoesOn)
{
    struct Case {
        const char* text;
        const char* tree;
        const char* message;
    };
    // Some messages end without a line break, so two in a row run together, as for a bare "set". A
    // "{" where a value is expected is used up and leaves an empty quoted node: in "set $v {\nq 1"
    // the variable gets the value Q: and "q 1" follows as a top-level statement, not as the
    // content of a block.
    const Case cases[] = {
        {"import", "I:import",
         "Except,expected import target at line :1,ScriptParser::parse"
         "expected import source at line :1,ScriptParser::parse"},
        {"\nimport {\n x from y", "I:import(Q: W:x) | W:from(W:y)",
         "Except,expected import target at line :2,ScriptParser::parse"},
        {"import a from", "I:import(W:a)", "expected import source at line :1,ScriptParser::parse"},
        {"set x 1", "S:set(V:x W:1)", "Exception"},
        {"set $v {\nq 1", "S:set(V:$v Q:) | W:q(W:1)", "expected variable value at line 1 ScriptParser::parse\n"},
        {"set", "S:set", "Exceptionexpected variable value at line 1 ScriptParser::parse\n"},
        {"a :", "W:a(:)", "expected object identifier at line 1 ScriptParser::parse\n"},
        {"a : {\n}", "W:a(: { })", "expected object identifier at line 1 ScriptParser::parse\n"},
    };
    for (const Case& c : cases) {
        // Passing a string turns off the helper's check for silence, and the output is compared
        // here instead.
        std::string printed;
        EXPECT_EQ(parse(c.text, &printed), c.tree) << "text: " << c.text;
        EXPECT_EQ(printed, c.message) << "text: " << c.text;
    }
}

TEST(ScriptParser, NodesCarryTheFileAndLineOfTheirTokens)
{
    PUScriptTokenList tokens;
    PUScriptLexer().tokenize("\n\nsystem fire\n{\n  scale 1 2 3\n}\n", "dir/fire.pu", tokens);
    PUConcreteNodeList nodes;
    PUScriptParser().parse(nodes, tokens);
    // Fatal on purpose, since front() on an empty list would be undefined. The type check on the
    // block below guards its children in the same way.
    ASSERT_EQ(nodes.size(), 1u);
    const PUConcreteNode* system = nodes.front();
    EXPECT_EQ(system->file, "dir/fire.pu");
    EXPECT_EQ(system->line, 3u);
    const PUConcreteNode* block = *std::next(system->children.begin());
    ASSERT_EQ(block->type, CONCRETE_LBRACE);
    EXPECT_EQ(block->line, 4u);
    EXPECT_EQ(block->children.front()->line, 5u);
    EXPECT_EQ(system->children.back()->line, 6u);
}

namespace {

// n blocks, each inside the one before, one header line per block.
std::string nestedBlocks(int n, const char* open = "a {\n", const char* close = "}\n")
{
    // All openings come before all closings, so n = 2 gives "a {\na {\n}\n}\n". An empty close or
    // open yields just one half, which lets a caller put a statement at the innermost level.
    std::string text;
    for (int i = 0; i < n; ++i)
        text += open;
    for (int i = 0; i < n; ++i)
        text += close;
    return text;
}

} // namespace

TEST(ScriptParser, ScriptsNestedTooDeepAreRefusedWhole)
{
    // A header and its block take two levels: 64 blocks fill the levels, the 65th header is one
    // too many, on line 65. The refused parse appends nothing to what the list held before.
    struct Case {
        std::string text;
        bool accepted;
        const char* message;
    };
    // In the parent list case 63 blocks fill 126 levels, "x" is at 127, the colon at 128 and "y"
    // would be at 129. In "x y" the value hangs directly under "x" at level 128, which still fits.
    const Case cases[] = {
        {nestedBlocks(64), true, ""},
        {nestedBlocks(65), false, "nesting deeper than 128 levels at line 65 ScriptParser::parse\n"},
        // a parent list at the deepest level: its names would lie one level further down
        {nestedBlocks(63, "a {\n", "") + "x : y\n" + nestedBlocks(63, "", "}\n"), false,
         "nesting deeper than 128 levels at line 64 ScriptParser::parse\n"},
        {nestedBlocks(63, "a {\n", "") + "x y\n" + nestedBlocks(63, "", "}\n"), true, ""},
        // the libFuzzer reproducer: 20,000 blocks on one line (60 KB)
        {nestedBlocks(20000, "a{", "}"), false, "nesting deeper than 128 levels at line 1 ScriptParser::parse\n"},
    };
    for (const Case& c : cases) {
        PUScriptTokenList tokens;
        PUScriptLexer().tokenize(c.text, "fx.pu", tokens);
        PUConcreteNodeList nodes;
        PUScriptTokenList earlier;
        PUScriptLexer().tokenize("before 1", "fx.pu", earlier);
        // Puts one node in the list first, so that a refused parse has something it could disturb.
        // It runs before the capture starts, which keeps its output out of the comparison.
        PUScriptParser().parse(nodes, earlier);
        ASSERT_EQ(nodes.size(), 1u);
        testing::internal::CaptureStdout();
        // The size labels a failure instead of the text, which is 60,000 characters long in the
        // last case.
        EXPECT_EQ(PUScriptParser().parse(nodes, tokens), c.accepted) << c.text.size();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.text.size();
        // Each accepted text has a single outermost statement, so it adds exactly one node to the
        // one already there.
        EXPECT_EQ(nodes.size(), c.accepted ? 2u : 1u);
        EXPECT_EQ(nodes.front()->token, "before");
    }
}
