#include "rook/editor-support/builder/loaders/LabelTTFLoader.h"

#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/scene/label/Label.h"

namespace rookbuilder {

LabelTTFLoader* LabelTTFLoader::create()
{
    return createLoader<LabelTTFLoader>();
}

rook::Node* LabelTTFLoader::createNode(rook::Node*, RKBReader*)
{
    return rook::Label::create();
}

void LabelTTFLoader::applyFontName(rook::Node* node, rook::Node* parent, const char* propertyName,
                                   const char* fontName, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* label = dynamic_cast<rook::Label*>(node);
    if (label && name == "fontName")
        label->setSystemFontName(fontName);
    else
        NodeLoader::applyFontName(node, parent, propertyName, fontName, reader);
}

void LabelTTFLoader::applyScaledFloat(rook::Node* node, rook::Node* parent, const char* propertyName,
                                      float value, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* label = dynamic_cast<rook::Label*>(node);
    if (label && name == "fontSize")
        label->setSystemFontSize(value);
    else
        NodeLoader::applyScaledFloat(node, parent, propertyName, value, reader);
}

void LabelTTFLoader::applyText(rook::Node* node, rook::Node* parent, const char* propertyName,
                               const char* text, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* label = dynamic_cast<rook::Label*>(node);
    if (label && name == "string")
        label->setString(text);
    else
        NodeLoader::applyText(node, parent, propertyName, text, reader);
}

void LabelTTFLoader::applyIntegerChoice(rook::Node* node, rook::Node* parent, const char* propertyName,
                                        int value, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* label = dynamic_cast<rook::Label*>(node);
    if (label && name == "horizontalAlignment")
        label->setAlignment(static_cast<rook::TextHAlignment>(value), label->getVerticalAlignment());
    else if (label && name == "verticalAlignment")
        label->setAlignment(label->getHorizontalAlignment(), static_cast<rook::TextVAlignment>(value));
    else
        NodeLoader::applyIntegerChoice(node, parent, propertyName, value, reader);
}

void LabelTTFLoader::applySize(rook::Node* node, rook::Node* parent, const char* propertyName,
                               const rook::Size& size, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* label = dynamic_cast<rook::Label*>(node);
    if (label && name == "dimensions")
        label->setDimensions(size.width, size.height);
    else
        NodeLoader::applySize(node, parent, propertyName, size, reader);
}

} // namespace rookbuilder
