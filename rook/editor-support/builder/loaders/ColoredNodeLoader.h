// rookbuilder::ColoredNodeLoader: the "color" (Color3), "opacity" (Byte) and "blendFunc" (BlendFunc)
// properties of the node classes that have them, added to a loader class; every other name of
// those types goes on to the loader class.
#pragma once

#include <cstring>

#include "rook/editor-support/builder/NodeLoader.h"
#include "rook/scene/BlendProtocol.h"
#include "rook/scene/Node.h"

namespace rookbuilder {

template <class Base> class ColoredNodeLoader : public Base {
protected:
    void applyColor3(rook::Node* node, rook::Node* parent, const char* propertyName,
                     const rook::Color3B& color, RKBReader* reader) override
    {
        if (std::strcmp(propertyName, "color") == 0)
            node->setColor(color);
        else
            Base::applyColor3(node, parent, propertyName, color, reader);
    }
    void applyByte(rook::Node* node, rook::Node* parent, const char* propertyName, unsigned char value,
                   RKBReader* reader) override
    {
        if (std::strcmp(propertyName, "opacity") == 0)
            node->setOpacity(value);
        else
            Base::applyByte(node, parent, propertyName, value, reader);
    }
    void applyBlendFunc(rook::Node* node, rook::Node* parent, const char* propertyName,
                        const rook::BlendFunc& blendFunc, RKBReader* reader) override
    {
        auto* blendable = dynamic_cast<rook::BlendProtocol*>(node);
        if (blendable && std::strcmp(propertyName, "blendFunc") == 0)
            blendable->setBlendFunc(blendFunc);
        else
            Base::applyBlendFunc(node, parent, propertyName, blendFunc, reader);
    }
};

} // namespace rookbuilder
