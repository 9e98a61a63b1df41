/*
 * Computes child positions for three layout styles: a vertical stack, a horizontal stack and
 * relative placement. The two linear managers make one sweep and carry a running edge from each
 * placed child to the next, so element order is stacking order. The relative manager gathers and
 * retains the widgets, then sweeps them repeatedly, computing a position, shifting it by the
 * margins and marking the child as placed. Its helpers share intermediate results through members,
 * so they depend on the order in which doLayout calls them. Y points up, and a position is where
 * the child's anchor point lands.
 */
#include "rook/widgets/LayoutManager.h"

#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/widgets/Layout.h"

namespace rook {
namespace ui {

namespace {

// These managers need no set-up beyond construction, so the callback just reports success. The
// nothrow form yields null instead of throwing when memory runs out.
template <typename T>
T* makeLayoutManagerOf()
{
    return makeAutoreleased(new (std::nothrow) T(), [](T*) { return true; });
}

// Gives null when the node lacks the protocol, has no parameter, or has one of another kind. A
// dynamic_cast of a null pointer is null, so an unset parameter needs no separate test.
LinearLayoutParameter* linearParameterOf(Node* node)
{
    auto* protocol = dynamic_cast<LayoutParameterProtocol*>(node);
    return protocol ? dynamic_cast<LinearLayoutParameter*>(protocol->getLayoutParameter()) : nullptr;
}

} // namespace

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create()
{
    return makeLayoutManagerOf<LinearVerticalLayoutManager>();
}

void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout)
{
    const Size layoutSize = layout->getLayoutContentSize();
    // The running top edge starts at the content height and moves down past each placed child.
    float topBoundary = layoutSize.height;
    for (Node* child : layout->getLayoutElements()) {
        LinearLayoutParameter* parameter = linearParameterOf(child);
        // A child without a linear parameter keeps its position and takes up no room in the stack.
        if (!parameter)
            continue;
        const Vec2 ap = child->getAnchorPoint();
        const Size cs = child->getBoundingBox().size;
        float finalPosX = ap.x * cs.width;
        // (1 - ap.y) * height is the distance from the anchor up to the child's top edge. With a
        // boundary of 100, height 30 and ap.y 0.5 the anchor lands at 85, so the top edge touches
        // 100.
        const float finalPosY = topBoundary - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::RIGHT:
            finalPosX = layoutSize.width - (1.0f - ap.x) * cs.width;
            break;
        case LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL:
            // For a layout 200 wide and a child 40 wide with ap.x 0.25 this gives 100 - 40 * 0.25
            // = 90, so the child spans 80 to 120.
            finalPosX = layoutSize.width / 2.0f - cs.width * (0.5f - ap.x);
            break;
        // LEFT, NONE and the gravities meant for the other axis keep the left-edge x set above.
        default:
            break;
        }
        const Margin margin = parameter->getMargin();
        child->setPosition(Vec2(finalPosX + margin.left, finalPosY - margin.top));
        // Continuing the numbers above, a top margin of 5 puts the anchor at 80 and the bottom
        // edge at 65; a bottom margin of 10 makes the next child start at 55.
        topBoundary = child->getPosition().y - child->getAnchorPoint().y * child->getBoundingBox().size.height -
                      margin.bottom;
    }
}

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create()
{
    return makeLayoutManagerOf<LinearHorizontalLayoutManager>();
}

void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout)
{
    const Size layoutSize = layout->getLayoutContentSize();
    float leftBoundary = 0.0f;
    for (Node* node : layout->getLayoutElements()) {
        // Only widgets take part here, because getRightBoundary is needed to advance the edge; the
        // vertical manager accepts any node that offers a layout parameter.
        auto* child = dynamic_cast<Widget*>(node);
        LinearLayoutParameter* parameter = child ? linearParameterOf(child) : nullptr;
        if (!parameter)
            continue;
        const Vec2 ap = child->getAnchorPoint();
        const Size cs = child->getBoundingBox().size;
        const float finalPosX = leftBoundary + ap.x * cs.width;
        float finalPosY = layoutSize.height - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::BOTTOM:
            finalPosY = ap.y * cs.height;
            break;
        case LinearLayoutParameter::LinearGravity::CENTER_VERTICAL:
            finalPosY = layoutSize.height / 2.0f - cs.height * (0.5f - ap.y);
            break;
        default:
            break;
        }
        const Margin margin = parameter->getMargin();
        child->setPosition(Vec2(finalPosX + margin.left, finalPosY - margin.top));
        // Read after setPosition, so the left margin is already included. From an edge of 0, a
        // child 40 wide with margins 5 and 10 ends at 45 and the next one starts at 55.
        leftBoundary = child->getRightBoundary() + margin.right;
    }
}

RelativeLayoutManager* RelativeLayoutManager::create() { return makeLayoutManagerOf<RelativeLayoutManager>(); }

void RelativeLayoutManager::collectWidgets(LayoutProtocol* layout)
{
    for (Node* node : layout->getLayoutElements()) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child)
            continue;
        // The flag lives in the parameter, which can outlast this pass. Left true from an earlier
        // pass, it would make doLayout skip the child.
        if (auto* parameter = dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter()))
            parameter->_put = false;
        child->retain();
        _widgetChildren.push_back(child);
        // Counts every listed widget, even one without a relative parameter; the total becomes the
        // number of sweeps.
        ++_widgetChildrenCount;
    }
}

// The widget must have a relative parameter, which doLayout checks beforehand. The sibling's
// parameter is handed back through _relativeWidgetLP, reset first so that no earlier child's
// result lingers.
Widget* RelativeLayoutManager::referenceSibling(Widget* widget)
{
    _relativeWidgetLP = nullptr;
    auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
    const std::string& name = parameter->getRelativeToWidgetName();
    if (name.empty())
        return nullptr;
    // The first widget with a matching name wins, so a duplicate name later in the list is not
    // reached.
    for (Widget* sibling : _widgetChildren) {
        auto* rlp = dynamic_cast<RelativeLayoutParameter*>(sibling->getLayoutParameter());
        if (rlp && rlp->getRelativeName() == name) {
            _relativeWidgetLP = rlp;
            return sibling;
        }
    }
    return nullptr;
}

// Returns false only when the child must wait for its sibling. On true, the final position members
// are ready for applyMargins.
bool RelativeLayoutManager::calculateFinalPosition(LayoutProtocol* layout)
{
    using Align = RelativeLayoutParameter::RelativeAlign;
    _finalPositionX = 0;
    _finalPositionY = 0;
    Widget* sibling = referenceSibling(_widget);
    auto* parameter = dynamic_cast<RelativeLayoutParameter*>(_widget->getLayoutParameter());
    const Align align = parameter->getAlign();
    const Size ls = layout->getLayoutContentSize();
    const Vec2 ap = _widget->getAnchorPoint();
    const Size cs = _widget->getBoundingBox().size;
    const float cw = cs.width;
    const float ch = cs.height;

    const int alignValue = static_cast<int>(align);
    // Values 10 to 21 are the LOCATION alignments, the ones measured from a sibling. Inserting or
    // reordering enum entries would break this test and the numeric cases in applyMargins.
    if (alignValue >= 10 && alignValue <= 21) {
        // With no matching sibling there is nothing to wait for: the position stays at (0, 0)
        // before margins and the child counts as placed.
        if (!sibling)
            return true;
        // The sibling's edges are not final until it has been placed itself.
        if (_relativeWidgetLP && !_relativeWidgetLP->_put)
            return false;
    }
    float sl = 0, sr = 0, st = 0, sb = 0, sw = 0, sh = 0;
    if (sibling) {
        sl = sibling->getLeftBoundary();
        sr = sibling->getRightBoundary();
        st = sibling->getTopBoundary();
        sb = sibling->getBottomBoundary();
        sw = sibling->getBoundingBox().size.width;
        sh = sibling->getBoundingBox().size.height;
    }
    float& x = _finalPositionX;
    float& y = _finalPositionY;
    // Two forms recur: edge + ap * size puts the child's left or bottom side on the edge, and edge
    // - (1 - ap) * size puts its right or top side there.
    switch (align) {
    case Align::NONE:
    case Align::PARENT_TOP_LEFT:
        x = ap.x * cw;
        y = ls.height - (1.0f - ap.y) * ch;
        break;
    case Align::PARENT_TOP_CENTER_HORIZONTAL:
        x = ls.width * 0.5f - cw * (0.5f - ap.x);
        y = ls.height - (1.0f - ap.y) * ch;
        break;
    case Align::PARENT_TOP_RIGHT:
        x = ls.width - (1.0f - ap.x) * cw;
        y = ls.height - (1.0f - ap.y) * ch;
        break;
    case Align::PARENT_LEFT_CENTER_VERTICAL:
        x = ap.x * cw;
        y = ls.height * 0.5f - ch * (0.5f - ap.y);
        break;
    case Align::CENTER_IN_PARENT:
        x = ls.width * 0.5f - cw * (0.5f - ap.x);
        y = ls.height * 0.5f - ch * (0.5f - ap.y);
        break;
    case Align::PARENT_RIGHT_CENTER_VERTICAL:
        x = ls.width - (1.0f - ap.x) * cw;
        y = ls.height * 0.5f - ch * (0.5f - ap.y);
        break;
    case Align::PARENT_LEFT_BOTTOM:
        x = ap.x * cw;
        y = ap.y * ch;
        break;
    case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
        x = ls.width * 0.5f - cw * (0.5f - ap.x);
        y = ap.y * ch;
        break;
    case Align::PARENT_RIGHT_BOTTOM:
        x = ls.width - (1.0f - ap.x) * cw;
        y = ap.y * ch;
        break;
    case Align::LOCATION_ABOVE_LEFTALIGN:
        x = sl + ap.x * cw;
        y = st + ap.y * ch;
        break;
    case Align::LOCATION_ABOVE_CENTER:
        // A sibling starting at 50 and 100 wide, with a child 40 wide and ap.x 0.25, gives 50 + 50
        // + 10 - 20 = 90; the child spans 80 to 120, centred on the sibling's middle at 100.
        x = sl + sw * 0.5f + ap.x * cw - cw * 0.5f;
        y = st + ap.y * ch;
        break;
    case Align::LOCATION_ABOVE_RIGHTALIGN:
        x = sr - (1.0f - ap.x) * cw;
        y = st + ap.y * ch;
        break;
    case Align::LOCATION_LEFT_OF_TOPALIGN:
        x = sl - (1.0f - ap.x) * cw;
        y = st - (1.0f - ap.y) * ch;
        break;
    case Align::LOCATION_LEFT_OF_CENTER:
        x = sl - (1.0f - ap.x) * cw;
        y = sb + sh * 0.5f + ap.y * ch - ch * 0.5f;
        break;
    case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
        x = sl - (1.0f - ap.x) * cw;
        y = sb + ap.y * ch;
        break;
    case Align::LOCATION_RIGHT_OF_TOPALIGN:
        x = sr + ap.x * cw;
        y = st - (1.0f - ap.y) * ch;
        break;
    case Align::LOCATION_RIGHT_OF_CENTER:
        x = sr + ap.x * cw;
        y = sb + sh * 0.5f + ap.y * ch - ch * 0.5f;
        break;
    case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
        x = sr + ap.x * cw;
        y = sb + ap.y * ch;
        break;
    case Align::LOCATION_BELOW_LEFTALIGN:
        x = sl + ap.x * cw;
        y = sb - (1.0f - ap.y) * ch;
        break;
    case Align::LOCATION_BELOW_CENTER:
        x = sl + sw * 0.5f + ap.x * cw - cw * 0.5f;
        y = sb - (1.0f - ap.y) * ch;
        break;
    case Align::LOCATION_BELOW_RIGHTALIGN:
        x = sr - (1.0f - ap.x) * cw;
        y = sb - (1.0f - ap.y) * ch;
        break;
    default:
        break;
    }
    return true;
}

void RelativeLayoutManager::applyMargins()
{
    auto* parameter = dynamic_cast<RelativeLayoutParameter*>(_widget->getLayoutParameter());
    const Margin m = parameter->getMargin();
    float& x = _finalPositionX;
    float& y = _finalPositionY;
    // The numbers are RelativeAlign values. Margins push the child away from the edges it is
    // aligned to, and a centred axis gets no shift: 2 and 20 use only the top margin, while 5,
    // centred both ways, falls to the default.
    switch (static_cast<int>(parameter->getAlign())) {
    case 0: case 1: case 16: case 19:
        x += m.left;
        y -= m.top;
        break;
    case 2: case 20:
        y -= m.top;
        break;
    case 3: case 13: case 21:
        x -= m.right;
        y -= m.top;
        break;
    case 4: case 17:
        x += m.left;
        break;
    case 6: case 14:
        x -= m.right;
        break;
    case 7: case 10: case 18:
        x += m.left;
        y += m.bottom;
        break;
    case 8: case 11:
        y += m.bottom;
        break;
    case 9: case 12: case 15:
        x -= m.right;
        y += m.bottom;
        break;
    default:
        break;
    }
}

void RelativeLayoutManager::doLayout(LayoutProtocol* layout)
{
    collectWidgets(layout);
    // One sweep per widget is enough for the longest chain. If A follows B and B follows C, listed
    // in that order, the sweeps place C, then B, then A. Widgets that refer to each other in a
    // circle are never placed and keep their old positions, yet the loop still ends.
    while (_widgetChildrenCount > 0) {
        for (Widget* child : _widgetChildren) {
            _widget = child;
            auto* parameter = dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter());
            if (!parameter || parameter->_put)
                continue;
            if (!calculateFinalPosition(layout))
                continue;
            applyMargins();
            child->setPosition(Vec2(_finalPositionX, _finalPositionY));
            // Set only after setPosition, since siblings waiting on this flag read the child's
            // edges straight away, even within the same sweep.
            parameter->_put = true;
        }
        --_widgetChildrenCount;
    }
    // Balances the retains from collectWidgets. The counter has already run down to zero, so
    // clearing the list leaves the manager ready for another pass.
    for (Widget* child : _widgetChildren)
        child->release();
    _widgetChildren.clear();
    _widget = nullptr;
    _relativeWidgetLP = nullptr;
}

} // namespace ui
} // namespace rook
