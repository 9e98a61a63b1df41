// The parser of particle and material scripts: builds the concrete syntax tree from the
// lexer's tokens. It never stops on a syntax error: each is reported by one line on standard
// output and parsing goes on.
#pragma once

#include <cstddef>

namespace rook {

class PUConcreteNode;
class PUConcreteNodeList;
class PUScriptTokenList;
struct PUScriptToken;

class PUScriptParser {
public:
    // Appends the top-level nodes built from tokens to nodes; the tokens stay the caller's.
    void parse(PUConcreteNodeList& nodes, const PUScriptTokenList& tokens);

private:
    void insert(PUConcreteNode* node, PUConcreteNode* parent, PUConcreteNodeList& nodes);
};

} // namespace rook
