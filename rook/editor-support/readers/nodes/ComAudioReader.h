// rookstudio::ComAudioReader: the reader of the editor's "SimpleAudio" objects, audio
// components on an empty node. It writes the sound file, loop flag and name, applies the common
// options to the node the layout loader made, and makes the audio component from the table; it
// makes no node itself. Reached directly, not through the object factory.
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class ComAudio;

class ComAudioReader : public rook::Ref, public NodeReaderProtocol {
public:
    static ComAudioReader* getInstance();

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override { return nullptr; }
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
    // A new audio component with the table's file, loop flag and name (autoreleased).
    ComAudio* createComponentFromOptions(const flatbuffers::Table* options);

private:
    ComAudioReader() = default;
};

} // namespace rookstudio
