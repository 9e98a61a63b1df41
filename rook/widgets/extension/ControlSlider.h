// rook::extension::ControlSlider: a horizontal slider made of a background, a progress bar
// that shows the part left of the thumb, and a thumb (with a second, selected look while
// dragged). The value runs from the minimum to the maximum; touches reach only the allowed
// range inside it. Every change fires VALUE_CHANGED.
#pragma once

#include <string>

#include "rook/widgets/extension/Control.h"

namespace rook {

class Sprite;

namespace extension {

class ControlSlider : public Control {
public:
    // Public for the scripts' "new", which constructs without running init.
    ControlSlider() = default;
    static ControlSlider* create(const char* bgFile, const char* progressFile, const char* thumbFile);
    static ControlSlider* create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite);
    static ControlSlider* create(const char* bgFile, const char* progressFile, const char* thumbFile,
                                 const char* selectedThumbSpriteFile);
    static ControlSlider* create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                 Sprite* selectedThumbSprite);

    ~ControlSlider() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void setEnabled(bool enabled) override;
    void needsLayout() override;
    // The bounding box widened by the thumb's width (half on each side).
    bool isTouchInside(Touch* touch) override;

    // The selected thumb is the thumb's image in grey.
    virtual bool initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite);
    virtual bool initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                 Sprite* selectedThumbSprite);
    // Also the maximum allowed; a maximum at or below the minimum moves the minimum below it.
    virtual void setMaximumValue(float value);
    // Clamped to [minimum, maximum].
    virtual void setValue(float value);
    // Also the minimum allowed; a minimum at or above the maximum moves the maximum above it.
    virtual void setMinimumValue(float value);
    virtual float getValue() const { return _value; }
    virtual float getMinimumValue() const { return _minimumValue; }
    virtual float getMaximumValue() const { return _maximumValue; }
    virtual float getMinimumAllowedValue() const { return _minimumAllowedValue; }
    virtual void setMinimumAllowedValue(float value) { _minimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() const { return _maximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { _maximumAllowedValue = value; }
    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual Sprite* getSelectedThumbSprite() const { return _selectedThumbSprite; }
    virtual void setSelectedThumbSprite(Sprite* sprite);
    virtual Sprite* getProgressSprite() const { return _progressSprite; }
    virtual void setProgressSprite(Sprite* sprite);
    virtual Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(Sprite* sprite);

    // ---- not virtual ----
    // The touch in the slider's space, x held inside the background.
    Vec2 locationFromTouch(Touch* touch);

protected:
    // The value at a location of the slider's space, kept inside the allowed range.
    float valueForLocation(const Vec2& location) const;

    float _value = 0;
    float _minimumValue = 0;
    float _maximumValue = 0;
    float _minimumAllowedValue = 0;
    float _maximumAllowedValue = 0;
    Sprite* _thumbSprite = nullptr;
    Sprite* _selectedThumbSprite = nullptr;
    Sprite* _progressSprite = nullptr;
    Sprite* _backgroundSprite = nullptr;
};

} // namespace extension
} // namespace rook
