// The Layout's part of the directional focus search: geometric search among the children when
// focus enters a layout, next / previous child by order inside vertical and horizontal layouts,
// looping at the ends, and handing focus out to the enclosing layout.
#include <cfloat>
#include <cmath>

#include "rook/widgets/Layout.h"

namespace rook {
namespace ui {

namespace {

// Answers -1 when the node is not in the list. nextFocusTarget relies on this: -1 + 1 makes it
// start at the first child.
int layoutFocusIndexOf(const std::vector<Node*>& children, Node* node)
{
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == node)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

// For a layout the centre is that of its children's added size, not of its own rectangle, which
// may be much larger than what it holds. The point is converted from the widget's own space, so
// widgets under different parents can be compared.
Vec2 Layout::worldCenterOf(Widget* widget) const
{
    auto* layout = dynamic_cast<Layout*>(widget);
    const Size size = layout ? layout->accumulatedChildrenSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

// Adds up the children on both axes, then averages the axis across the layout's direction. Three
// children of 100 by 40 without margins in a VERTICAL layout add up to 300 by 120, and dividing
// the width by 3 gives 100 by 120. ABSOLUTE and RELATIVE layouts keep both sums.
Size Layout::accumulatedChildrenSize() const
{
    Size total;
    int count = 0;
    for (Node* node : _children) {
        if (auto* layout = dynamic_cast<Layout*>(node)) {
            const Size s = layout->accumulatedChildrenSize();
            total.width += s.width;
            total.height += s.height;
        } else if (auto* widget = dynamic_cast<Widget*>(node)) {
            ++count;
            Margin m;
            if (LayoutParameter* parameter = widget->getLayoutParameter())
                m = parameter->getMargin();
            const Size s = widget->getContentSize();
            total.width += s.width + (m.left + m.right) * 0.5f;
            total.height += s.height + (m.top + m.bottom) * 0.5f;
        }
    }
    // A layout without plain widget children has a count of 0, which must not become a divisor.
    if (count > 0) {
        if (_layoutType == Type::VERTICAL)
            total.width /= count;
        else if (_layoutType == Type::HORIZONTAL)
            total.height /= count;
    }
    return total;
}

// Searches nested layouts to their leaves. With nothing focusable it returns FLT_MAX, which can't
// win the strict comparison in the caller, so such a layout is passed over.
float Layout::nearestDistanceTo(Widget* base) const
{
    float distance = FLT_MAX;
    const Vec2 widgetPosition = worldCenterOf(base);
    for (Node* node : _children) {
        float length;
        if (auto* layout = dynamic_cast<Layout*>(node)) {
            length = layout->nearestDistanceTo(base);
        } else {
            auto* widget = dynamic_cast<Widget*>(node);
            if (!widget || !widget->isFocusEnabled())
                continue;
            // The distance is cut to whole units, so 12.2 and 12.9 tie at 12.
            length = std::trunc((worldCenterOf(widget) - widgetPosition).length());
        }
        if (length < distance)
            distance = length;
    }
    return distance;
}

// The mirror of nearestDistanceTo. Its result for nothing focusable is -FLT_MAX, so that the
// strict greater-than test in the caller fails.
float Layout::farthestDistanceTo(Widget* base) const
{
    float distance = -FLT_MAX;
    const Vec2 widgetPosition = worldCenterOf(base);
    for (Node* node : _children) {
        float length;
        if (auto* layout = dynamic_cast<Layout*>(node)) {
            length = layout->farthestDistanceTo(base);
        } else {
            auto* widget = dynamic_cast<Widget*>(node);
            if (!widget || !widget->isFocusEnabled())
                continue;
            length = std::trunc((worldCenterOf(widget) - widgetPosition).length());
        }
        if (length > distance)
            distance = length;
    }
    return distance;
}

// Gives the index of the focusable child closest to base, in whatever direction that lies. With
// centres at x 50, 150 and 250 and base at 260 the distances are 210, 110 and 10, so the answer is
// 2. A result of 0 can also mean that nothing qualified, which is why handOverFocus checks
// hasFocusableChild first.
int Layout::nearestChildIndex(FocusDirection direction, Widget* base)
{
    // Without a starting widget outside this layout there is no distance to compare, so child
    // order decides.
    if (!base || base == this)
        return firstFocusableChildIndex();
    if (static_cast<int>(direction) < 0 || static_cast<int>(direction) > 3)
        return 0;
    int found = 0;
    float distance = FLT_MAX;
    const Vec2 widgetPosition = worldCenterOf(base);
    for (size_t index = 0; index < _children.size(); ++index) {
        auto* widget = dynamic_cast<Widget*>(_children[index]);
        if (!widget || !widget->isFocusEnabled())
            continue;
        float length;
        if (auto* layout = dynamic_cast<Layout*>(widget))
            length = layout->nearestDistanceTo(base);
        else
            length = (worldCenterOf(widget) - widgetPosition).length();
        // Strict, so of two children at equal distance the one with the lower index wins.
        if (length < distance) {
            found = static_cast<int>(index);
            distance = length;
        }
    }
    return found;
}

// Same walk as nearestChildIndex with the comparison turned round; in the example there, base at
// 260 would give index 0.
int Layout::farthestChildIndex(FocusDirection direction, Widget* base)
{
    if (!base || base == this)
        return firstFocusableChildIndex();
    if (static_cast<int>(direction) < 0 || static_cast<int>(direction) > 3)
        return 0;
    int found = 0;
    float distance = -FLT_MAX;
    const Vec2 widgetPosition = worldCenterOf(base);
    for (size_t index = 0; index < _children.size(); ++index) {
        auto* widget = dynamic_cast<Widget*>(_children[index]);
        if (!widget || !widget->isFocusEnabled())
            continue;
        float length;
        if (auto* layout = dynamic_cast<Layout*>(widget))
            length = layout->farthestDistanceTo(base);
        else
            length = (worldCenterOf(widget) - widgetPosition).length();
        if (length > distance) {
            found = static_cast<int>(index);
            distance = length;
        }
    }
    return found;
}

// Returns 0 when no child is focusable, the same as for a match at 0, so callers needing the
// difference ask hasFocusableChild.
int Layout::firstFocusableChildIndex() const
{
    for (size_t index = 0; index < _children.size(); ++index) {
        auto* widget = dynamic_cast<Widget*>(_children[index]);
        if (widget && widget->isFocusEnabled())
            return static_cast<int>(index);
    }
    return 0;
}

// Looks from index up to the end, then back down from just below it, passing over nodes that are
// not widgets. For children node, widget, node and index 2, the upward pass finds nothing and the
// downward pass returns child 1. Null means that no child is a widget. Focus flags are not looked
// at.
Widget* Layout::childWidgetFrom(int index) const
{
    const int count = static_cast<int>(_children.size());
    for (int i = std::max(index, 0); i < count; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(_children[i]))
            return widget;
    }
    for (int i = std::min(index, count) - 1; i >= 0; --i) {
        if (auto* widget = dynamic_cast<Widget*>(_children[i]))
            return widget;
    }
    return nullptr;
}

// Goes depth first in child order. A nested layout without leaves is passed over, and whether the
// leaf can take focus is not asked.
Widget* Layout::firstLeafWidget() const
{
    for (Node* node : _children) {
        if (auto* layout = dynamic_cast<Layout*>(node)) {
            if (Widget* leaf = layout->firstLeafWidget())
                return leaf;
        } else if (auto* widget = dynamic_cast<Widget*>(node)) {
            return widget;
        }
    }
    return nullptr;
}

bool Layout::hasFocusableChild() const
{
    for (Node* node : _children) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && widget->isFocusEnabled())
            return true;
    }
    return false;
}

// Compares base with the first leaf to tell from which side focus comes in. Moving LEFT from x 260
// towards a leaf at x 50 picks the nearest child, the one on the side being entered. If base is
// already left of the leaf, the farthest is picked instead, as when a loop comes round.
void Layout::chooseSearchFunction(FocusDirection direction, Widget* base)
{
    // Leaves onPassFocusToChild as it was, so an earlier function may still be used.
    if (!base)
        return;
    Widget* leaf = firstLeafWidget();
    if (!leaf)
        return;
    const Vec2 b = worldCenterOf(base);
    const Vec2 c = worldCenterOf(leaf);
    bool nearest = false;
    switch (direction) {
    case FocusDirection::LEFT:
        nearest = b.x > c.x;
        break;
    case FocusDirection::RIGHT:
        nearest = b.x <= c.x;
        break;
    case FocusDirection::UP:
        nearest = b.y < c.y;
        break;
    case FocusDirection::DOWN:
        nearest = b.y > c.y;
        break;
    }
    if (nearest)
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return nearestChildIndex(d, w); };
    else
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return farthestChildIndex(d, w); };
}

// Picks the child that receives focus on entry. Returning this layout itself tells
// findNextFocusedWidget that nothing here could take it.
Widget* Layout::handOverFocus(FocusDirection direction, Widget* current)
{
    if (!hasFocusableChild())
        return this;
    // The search measures from the widget that has focus now, not from current, which may be this
    // very layout.
    Widget* previous = getCurrentFocusedWidget();
    chooseSearchFunction(direction, previous);
    const int index = onPassFocusToChild ? onPassFocusToChild(direction, previous) : 0;
    Widget* widget = childWidgetFrom(index);
    if (auto* layout = dynamic_cast<Layout*>(widget)) {
        // The mark has to be set before the call, since without it the nested layout would take
        // the call as a step between its own children.
        layout->_isFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, widget);
    return widget;
}

// Climbs through the enclosing layouts and answers true if none of them has a further child in
// this direction. At each level the direction across the layout's axis passes. For RIGHT, a widget
// in a VERTICAL layout passes there, and that layout must then be the last child of its HORIZONTAL
// parent.
bool Layout::isAtContainerEdge(Widget* widget, FocusDirection direction) const
{
    Node* node = widget;
    while (auto* parent = dynamic_cast<Layout*>(node->getParent())) {
        const int index = layoutFocusIndexOf(parent->getChildren(), node);
        const int last = static_cast<int>(parent->getChildren().size()) - 1;
        // Stays false for a parent that is neither HORIZONTAL nor VERTICAL, so the answer there is
        // that the edge has not been reached.
        bool passes = false;
        if (parent->getLayoutType() == Type::HORIZONTAL) {
            switch (direction) {
            case FocusDirection::LEFT:
                passes = index == 0;
                break;
            case FocusDirection::RIGHT:
                passes = index == last;
                break;
            default:
                passes = true;
                break;
            }
        } else if (parent->getLayoutType() == Type::VERTICAL) {
            switch (direction) {
            case FocusDirection::UP:
                passes = index == 0;
                break;
            case FocusDirection::DOWN:
                passes = index == last;
                break;
            default:
                passes = true;
                break;
            }
        }
        if (!passes)
            return false;
        node = parent;
    }
    return true;
}

// The nearest looping ancestor decides alone: true if the direction runs along its axis, otherwise
// false without climbing further. With no looping ancestor the answer is false.
bool Layout::ancestorLoopsFocus(Widget* widget, FocusDirection direction) const
{
    Node* node = widget;
    while (auto* parent = dynamic_cast<Layout*>(node->getParent())) {
        if (parent->isLoopFocus()) {
            const bool vertical = parent->getLayoutType() == Type::VERTICAL;
            const bool horizontal = parent->getLayoutType() == Type::HORIZONTAL;
            if (vertical)
                return direction == FocusDirection::UP || direction == FocusDirection::DOWN;
            if (horizontal)
                return direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
            return false;
        }
        node = parent;
    }
    return false;
}

// Where focus goes when it leaves this layout past its last (or first) child without looping.
Widget* Layout::outOfLayoutTarget(FocusDirection direction, Widget* current)
{
    // There is somewhere left to go, either a later child of an enclosing layout or a loop further
    // up. The search goes on with this layout, not the child, as its starting point.
    if (!isAtContainerEdge(current, direction) || ancestorLoopsFocus(this, direction))
        return Widget::findNextFocusedWidget(direction, this);
    // At the outer edge focus stays put, so no focus event is sent on this path.
    if (dynamic_cast<Layout*>(current))
        return current;
    return getCurrentFocusedWidget();
}

// Focus wraps to the child at index (loop focus), skipping children with focus disabled.
Widget* Layout::wrapFocusTarget(FocusDirection direction, Widget* current, int index)
{
    // Without this check the caller would step round children that all refuse focus.
    if (!hasFocusableChild())
        return outOfLayoutTarget(direction, current);
    Widget* widget = childWidgetFrom(index);
    if (!widget)
        return current;
    if (widget->isFocusEnabled()) {
        if (auto* layout = dynamic_cast<Layout*>(widget)) {
            layout->_isFocusPassing = true;
            return layout->findNextFocusedWidget(direction, layout);
        }
        dispatchFocusEvent(current, widget);
        return widget;
    }
    return nullptr; // the caller moves on from this unfocusable child
}

// Steps forward from current until a child accepts focus. For children A, B with focus disabled,
// and C, a start at A makes B the new current, and the next turn reaches C. Past the last child it
// wraps when looping is on, and leaves the layout when it is off.
Widget* Layout::nextFocusTarget(FocusDirection direction, Widget* current)
{
    const int count = static_cast<int>(_children.size());
    // Bounded: each step moves one child on; a full turn without a focusable child stops.
    for (int guard = 0; guard <= count + 1; ++guard) {
        const int index = layoutFocusIndexOf(_children, current) + 1;
        Widget* widget = nullptr;
        if (index < count) {
            widget = childWidgetFrom(index);
            if (!widget)
                return current;
            if (widget->isFocusEnabled()) {
                if (auto* layout = dynamic_cast<Layout*>(widget)) {
                    layout->_isFocusPassing = true;
                    return layout->findNextFocusedWidget(direction, layout);
                }
                // The event goes out before returning. When a nested layout takes over, that call
                // sends its own, so none is sent here.
                dispatchFocusEvent(current, widget);
                return widget;
            }
        } else {
            if (!_loopFocus)
                return outOfLayoutTarget(direction, current);
            if (Widget* target = wrapFocusTarget(direction, current, 0))
                return target;
            // Wrapping met an unfocusable first child. It becomes current, and the next turn goes
            // on from there.
            widget = childWidgetFrom(0);
        }
        current = widget;
    }
    return current;
}

// Steps backward in child order, with the wrap landing on the last child.
Widget* Layout::previousFocusTarget(FocusDirection direction, Widget* current)
{
    const int count = static_cast<int>(_children.size());
    for (int guard = 0; guard <= count + 1; ++guard) {
        const int position = layoutFocusIndexOf(_children, current);
        Widget* widget = nullptr;
        // False for the first child and also for one that is not in the list, so both count as
        // having reached the start.
        if (position > 0) {
            widget = childWidgetFrom(position - 1);
            if (!widget)
                return current;
            if (widget->isFocusEnabled()) {
                if (auto* layout = dynamic_cast<Layout*>(widget)) {
                    layout->_isFocusPassing = true;
                    return layout->findNextFocusedWidget(direction, layout);
                }
                dispatchFocusEvent(current, widget);
                return widget;
            }
        } else {
            if (!_loopFocus)
                return outOfLayoutTarget(direction, current);
            if (Widget* target = wrapFocusTarget(direction, current, count - 1))
                return target;
            widget = childWidgetFrom(count - 1);
        }
        current = widget;
    }
    return current;
}

// Two cases share this method. If focus is entering, or this layout itself has it, a child is
// chosen by handOverFocus; otherwise focus moves from current by child order. Layouts call one
// another recursively through it, and the returned widget is the final target.
Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    if (_isFocusPassing || isFocused()) {
        // Cleared before any further call, since those calls may lead back to this layout.
        _isFocusPassing = false;
        auto* parent = dynamic_cast<Layout*>(getParent());
        if (!_passFocusToChild) {
            if (parent) {
                parent->_isFocusPassing = true;
                return parent->findNextFocusedWidget(direction, this);
            }
            return this;
        }
        Widget* result = handOverFocus(direction, current);
        // A layout as the result means that no leaf took the focus below, so the parent layout is
        // asked to place it. Without a parent layout that result is returned as it is.
        if (dynamic_cast<Layout*>(result) && parent) {
            parent->_isFocusPassing = true;
            return parent->findNextFocusedWidget(direction, this);
        }
        return result;
    }
    // A layout counts as a starting point even without focus, because a nested layout passes
    // itself up here when focus leaves it.
    if (current->isFocused() || dynamic_cast<Layout*>(current)) {
        bool toStep3 = false;
        if (_layoutType == Type::VERTICAL) {
            switch (direction) {
            case FocusDirection::UP:
                return previousFocusTarget(direction, current);
            case FocusDirection::DOWN:
                return nextFocusTarget(direction, current);
            case FocusDirection::LEFT:
            case FocusDirection::RIGHT:
                // The direction runs across this layout's axis, so none of its children is a
                // candidate and the question goes to the enclosing layouts.
                toStep3 = true;
                break;
            }
        } else if (_layoutType == Type::HORIZONTAL) {
            switch (direction) {
            case FocusDirection::LEFT:
                return previousFocusTarget(direction, current);
            case FocusDirection::RIGHT:
                return nextFocusTarget(direction, current);
            case FocusDirection::UP:
            case FocusDirection::DOWN:
                toStep3 = true;
                break;
            }
        } else {
            return current;
        }
        if (toStep3) {
            // The edge test starts at this layout's parent, while the loop test starts from
            // current and so takes in this layout as well. If neither leaves a way on, current
            // keeps its place.
            if (!isAtContainerEdge(this, direction) || ancestorLoopsFocus(current, direction))
                return Widget::findNextFocusedWidget(direction, this);
            return current;
        }
    }
    return current;
}

} // namespace ui
} // namespace rook
