// rookstudio::UserCameraReader: the reader of the editor's cameras: a perspective camera (field
// of view, clipping planes, the window's aspect ratio when it is made) with its camera flag, the
// 3D node options of its slot 0, and a sky box of six images as its background; a camera without
// a complete sky box of its own takes the scene's (GameNode3DReader) when the scene has one.
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class UserCameraReader : public rook::Ref, public NodeReaderProtocol {
public:
    static UserCameraReader* getInstance();
    static rook::Ref* createInstance();

    // "DEFAULT" 1, "USER1" 2, "USER2" 4, "USER3" 8, "USER4" 16; any other text 0.
    static int cameraFlagOf(const char* text);

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    // The node must be a rook::Camera for the options beyond the 3D node's.
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    UserCameraReader() = default;
};

} // namespace rookstudio
