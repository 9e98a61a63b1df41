/*
 * Splits script text into typed tokens in a single pass over its bytes. tokenize runs a state
 * machine that gathers a lexeme and hands it to setToken when a blank, line break, separator or
 * closing quote ends it. setToken works out the type from the lexeme alone and appends the token
 * to the list, which owns it. Line breaks become tokens because the parser ends statements by
 * them.
 */
#include "rook/particle3d/pu/script/PUScriptLexer.h"

#include <cstdio>
#include <new>

namespace rook {

PUScriptTokenList::~PUScriptTokenList()
{
    for (PUScriptToken* token : *this)
        delete token;
}

namespace {

// POSSIBLE_COMMENT holds a slash that opened a lexeme until the next byte shows whether a comment
// or a word begins.
enum class LexState { READY, WORD, QUOTE, VARIABLE, POSSIBLE_COMMENT, LINE_COMMENT, BLOCK_COMMENT };

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineBreak(char c) { return c == '\n' || c == '\r'; }
bool isSeparator(char c) { return c == '{' || c == '}' || c == ':'; }

} // namespace

void PUScriptLexer::tokenize(const std::string& text, const std::string& source, PUScriptTokenList& tokens)
{
    LexState state = LexState::READY;
    std::string lexeme;
    char last = 0;
    int line = 1;

    for (const char c : text) {
        // Resolved ahead of the switch so that the same byte is then handled in the new state: for
        // "/a" the state becomes WORD and the "a" is added to the slash already gathered.
        if (state == LexState::POSSIBLE_COMMENT) {
            if (c == '/') {
                lexeme.clear();
                state = LexState::LINE_COMMENT;
            } else if (c == '*') {
                lexeme.clear();
                state = LexState::BLOCK_COMMENT;
            } else {
                state = LexState::WORD;   // and the byte is handled as in a word
            }
        }

        switch (state) {
        case LexState::READY:
            if (c == '/' && last == '/') {
                lexeme.clear();
                state = LexState::LINE_COMMENT;
            } else if (c == '*' && last == '/') {
                lexeme.clear();
                state = LexState::BLOCK_COMMENT;
            } else if (isBlank(c)) {
            } else if (isLineBreak(c)) {
                lexeme = c;
                // The line is counted at the end of the loop, so a line break carries the number
                // of the line it ends.
                setToken(lexeme, line, source, tokens);
            } else if (c == '"') {
                lexeme = c;
                state = LexState::QUOTE;
            } else if (c == '$') {
                lexeme = c;
                state = LexState::VARIABLE;
            } else if (c == '/') {
                lexeme = c;
                state = LexState::POSSIBLE_COMMENT;
            } else {
                // A brace or colon that follows a blank is gathered here as well; when a blank or
                // line break comes next, setToken gives it its own type.
                lexeme = c;
                state = LexState::WORD;
            }
            break;
        case LexState::LINE_COMMENT:
            if (isLineBreak(c))
                state = LexState::READY;
            break;
        case LexState::BLOCK_COMMENT:
            if (c == '/' && last == '*')
                state = LexState::READY;
            break;
        case LexState::WORD:
        case LexState::VARIABLE:
            if (isLineBreak(c)) {
                // The word goes out before the line break, so that the parser sees the value first
                // and then the end of its statement.
                setToken(lexeme, line, source, tokens);
                lexeme = c;
                setToken(lexeme, line, source, tokens);
                state = LexState::READY;
            } else if (isBlank(c)) {
                setToken(lexeme, line, source, tokens);
                state = LexState::READY;
            } else if (isSeparator(c)) {
                // A separator ends a word without a blank: "a:b" gives the word "a", a colon and
                // the word "b".
                setToken(lexeme, line, source, tokens);
                lexeme = c;
                setToken(lexeme, line, source, tokens);
                state = LexState::READY;
            } else {
                lexeme += c;
            }
            break;
        case LexState::QUOTE:
            // An escaped quote loses its backslash and does not end the phrase, while a backslash
            // before an ordinary letter is kept: \" adds just the quote, but \n adds both
            // characters.
            if (c == '\\') {
                // held back until the next byte shows what it escapes
            } else if (c == '"' && last == '\\') {
                lexeme += c;
            } else if (c == '"') {
                lexeme += c;
                setToken(lexeme, line, source, tokens);
                state = LexState::READY;
            } else {
                if (last == '\\')
                    lexeme += '\\';
                lexeme += c;
            }
            break;
        case LexState::POSSIBLE_COMMENT:
            break;   // resolved above
        }

        // A CR LF pair counts as one line break.
        if (c == '\r' || (c == '\n' && last != '\r'))
            ++line;
        // Kept across states, since escapes, comment ends and CR LF pairs are recognised by the
        // byte before.
        last = c;
    }

    // Text that ends without a line break still yields its last word or variable. A phrase left
    // open is not turned into a token.
    if ((state == LexState::WORD || state == LexState::VARIABLE) && !lexeme.empty())
        setToken(lexeme, line, source, tokens);
    else if (state == LexState::QUOTE)
        std::printf("Exception\n");
}

// Expects a lexeme of at least one byte, which the callers ensure by starting each one with the
// byte that opened it.
void PUScriptLexer::setToken(const std::string& lexeme, int line, const std::string& source, PUScriptTokenList& tokens)
{
    PUScriptTokenType type;
    if (lexeme.size() == 1 && isLineBreak(lexeme[0])) {
        // Runs of line breaks collapse into one token, so blank lines and the second half of a CR
        // LF pair add nothing.
        if (!tokens.empty() && tokens.back()->type == TOKEN_NEWLINE)
            return;
        type = TOKEN_NEWLINE;
    } else if (lexeme.size() == 1 && lexeme[0] == '{') {
        type = TOKEN_LBRACE;
    } else if (lexeme.size() == 1 && lexeme[0] == '}') {
        type = TOKEN_RBRACE;
    } else if (lexeme.size() == 1 && lexeme[0] == ':') {
        type = TOKEN_COLON;
    } else if (lexeme[0] == '$') {
        type = TOKEN_VARIABLE;
    } else if (lexeme.size() >= 2 && lexeme.front() == '"' && lexeme.back() == '"') {
        type = TOKEN_QUOTE;
    } else {
        type = TOKEN_WORD;
    }

    // When memory runs out the token is left out and lexing goes on.
    auto* token = new (std::nothrow) PUScriptToken();
    if (!token)
        return;
    token->lexeme = lexeme;
    token->file = source;
    token->type = type;
    token->line = line;
    tokens.push_back(token);
}

} // namespace rook
