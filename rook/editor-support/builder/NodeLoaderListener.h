// rookbuilder::NodeLoaderListener: told of each node of a builder file once the node, its
// properties, its outlet and all its children are in place.
#pragma once

namespace rook {
class Node;
}

namespace rookbuilder {

class NodeLoader;

class NodeLoaderListener {
public:
    virtual ~NodeLoaderListener() = default;

    virtual void nodeLoaded(rook::Node* node, NodeLoader* nodeLoader) = 0;
};

} // namespace rookbuilder
