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
    return makeNode(token, CONCRETE_QUOTE, lexeme.size() >= 2 ? lexeme.substr(1, lexeme.size() - 2) : std::string());
}

void adopt(PUConcreteNode* parent, PUConcreteNode* child)
{
    if (!parent || !child)
        return;
    child->parent = parent;
    parent->children.push_back(child);
}

} // namespace

void PUScriptParser::insert(PUConcreteNode* node, PUConcreteNode* parent, PUConcreteNodeList& nodes)
{
    if (!node)
        return;
    if (parent) {
        node->parent = parent;
        parent->children.push_back(node);
    } else {
        node->parent = nullptr;
        nodes.push_back(node);
    }
}

void PUScriptParser::parse(PUConcreteNodeList& nodes, const PUScriptTokenList& tokens)
{
    ParseState state = ParseState::READY;
    PUConcreteNode* parent = nullptr;
    const size_t count = tokens.size();
    auto at = [&tokens, count](size_t i) -> const PUScriptToken* { return i < count ? tokens[i] : nullptr; };
    auto up = [&parent]() {
        if (parent)
            parent = parent->parent;
    };

    size_t i = 0;
    while (i < count) {
        const PUScriptToken* token = tokens[i];

        if (state == ParseState::READY) {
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
                insert(node, parent, nodes);
                i += 4;
                continue;
            }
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
                insert(node, parent, nodes);
                i += 3;
                continue;
            }
            if (token->type == TOKEN_WORD) {
                PUConcreteNode* node = makeNode(token, CONCRETE_WORD, token->lexeme);
                if (node) {
                    insert(node, parent, nodes);
                    parent = node;
                    state = ParseState::OBJECT;
                }
            } else if (token->type == TOKEN_RBRACE) {
                up();
                insert(makeNode(token, CONCRETE_RBRACE, "}"), parent, nodes);
                up();
            }
            ++i;
            continue;
        }

        // ParseState::OBJECT
        switch (token->type) {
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
            while (isWordOrQuote(at(j))) {
                const PUScriptToken* name = tokens[j];
                adopt(node, makeNode(name, name->type == TOKEN_WORD ? CONCRETE_WORD : CONCRETE_QUOTE, name->lexeme));
                ++j;
            }
            insert(node, parent, nodes);
            i = j;
            break;
        }
        case TOKEN_LBRACE: {
            PUConcreteNode* node = makeNode(token, CONCRETE_LBRACE, "{");
            if (node) {
                insert(node, parent, nodes);
                parent = node;
            }
            state = ParseState::READY;
            ++i;
            break;
        }
        case TOKEN_RBRACE:
            up();
            if (parent && parent->type == CONCRETE_LBRACE && parent->parent)
                parent = parent->parent;
            insert(makeNode(token, CONCRETE_RBRACE, "}"), parent, nodes);
            up();
            state = ParseState::READY;
            ++i;
            break;
        case TOKEN_VARIABLE:
            insert(makeNode(token, CONCRETE_VARIABLE, token->lexeme), parent, nodes);
            ++i;
            break;
        case TOKEN_QUOTE:
            insert(makeOperand(token), parent, nodes);
            ++i;
            break;
        case TOKEN_WORD:
            insert(makeNode(token, CONCRETE_WORD, token->lexeme), parent, nodes);
            ++i;
            break;
        }
    }
}

} // namespace rook
