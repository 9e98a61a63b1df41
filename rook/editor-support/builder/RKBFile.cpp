/*
 * Makes the placeholder autoreleased and keeps one reference to the nested root, swapped in
 * setFileNode and given up on destruction.
 */
#include "rook/editor-support/builder/RKBFile.h"

#include <new>

#include "rook/foundation/MakeAutoreleased.h"

namespace rookbuilder {

RKBFile* RKBFile::create()
{
    return rook::makeAutoreleased(new (std::nothrow) RKBFile(), [](RKBFile*) { return true; });
}

RKBFile::~RKBFile()
{
    if (_fileNode)
        _fileNode->release();
}

void RKBFile::setFileNode(rook::Node* node)
{
    rook::setRetained(_fileNode, node);
}

} // namespace rookbuilder
