// rookbuilder::LayerGradientLoader: loads "RKLayerGradient" records: gradient layers with their two colours
// and opacities, their direction and blending.
#pragma once

#include "rook/editor-support/builder/loaders/LayerLoader.h"

namespace rookbuilder {

class LayerGradientLoader : public LayerLoader {
public:
    // Autoreleased.
    static LayerGradientLoader* create();

protected:
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
    void applyColor3(rook::Node* node, rook::Node* parent, const char* propertyName,
                     const rook::Color3B& color, RKBReader* reader) override;
    void applyByte(rook::Node* node, rook::Node* parent, const char* propertyName, unsigned char value,
                   RKBReader* reader) override;
    void applyBlendFunc(rook::Node* node, rook::Node* parent, const char* propertyName,
                        const rook::BlendFunc& blendFunc, RKBReader* reader) override;
    void applyPoint(rook::Node* node, rook::Node* parent, const char* propertyName, const rook::Vec2& point,
                    RKBReader* reader) override;
};

} // namespace rookbuilder
