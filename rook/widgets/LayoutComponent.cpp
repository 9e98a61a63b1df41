/*
 * Places and sizes an owner node against its parent, one axis at a time, from stored margins,
 * fractions of the parent's size and mode flags. Control runs both ways: position and size setters
 * change the owner and then rewrite the stored values from the result, while refreshLayout reads
 * the stored values and changes the owner. Without a parent, setters store a fraction or set the
 * owner directly, and no margins are computed. Mode setters move nothing themselves, so choose
 * modes before values or call refreshLayout afterwards.
 */
#include "rook/widgets/LayoutComponent.h"

#include <algorithm>
#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/scene/Node.h"
#include "rook/widgets/Helper.h"

namespace rook {
namespace ui {

const char* const LayoutComponent::COMPONENT_NAME = "__ui_layout";

// The name is set in the constructor and not in init, so bindLayoutComponent also finds a
// component that was built without init.
LayoutComponent::LayoutComponent() { _name = COMPONENT_NAME; }

LayoutComponent* LayoutComponent::create()
{
    return makeAutoreleased(new (std::nothrow) LayoutComponent(), [](LayoutComponent* c) { return c->init(); });
}

// The node must not be null. Calling this again on the same node returns the component it already
// has, and null means that creation failed or the node refused the component.
LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node)
{
    // dynamic_cast gives null both when nothing has this name and when a component of another type
    // has it; either way a new one is tried.
    if (auto* existing = dynamic_cast<LayoutComponent*>(node->getComponent(COMPONENT_NAME)))
        return existing;
    LayoutComponent* component = LayoutComponent::create();
    if (component && node->addComponent(component))
        return component;
    return nullptr;
}

Node* LayoutComponent::ownerParent() const { return _owner ? _owner->getParent() : nullptr; }

// An edge and a position fraction are two rivals for the same coordinate, so choosing an edge
// turns the fraction off. Choosing None leaves the flag as it was.
void LayoutComponent::setHorizontalEdge(HorizontalEdge edge)
{
    _horizontalEdge = edge;
    if (edge != HorizontalEdge::None)
        _usingPositionPercentX = false;
}

void LayoutComponent::setVerticalEdge(VerticalEdge edge)
{
    _verticalEdge = edge;
    if (edge != VerticalEdge::None)
        _usingPositionPercentY = false;
}

// The other half of the exclusion in setHorizontalEdge. Turning the fraction off does not bring
// back the edge that was dropped when it was turned on.
void LayoutComponent::setPositionPercentXEnabled(bool enable)
{
    _usingPositionPercentX = enable;
    if (enable)
        _horizontalEdge = HorizontalEdge::None;
}

void LayoutComponent::setPositionPercentYEnabled(bool enable)
{
    _usingPositionPercentY = enable;
    if (enable)
        _verticalEdge = VerticalEdge::None;
}

// Percent and stretch both decide the width, so enabling one clears the other. Disabling one does
// not enable its rival.
void LayoutComponent::setPercentWidthEnabled(bool enable)
{
    _usingPercentWidth = enable;
    if (enable)
        _isStretchWidthEnabled = false;
}

void LayoutComponent::setPercentHeightEnabled(bool enable)
{
    _usingPercentHeight = enable;
    if (enable)
        _isStretchHeightEnabled = false;
}

void LayoutComponent::setStretchWidthEnabled(bool enable)
{
    _isStretchWidthEnabled = enable;
    if (enable)
        _usingPercentWidth = false;
}

void LayoutComponent::setStretchHeightEnabled(bool enable)
{
    _isStretchHeightEnabled = enable;
    if (enable)
        _usingPercentHeight = false;
}

void LayoutComponent::setUsingPercentContentSize(bool enable) { _usingPercentWidth = _usingPercentHeight = enable; }

void LayoutComponent::setPercentContentSize(const Size& percent)
{
    setPercentWidth(percent.width);
    setPercentHeight(percent.height);
}

// Reads where the owner stands now and does not move it. With the owner at x 50, width 40, anchor
// 0.5 and a parent 200 wide, the left margin is 50 - 20 = 30 and the right is 200 - 70 = 130.
void LayoutComponent::refreshHorizontalMargin()
{
    Node* parent = ownerParent();
    if (!parent)
        return;
    const Vec2& p = _owner->getPosition();
    const Vec2& a = _owner->getAnchorPoint();
    const Size& s = _owner->getContentSize();
    const Size& ps = parent->getContentSize();
    _leftMargin = p.x - a.x * s.width;
    _rightMargin = ps.width - (p.x + (1.0f - a.x) * s.width);
}

void LayoutComponent::refreshVerticalMargin()
{
    Node* parent = ownerParent();
    if (!parent)
        return;
    const Vec2& p = _owner->getPosition();
    const Vec2& a = _owner->getAnchorPoint();
    const Size& s = _owner->getContentSize();
    const Size& ps = parent->getContentSize();
    _bottomMargin = p.y - a.y * s.height;
    _topMargin = ps.height - (p.y + (1.0f - a.y) * s.height);
}

// The fraction is stored even when it can't be applied yet, so it takes effect at a later
// refreshLayout. With the mode on and a parent 400 wide, 0.25 gives a width of 100.
void LayoutComponent::setPercentWidth(float percent)
{
    _percentWidth = percent;
    Node* parent = ownerParent();
    if (_usingPercentWidth && parent) {
        Size size = _owner->getContentSize();
        size.width = parent->getContentSize().width * percent;
        _owner->setContentSize(size);
        // The width changed while the position stayed, so the distances to the parent's sides have
        // to be measured again.
        refreshHorizontalMargin();
    }
}

void LayoutComponent::setPercentHeight(float percent)
{
    _percentHeight = percent;
    Node* parent = ownerParent();
    if (_usingPercentHeight && parent) {
        Size size = _owner->getContentSize();
        size.height = parent->getContentSize().height * percent;
        _owner->setContentSize(size);
        refreshVerticalMargin();
    }
}

void LayoutComponent::setPositionPercentX(float percent)
{
    _positionPercentX = percent;
    Node* parent = ownerParent();
    // A centred edge also takes its coordinate from the fraction, so it counts here like the
    // percent mode.
    if ((_usingPositionPercentX || _horizontalEdge == HorizontalEdge::Center) && parent) {
        _owner->setPositionX(parent->getContentSize().width * percent);
        refreshHorizontalMargin();
    }
}

void LayoutComponent::setPositionPercentY(float percent)
{
    _positionPercentY = percent;
    Node* parent = ownerParent();
    if ((_usingPositionPercentY || _verticalEdge == VerticalEdge::Center) && parent) {
        _owner->setPositionY(parent->getContentSize().height * percent);
        refreshVerticalMargin();
    }
}

// A component that no node holds has nothing to place: it answers zero and changes nothing.
const Vec2& LayoutComponent::getAnchorPosition() const { return _owner ? _owner->getAnchorPoint() : Vec2::ZERO; }

// Changes the anchor without moving the box on screen. A node at x 0, 100 wide, going from anchor
// 0 to 0.5 would shift its left side to -50; the difference of 50 is added to the position.
void LayoutComponent::setAnchorPosition(const Vec2& point)
{
    if (!_owner)
        return;
    const Rect before = _owner->getBoundingBox();
    _owner->setAnchorPoint(point);
    const Rect after = _owner->getBoundingBox();
    // Going through setPosition also brings the fractions and margins up to date.
    setPosition(_owner->getPosition() + (before.origin - after.origin));
}

const Vec2& LayoutComponent::getPosition() const { return _owner ? _owner->getPosition() : Vec2::ZERO; }

// Moves the owner and derives fractions and margins from the new place, whatever mode is on, so a
// mode enabled later starts from the present position.
void LayoutComponent::setPosition(const Vec2& position)
{
    if (!_owner)
        return;
    Node* parent = ownerParent();
    if (!parent) {
        _owner->setPosition(position);
        return;
    }
    Vec2 p = position;
    const Size& ps = parent->getContentSize();
    // Guards the division. With a parent of zero width the fraction becomes 0, and a coordinate
    // that a fraction governs becomes 0 too, matching what refreshLayout would compute.
    if (ps.width != 0) {
        _positionPercentX = p.x / ps.width;
    } else {
        _positionPercentX = 0;
        if (_usingPositionPercentX || _horizontalEdge == HorizontalEdge::Center)
            p.x = 0;
    }
    if (ps.height != 0) {
        _positionPercentY = p.y / ps.height;
    } else {
        _positionPercentY = 0;
        if (_usingPositionPercentY || _verticalEdge == VerticalEdge::Center)
            p.y = 0;
    }
    _owner->setPosition(p);
    refreshHorizontalMargin();
    refreshVerticalMargin();
}

const Size& LayoutComponent::getSize() const { return _owner ? _owner->getContentSize() : Size::ZERO; }

void LayoutComponent::setSize(const Size& size)
{
    if (!_owner)
        return;
    Node* parent = ownerParent();
    if (!parent) {
        _owner->setContentSize(size);
        return;
    }
    Size s = size;
    const Size& ps = parent->getContentSize();
    if (ps.width != 0) {
        _percentWidth = s.width / ps.width;
    } else {
        _percentWidth = 0;
        // These modes take the width from the parent's width, which is zero here. A centred
        // stretch is left out because it works from the margins and not from the fraction.
        if (_usingPercentWidth || (_horizontalEdge != HorizontalEdge::Center && _isStretchWidthEnabled))
            s.width = 0;
    }
    if (ps.height != 0) {
        _percentHeight = s.height / ps.height;
    } else {
        _percentHeight = 0;
        if (_usingPercentHeight || (_verticalEdge != VerticalEdge::Center && _isStretchHeightEnabled))
            s.height = 0;
    }
    _owner->setContentSize(s);
    // Both margins of each axis depend on the size, so they are measured after the new size is
    // set.
    refreshHorizontalMargin();
    refreshVerticalMargin();
}

void LayoutComponent::setSizeWidth(float width)
{
    if (!_owner)
        return;
    Size s = _owner->getContentSize();
    s.width = width;
    Node* parent = ownerParent();
    if (!parent) {
        _owner->setContentSize(s);
        return;
    }
    // Works as setSize does but on one axis, so the height, its fraction and the vertical margins
    // stay as they are.
    const float pw = parent->getContentSize().width;
    if (pw != 0) {
        _percentWidth = width / pw;
    } else {
        _percentWidth = 0;
        if (_usingPercentWidth)
            s.width = 0;
    }
    _owner->setContentSize(s);
    refreshHorizontalMargin();
}

void LayoutComponent::setSizeHeight(float height)
{
    if (!_owner)
        return;
    Size s = _owner->getContentSize();
    s.height = height;
    Node* parent = ownerParent();
    if (!parent) {
        _owner->setContentSize(s);
        return;
    }
    const float ph = parent->getContentSize().height;
    if (ph != 0) {
        _percentHeight = height / ph;
    } else {
        _percentHeight = 0;
        if (_usingPercentHeight)
            s.height = 0;
    }
    _owner->setContentSize(s);
    refreshVerticalMargin();
}

namespace {

// One axis of refreshLayout: edge 1 is the low side (left, bottom), 2 the high side, 3 centre.
struct LayoutAxis {
    int edge;
    bool stretch, usingPercentSize, usingPercentPosition;
    float percentSize, percentPosition, lowMargin, highMargin;
};

// On entry length and position hold the owner's present values, and a branch that does not apply
// leaves them so. In every branch that uses the length for the position, the length is settled
// first.
void layoutComponentRefreshAxis(const LayoutAxis& a, bool percentOnly, float parentLength, float anchor,
                                float& length, float& position)
{
    switch (a.edge) {
    case 0:
        if (!a.stretch || percentOnly) {
            if (a.usingPercentPosition)
                position = parentLength * a.percentPosition;
            if (a.usingPercentSize)
                length = parentLength * a.percentSize;
        } else {
            // Stretch without an edge takes its length from the fraction and is held at the low
            // margin; the high margin plays no part.
            length = parentLength * a.percentSize;
            position = a.lowMargin + length * anchor;
        }
        break;
    case 1:
        // Percent-only mode skips axes tied to an edge or centred, leaving both length and
        // position untouched.
        if (percentOnly)
            break;
        if (a.usingPercentSize || a.stretch)
            length = parentLength * a.percentSize;
        position = a.lowMargin + anchor * length;
        break;
    case 2:
        if (percentOnly)
            break;
        if (a.usingPercentSize || a.stretch)
            length = parentLength * a.percentSize;
        // Measured back from the high side. With parent 300, margin 20, anchor 0.5 and length 100
        // the position is 300 - (20 + 50) = 230, so the far side lies at 280, 20 short of the
        // parent's.
        position = parentLength - (a.highMargin + (1.0f - anchor) * length);
        break;
    case 3:
        if (percentOnly)
            break;
        if (a.stretch) {
            // Here the length comes from both margins. If they exceed the parent, as 60 and 70 do
            // in 100, the result of -30 is raised to 0 so no negative size reaches the owner.
            length = std::max(0.0f, parentLength - a.lowMargin - a.highMargin);
            position = a.lowMargin + anchor * length;
        } else {
            if (a.usingPercentSize)
                length = parentLength * a.percentSize;
            // Centre without stretch uses the stored fraction, not a fixed half, so 0.5 has to be
            // set for the true middle.
            position = parentLength * a.percentPosition;
        }
        break;
    default:
        break;
    }
}

} // namespace

// Does nothing while inactive or without a parent. Margins and fractions are not written back, so
// repeated refreshes with the same parent size give the same result.
void LayoutComponent::refreshLayout()
{
    Node* parent = ownerParent();
    if (!_actived || !parent)
        return;
    // Plain copies, because size and pos are changed by reference below and reach the owner once
    // both axes are done.
    const Size ps = parent->getContentSize();
    const Vec2 a = _owner->getAnchorPoint();
    Size size = _owner->getContentSize();
    Vec2 pos = _owner->getPosition();

    layoutComponentRefreshAxis({static_cast<int>(_horizontalEdge), _isStretchWidthEnabled, _usingPercentWidth,
                                _usingPositionPercentX, _percentWidth, _positionPercentX, _leftMargin, _rightMargin},
                               _isPercentOnly, ps.width, a.x, size.width, pos.x);
    layoutComponentRefreshAxis({static_cast<int>(_verticalEdge), _isStretchHeightEnabled, _usingPercentHeight,
                                _usingPositionPercentY, _percentHeight, _positionPercentY, _bottomMargin, _topMargin},
                               _isPercentOnly, ps.height, a.y, size.height, pos.y);

    _owner->setPosition(pos);
    _owner->setContentSize(size);
    Helper::refreshOwnerLayout(_owner);
}

} // namespace ui
} // namespace rook
