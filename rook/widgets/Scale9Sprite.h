// rook::ui::Scale9Sprite: a sprite resized without distorting its borders. Cap insets cut the
// texture into nine pieces: corners keep their size, edges stretch one way, the centre both.
// It keeps the insets, turns them into the sprite's centre rectangle and switches between the
// sliced and the simple (one stretched quad) drawing; the sprite builds the geometry.
#pragma once

#include "rook/scene/Sprite.h"

namespace rook {
class SpriteBatchNode;
}

namespace rook {
namespace ui {

class Scale9Sprite : public Sprite {
public:
    enum class State { NORMAL = 0, GRAY = 1 };
    enum class RenderingType { SIMPLE = 0, SLICE = 1 };

    // Public for the scripts' "new", which constructs without running init.
    Scale9Sprite() = default;
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);

    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets) const;

    // ---- inits (public: widgets reload their renderers through them) ----
    bool init() override;
    bool initWithSpriteFrameName(const std::string& name) override;
    // Reloads keeping the current insets.
    bool initWithFile(const std::string& file) override;
    bool initWithFile(const std::string& file, const Rect& rect) override;
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    using Sprite::initWithSpriteFrame;
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    // The plain sprite file init: the insets are not re-applied.
    virtual bool initWithFileOnly(const std::string& file);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                      const Rect& capInsets);
    virtual bool initWithBatchNodeTexture(SpriteBatchNode* batchNode, const Rect& rect, bool rotated,
                                          const Rect& capInsets);
    virtual bool initWithBatchNodeTexture(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize, const Rect& capInsets);
    using Sprite::setSpriteFrame;
    virtual void setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);

    // ---- insets ----
    void setCapInsets(const Rect& capInsets);
    Rect getCapInsets() const;
    void setInsetLeft(float value);
    void setInsetTop(float value);
    void setInsetRight(float value);
    void setInsetBottom(float value);
    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }

    // ---- size ----
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const { return _untrimmedSize; }

    // ---- rendering ----
    void setRenderingType(RenderingType type);
    RenderingType getRenderingType() const { return _renderingType; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _renderingType == RenderingType::SLICE; }
    void setState(State state);
    State getState() const { return _brightState; }

    Scale9Sprite* getSprite() { return this; }
    void resetRender() {}
    void copyTo(Scale9Sprite* other) const;

    std::string getDescription() const override { return "Scale9Sprite"; }

protected:
    // After every init: the texture's own nine-patch insets win over the given ones.
    bool setupSlice9(Texture2D* texture, const Rect& capInsets);
    Rect currentInsetsRect() const;
    void reapplyInsets();

    bool _isPatch9 = false;
    float _insetLeft = 0;
    float _insetRight = 0;
    float _insetTop = 0;
    float _insetBottom = 0;
    State _brightState = State::NORMAL;
    RenderingType _renderingType = RenderingType::SLICE;
};

} // namespace ui
} // namespace rook
