// rookstudio::BoneNodeReader: the reader of the editor's bones: a timeline bone with its rack
// length and blend function (which it passes on to its skins). SkeletonNodeReader reads
// skeletons, whose bones arrive later as their children.
#pragma once

#include "rook/editor-support/readers/NodeReaderProtocol.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class BoneNodeReader : public rook::Ref, public NodeReaderProtocol {
public:
    static BoneNodeReader* getInstance();
    static rook::Ref* createInstance();

    flatbuffers::Offset<flatbuffers::Table> buildOptionsFromXml(const tinyxml2::XMLElement* object,
                                                                 flatbuffers::FlatBufferBuilder* builder) override;
    // The bone's own options (the node must be a timeline bone); not the common ones.
    void applyOptions(rook::Node* node, const flatbuffers::Table* options) override;
    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    BoneNodeReader() = default;
    // The common options of the table.
    static void applyCommonOptions(rook::Node* node, const flatbuffers::Table* options);
};

class SkeletonNodeReader : public BoneNodeReader {
public:
    static SkeletonNodeReader* getInstance();
    static rook::Ref* createInstance();

    rook::Node* createNodeFromOptions(const flatbuffers::Table* options) override;

private:
    SkeletonNodeReader() = default;
};

} // namespace rookstudio
