#include "rook/editor-support/builder/loaders/LayerGradientLoader.h"

#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/scene/LayerGradient.h"

namespace rookbuilder {

LayerGradientLoader* LayerGradientLoader::create()
{
    return createLoader<LayerGradientLoader>();
}

rook::Node* LayerGradientLoader::createNode(rook::Node*, RKBReader*)
{
    return rook::LayerGradient::create();
}

void LayerGradientLoader::applyColor3(rook::Node* node, rook::Node* parent, const char* propertyName,
                                      const rook::Color3B& color, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* layer = dynamic_cast<rook::LayerGradient*>(node);
    if (layer && name == "startColor")
        layer->setStartColor(color);
    else if (layer && name == "endColor")
        layer->setEndColor(color);
    else
        LayerLoader::applyColor3(node, parent, propertyName, color, reader);
}

void LayerGradientLoader::applyByte(rook::Node* node, rook::Node* parent, const char* propertyName,
                                    unsigned char value, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* layer = dynamic_cast<rook::LayerGradient*>(node);
    if (layer && name == "startOpacity")
        layer->setStartOpacity(value);
    else if (layer && name == "endOpacity")
        layer->setEndOpacity(value);
    else
        LayerLoader::applyByte(node, parent, propertyName, value, reader);
}

void LayerGradientLoader::applyBlendFunc(rook::Node* node, rook::Node* parent, const char* propertyName,
                                         const rook::BlendFunc& blendFunc, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* layer = dynamic_cast<rook::LayerGradient*>(node);
    if (layer && name == "blendFunc")
        layer->setBlendFunc(blendFunc);
    else
        LayerLoader::applyBlendFunc(node, parent, propertyName, blendFunc, reader);
}

void LayerGradientLoader::applyPoint(rook::Node* node, rook::Node* parent, const char* propertyName,
                                     const rook::Vec2& point, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* layer = dynamic_cast<rook::LayerGradient*>(node);
    if (layer && name == "vector")
        layer->setVector(point);
    else
        LayerLoader::applyPoint(node, parent, propertyName, point, reader);
}

} // namespace rookbuilder
