// rookstudio::Node3DReader: the reader of the editor's plain 3D nodes, and the 3D step of every
// 3D node reader (3D sprites, lights, cameras, 3D particles): a node's 3D position, rotation and
// scale and its camera mask, over the common options it writes itself (its name, tags, alpha,
// visibility, colour, custom data, with the 2D position and scale taken from the 3D ones).
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace flatbuffers {
struct Node3DProps;
struct ResourceRef;
}

namespace rookstudio {

class Node3DReader : public rook::Ref, public NodeReaderProtocol {
public:
    static Node3DReader* getInstance();
    static rook::Ref* createInstance();

    // Writes the element's Node3DProps table (the readers of the other 3D kinds keep it in
    // their slot 0).
    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    // Sets the 3D position, rotation and scale where the table has them, the camera mask (on
    // the node and its children), then the common options.
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    static const flatbuffers::Node3DProps* props(const flatbuffers::Table* options);

    // The file of a 3D model or effect: the element's last "FileData" child, a plain file (no
    // sheet joins the layout's list), its "Path" and its type as written ("Normal" 1, "Default"
    // 0, any other word keeps what was there).
    static flatbuffers::Offset<flatbuffers::ResourceRef> writeFileData(const tinyxml2::XMLElement* object,
                                                                       flatbuffers::FlatBufferBuilder* builder);

private:
    Node3DReader() = default;
};

} // namespace rookstudio
