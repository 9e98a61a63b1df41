// The pieces a RichText shows, in order: runs of styled text, images, the user's own nodes and
// forced line breaks. Each is a reference-counted record; the widget turns them into nodes when
// it lays itself out.
#pragma once

#include <cstdint>
#include <string>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Types.h"

namespace rook {
class Node;
}

namespace rook {
namespace ui {

class RichElement : public Ref {
public:
    enum class Type { TEXT = 0, IMAGE = 1, CUSTOM = 2, NEWLINE = 3 };

    // A bare element (scripts' "new"): of none of the four types, so rich text lays it out as
    // nothing.
    RichElement() = default;
    ~RichElement() override = default;

    bool init(int tag, const Color3B& color, uint8_t opacity);
    bool equalType(Type type) const { return _type == type; }
    Type getType() const { return _type; }
    void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }
    int getTag() const { return _tag; }

protected:
    explicit RichElement(Type type) : _type(type) {}

    Type _type = static_cast<Type>(-1);
    int _tag = 0;
    Color3B _color{0, 0, 0};
    uint8_t _opacity = 0;
};

class RichElementText : public RichElement {
public:
    // Decoration and effect bits of a text run; any combination.
    enum {
        ITALICS_FLAG = 1 << 0,
        BOLD_FLAG = 1 << 1,
        UNDERLINE_FLAG = 1 << 2,
        STRIKETHROUGH_FLAG = 1 << 3,
        URL_FLAG = 1 << 4,
        OUTLINE_FLAG = 1 << 5,
        SHADOW_FLAG = 1 << 6,
        GLOW_FLAG = 1 << 7,
    };

    // Public for the scripts' "new", which constructs without running init.
    RichElementText() : RichElement(Type::TEXT) {}
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize, uint32_t flags = 0,
                                   const std::string& url = "", const Color3B& outlineColor = Color3B(255, 255, 255),
                                   int outlineSize = -1, const Color3B& shadowColor = Color3B(0, 0, 0),
                                   const Size& shadowOffset = Size(2.0f, -2.0f), int shadowBlurRadius = 0,
                                   const Color3B& glowColor = Color3B(255, 255, 255));
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& text, const std::string& fontName,
              float fontSize, uint32_t flags = 0, const std::string& url = "",
              const Color3B& outlineColor = Color3B(255, 255, 255), int outlineSize = -1,
              const Color3B& shadowColor = Color3B(0, 0, 0), const Size& shadowOffset = Size(2.0f, -2.0f),
              int shadowBlurRadius = 0, const Color3B& glowColor = Color3B(255, 255, 255));

    const std::string& getText() const { return _text; }
    // A font file path when that file exists, otherwise a system font name.
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }
    uint32_t getFlags() const { return _flags; }
    const std::string& getUrl() const { return _url; }
    const Color3B& getOutlineColor() const { return _outlineColor; }
    int getOutlineSize() const { return _outlineSize; }
    const Color3B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlurRadius; }
    const Color3B& getGlowColor() const { return _glowColor; }

protected:
    std::string _text;
    std::string _fontName;
    float _fontSize = 0.0f;
    uint32_t _flags = 0;
    std::string _url;
    Color3B _outlineColor{255, 255, 255};
    int _outlineSize = -1;
    Color3B _shadowColor{0, 0, 0};
    Size _shadowOffset{2.0f, -2.0f};
    int _shadowBlurRadius = 0;
    Color3B _glowColor{255, 255, 255};
};

class RichElementImage : public RichElement {
public:
    // Public for the scripts' "new", which constructs without running init.
    RichElementImage() : RichElement(Type::IMAGE) {}
    // Texture type 0: the path is an image file; any other value: a sprite-frame name.
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
                                    const std::string& url = "", int textureType = 0);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
              const std::string& url = "", int textureType = 0);

    // -1 keeps the image's own width or height.
    void setWidth(int width) { _width = width; }
    void setHeight(int height) { _height = height; }
    void setUrl(const std::string& url) { _url = url; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const std::string& getUrl() const { return _url; }
    const std::string& getFilePath() const { return _filePath; }
    int getTextureType() const { return _textureType; }

protected:
    std::string _filePath;
    int _textureType = 0;
    int _width = -1;
    int _height = -1;
    std::string _url;
};

class RichElementCustomNode : public RichElement {
public:
    // Public for the scripts' "new", which constructs without running init.
    RichElementCustomNode() : RichElement(Type::CUSTOM) {}
    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    // The node is retained for the element's lifetime.
    bool init(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    Node* getCustomNode() const { return _customNode; }

protected:
    ~RichElementCustomNode() override;

    Node* _customNode = nullptr;
};

class RichElementNewLine : public RichElement {
public:
    // Public for the scripts' "new", which constructs without running init.
    RichElementNewLine() : RichElement(Type::NEWLINE) {}
    static RichElementNewLine* create(int tag, const Color3B& color, uint8_t opacity);
};

} // namespace ui
} // namespace rook
