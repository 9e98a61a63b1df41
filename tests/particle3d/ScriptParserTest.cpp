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

std::string dumpNode(const PUConcreteNode* node)
{
    static const char* kinds[] = {"V", "S", "W", "I", "Q", "{", "}", ":"};
    std::string out = kinds[node->type];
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
    testing::internal::CaptureStdout();
    PUScriptParser().parse(nodes, tokens);
    const std::string output = testing::internal::GetCapturedStdout();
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
