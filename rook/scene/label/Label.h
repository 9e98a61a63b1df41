// A text node in one of four kinds of font, decided by the last font setter:
//
// - TrueType (createWithTTF, setTTFConfig): glyphs rendered through FreeType into a shared font
//   atlas, with optional outline, distance field (for glow) and bold glyphs;
// - bitmap font (createWithBMFont, setBMFontFilePath): glyphs from the page images of a ".fnt"
//   description, scaled to a chosen size;
// - character map (createWithCharMap, setCharMap): equal cells of one image;
// - system font (createWithSystemFont, setSystemFontName/Size): the whole text drawn by the
//   device's text drawing into one texture shown by an internal sprite.
//
// Atlas-drawn text is laid out letter by letter: lines break at line feeds and, with wrapping on
// and a width, between words (any character of CJK text, or any character at all when lines may
// break without spaces). Each page of the atlas has a batch node whose quads are the letters on
// that page, and all letters of one page draw with one call; a shadow and an outline draw the
// same quads once more before the letters. getLetter turns one letter into a sprite that then
// drives that letter's quad (scripts move, colour or animate single letters through it).
//
// The box: dimensions (0 on a side leaves that side to the text) with overflow NONE (text may
// leave the box), CLAMP (letters outside the box are not drawn), SHRINK (the text is scaled down
// until it fits) or RESIZE_HEIGHT (the height follows the wrapped text).
//
// Content is rebuilt lazily: setters mark it dirty and the next visit, or a query of the content
// size, lays the text out again.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/FontDefinition.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/scene/BlendProtocol.h"
#include "rook/scene/Node.h"
#include "rook/scene/label/LabelProtocol.h"
#include "rook/scene/label/TTFConfig.h"

namespace rook {

class DrawNode;
class FontAtlas;
class GLProgram;
class Sprite;
class SpriteBatchNode;
class Texture2D;
struct FontLetterDefinition;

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
    // TrueType labels; null when the font file does not load.
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    // A bitmap-font label; null when the description or its page images do not load.
    static Label* createWithBMFont(const std::string& bmfontPath, const std::string& text,
                                   const TextHAlignment& hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);
    // Character-map labels: from a texture, an image file or a property list describing the map
    // (see FontCharMap); null when the map does not load.
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startCharMap);
    static Label* createWithCharMap(const std::string& plistFile);

    // Initialisers of the creators above: false, and the label unchanged, when the font does not
    // load.
    bool initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                     const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                     TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                     TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);

    // ---- text ----
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _utf8Text; }
    // Lines of the text (line feeds + 1; 0 for an empty text).
    int getStringNumLines();
    // Characters (not bytes) of the text.
    int getStringLength();

    // ---- fonts ----
    // Switches to a TrueType font; false (and nothing changed) when it does not load. The custom
    // glyph text is copied. The configuration's style flags switch those effects on.
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    const TTFConfig& getTTFConfig() const { return _fontConfig; }
    // Switches to a bitmap font; a size above 0 scales it to that size. False (and nothing
    // changed) when it does not load.
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO,
                                   float fontSize = 0);
    // The bitmap font's file, empty when the label is of another kind.
    const std::string& getBMFontFilePath() const;
    // The bitmap font drawn at this size (0 or less: its own size).
    void setBMFontSize(float fontSize);
    float getBMFontSize() const;
    // Both make the label a system-font label and mark it for a refresh when the value changes.
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _systemFont; }
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }
    // Only sets the refresh mark: the next content update drops the font atlas and renders with
    // the system font.
    void requestSystemFontRefresh() { _systemFontDirty = true; }
    bool isSystemFontRefreshRequested() const { return _systemFontDirty; }
    // Switch to a character-map font; false (and nothing changed) when the map does not load.
    bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    bool setCharMap(const std::string& plistFile);
    LabelType getLabelType() const { return _currentLabelType; }
    // The atlas the letters come from; null for a system-font label.
    FontAtlas* getFontAtlas() const { return _fontAtlas; }
    // The size drawn (after shrinking); 0 or less when there is none.
    float getRenderingFontSize() const;
    // The sprite of the letter at that index of the text: null for system fonts, line feeds,
    // letters without an image (spaces), letters cut by the box, and indices outside the text.
    // The sprite stays the letter's until the label is laid out again.
    Sprite* getLetter(int letterIndex);

    // ---- colour and blending ----
    virtual void setTextColor(const Color4B& color);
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
    // Wrapping width without a box.
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    // Extra space between lines.
    void setLineSpacing(float height);
    float getLineSpacing() const { return _lineSpacing; }
    // Distance between the tops of consecutive lines of atlas-drawn text (0 or less: the
    // font's); system fonts ignore it. The getter answers the height in use.
    void setLineHeight(float height);
    float getLineHeight() const;
    // Space added after every letter of atlas-drawn text.
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    void enableWrap(bool enable);
    bool isWrapEnabled() const { return _enableWrap; }
    void setOverflow(Overflow overflow);
    Overflow getOverflow() const { return _overflow; }
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool isLineBreakWithoutSpace() const { return _lineBreakWithoutSpaces; }
    // With clamping, letters are tested by their drawn image rather than their cell.
    void setClipMarginEnabled(bool clipEnabled);
    bool isClipMarginEnabled() const { return _clipEnabled; }

    // ---- effects ----
    void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    // System fonts stroke their glyphs; TrueType fonts get outlined glyphs (not with a distance
    // field). Sizes of 0 or less draw none. Bitmap fonts and character maps only record it.
    void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    // A glow around TrueType glyphs, which switches them to a distance field; other kinds only
    // record it.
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

    // Lays the text out again now when anything changed.
    void updateContent();
    // What the device's text drawing is asked for.
    FontDefinition getFontDefinition() const;

    // ---- Node ----
    const Size& getContentSize() const override;
    // From the laid-out size, like getContentSize.
    Rect getBoundingBox() const override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setGlobalZOrder(float globalZOrder) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    // Keeps the letter batches (they are the label's own children).
    void removeAllChildrenWithCleanup(bool cleanup) override;
    std::string getDescription() const override;

    Label(TextHAlignment hAlignment = TextHAlignment::LEFT, TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;

protected:
    // Where a letter of atlas-drawn text went.
    struct LetterInfo {
        float x = 0.0f;  // bottom-left of its image, label space
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        int page = -1;       // -1: no quad
        int quadIndex = -1;
    };
    // One laid-out line, for the decorations.
    struct LineInfo {
        float left = 0.0f;
        float width = 0.0f;
        float baseline = 0.0f;
        float ascender = 0.0f;
    };

    void updateColor() override;
    void releaseSprites();
    // The text sprite (and its shadow) from the device's rendering of the text.
    void createSpritesForSystemFont();
    Sprite* renderText(const FontDefinition& definition);
    void drawTextDecorations();

    // Atlas-drawn text.
    void useFontAtlas(FontAtlas* atlas, LabelType type);
    void releaseFontAtlas();
    bool refetchTrueTypeAtlas();
    void syncBatchNodes();
    void layoutAtlasText();
    // Lays the letters out at the scale; answers whether the text fits the box.
    bool computeLayout(float scale);
    void writeQuads(float scale);
    void updateLetterSprites();
    void dropLetterSprites();
    float fontScale() const;
    void onDrawText(const Mat4& transform);

    std::string _utf8Text;
    std::u32string _utf32Text;
    LabelType _currentLabelType = LabelType::STRING_TEXTURE;
    std::string _systemFont;
    float _systemFontSize = DEFAULT_SYSTEM_FONT_SIZE;
    bool _systemFontDirty = false;
    bool _contentDirty = false;

    TTFConfig _fontConfig;
    std::string _customGlyphs;  // the configuration's custom glyph text, owned
    std::string _bmFontPath;
    Vec2 _bmFontOffset;
    float _bmFontSize = -1.0f;
    float _shrinkScale = 1.0f;
    FontAtlas* _fontAtlas = nullptr;              // retained
    std::vector<SpriteBatchNode*> _batchNodes;    // retained, also children
    std::vector<LetterInfo> _letterInfos;         // one per character of the text
    std::vector<LineInfo> _lineInfos;
    std::unordered_map<int, Sprite*> _letterSprites;  // children of the batch nodes
    CustomCommand _textCommand;
    Mat4 _textTransform;

    // Scratch of the layout: pen x and line of each character, and each line's width.
    std::vector<float> _penX;
    std::vector<int> _lineOf;
    std::vector<float> _lineWidths;
    float _textHeight = 0.0f;
    float _lineHeightInUse = 0.0f;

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
};

} // namespace rook
