// The colour picker of the extension controls and its two parts: a hue ring on which a dragger
// picks the hue (ControlHuePicker) and a square tinted with that hue on which a dragger picks
// saturation across and brightness up (ControlSaturationBrightnessPicker). The picker keeps
// the colour as HSV, shows it as its own node colour and fires VALUE_CHANGED when either part
// moves. The art comes from the sprite sheet "extensions/RKControlColourPickerSpriteSheet.plist".
#pragma once

#include "rook/widgets/extension/Control.h"
#include "rook/widgets/extension/ControlUtils.h"

namespace rook {

class Sprite;

namespace extension {

class ControlHuePicker : public Control {
public:
    // Public for the scripts' "new", which constructs without running init.
    ControlHuePicker() = default;
    // The ring and its dragger are added to `target` with the ring's corner at `pos`.
    static ControlHuePicker* create(Node* target, Vec2 pos);

    ~ControlHuePicker() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void setEnabled(bool enabled) override;

    virtual bool initWithTargetAndPos(Node* target, Vec2 pos);
    virtual float getHue() const { return _hue; }
    virtual void setHue(float degrees);
    virtual float getHuePercentage() const { return _huePercentage; }
    // Places the dragger on the ring; no event.
    virtual void setHuePercentage(float percentage);
    virtual Sprite* getBackground() const { return _background; }
    virtual void setBackground(Sprite* sprite);
    virtual Sprite* getSlider() const { return _slider; }
    virtual void setSlider(Sprite* sprite);
    virtual Vec2 getStartPos() const { return _startPos; }

protected:
    // Takes a location of the ring's band (59 to 80 from (-10, 0)): the hue follows it.
    bool acceptSliderLocation(const Vec2& location);
    void moveSliderTo(const Vec2& location);
    Vec2 ringCentre() const;

    float _hue = 0;
    float _huePercentage = 0;
    Sprite* _background = nullptr;
    Sprite* _slider = nullptr;
    Vec2 _startPos;
};

class ControlSaturationBrightnessPicker : public Control {
public:
    // Public for the scripts' "new", which constructs without running init.
    ControlSaturationBrightnessPicker() = default;
    static ControlSaturationBrightnessPicker* create(Node* target, Vec2 pos);

    ~ControlSaturationBrightnessPicker() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void setEnabled(bool enabled) override;

    virtual float getSaturation() const { return _saturation; }
    virtual float getBrightness() const { return _brightness; }
    virtual Sprite* getBackground() const { return _background; }
    virtual Sprite* getOverlay() const { return _overlay; }
    virtual Sprite* getShadow() const { return _shadow; }
    virtual Sprite* getSlider() const { return _slider; }
    virtual Vec2 getStartPos() const { return _startPos; }
    virtual bool initWithTargetAndPos(Node* target, Vec2 pos);
    // Tints the square with the pure hue.
    virtual void applyHueTint(HSV hsv);
    virtual void placeDraggerForHSV(HSV hsv);

    static constexpr int kBoxPos = 35;

protected:
    bool acceptSliderLocation(const Vec2& location);
    // Moves the dragger (held on the square's inscribed circle) and reads the values from it.
    void moveSliderTo(Vec2 location);
    Vec2 squareCentre() const;

    float _saturation = 0;
    float _brightness = 0;
    // Children of the sheet they were added to, held as well: a sheet removed from the colour
    // picker takes them out of the scene without leaving the picker pointing at freed sprites.
    Sprite* _background = nullptr;
    Sprite* _overlay = nullptr;
    Sprite* _shadow = nullptr;
    Sprite* _slider = nullptr;
    Vec2 _startPos;
    int _boxPos = kBoxPos;
    int _boxSize = 0;
};

class ControlColourPicker : public Control {
public:
    static constexpr const char* kSheet = "extensions/RKControlColourPickerSpriteSheet.plist";
    static constexpr const char* kSheetTexture = "extensions/RKControlColourPickerSpriteSheet.png";

    // Public for the scripts' "new", which constructs without running init.
    ControlColourPicker() = default;
    // The picker, also when its art is missing (then it shows and does nothing).
    static ControlColourPicker* create();

    ~ControlColourPicker() override;

    // Shows the colour on both parts; no event.
    void setColor(const Color3B& colour) override;
    bool init() override;
    // The picker takes no touch; its parts do.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void setEnabled(bool enabled) override;

    virtual ControlSaturationBrightnessPicker* getcolourPicker() const { return _colourPicker; }
    virtual void setcolourPicker(ControlSaturationBrightnessPicker* picker);
    virtual ControlHuePicker* getHuePicker() const { return _huePicker; }
    virtual void setHuePicker(ControlHuePicker* picker);
    virtual Sprite* getBackground() const { return _background; }
    virtual void setBackground(Sprite* sprite);

    // ---- not virtual ----
    HSV getHSV() const { return _hsv; }
    void hueSliderValueChanged(Ref* sender, EventType event);
    void colourSliderValueChanged(Ref* sender, EventType event);

protected:
    void updateControlPicker();
    void showHSV();

    HSV _hsv;
    ControlSaturationBrightnessPicker* _colourPicker = nullptr;
    ControlHuePicker* _huePicker = nullptr;
    Sprite* _background = nullptr;
};

} // namespace extension
} // namespace rook
