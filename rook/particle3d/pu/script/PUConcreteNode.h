// The concrete syntax tree of a particle or material script, as the parser builds it from the
// tokens: head words with their values and braced blocks, import and set statements.
#pragma once

#include <cstdint>
#include <list>
#include <string>

namespace rook {

enum PUConcreteNodeType : int32_t {
    CONCRETE_VARIABLE = 0,
    CONCRETE_SET = 1,
    CONCRETE_WORD = 2,
    CONCRETE_IMPORT = 3,
    CONCRETE_QUOTE = 4,
    CONCRETE_LBRACE = 5,
    CONCRETE_RBRACE = 6,
    CONCRETE_COLON = 7,
};

class PUConcreteNode;

// Owns its nodes.
class PUConcreteNodeList : public std::list<PUConcreteNode*> {
public:
    PUConcreteNodeList() = default;
    ~PUConcreteNodeList();
    PUConcreteNodeList(const PUConcreteNodeList&) = delete;
    PUConcreteNodeList& operator=(const PUConcreteNodeList&) = delete;
};

class PUConcreteNode {
public:
    PUConcreteNode() = default;
    ~PUConcreteNode();   // destroys the children first
    PUConcreteNode(const PUConcreteNode&) = delete;
    PUConcreteNode& operator=(const PUConcreteNode&) = delete;

    std::string token;
    std::string file;
    uint32_t line = 0;
    PUConcreteNodeType type = CONCRETE_WORD;
    PUConcreteNodeList children;
    PUConcreteNode* parent = nullptr;   // not owned; null at the top level
};

} // namespace rook
