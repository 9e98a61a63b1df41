/*
 * Frees a concrete tree recursively: a list deletes its nodes, and their own child lists do the
 * same.
 */
#include "rook/particle3d/pu/script/PUConcreteNode.h"

namespace rook {

PUConcreteNodeList::~PUConcreteNodeList()
{
    for (PUConcreteNode* node : *this)
        delete node;
}

PUConcreteNode::~PUConcreteNode() = default;

} // namespace rook
