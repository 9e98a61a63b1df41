// The parser of particle and material scripts: builds the concrete syntax tree from the
// lexer's tokens. It never stops on a syntax error: each is reported by one line on standard
// output and parsing goes on. A script nested deeper than MAX_DEPTH is refused whole.
#pragma once

#include <cstddef>

namespace rook {

class PUConcreteNode;
class PUConcreteNodeList;
class PUScriptTokenList;
struct PUScriptToken;

class PUScriptParser {
public:
    // The deepest a node of the tree may lie, a top-level node lying at depth 1. A header word
    // and its braced block take two levels, so about half as many blocks may nest.
    static constexpr unsigned MAX_DEPTH = 128;

    // Appends the top-level nodes built from tokens to nodes; the tokens stay the caller's.
    // False, appending nothing, when a node would lie deeper than MAX_DEPTH (a line on standard
    // output names the line where that happens).
    bool parse(PUConcreteNodeList& nodes, const PUScriptTokenList& tokens);
};

} // namespace rook
