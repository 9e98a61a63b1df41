// A text node. This version draws with the platform's system fonts: the whole text is rendered
// by the device's text drawing into one texture (with its stroke, wrapping, alignment and box),
// shown by an internal sprite; a drop shadow is a second, offset rendering in the shadow colour;
// underline and strikethrough are bars drawn under or through the text.
//
// A label can also draw from a character map (fixed-size glyph cells of one image, one line,
// no box or alignment) through a character-map atlas it holds.
//
// The label keeps the settings of the other font kinds (TrueType, bitmap fonts) that its
// interface exposes, but does not draw them.
//
// Content is rebuilt lazily: setters mark it dirty and the next visit, or a query of the content
// size, renders the text again.
#pragma once

#include <string>

#include "rook/foundation/FontDefinition.h"
#include "rook/scene/BlendProtocol.h"
#include "rook/scene/Node.h"
#include "rook/scene/label/LabelProtocol.h"

namespace rook {

class DrawNode;
class LabelAtlas;
class Sprite;
class Texture2D;

enum class LabelEffect {
    NORMAL = 0,
    OUTLINE = 1,
    SHADOW = 2,
    GLOW = 3,
    ITALICS = 4,
    BOLD = 5,
    UNDERLINE = 6,
    STRIKETHROUGH = 7,
    ALL = 8,
};

class Label : public Node, public LabelProtocol, public BlendProtocol {
public:
    // What happens to text that does not fit the dimensions: 1 cuts it, 2 shrinks the font,
    // 3 lets the height follow the text.
    enum class Overflow { NONE = 0, CLAMP = 1, SHRINK = 2, RESIZE_HEIGHT = 3 };
    // The kind decided by the last font setter.
    enum class LabelType { TTF = 0, BMFONT = 1, CHARMAP = 2, STRING_TEXTURE = 3 };

    static const char* const DEFAULT_SYSTEM_FONT;  // "Helvetica"
    static constexpr float DEFAULT_SYSTEM_FONT_SIZE = 12.0f;

    // An empty label with the default system font.
    static Label* create();
    // Dimensions (0, 0) mean no box; alignment 0 is left and top.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);

    // Character-map labels: from a texture, an image file or a property list describing the map
    // (see LabelAtlas); null when the map does not load.
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startCharMap);
    static Label* createWithCharMap(const std::string& plistFile);

    // ---- text ----
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _utf8Text; }
    // Lines of the text (line feeds + 1; 0 for an empty text).
    int getStringNumLines();
    // Characters (not bytes) of the text.
    int getStringLength();

    // ---- fonts ----
    // Both make the label a system-font label and mark it for a refresh when the value changes.
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _systemFont; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }
    // Only sets the refresh mark: the next content update renders with the system font again.
    void requestSystemFontRefresh() { _systemFontDirty = true; }
    bool isSystemFontRefreshRequested() const { return _systemFontDirty; }
    // Switch to a character-map font; false (and nothing changed) when the map does not load.
    bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    bool setCharMap(const std::string& plistFile);
    LabelType getLabelType() const { return _currentLabelType; }
    // The size drawn; 0 or less when there is none.
    float getRenderingFontSize() const;
    // Letter sprites exist only for atlas-drawn fonts: always null for a system-font label.
    Sprite* getLetter(int letterIndex);

    // ---- colour and blending ----
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setOpacityModifyRGB(bool isOpacityModifyRGB) override { _isOpacityModifyRGB = isOpacityModifyRGB; }
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    // ---- layout ----
    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    // 0 on a side leaves that side to the text.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _labelDimensions; }
    void setWidth(float width) { setDimensions(width, _labelHeight); }
    float getWidth() const { return _labelWidth; }
    void setHeight(float height) { setDimensions(_labelWidth, height); }
    float getHeight() const { return _labelHeight; }
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setLineSpacing(float height);
    float getLineSpacing() const { return _lineSpacing; }
    // Line height and kerning belong to atlas-drawn fonts; kept, not used by system fonts.
    void setLineHeight(float height) { _lineHeight = height; }
    float getLineHeight() const { return _lineHeight; }
    void setAdditionalKerning(float space) { _additionalKerning = space; }
    float getAdditionalKerning() const { return _additionalKerning; }
    void enableWrap(bool enable);
    bool isWrapEnabled() const { return _enableWrap; }
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _overflow; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool isLineBreakWithoutSpace() const { return _lineBreakWithoutSpaces; }
    void setClipMarginEnabled(bool clipEnabled) { _clipEnabled = clipEnabled; }
    bool isClipMarginEnabled() const { return _clipEnabled; }

    // ---- effects ----
    void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    // A system-font outline is the text's stroke; sizes of 0 or less draw none.
    void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    // Glow needs distance-field fonts: a system-font label only records it.
    void enableGlow(const Color4B& glowColor);
    void enableItalics();
    void enableBold();
    void enableUnderline();
    void enableStrikethrough();
    void disableEffect();
    void disableEffect(LabelEffect effect);
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    float getShadowBlurRadius() const { return _shadowBlurRadius; }
    const Color4F& getShadowColor() const { return _shadowColor4F; }
    float getOutlineSize() const { return _outlineSize; }
    LabelEffect getLabelEffectType() const { return _currLabelEffect; }
    const Color4F& getEffectColor() const { return _effectColorF; }
    bool isItalicsEnabled() const { return _italicsEnabled; }
    bool isBoldEnabled() const { return _boldEnabled; }
    bool isUnderlineEnabled() const { return _underlineEnabled; }
    bool isStrikethroughEnabled() const { return _strikethroughEnabled; }

    // Renders the text again now when anything changed.
    void updateContent();
    // What the device's text drawing is asked for.
    FontDefinition getFontDefinition() const;

    // ---- Node ----
    const Size& getContentSize() const override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setGlobalZOrder(float globalZOrder) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    std::string getDescription() const override;

    Label(TextHAlignment hAlignment = TextHAlignment::LEFT, TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;

protected:
    void updateColor() override;
    void releaseSprites();
    // The text sprite (and its shadow) from the device's rendering of the text.
    void createSpritesForSystemFont();
    Sprite* renderText(const FontDefinition& definition);
    void drawTextDecorations();
    template <typename Init>
    bool useCharMap(Init init);

    std::string _utf8Text;
    std::u32string _utf32Text;
    LabelType _currentLabelType = LabelType::STRING_TEXTURE;
    std::string _systemFont;
    float _systemFontSize = DEFAULT_SYSTEM_FONT_SIZE;
    bool _systemFontDirty = false;
    bool _contentDirty = false;

    TextHAlignment _hAlignment;
    TextVAlignment _vAlignment;
    Size _labelDimensions;
    float _labelWidth = 0.0f;
    float _labelHeight = 0.0f;
    float _maxLineWidth = 0.0f;
    float _lineSpacing = 0.0f;
    float _lineHeight = 0.0f;
    float _additionalKerning = 0.0f;
    bool _enableWrap = true;
    Overflow _overflow = Overflow::NONE;
    bool _lineBreakWithoutSpaces = false;
    bool _clipEnabled = false;

    Color4B _textColor{255, 255, 255, 255};
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _blendFuncDirty = false;
    bool _isOpacityModifyRGB = false;

    bool _shadowEnabled = false;
    Size _shadowOffset;
    float _shadowBlurRadius = 0.0f;
    Color4F _shadowColor4F;
    LabelEffect _currLabelEffect = LabelEffect::NORMAL;
    Color4F _effectColorF;
    float _outlineSize = 0.0f;
    bool _italicsEnabled = false;
    bool _boldEnabled = false;
    bool _underlineEnabled = false;
    bool _strikethroughEnabled = false;

    Sprite* _textSprite = nullptr;     // retained, not a child
    Sprite* _shadowSprite = nullptr;   // retained, not a child
    DrawNode* _decorationNode = nullptr; // retained, not a child: underline and strikethrough
    LabelAtlas* _charMap = nullptr;    // retained, not a child: draws character-map labels
};

} // namespace rook
