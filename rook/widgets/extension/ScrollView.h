// rook::extension::ScrollView: a window of a fixed view size onto a larger container node. One
// finger drags the container (after a small threshold), a release flings it on with a per-frame
// deceleration, content dragged past an edge follows at a third of the speed and bounces back,
// and two fingers zoom between the minimum and maximum scale. Drawing is clipped to the view
// with the GL scissor test (inside an enclosing scissor, to the intersection). Every scroll and
// zoom is reported to the delegate. The table view builds on it.
#pragma once

#include <string>
#include <vector>

#include "rook/renderer/CustomCommand.h"
#include "rook/scene/Layer.h"
#include "rook/scene/actions/ActionTween.h"

namespace rook {

class Action;
class EventListenerTouchOneByOne;

namespace extension {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

class ScrollView : public Layer, public ActionTweenDelegate {
public:
    enum class Direction { HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    // Bounce and fling constants.
    static constexpr float kOutOfBoundsFactor = 0.35f;  // finger speed past an edge
    static constexpr float kDecelerationRate = 0.95f;   // per frame
    static constexpr float kBounceDuration = 0.15f;
    static constexpr float kInsetRatio = 0.2f;          // how far past an edge content may go
    static constexpr float kMoveInch = 7.0f / 160.0f;   // the drag threshold

    // Public for the scripts' "new", which constructs without running init.
    ScrollView() = default;
    // A 200 x 200 view with its own container; null on failure.
    static ScrollView* create();
    // A container of null makes an empty layer the container.
    static ScrollView* create(Size size, Node* container = nullptr);

    ~ScrollView() override;

    // ---- Node ----
    // Sizes the container (the view keeps its view size) and recomputes the insets.
    void setContentSize(const Size& size) override;
    // The container's size.
    const Size& getContentSize() const override;
    // The container itself joins the view; every other child joins the container.
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    using Layer::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    // Removes the container's children and then the view's own, the container among them.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Layer::visit;
    bool init() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    virtual void setDirection(Direction direction) { _direction = direction; }
    // Zooms to the tweened value whatever the key.
    void updateTweenAction(float value, const std::string& key) override;

    // ---- not virtual ----
    bool initWithViewSize(Size size, Node* container = nullptr);
    Direction getDirection() const { return _direction; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    bool isBounceable() const { return _bounceable; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isClippingToBounds() const { return _clippingToBounds; }
    void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
    Size getViewSize() const { return _viewSize; }
    void setViewSize(Size size);
    Node* getContainer() const { return _container; }
    // Ignored for null; otherwise replaces every child by the new container.
    void setContainer(Node* container);
    void setMinScale(float scale) { _minScale = scale; }
    void setMaxScale(float scale) { _maxScale = scale; }
    float getMinScale() const { return _minScale; }
    float getMaxScale() const { return _maxScale; }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener != nullptr; }
    void setSwallowTouches(bool swallow);

    // The container's position.
    Vec2 getContentOffset() const;
    // Animated: moves there in 0.15 s. Otherwise at once, held inside the offsets unless
    // bounceable, and reported to the delegate.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float duration);
    void stopAnimatedContentOffset();
    float getZoomScale() const;
    // Keeps the pinch centre (or the view's centre) still on screen.
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    void setZoomScaleInDuration(float scale, float duration);
    // The container offsets at which its far (minimum) and near (maximum) edges meet the view's.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    void updateInset();
    // Whether the node (a child of the container) overlaps the shown part of the container.
    bool isNodeVisible(Node* node) const;
    void pause(Ref* sender);
    void resume(Ref* sender);
    using Layer::pause;
    using Layer::resume;
    bool hasVisibleParents() const;
    // The view's rectangle in world points.
    Rect getViewRect() const;
    // The touches held now.
    const std::vector<Touch*>& getTouches() const { return _touches; }

protected:
    // Bounces the container back inside the offsets on the scrolling axes.
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(Node* node);
    void onBeforeDraw();
    void onAfterDraw();
    bool isOutside(float value, float low, float high) const { return value < low || value > high; }

    ScrollViewDelegate* _delegate = nullptr;
    Direction _direction = Direction::BOTH;
    bool _dragging = false;
    Node* _container = nullptr; // a child of the view
    bool _touchMoved = false;
    Vec2 _maxInset;
    Vec2 _minInset;
    bool _bounceable = false;
    bool _clippingToBounds = false;
    Vec2 _scrollDistance;
    Vec2 _touchPoint;
    float _touchLength = 0;
    std::vector<Touch*> _touches;
    Size _viewSize;
    float _minScale = 1;
    float _maxScale = 1;
    Rect _parentScissorRect;
    bool _scissorRestored = false;
    CustomCommand _beforeDrawCommand;
    CustomCommand _afterDrawCommand;
    Action* _animatedScroll = nullptr; // retained
};

} // namespace extension
} // namespace rook
