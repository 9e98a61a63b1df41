/*
 * Fills in the records that a rich text lays out. Each create function passes a nothrow allocation
 * and an init lambda to makeAutoreleased, and the derived inits store tag, colour and opacity
 * through RichElement::init before their own fields. The type comes from the constructor, not from
 * init, so an object made without init still lays out as its kind, with the default field values.
 * Only the custom-node element holds another reference-counted object, which is why it has a
 * destructor with work in it.
 */
#include "rook/widgets/text/RichElement.h"

#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/scene/Node.h"

namespace rook {
namespace ui {

bool RichElement::init(int tag, const Color3B& color, uint8_t opacity)
{
    _tag = tag;
    _color = color;
    _opacity = opacity;
    return true;
}

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                         const std::string& fontName, float fontSize, uint32_t flags,
                                         const std::string& url, const Color3B& outlineColor, int outlineSize,
                                         const Color3B& shadowColor, const Size& shadowOffset, int shadowBlurRadius,
                                         const Color3B& glowColor)
{
    return makeAutoreleased(new (std::nothrow) RichElementText(), [&](RichElementText* e) {
        return e->init(tag, color, opacity, text, fontName, fontSize, flags, url, outlineColor, outlineSize,
                       shadowColor, shadowOffset, shadowBlurRadius, glowColor);
    });
}

bool RichElementText::init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                           const std::string& fontName, float fontSize, uint32_t flags, const std::string& url,
                           const Color3B& outlineColor, int outlineSize, const Color3B& shadowColor,
                           const Size& shadowOffset, int shadowBlurRadius, const Color3B& glowColor)
{
    if (!RichElement::init(tag, color, opacity))
        return false;
    _text = text;
    _fontName = fontName;
    _fontSize = fontSize;
    _flags = flags;
    _url = url;
    _outlineColor = outlineColor;
    _outlineSize = outlineSize;
    _shadowColor = shadowColor;
    _shadowOffset = shadowOffset;
    _shadowBlurRadius = shadowBlurRadius;
    _glowColor = glowColor;
    return true;
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity,
                                           const std::string& filePath, const std::string& url, int textureType)
{
    return makeAutoreleased(new (std::nothrow) RichElementImage(), [&](RichElementImage* e) {
        return e->init(tag, color, opacity, filePath, url, textureType);
    });
}

bool RichElementImage::init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
                            const std::string& url, int textureType)
{
    if (!RichElement::init(tag, color, opacity))
        return false;
    _filePath = filePath;
    _url = url;
    _textureType = textureType;
    // Both sizes go back to the image's own here, so setWidth and setHeight have to come after
    // create or init; a size set earlier is lost when init runs.
    _width = -1;
    _height = -1;
    return true;
}

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity,
                                                     Node* customNode)
{
    return makeAutoreleased(new (std::nothrow) RichElementCustomNode(), [&](RichElementCustomNode* e) {
        return e->init(tag, color, opacity, customNode);
    });
}

bool RichElementCustomNode::init(int tag, const Color3B& color, uint8_t opacity, Node* customNode)
{
    if (!RichElement::init(tag, color, opacity))
        return false;
    // The new node is retained before the old one is released, so a second init with the same node
    // keeps it alive: a count of 1 goes to 2 and back to 1. In the other order it would drop to 0
    // and free the node that is about to be stored.
    if (customNode)
        customNode->retain();
    if (_customNode)
        _customNode->release();
    _customNode = customNode;
    return true;
}

RichElementCustomNode::~RichElementCustomNode()
{
    // Gives back the reference taken in init. The pointer is still null when init never ran or was
    // given no node.
    if (_customNode)
        _customNode->release();
}

RichElementNewLine* RichElementNewLine::create(int tag, const Color3B& color, uint8_t opacity)
{
    // A line break has no data beyond the common fields, so RichElement::init is all it needs.
    return makeAutoreleased(new (std::nothrow) RichElementNewLine(),
                            [&](RichElementNewLine* e) { return e->init(tag, color, opacity); });
}

} // namespace ui
} // namespace rook
