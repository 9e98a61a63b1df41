// The abstract tree of a compiled particle or material script, which the translators read:
// objects (a header line and a braced block), properties (a keyword line with values) and atoms
// (single values). Each node has a context slot in which a translator leaves what it built.
#pragma once

#include <cstdint>
#include <list>
#include <string>

namespace rook {

class PUAbstractNode;

// Owns its nodes.
class PUAbstractNodeList : public std::list<PUAbstractNode*> {
public:
    PUAbstractNodeList() = default;
    ~PUAbstractNodeList();
    PUAbstractNodeList(const PUAbstractNodeList&) = delete;
    PUAbstractNodeList& operator=(const PUAbstractNodeList&) = delete;
};

enum PUAbstractNodeType : int32_t { ANT_UNKNOWN = 0, ANT_ATOM = 1, ANT_OBJECT = 2, ANT_PROPERTY = 3 };

class PUAbstractNode {
public:
    explicit PUAbstractNode(PUAbstractNode* ptr) : parent(ptr) {}
    virtual ~PUAbstractNode();
    PUAbstractNode(const PUAbstractNode&) = delete;
    PUAbstractNode& operator=(const PUAbstractNode&) = delete;

    virtual PUAbstractNode* clone() const = 0;
    virtual std::string getValue() const = 0;

    std::string file;
    uint32_t line = 0;
    PUAbstractNodeType type = ANT_UNKNOWN;
    PUAbstractNode* parent = nullptr;   // not owned; null at the top level
    void* context = nullptr;            // not owned: what a translator built for this node
};

class PUAtomAbstractNode : public PUAbstractNode {
public:
    explicit PUAtomAbstractNode(PUAbstractNode* ptr);
    PUAbstractNode* clone() const override;
    std::string getValue() const override { return value; }

    std::string value;
};

class PUObjectAbstractNode : public PUAbstractNode {
public:
    explicit PUObjectAbstractNode(PUAbstractNode* ptr);
    PUAbstractNode* clone() const override;
    std::string getValue() const override { return className; }

    std::string name;        // the header's second word, when it is an unquoted word
    std::string className;   // the header's first word
    bool isAbstract = false;
    PUAbstractNodeList children;
    PUAbstractNodeList values;   // further header items before the block
};

class PUPropertyAbstractNode : public PUAbstractNode {
public:
    explicit PUPropertyAbstractNode(PUAbstractNode* ptr);
    PUAbstractNode* clone() const override;
    std::string getValue() const override { return name; }

    std::string name;
    PUAbstractNodeList values;
};

} // namespace rook
