// The script lexer: words, quoted phrases, variables, braces and colons, line breaks, comments
// and line numbers, as a table of texts and the tokens they give.
#include <gtest/gtest.h>

#include <string>

#include "rook/particle3d/pu/script/PUScriptLexer.h"

using namespace rook;

namespace {

// The tokens as "kind:lexeme@line" (braces, colons and line breaks as "{@line", "NL@line" ...),
// blank-separated.
std::string dump(const std::string& text)
{
    PUScriptTokenList tokens;
    PUScriptLexer().tokenize(text, "effect.pu", tokens);
    std::string out;
    for (const PUScriptToken* t : tokens) {
        static const char* kinds[] = {"{", "}", ":", "V", "W", "Q", "NL"};
        EXPECT_EQ(t->file, "effect.pu");
        if (!out.empty())
            out += ' ';
        if (t->type == TOKEN_WORD || t->type == TOKEN_VARIABLE || t->type == TOKEN_QUOTE)
            out += std::string(kinds[t->type]) + ":" + t->lexeme;
        else
            out += kinds[t->type];
        out += "@" + std::to_string(t->line);
    }
    return out;
}

} // namespace

TEST(ScriptLexer, TokensOfTexts)
{
    struct Case {
        const char* text;
        const char* tokens;
    };
    const Case cases[] = {
        {"emission_rate 10", "W:emission_rate@1 W:10@1"},
        {"a\tb  c", "W:a@1 W:b@1 W:c@1"},
        // braces and colons separate where they end a word or stand alone
        {"system fire{", "W:system@1 W:fire@1 {@1"},
        {"{}", "{@1 }@1"},
        {"{a :b", "W:{a@1 W::b@1"},
        {"a:b", "W:a@1 :@1 W:b@1"},
        {"a : b", "W:a@1 :@1 W:b@1"},
        // variables end like words
        {"$v{", "V:$v@1 {@1"},
        {"set $x 3", "W:set@1 V:$x@1 W:3@1"},
        {"$", "V:$@1"},
        // quoted phrases keep their quotes and may span lines; the token takes the closing line
        {"\"a b\"", "Q:\"a b\"@1"},
        {"\"a\nb\"", "Q:\"a\nb\"@2"},
        {"\"\"", "Q:\"\"@1"},
        {"\"a\\\"b\"", "Q:\"a\"b\"@1"},
        {"\"a\\nb\"", "Q:\"a\\nb\"@1"},
        {"\"a\\\\\\nb\"", "Q:\"a\\nb\"@1"},
        {"word\"x", "W:word\"x@1"},
        // line breaks: one token per run of breaks; CR LF, CR and LF each count one line
        {"a\n\n\nb", "W:a@1 NL@1 W:b@4"},
        {"a\r\nb\rc\nd", "W:a@1 NL@1 W:b@2 NL@2 W:c@3 NL@3 W:d@4"},
        {"\na", "NL@1 W:a@2"},
        // comments
        {"a // note\nb", "W:a@1 W:b@2"},
        {"emission_rate 10 // note\ntime_to_live 5", "W:emission_rate@1 W:10@1 W:time_to_live@2 W:5@2"},
        {"a//b", "W:a//b@1"},
        {"/a", "W:/a@1"},
        {"a /", "W:a@1"},
        {"/", ""},
        {"a /* x \n y */ b", "W:a@1 W:b@2"},
        {"/*/ a", "W:a@1"},
        // right after a block comment its closing slash is the previous byte
        {"/* x */// y\nb", "W:b@2"},
        {"/* x *//* y */b", ""},
        {"/* x */* y */b", "W:b@1"},
        {"/* a /* b */ c */", "W:c@1 W:*/@1"},
        {"/ {", "W:/@1 {@1"},
        // every other byte is a word character
        {"\x01\xff x", "W:\x01\xff@1 W:x@1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dump(c.text), c.tokens) << "text: " << c.text;
}

TEST(ScriptLexer, UnterminatedQuoteIsReportedAndDropped)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(dump("a \"open phrase"), "W:a@1");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Exception\n");
}

TEST(ScriptLexer, AppendsToTheListItIsGiven)
{
    PUScriptTokenList tokens;
    PUScriptLexer lexer;
    lexer.tokenize("a\n", "one.pu", tokens);
    lexer.tokenize("\nb", "two.pu", tokens);
    ASSERT_EQ(tokens.size(), 3u);   // the second text's leading break joins the first's
    EXPECT_EQ(tokens[2]->lexeme, "b");
    EXPECT_EQ(tokens[2]->file, "two.pu");
    EXPECT_EQ(tokens[2]->line, 2);  // each text counts from line 1
}
