/*
 * Builds, deep-copies and frees the nodes of a script tree. A list owns its nodes, so deleting an
 * object or property node also frees everything below it. clone works downwards: each node copies
 * its own fields, then cloneList clones its lists and points the copies at the new node.
 */
#include "rook/particle3d/pu/script/PUAbstractNode.h"

#include <new>

namespace rook {

PUAbstractNodeList::~PUAbstractNodeList()
{
    // A node must therefore sit in one list only, or it would be deleted twice.
    for (PUAbstractNode* node : *this)
        delete node;
}

namespace {

// Clones every node of from into to, re-parented to parent.
void cloneList(const PUAbstractNodeList& from, PUAbstractNodeList& to, PUAbstractNode* parent)
{
    for (const PUAbstractNode* node : from) {
        PUAbstractNode* copy = node->clone();
        // A node that could not be allocated is left out, so the copy may have fewer entries than
        // the source.
        if (!copy)
            continue;
        copy->parent = parent;
        to.push_back(copy);
    }
}

} // namespace

PUAbstractNode::~PUAbstractNode() = default;

PUAtomAbstractNode::PUAtomAbstractNode(PUAbstractNode* ptr) : PUAbstractNode(ptr)
{
    type = ANT_ATOM;
}

PUAbstractNode* PUAtomAbstractNode::clone() const
{
    // The copy names the same parent as the source but is not put into that parent's lists; the
    // caller owns it.
    auto* node = new (std::nothrow) PUAtomAbstractNode(parent);
    if (!node)
        return nullptr;
    node->file = file;
    node->line = line;
    node->value = value;
    return node;
}

PUObjectAbstractNode::PUObjectAbstractNode(PUAbstractNode* ptr) : PUAbstractNode(ptr)
{
    type = ANT_OBJECT;
}

PUAbstractNode* PUObjectAbstractNode::clone() const
{
    auto* node = new (std::nothrow) PUObjectAbstractNode(parent);
    if (!node)
        return nullptr;
    node->file = file;
    node->line = line;
    node->name = name;
    node->className = className;
    node->isAbstract = isAbstract;
    node->context = context;
    cloneList(children, node->children, node);
    cloneList(values, node->values, node);
    return node;
}

PUPropertyAbstractNode::PUPropertyAbstractNode(PUAbstractNode* ptr) : PUAbstractNode(ptr)
{
    type = ANT_PROPERTY;
}

PUAbstractNode* PUPropertyAbstractNode::clone() const
{
    auto* node = new (std::nothrow) PUPropertyAbstractNode(parent);
    if (!node)
        return nullptr;
    node->file = file;
    node->line = line;
    node->name = name;
    cloneList(values, node->values, node);
    return node;
}

} // namespace rook
