/*
 * Builds the concrete tree from the token list with two states: READY between statements, and
 * OBJECT while the items after a head word are collected. The variable parent marks the node that
 * receives the next child, and depth must move together with it; descend and up change the two as
 * a pair. New tree nodes enter through insert, which enforces the depth limit, while operands are
 * first tied to their own node by adopt. The compiler relies on the resulting order, in which a
 * block's "{" and "}" are the last two children of its header.
 */
#include "rook/particle3d/pu/script/PUScriptParser.h"

#include <cstdio>
#include <new>

#include "rook/particle3d/pu/script/PUConcreteNode.h"
#include "rook/particle3d/pu/script/PUScriptLexer.h"

namespace rook {

namespace {

enum class ParseState { READY, OBJECT };

bool isWordOrQuote(const PUScriptToken* token)
{
    return token && (token->type == TOKEN_WORD || token->type == TOKEN_QUOTE);
}

// Null when memory runs out; insert, descend and adopt accept that and do nothing.
PUConcreteNode* makeNode(const PUScriptToken* token, PUConcreteNodeType type, const std::string& text)
{
    auto* node = new (std::nothrow) PUConcreteNode();
    if (!node)
        return nullptr;
    node->token = text;
    node->file = token->file;
    node->line = static_cast<uint32_t>(token->line);
    node->type = type;
    return node;
}

// A word keeps its lexeme; a quoted phrase loses its quotes.
PUConcreteNode* makeOperand(const PUScriptToken* token)
{
    if (token->type == TOKEN_WORD)
        return makeNode(token, CONCRETE_WORD, token->lexeme);
    const std::string& lexeme = token->lexeme;
    // The size test keeps a one-character token, such as a line break standing where an operand
    // was expected, from being cut as if it had two quotes; it gives an empty text.
    return makeNode(token, CONCRETE_QUOTE, lexeme.size() >= 2 ? lexeme.substr(1, lexeme.size() - 2) : std::string());
}

// Used for operands, which join a node before it is inserted, so parent and depth in parse stay as
// they are.
void adopt(PUConcreteNode* parent, PUConcreteNode* child)
{
    if (!parent || !child)
        return;
    child->parent = parent;
    parent->children.push_back(child);
}

} // namespace

bool PUScriptParser::parse(PUConcreteNodeList& nodes, const PUScriptTokenList& tokens)
{
    ParseState state = ParseState::READY;
    PUConcreteNode* parent = nullptr;
    unsigned depth = 0;   // of parent; 0 at the top level
    bool tooDeep = false;
    // Nodes the caller already had in the list lie before this mark and survive a failed parse.
    const size_t earlier = nodes.size();
    const size_t count = tokens.size();
    // Gives null past the end, so looking ahead from an "import" or "set" among the last tokens
    // stays within the list.
    auto at = [&tokens, count](size_t i) -> const PUScriptToken* { return i < count ? tokens[i] : nullptr; };
    auto up = [&parent, &depth]() {
        // At the top level nothing moves, so a surplus closing brace cannot take the unsigned
        // depth below zero.
        if (parent) {
            parent = parent->parent;
            --depth;
        }
    };
    // Inserts node under parent (or at the top level); a node that would lie, or whose operands
    // would lie, deeper than MAX_DEPTH ends the parse instead.
    auto insert = [&](PUConcreteNode* node) {
        if (!node)
            return false;
        // A node that already has operands takes up two levels. Under a parent at depth 127 a
        // plain node lies at 128 and is accepted, while one with operands would reach 129 and is
        // refused.
        if (depth + (node->children.empty() ? 1 : 2) > MAX_DEPTH) {
            std::printf("nesting deeper than %u levels at line %u ScriptParser::parse\n", MAX_DEPTH, node->line);
            delete node;
            tooDeep = true;
            return false;
        }
        node->parent = parent;
        if (parent)
            parent->children.push_back(node);
        else
            nodes.push_back(node);
        return true;
    };
    auto descend = [&](PUConcreteNode* node) {
        // The position moves only when the node went in; otherwise parent would point to a node
        // just deleted.
        if (insert(node)) {
            parent = node;
            ++depth;
        }
    };

    size_t i = 0;
    while (i < count && !tooDeep) {
        const PUScriptToken* token = tokens[i];

        if (state == ParseState::READY) {
            // Takes four tokens: the keyword, a target, a joining word that is not checked, and a
            // source. An operand of the wrong kind is reported but still used, and the parse moves
            // past all four.
            if (token->type == TOKEN_WORD && token->lexeme == "import") {
                PUConcreteNode* node = makeNode(token, CONCRETE_IMPORT, "import");
                const PUScriptToken* target = at(i + 1);
                if (!isWordOrQuote(target))
                    std::printf("Except,expected import target at line :%d,ScriptParser::parse", token->line);
                if (target)
                    adopt(node, makeOperand(target));
                const PUScriptToken* source = at(i + 3);   // past the target and the word between
                if (!isWordOrQuote(source))
                    std::printf("expected import source at line :%d,ScriptParser::parse", token->line);
                if (source)
                    adopt(node, makeOperand(source));
                insert(node);
                i += 4;
                continue;
            }
            // Takes three tokens, the keyword, the variable and its value, as in "set $size 5".
            if (token->type == TOKEN_WORD && token->lexeme == "set") {
                PUConcreteNode* node = makeNode(token, CONCRETE_SET, "set");
                const PUScriptToken* variable = at(i + 1);
                if (!variable || variable->type != TOKEN_VARIABLE)
                    std::printf("Exception");
                if (variable)
                    adopt(node, makeNode(variable, CONCRETE_VARIABLE, variable->lexeme));
                const PUScriptToken* value = at(i + 2);
                if (!isWordOrQuote(value))
                    std::printf("expected variable value at line %d ScriptParser::parse\n", token->line);
                if (value)
                    adopt(node, makeOperand(value));
                insert(node);
                i += 3;
                continue;
            }
            // A word opens a statement and becomes the parent of what follows. Tokens other than
            // words and closing braces are passed over in this state.
            if (token->type == TOKEN_WORD) {
                PUConcreteNode* node = makeNode(token, CONCRETE_WORD, token->lexeme);
                if (node) {
                    descend(node);
                    state = ParseState::OBJECT;
                }
            } else if (token->type == TOKEN_RBRACE) {
                // Here parent is normally the "{" node. The first step up reaches the header, so
                // that "}" is placed beside "{", and the second leaves the header.
                up();
                insert(makeNode(token, CONCRETE_RBRACE, "}"));
                up();
            }
            ++i;
            continue;
        }

        // ParseState::OBJECT
        switch (token->type) {
        // A line break ends the statement unless the next token that is not a line break is "{",
        // which lets a block open on a line of its own below its header.
        case TOKEN_NEWLINE: {
            size_t j = i + 1;
            while (j < count && tokens[j]->type == TOKEN_NEWLINE)
                ++j;
            if (j >= count || tokens[j]->type != TOKEN_LBRACE) {
                up();
                state = ParseState::READY;
            }
            ++i;
            break;
        }
        case TOKEN_COLON: {
            PUConcreteNode* node = makeNode(token, CONCRETE_COLON, ":");
            size_t j = i + 1;
            while (j < count && tokens[j]->type == TOKEN_NEWLINE)
                ++j;
            if (!isWordOrQuote(at(j)))
                std::printf("expected object identifier at line %d ScriptParser::parse\n", token->line);
            // The names become children of the colon node and, unlike other operands, keep their
            // quotes. Line breaks are skipped before the first name only; a later one ends the
            // list.
            while (isWordOrQuote(at(j))) {
                const PUScriptToken* name = tokens[j];
                adopt(node, makeNode(name, name->type == TOKEN_WORD ? CONCRETE_WORD : CONCRETE_QUOTE, name->lexeme));
                ++j;
            }
            // Inserted after its names are attached, so that the depth test counts their level
            // too.
            insert(node);
            i = j;
            break;
        }
        case TOKEN_LBRACE: {
            descend(makeNode(token, CONCRETE_LBRACE, "{"));
            // A block contains statements, so the parser goes back to looking for a head word.
            state = ParseState::READY;
            ++i;
            break;
        }
        case TOKEN_RBRACE:
            // Closes a block whose last statement stands on the same line, as in "a { b 1 }". The
            // first step leaves "b" for the "{" node, the second reaches "a", which receives the
            // "}", and the last one leaves "a".
            up();
            if (parent && parent->type == CONCRETE_LBRACE && parent->parent)
                up();
            insert(makeNode(token, CONCRETE_RBRACE, "}"));
            up();
            state = ParseState::READY;
            ++i;
            break;
        case TOKEN_VARIABLE:
            insert(makeNode(token, CONCRETE_VARIABLE, token->lexeme));
            ++i;
            break;
        case TOKEN_QUOTE:
            insert(makeOperand(token));
            ++i;
            break;
        case TOKEN_WORD:
            insert(makeNode(token, CONCRETE_WORD, token->lexeme));
            ++i;
            break;
        }
    }
    if (!tooDeep)
        return true;
    // Top-level nodes added by this call are removed; deleting one frees its whole subtree, so
    // nested nodes need no handling of their own.
    while (nodes.size() > earlier) {
        delete nodes.back();
        nodes.pop_back();
    }
    return false;
}

} // namespace rook
