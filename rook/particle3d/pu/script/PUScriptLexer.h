// The lexer of particle and material scripts: splits a script's text into words, quoted phrases,
// "$" variables, braces, colons and line breaks, skipping blanks and comments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rook {

enum PUScriptTokenType : int32_t {
    TOKEN_LBRACE = 0,
    TOKEN_RBRACE = 1,
    TOKEN_COLON = 2,
    TOKEN_VARIABLE = 3,
    TOKEN_WORD = 4,
    TOKEN_QUOTE = 5,
    TOKEN_NEWLINE = 6,
};

struct PUScriptToken {
    std::string lexeme;   // a quoted phrase keeps its quotes, a variable its "$"
    std::string file;
    PUScriptTokenType type = TOKEN_WORD;
    int32_t line = 0;     // line on which the token was completed, from 1
};

// Owns its tokens.
class PUScriptTokenList : public std::vector<PUScriptToken*> {
public:
    PUScriptTokenList() = default;
    ~PUScriptTokenList();
    PUScriptTokenList(const PUScriptTokenList&) = delete;
    PUScriptTokenList& operator=(const PUScriptTokenList&) = delete;
};

class PUScriptLexer {
public:
    // Appends the tokens of text to tokens, each with source as its file. An unterminated
    // quoted phrase is reported on standard output and dropped.
    void tokenize(const std::string& text, const std::string& source, PUScriptTokenList& tokens);

private:
    void setToken(const std::string& lexeme, int line, const std::string& source, PUScriptTokenList& tokens);
};

} // namespace rook
