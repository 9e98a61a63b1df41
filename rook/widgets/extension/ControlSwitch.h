// rook::extension::ControlSwitch: an on/off switch. Its drawing, ControlSwitchSprite, slides a
// strip (on image, thumb, off image and optional labels) inside a clipping mask; a tap flips the
// switch, a drag moves the strip and the release side decides. Every setOn fires VALUE_CHANGED.
#pragma once

#include <string>

#include "rook/scene/Sprite.h"
#include "rook/scene/actions/ActionTween.h"
#include "rook/widgets/extension/Control.h"

namespace rook {

class ClippingNode;
class Label;
class Texture2D;

namespace extension {

class ControlSwitchSprite : public Sprite, public ActionTweenDelegate {
public:
    static ControlSwitchSprite* create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                       Label* onLabel, Label* offLabel);

    ~ControlSwitchSprite() override;

    // Moves the strip whatever the key (the switch's slide tween drives it).
    void updateTweenAction(float value, const std::string& key) override;

    virtual float getOnPosition() const { return _onPosition; }
    virtual void setOnPosition(float position) { _onPosition = position; }
    virtual float getOffPosition() const { return _offPosition; }
    virtual void setOffPosition(float position) { _offPosition = position; }
    virtual Texture2D* getMaskTexture() const { return _maskTexture; }
    virtual void setMaskTexture(Texture2D* texture);
    virtual Sprite* getOnSprite() const { return _onSprite; }
    virtual void setOnSprite(Sprite* sprite);
    virtual Sprite* getOffSprite() const { return _offSprite; }
    virtual void setOffSprite(Sprite* sprite);
    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual Label* getOnLabel() const { return _onLabel; }
    virtual void setOnLabel(Label* label);
    virtual Label* getOffLabel() const { return _offLabel; }
    virtual void setOffLabel(Label* label);

    // ---- not virtual ----
    bool initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                            Label* onLabel, Label* offLabel);
    // The strip's offset: 0 is on, the (negative) off position is off. Kept between them.
    void setSliderXPosition(float x);
    float getSliderXPosition() const { return _sliderXPosition; }
    // Places the strip's parts for the current offset.
    void needsLayout();

private:
    ControlSwitchSprite() = default;

    float _sliderXPosition = 0;
    float _onPosition = 0;
    float _offPosition = 0;
    Texture2D* _maskTexture = nullptr;
    Sprite* _onSprite = nullptr;
    Sprite* _offSprite = nullptr;
    Sprite* _thumbSprite = nullptr;
    Label* _onLabel = nullptr;
    Label* _offLabel = nullptr;
    Sprite* _stencil = nullptr;
    ClippingNode* _clipper = nullptr; // a child
};

class ControlSwitch : public Control {
public:
    static constexpr float kSlideDuration = 0.2f;

    // Public for the scripts' "new", which constructs without running init.
    ControlSwitch() = default;
    // Null when init fails.
    static ControlSwitch* create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite);
    static ControlSwitch* create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                 Label* onLabel, Label* offLabel);

    ~ControlSwitch() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    // Keeps the state value; only the flag and the switch's opacity change.
    void setEnabled(bool enabled) override;

    // ---- not virtual ----
    bool initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite);
    bool initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                            Label* onLabel, Label* offLabel);
    void setOn(bool isOn);
    // Animated: the strip slides in 0.2 s. Fires VALUE_CHANGED either way.
    void setOn(bool isOn, bool animated);
    bool isOn() const { return _on; }
    bool hasMoved() const { return _moved; }
    Vec2 locationFromTouch(Touch* touch);
    ControlSwitchSprite* getSwitchSprite() const { return _switchSprite; }

protected:
    void touchFinished(Touch* touch);

    ControlSwitchSprite* _switchSprite = nullptr;
    float _initialTouchXPosition = 0;
    bool _moved = false;
    bool _on = false;
};

} // namespace extension
} // namespace rook
