/*
 * Keeps a second, retained child list beside the ordinary one and weaves both into drawing, life
 * cycle and cascades. Adding or reordering only marks the protected list dirty; visit sorts it
 * just before walking it. The overrides let Node deal with its own part first and then pass the
 * same event or value on to the protected list, so a new tree-wide override in Node needs a
 * counterpart here.
 */
#include "rook/scene/ProtectedNode.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "rook/foundation/Director.h"

namespace rook {

ProtectedNode::ProtectedNode() = default;

ProtectedNode::~ProtectedNode()
{
    // The list holds a reference to its children, so it has to be emptied before the vector goes.
    // Inside a destructor this virtual call resolves to this class's version, not to one in a
    // subclass.
    removeAllProtectedChildrenWithCleanup(true);
}

ProtectedNode* ProtectedNode::create()
{
    auto* ret = new (std::nothrow) ProtectedNode();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

void ProtectedNode::addProtectedChild(Node* child)
{
    // The child is read to fill in the missing arguments, so null has to be stopped here, before
    // the full overload gets to test it with canAdopt.
    if (child)
        addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder)
{
    if (child)
        addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag)
{
    if (!canAdopt(child))
        return;

    if (_protectedChildren.empty())
        _protectedChildren.reserve(4);

    // Sorting is put off until the next visit, so adding several children in a row costs one sort.
    _reorderProtectedChildDirty = true;
    child->retain();
    _protectedChildren.push_back(child);
    child->setLocalZOrder(localZOrder);
    child->setTag(tag);
    // Protected children carry their parent's global z; setGlobalZOrder below keeps the two equal
    // when the parent's changes later.
    child->setGlobalZOrder(_globalZOrder);
    child->setParent(this);
    child->updateOrderOfArrival();

    adoptedChildJoins(child);
}

Node* ProtectedNode::getProtectedChildByTag(int tag)
{
    // With duplicate tags the first in list order wins, and that order can change after a sort.
    // The pointer returned is borrowed; the list keeps its reference.
    for (auto* child : _protectedChildren) {
        if (child && child->getTag() == tag)
            return child;
    }
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup)
{
    if (_protectedChildren.empty())
        return;
    auto it = std::find(_protectedChildren.begin(), _protectedChildren.end(), child);
    if (it != _protectedChildren.end())
        detachFromList(_protectedChildren, child, static_cast<size_t>(it - _protectedChildren.begin()), cleanup);
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup)
{
    if (Node* child = getProtectedChildByTag(tag))
        removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren()
{
    removeAllProtectedChildrenWithCleanup(true);
}

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup)
{
    removeAllFromList(_protectedChildren, cleanup);
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder)
{
    if (child == nullptr)
        return;
    // The fresh order of arrival puts the child behind siblings of equal z. With A and B both at
    // 0, reordering A to 0 gives B, A at the next sort.
    _reorderProtectedChildDirty = true;
    child->updateOrderOfArrival();
    child->setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren()
{
    if (!_reorderProtectedChildDirty)
        return;
    sortByZAndArrival(_protectedChildren);
    _reorderProtectedChildDirty = false;
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Pushed after the visibility test, so the early return above leaves the matrix stack balanced
    // with the pop at the end.
    _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    sortAllChildren();
    sortAllProtectedChildren();

    // Both indexes run on across the node's own draw. Ordinary children at z -1 and 2 with
    // protected ones at -1 and 0 are visited as: ordinary -1, protected -1, this node, protected
    // 0, ordinary 2. The first loops stop at the first child that is not below 0, which is right
    // only because both lists were just sorted.
    size_t i = 0; // ordinary children
    size_t j = 0; // protected children
    for (; i < _children.size(); ++i) {
        Node* node = _children[i];
        if (node && node->getLocalZOrder() < 0)
            node->visit(renderer, _modelViewTransform, flags);
        else
            break;
    }
    for (; j < _protectedChildren.size(); ++j) {
        Node* node = _protectedChildren[j];
        if (node && node->getLocalZOrder() < 0)
            node->visit(renderer, _modelViewTransform, flags);
        else
            break;
    }

    if (isVisitableByVisitingCamera())
        this->draw(renderer, _modelViewTransform, flags);

    for (; j < _protectedChildren.size(); ++j) {
        if (Node* node = _protectedChildren[j])
            node->visit(renderer, _modelViewTransform, flags);
    }
    for (; i < _children.size(); ++i) {
        if (Node* node = _children[i])
            node->visit(renderer, _modelViewTransform, flags);
    }

    _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void ProtectedNode::onEnter()
{
    Node::onEnter();
    // Indexed loops here and in the hooks below read the size again on each turn, so a hook that
    // adds a protected child does not invalidate the iteration.
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren[i]->onEnter();
}

void ProtectedNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren[i]->onEnterTransitionDidFinish();
}

void ProtectedNode::onExitTransitionDidStart()
{
    Node::onExitTransitionDidStart();
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren[i]->onExitTransitionDidStart();
}

void ProtectedNode::onExit()
{
    Node::onExit();
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren[i]->onExit();
}

void ProtectedNode::cleanup()
{
    Node::cleanup();
    for (size_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren[i]->cleanup();
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // Must come first, since the children are handed the resulting _displayedOpacity. Ordinary
    // children get it only when cascading is enabled; protected ones get it regardless, and colour
    // below follows the same rule.
    computeDisplayedOpacity(parentOpacity);
    if (_cascadeOpacityEnabled) {
        for (auto* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
    }
    for (auto* child : _protectedChildren)
        child->updateDisplayedOpacity(_displayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor)
{
    computeDisplayedColor(parentColor);
    if (_cascadeColorEnabled) {
        for (auto* child : _children)
            child->updateDisplayedColor(_displayedColor);
    }
    for (auto* child : _protectedChildren)
        child->updateDisplayedColor(_displayedColor);
}

void ProtectedNode::disableCascadeColor()
{
    for (auto* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
    for (auto* child : _protectedChildren)
        child->updateDisplayedColor(Color3B::WHITE);
}

void ProtectedNode::disableCascadeOpacity()
{
    // Drops the parent's share from this node's own displayed value, then hands 255, full opacity,
    // to both lists so that nothing from above dims them.
    _displayedOpacity = _realOpacity;
    for (auto* child : _children)
        child->updateDisplayedOpacity(255);
    for (auto* child : _protectedChildren)
        child->updateDisplayedOpacity(255);
}

void ProtectedNode::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (applyChildren) {
        for (auto* child : _protectedChildren)
            child->setCameraMask(mask, true);
    }
}

void ProtectedNode::setGlobalZOrder(float globalZOrder)
{
    Node::setGlobalZOrder(globalZOrder);
    for (auto* child : _protectedChildren)
        child->setGlobalZOrder(globalZOrder);
}

} // namespace rook
