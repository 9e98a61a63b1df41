// rookstudio::GameNode3DReader: the reader of the root node of the editor's 3D scenes: a plain
// node with its name and the editor's user data (an extension-data component), and the scene's
// sky box, which the camera readers of the same load give to cameras without one of their own.
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rook {
class CameraBackgroundSkyBoxBrush;
}

namespace rookstudio {

class GameNode3DReader : public rook::Ref, public NodeReaderProtocol {
public:
    static GameNode3DReader* getInstance();
    static rook::Ref* createInstance();

    // The sky box of the last 3D game node read, or null when it had no complete one. The
    // reader holds a reference until the next game node replaces it or clearSceneSkyBoxBrush.
    static rook::CameraBackgroundSkyBoxBrush* getSceneSkyBoxBrush();
    static void clearSceneSkyBoxBrush();

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    GameNode3DReader() = default;
};

} // namespace rookstudio
