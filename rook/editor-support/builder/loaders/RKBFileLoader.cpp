/*
 * Makes an RKBFile node and gives it the node that arrives for its rkbFile property; other file
 * properties go to NodeLoader.
 */
#include "rook/editor-support/builder/loaders/RKBFileLoader.h"

#include <string>

#include "rook/editor-support/builder/RKBFile.h"
#include "rook/editor-support/builder/RKBReader.h"

namespace rookbuilder {

RKBFileLoader* RKBFileLoader::create()
{
    return createLoader<RKBFileLoader>();
}

rook::Node* RKBFileLoader::createNode(rook::Node*, RKBReader*)
{
    return RKBFile::create();
}

void RKBFileLoader::applyBuilderFile(rook::Node* node, rook::Node* parent, const char* propertyName,
                                     rook::Node* fileNode, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* file = dynamic_cast<RKBFile*>(node);
    // The node is handed over even when it is null, and nothing here attaches it to the parent.
    if (file && name == "rkbFile")
        file->setFileNode(fileNode);
    else
        NodeLoader::applyBuilderFile(node, parent, propertyName, fileNode, reader);
}

} // namespace rookbuilder
