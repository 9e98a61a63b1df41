// rookstudio::NodeReaderProtocol: what a reader of the editor's XML layouts and binary layouts
// offers. The serializer asks the reader of each XML object element for its options table; the
// layout loader asks the reader named after a node's class for the node.
//
// Every reader class follows one convention: one instance (getInstance, never released), and a
// static createInstance returning it, registered with rook::ObjectFactory under the editor
// class name followed by "Reader" (ReaderRegistry.h).
#pragma once

namespace flatbuffers {
class FlatBufferBuilder;
class Table;
class Verifier;
template <typename T>
struct Offset;
} // namespace flatbuffers

namespace tinyxml2 {
class XMLElement;
}

namespace rook {
class Node;
}

namespace rookstudio {

class NodeReaderProtocol {
public:
    virtual ~NodeReaderProtocol() {}
    // Writes the options table of one object element into the builder; returns its offset.
    virtual flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                         flatbuffers::FlatBufferBuilder* builder) = 0;
    // Sets the properties of an existing node from the reader's options table.
    virtual void applyOptions(rook::Node* node, const flatbuffers::Table* options) = 0;
    // A new autoreleased node of the reader's kind with the options applied (null when it
    // cannot be made).
    virtual rook::Node* createNodeFromOptions(const flatbuffers::Table* options) = 0;
    // Whether the options table, inside the buffer the verifier covers, is a sound table of
    // this reader's kind (every offset, string, vector and nested table in the buffer). The
    // layout loader asks before it applies any table. The default checks only that the table
    // itself lies in the buffer; every reader of this library checks its own table whole.
    virtual bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const;
};

} // namespace rookstudio
