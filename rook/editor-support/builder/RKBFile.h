// rookbuilder::RKBFile: the placeholder node of a nested builder document while its parent
// document is read. It holds the nested document's root, which takes its place (with its
// position, rotation, scale and tag) once its record has been read.
#pragma once

#include "rook/scene/Node.h"

namespace rookbuilder {

class RKBFile : public rook::Node {
public:
    // Autoreleased.
    static RKBFile* create();

    RKBFile() = default;
    ~RKBFile() override;

    rook::Node* getFileNode() const { return _fileNode; }
    // Releases the previous node and retains the new one (null allowed).
    void setFileNode(rook::Node* node);

private:
    rook::Node* _fileNode = nullptr; // retained
};

} // namespace rookbuilder
