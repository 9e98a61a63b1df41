#include "rook/editor-support/builder/loaders/LabelBMFontLoader.h"

#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/scene/label/Label.h"

namespace rookbuilder {

LabelBMFontLoader* LabelBMFontLoader::create()
{
    return createLoader<LabelBMFontLoader>();
}

rook::Node* LabelBMFontLoader::createNode(rook::Node*, RKBReader*)
{
    return rook::Label::create();
}

void LabelBMFontLoader::applyFontFile(rook::Node* node, rook::Node* parent, const char* propertyName,
                                      const char* fontFile, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* label = dynamic_cast<rook::Label*>(node);
    if (label && name == "fntFile")
        label->setBMFontFilePath(fontFile, rook::Vec2(0, 0), 0);
    else
        NodeLoader::applyFontFile(node, parent, propertyName, fontFile, reader);
}

void LabelBMFontLoader::applyText(rook::Node* node, rook::Node* parent, const char* propertyName,
                                  const char* text, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* label = dynamic_cast<rook::Label*>(node);
    if (label && name == "string")
        label->setString(text);
    else
        NodeLoader::applyText(node, parent, propertyName, text, reader);
}

} // namespace rookbuilder
