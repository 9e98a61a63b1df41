// rookstudio::ArmatureNodeReader: the reader of the editor's armature nodes: an armature built
// from its data file (loaded through the armature data manager, named after the file), playing
// the chosen movement in a loop or once, or stopped at its first frame when it does not play by
// itself. A missing data file leaves an empty armature.
#pragma once

#include <string>

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class ArmatureNodeReader : public rook::Ref, public NodeReaderProtocol {
public:
    static ArmatureNodeReader* getInstance();
    static rook::Ref* createInstance();

    // The armature's name of a data file path: the file name (after the last "/" or "\")
    // without its extension.
    static std::string armatureNameOf(const std::string& path);

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    // The armature's own options (the node must be a rookstudio::Armature); not the common ones.
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    // An armature with its own options, then the common ones.
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    ArmatureNodeReader() = default;
};

} // namespace rookstudio
