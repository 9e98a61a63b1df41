// rook::extension::ControlPotentiometer: a rotary knob. A radial progress timer shows the value
// between the minimum and the maximum, and the thumb turns with it (a full turn is the whole
// range). Dragging around the centre turns the value by the angle swept.
#pragma once

#include "rook/widgets/extension/Control.h"

namespace rook {

class ProgressTimer;
class Sprite;

namespace extension {

class ControlPotentiometer : public Control {
public:
    // Public for the scripts' "new", which constructs without running init.
    ControlPotentiometer() = default;
    // Null when init fails.
    static ControlPotentiometer* create(const char* backgroundFile, const char* progressFile, const char* thumbFile);

    ~ControlPotentiometer() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void setEnabled(bool enabled) override;
    // Within half the smaller side of the control from the knob's centre.
    bool isTouchInside(Touch* touch) override;

    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual ProgressTimer* getProgressTimer() const { return _progressTimer; }
    virtual void setProgressTimer(ProgressTimer* timer);
    virtual const Vec2& getPreviousLocation() const { return _previousLocation; }
    virtual void setPreviousLocation(const Vec2& location) { _previousLocation = location; }

    // ---- not virtual ----
    bool initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* trackSprite, ProgressTimer* progressTimer,
                                                       Sprite* thumbSprite);
    void setValue(float value);
    float getValue() const { return _value; }
    // Jumps the value to the (new) maximum.
    void setMinimumValue(float minimum);
    float getMinimumValue() const { return _minimumValue; }
    // Jumps the value to the (new) minimum.
    void setMaximumValue(float maximum);
    float getMaximumValue() const { return _maximumValue; }

    static float distanceBetweenPointAndPoint(const Vec2& point1, const Vec2& point2);
    // Degrees from line B to line A, clockwise from +y.
    static float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(const Vec2& beginLineA,
                                                                                     const Vec2& endLineA,
                                                                                     const Vec2& beginLineB,
                                                                                     const Vec2& endLineB);
    void potentiometerBegan(const Vec2& location);
    void potentiometerMoved(const Vec2& location);
    void potentiometerEnded(const Vec2& location);

protected:
    float _value = 0;
    float _minimumValue = 0;
    float _maximumValue = 0;
    Sprite* _thumbSprite = nullptr;
    ProgressTimer* _progressTimer = nullptr;
    Vec2 _previousLocation;
};

} // namespace extension
} // namespace rook
