// Text widgets wrapping one label: Text (system or TrueType font, effects, alignment, text
// area), TextAtlas (character-map image) and TextBMFont (bitmap font). Each sizes itself from
// its label unless given a size, in which case the label is scaled to fit.
#pragma once

#include "rook/scene/BlendProtocol.h"
#include "rook/widgets/Widget.h"

namespace rook {
class Label;
class Sprite;
enum class LabelEffect;
}

namespace rook {
namespace ui {

class Text : public Widget, public BlendProtocol {
public:
    enum class Type { SYSTEM = 0, TTF = 1 };

    // Public for the scripts' "new", which constructs without running init.
    Text();
    static Text* create();
    static Text* create(const std::string& textContent, const std::string& fontName, float fontSize);
    // What the editor readers make by class name: create(), as the root class.
    static Ref* createInstance();

    virtual bool init(const std::string& textContent, const std::string& fontName, float fontSize);
    void setString(const std::string& text);
    const std::string& getString() const;
    ssize_t getStringLength() const;
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    Type getType() const { return _type; }
    void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }
    Size getAutoRenderSize();
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableOutline(const Color4B& outlineColor, int outlineSize = 1);
    void enableGlow(const Color4B& glowColor);
    void disableEffect();
    void disableEffect(LabelEffect effect);
    bool isShadowEnabled() const;
    Size getShadowOffset() const;
    float getShadowBlurRadius() const;
    Color4B getShadowColor() const;
    int getOutlineSize() const;
    LabelEffect getLabelEffectType() const;
    Color4B getEffectColor() const;
    Sprite* getLetter(int index);
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    std::string getDescription() const override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    ~Text() override;
    bool init() override;

    void handleSizeChanged() override;
    void createRenderers() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override {}
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void updateContentSizeWithTextureSize();

    bool _touchScaleChangeEnabled = false;
    float _normalScaleValueX = 1.0f;
    float _normalScaleValueY = 1.0f;
    std::string _fontName = "Thonburi";
    float _fontSize = 10.0f;
    float _onSelectedScaleOffset = 0.5f;
    Label* _labelRenderer = nullptr;
    bool _labelRendererAdaptDirty = true;
    Type _type = Type::SYSTEM;
};

class TextAtlas : public Widget {
public:
    // Public for the scripts' "new", which constructs without running init.
    TextAtlas();
    static TextAtlas* create();
    static TextAtlas* create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);
    // What the editor readers make by class name: create(), as the root class.
    static Ref* createInstance();

    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& value);
    const std::string& getString() const;
    ssize_t getStringLength() const;
    ResourceRecord getRenderFile() const { return {0, _charMapFileName, ""}; }

    std::string getDescription() const override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

    // Refits the atlas label to the widget now (otherwise done before each visit).
    void adaptRenderers() override;

protected:
    ~TextAtlas() override;
    void handleSizeChanged() override;
    void createRenderers() override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void updateContentSizeWithTextureSize();

    Label* _labelAtlasRenderer = nullptr;
    std::string _stringValue;
    std::string _charMapFileName;
    int _itemWidth = 0;
    int _itemHeight = 0;
    std::string _startCharMap;
    bool _labelAtlasRendererAdaptDirty = true;
};

class TextBMFont : public Widget {
public:
    // Public for the scripts' "new", which constructs without running init.
    TextBMFont();
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& filename);
    // What the editor readers make by class name: create(), as the root class.
    static Ref* createInstance();

    void setFntFile(const std::string& fileName);
    void setString(const std::string& value);
    const std::string& getString() const { return _stringValue; }
    ssize_t getStringLength() const;
    void resetRender();
    ResourceRecord getRenderFile() const { return {0, _fntFileName, ""}; }

    std::string getDescription() const override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    ~TextBMFont() override;
    void handleSizeChanged() override;
    void createRenderers() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    void updateContentSizeWithTextureSize();

    Label* _labelBMFontRenderer = nullptr;
    std::string _fntFileName;
    std::string _stringValue;
    bool _labelBMFontRendererAdaptDirty = true;
};

} // namespace ui
} // namespace rook
