// rook::ui::ScrollViewBar: the thin rounded bar a scroll view shows along its right side
// (vertical) or its bottom (horizontal). Its length is the visible fraction of the content, its
// place where the visible part lies; it shortens while the content is pulled past an edge, and
// by default it shows while the content moves and fades out shortly after. It draws from two
// tiny images carried in the program, so it needs no resource file.
#pragma once

#include "rook/scene/ProtectedNode.h"

namespace rook {
class Sprite;
}

namespace rook {
namespace ui {

class ScrollView;

class ScrollViewBar : public ProtectedNode {
public:
    // direction: 1 vertical, 2 horizontal (ScrollView::Direction values).
    static ScrollViewBar* create(ScrollView* parent, int direction);

    // Refits length and place to the parent's content; `outOfBoundary` is how far the content
    // is pulled past an edge (the parent's out-of-boundary amount).
    virtual void notifyScrolled(const Vec2& outOfBoundary);
    void notifyTouchBegan();
    void notifyTouchEnded();

    // For the vertical bar x is the distance of its centre line from the right edge and y the
    // distance it keeps from both ends; for the horizontal bar the other way round.
    void setCornerOffset(const Vec2& offset);
    Vec2 getCornerOffset() const;
    void setThickness(float width);
    float getThickness() const;

    void setAutoHide(bool autoHide);
    bool isAutoHide() const { return _autoHide; }
    void setFadeTime(float seconds) { _fadeTime = seconds; }
    float getFadeTime() const { return _fadeTime; }

    // The opacity while shown; setting it changes the look the next time the bar shows.
    void setOpacity(uint8_t opacity) override { _opacity = opacity; }
    uint8_t getOpacity() const override { return _opacity; }

    int getDirection() const { return _direction; }
    float getRemainingVisibleTime() const { return _autoHideRemainingTime; }

    void onEnter() override;
    void update(float dt) override;

protected:
    ScrollViewBar(ScrollView* parent, int direction);
    ~ScrollViewBar() override;
    bool init() override;

    void fadeStep(float dt);
    // Shows the bar at that opacity now (the shown opacity is kept apart).
    void showAt(uint8_t opacity);
    float layoutPosition(float length, float outValue, float containerMeasure, float viewMeasure,
                         float containerOffset) const;

    ScrollView* _parent; // not retained: the scroll view owns its bars
    int _direction;
    Sprite* _upperHalfCircle = nullptr;
    Sprite* _lowerHalfCircle = nullptr;
    Sprite* _body = nullptr;
    uint8_t _opacity = 102;
    float _marginFromBoundary = 20.0f;
    float _marginForLength = 20.0f;
    bool _touching = false;
    bool _autoHide = true;
    float _fadeTime = 0.2f;
    float _autoHideRemainingTime = 0.0f;
};

} // namespace ui
} // namespace rook
