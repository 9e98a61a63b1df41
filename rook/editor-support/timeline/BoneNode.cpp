// Sections: creation; skins; rack settings; bone bookkeeping; node overrides; drawing.
#include "rook/editor-support/timeline/BoneNode.h"

#include <algorithm>
#include <new>
#include <vector>

#include "rook/editor-support/formats/Truncate.h"
#include "rook/editor-support/timeline/SkeletonNode.h"
#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"

namespace rookstudio {
namespace timeline {

using rook::Node;

namespace {

// The order in which nodes sort their children: local z order, then order of arrival.
bool drawsBefore(const Node* a, const Node* b)
{
    if (a->getLocalZOrder() != b->getLocalZOrder())
        return a->getLocalZOrder() < b->getLocalZOrder();
    // Arrival breaks ties between equal z orders. std::sort is not stable, so without this step
    // equal children could swap places from one sort to the next.
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

} // namespace

// ---- creation ----

BoneNode::BoneNode() = default;

BoneNode::~BoneNode() = default;

BoneNode* BoneNode::create()
{
    return makeInitialized<BoneNode>();
}

BoneNode* BoneNode::create(int length)
{
    BoneNode* bone = create();
    // The setter rebuilds the rack, replacing the default length of 50 that init gave it; the
    // width stays at 20.
    if (bone != nullptr)
        bone->setDebugDrawLength(float(length));
    return bone;
}

bool BoneNode::init()
{
    // Both sizes are set before rebuildRackGeometry, which reads them to place the corners.
    _rackLength = kDefaultRackLength;
    _rackWidth = kDefaultRackWidth;
    rebuildRackGeometry();
    updateColor();
    // The corners reach this program already multiplied by the model-view transform in
    // transformRack, so the program must not apply that transform again.
    setGLProgramState(rook::GLProgramState::getOrCreateWithGLProgramName(rook::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

// ---- skins ----

void BoneNode::addSkin(Node* skin, bool display)
{
    addSkin(skin, display, false);
}

void BoneNode::addSkin(Node* skin, bool display, bool hideOthers)
{
    if (skin == nullptr)
        return;
    // Runs before addChild, while _skins still holds just the earlier skins, so the new one
    // depends on display alone.
    if (hideOthers)
        for (Node* other : _skins)
            other->setVisible(false);
    addChild(skin);
    skin->setVisible(display);
}

// A skin that is not in this bone's list is not shown, and with hideOthers the call then hides
// every skin the bone has.
void BoneNode::displaySkin(Node* skin, bool hideOthers)
{
    for (Node* each : _skins) {
        if (each == skin)
            each->setVisible(true);
        else if (hideOthers)
            each->setVisible(false);
    }
}

// Names need not be unique: with skins "hat", "hat" and "cap", asking for "hat" shows both hats,
// and hideOthers hides the cap. A name that matches nothing hides all skins when hideOthers is
// set.
void BoneNode::displaySkin(const std::string& skinName, bool hideOthers)
{
    for (Node* each : _skins) {
        if (each->getName() == skinName)
            each->setVisible(true);
        else if (hideOthers)
            each->setVisible(false);
    }
}

rook::Vector<Node*> BoneNode::getVisibleSkins() const
{
    rook::Vector<Node*> visible;
    for (Node* skin : _skins)
        if (skin->isVisible())
            visible.pushBack(skin);
    return visible;
}

// Grows one min/max box over the skins that count. With the default 50 by 20 rack taken in and one
// skin spanning (10, -5) to (30, 15), the bounds become (0, -5) to (50, 20), which is returned as
// origin (0, -5) and size 50 by 25.
rook::Rect BoneNode::getVisibleSkinsRect() const
{
    rook::Rect result(0, 0, 0, 0);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool started = false;
    if (_debugDrawEnabled && _rootSkeleton != nullptr && _rootSkeleton->isDebugDrawEnabled()) {
        maxX = float(_rackLength);
        maxY = float(_rackWidth);
        started = true;
    }
    for (Node* skin : _skins) {
        if (!skin->isVisible())
            continue;
        const rook::Rect box = skin->getBoundingBox();
        // A skin with an all-zero box has no extent; counting it would pull the union to the
        // origin.
        if (box.equals(rook::Rect::ZERO))
            continue;
        // The first box replaces the zero bounds instead of being merged with them, otherwise the
        // origin would always be part of the result.
        if (!started) {
            minX = box.getMinX();
            minY = box.getMinY();
            maxX = box.getMaxX();
            maxY = box.getMaxY();
            started = true;
        } else {
            minX = std::min(minX, box.getMinX());
            minY = std::min(minY, box.getMinY());
            maxX = std::max(maxX, box.getMaxX());
            maxY = std::max(maxY, box.getMaxY());
        }
        // The result is written only here, so a rack without a counting skin still gives the zero
        // rect.
        result.setRect(minX, minY, maxX - minX, maxY - minY);
    }
    return result;
}

// The skins' union is in the bone's own space and is carried into the parent's space here; the
// content size plays no part.
rook::Rect BoneNode::getBoundingBox() const
{
    return rook::RectApplyAffineTransform(getVisibleSkinsRect(), getNodeToParentAffineTransform());
}

// Walks the tree with an explicit stack instead of recursion. With children A and B, where A has a
// child C, B is popped first, then A, then C. The bone itself is not in the result.
rook::Vector<BoneNode*> BoneNode::getAllSubBones() const
{
    rook::Vector<BoneNode*> result;
    std::vector<BoneNode*> pending(_childBones.begin(), _childBones.end());
    while (!pending.empty()) {
        BoneNode* bone = pending.back();
        pending.pop_back();
        result.pushBack(bone);
        pending.insert(pending.end(), bone->_childBones.begin(), bone->_childBones.end());
    }
    return result;
}

// The bone's own skins are left out, since getAllSubBones starts at its children.
rook::Vector<Node*> BoneNode::getAllSubSkins() const
{
    rook::Vector<Node*> skins;
    for (BoneNode* bone : getAllSubBones())
        skins.pushBack(bone->_skins);
    return skins;
}

// ---- rack settings ----

void BoneNode::setBlendFunc(const rook::BlendFunc& blendFunc)
{
    if (_blendFunc == blendFunc)
        return;
    _blendFunc = blendFunc;
    // Skins that do not implement BlendProtocol are passed over. Child bones are not in _skins and
    // keep their own blend function.
    for (Node* skin : _skins)
        if (auto* blending = dynamic_cast<rook::BlendProtocol*>(skin))
            blending->setBlendFunc(blendFunc);
}

void BoneNode::setDebugDrawLength(float length)
{
    // A length of 12.9 is kept as 12, and the getter then returns 12 too.
    _rackLength = truncateToInt(length);
    rebuildRackGeometry();
}

void BoneNode::setDebugDrawWidth(float width)
{
    _rackWidth = truncateToInt(width);
    rebuildRackGeometry();
}

void BoneNode::setDebugDrawColor(const rook::Color4F& color)
{
    _rackColor = color;
    updateColor();
}

// Must run after any change of length, width or anchor point, as the corners are stored and not
// derived when drawing. With the default 50 by 20 and the anchor at (0, 0) they are (5, -10), (0,
// 0), (5, 10) and (50, 0). They go round the outline, the order a triangle fan needs.
void BoneNode::rebuildRackGeometry()
{
    const float length = float(_rackLength);
    const float width = float(_rackWidth);
    const float ax = _anchorPointInPoints.x;
    const float ay = _anchorPointInPoints.y;
    _rackVertices[0] = rook::Vec2(ax + 0.1f * length, ay - 0.5f * width);
    _rackVertices[1] = rook::Vec2(ax, ay);
    _rackVertices[2] = rook::Vec2(ax + 0.1f * length, ay + 0.5f * width);
    _rackVertices[3] = rook::Vec2(ax + length, ay);
    markGeometryDirty();
}

// Copies the rack colour to all four corners as it is; displayed colour and opacity are not mixed
// in.
void BoneNode::updateColor()
{
    for (auto& color : _rackColors)
        color = _rackColor;
    markGeometryDirty();
}

void BoneNode::markGeometryDirty()
{
    _transformUpdated = _transformDirty = _inverseDirty = true;
    _contentSizeDirty = true;
}

// ---- bone bookkeeping ----

void BoneNode::addChild(Node* child, int localZOrder, int tag)
{
    // Only a child the node takes joins the lists (one with a parent, or an ancestor, is refused
    // by the node and must not become a skin or bone all the same).
    if (!canAdopt(child))
        return;
    // Registered before the base call, so the child's list entry and root skeleton are already in
    // place while the node adopts it.
    registerChildNode(child);
    Node::addChild(child, localZOrder, tag);
}

void BoneNode::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!canAdopt(child))
        return;
    // A bone joins its skeleton's map under the name it has at this point; a later setName on it
    // moves the entry.
    registerChildNode(child);
    Node::addChild(child, localZOrder, name);
}

void BoneNode::removeChild(Node* child, bool cleanup)
{
    // A node that is not a child here must not reach unregisterChildNode, which would cut a bone
    // of another parent off from its skeleton.
    if (std::find(_children.begin(), _children.end(), child) == _children.end())
        return;
    // Done first, because the base call may drop the last reference to the child and detaching
    // still reads its name and subtree.
    unregisterChildNode(child);
    Node::removeChild(child, cleanup);
}

void BoneNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // The lists follow the child list here too.
    const std::vector<Node*> children = _children;
    for (Node* child : children)
        unregisterChildNode(child);
    Node::removeAllChildrenWithCleanup(cleanup);
}

// A SkeletonNode is a bone as well, so it lands among the child bones and not among the skins.
void BoneNode::registerChildNode(Node* node)
{
    if (node == nullptr)
        return;
    if (auto* bone = dynamic_cast<BoneNode*>(node))
        attachChildBone(bone);
    else
        attachSkin(node);
}

// Must split nodes by the same test as registerChildNode, or a removed child would stay behind in
// the other list.
void BoneNode::unregisterChildNode(Node* node)
{
    if (node == nullptr)
        return;
    if (auto* bone = dynamic_cast<BoneNode*>(node))
        detachChildBone(bone);
    else
        detachSkin(node);
}

void BoneNode::attachSkin(Node* skin)
{
    // From here on the skin follows the bone's blend function, which replaces the one it came
    // with. Detaching does not restore the earlier one.
    _skins.pushBack(skin);
    if (auto* blending = dynamic_cast<rook::BlendProtocol*>(skin))
        if (blending->getBlendFunc() != _blendFunc)
            blending->setBlendFunc(_blendFunc);
}

void BoneNode::detachSkin(Node* skin)
{
    _skins.eraseObject(skin);
}

// Outside a skeleton the bone is merely listed. Its subtree gets a root skeleton and map entries
// later, when the topmost bone of the branch is attached under one.
void BoneNode::attachChildBone(BoneNode* bone)
{
    _childBones.pushBack(bone);
    SkeletonNode* root = _rootSkeleton;
    if (root == nullptr)
        return;
    // A nested skeleton, or a bone that already has a root skeleton, is not taken over; the outer
    // skeleton is just told that its bones changed.
    if (dynamic_cast<SkeletonNode*>(bone) != nullptr || bone->_rootSkeleton != nullptr) {
        root->markBonesChanged();
        return;
    }
    rook::Vector<BoneNode*> joining = bone->getAllSubBones();
    joining.pushBack(bone);
    for (BoneNode* each : joining) {
        each->_rootSkeleton = root;
        // The first bone to claim a name keeps it. If "arm" is taken, a second "arm" still gets
        // the root skeleton but no map entry.
        if (!root->_subBonesMap.contains(each->getName())) {
            root->_subBonesMap.insert(each->getName(), each);
            root->markBonesChanged();
        }
    }
}

// Undoes attachChildBone for the bone and everything below it, while the links within the detached
// branch stay intact.
void BoneNode::detachChildBone(BoneNode* bone)
{
    if (SkeletonNode* root = _rootSkeleton) {
        if (dynamic_cast<SkeletonNode*>(bone) != nullptr) {
            root->markBonesChanged();
        } else {
            rook::Vector<BoneNode*> leaving = bone->getAllSubBones();
            leaving.insert(0, bone);
            for (BoneNode* each : leaving) {
                if (each->_rootSkeleton == nullptr)
                    continue;
                // With no root skeleton the bone draws its own skins and rack again when visited.
                each->_rootSkeleton = nullptr;
                // A bone that never got into the map (its name was taken) leaves the entry of
                // the bone that holds the name.
                if (root->_subBonesMap.at(each->getName()) == each) {
                    root->_subBonesMap.erase(each->getName());
                    root->markBonesChanged();
                }
            }
        }
    }
    _childBones.eraseObject(bone);
}

// ---- node overrides ----

void BoneNode::setLocalZOrder(int localZOrder)
{
    Node::setLocalZOrder(localZOrder);
    // The skeleton draws skins in one order across all bones, so a z change in one bone affects
    // more than its siblings.
    if (_rootSkeleton != nullptr)
        _rootSkeleton->markBoneOrderChanged();
}

void BoneNode::setAnchorPoint(const rook::Vec2& anchorPoint)
{
    // Comes before the rebuild, which reads the anchor in points that the base call updates.
    Node::setAnchorPoint(anchorPoint);
    rebuildRackGeometry();
}

void BoneNode::setContentSize(const rook::Size& contentSize)
{
    Node::setContentSize(contentSize);
    // The anchor in points scales with the content size: at anchor (0.5, 0.5), growing from (0, 0)
    // to (40, 20) moves the rack's start to (20, 10).
    rebuildRackGeometry();
}

void BoneNode::setVisible(bool visible)
{
    // Returning early on an unchanged value spares the skeleton a needless change mark.
    if (visible == _visible)
        return;
    Node::setVisible(visible);
    if (_rootSkeleton != nullptr)
        _rootSkeleton->markBonesChanged();
}

void BoneNode::setName(const std::string& name)
{
    // Copied before the base call overwrites it, since the map entry is still filed under the old
    // name.
    const std::string oldName = nameOf();
    Node::setName(name);
    SkeletonNode* root = _rootSkeleton;
    if (root == nullptr || oldName == name)
        return;
    // Only the bone's own entry moves: a bone whose name was taken by another leaves that
    // other bone's entry alone.
    if (root->_subBonesMap.at(oldName) == this && !root->_subBonesMap.contains(name)) {
        // The new key goes in before the old one goes out, so the map holds the bone throughout.
        root->_subBonesMap.insert(name, this);
        root->_subBonesMap.erase(oldName);
    }
}

void BoneNode::sortAllChildren()
{
    // Tested before the base sort, which may clear the flag. Both lists need sorting of their own
    // because visitBoneSkins walks _skins and not the child list.
    if (_reorderChildDirty) {
        std::sort(_childBones.begin(), _childBones.end(), drawsBefore);
        std::sort(_skins.begin(), _skins.end(), drawsBefore);
    }
    Node::sortAllChildren();
}

// The parent's opacity is not used, and the cascade reaches the skins but not the child bones.
// updateDisplayedColor works the same way.
void BoneNode::updateDisplayedOpacity(uint8_t /*parentOpacity*/)
{
    updateColor();
    if (_cascadeOpacityEnabled)
        for (Node* skin : _skins)
            skin->updateDisplayedOpacity(_displayedOpacity);
}

void BoneNode::updateDisplayedColor(const rook::Color3B& /*parentColor*/)
{
    updateColor();
    if (_cascadeColorEnabled)
        for (Node* skin : _skins)
            skin->updateDisplayedColor(_displayedColor);
}

// Hands the skins full opacity as the parent's share, so that just their own opacity counts.
// disableCascadeColor does this with white.
void BoneNode::disableCascadeOpacity()
{
    for (Node* skin : _skins)
        skin->updateDisplayedOpacity(255);
}

void BoneNode::disableCascadeColor()
{
    for (Node* skin : _skins)
        skin->updateDisplayedColor(rook::Color3B::WHITE);
}

// ---- drawing ----

void BoneNode::transformRack(rook::Vec3* out) const
{
    // Reads _modelViewTransform, which visit refreshes, so the bone must have been visited for the
    // corners to be current.
    for (int i = 0; i < 4; ++i) {
        rook::Vec4 p;
        _modelViewTransform.transformVector(rook::Vec4(_rackVertices[i].x, _rackVertices[i].y, _positionZ, 1), &p);
        out[i] = rook::Vec3(p.x / p.w, p.y / p.w, p.z / p.w);
    }
}

void BoneNode::draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags)
{
    _rackCommand.init(_globalZOrder, transform, flags);
    // The callback runs when the renderer processes its queue, after this call has returned, so
    // the transform and flags are captured by value. The command is a member because the renderer
    // is handed its address.
    _rackCommand.func = [this, transform, flags]() { drawRack(transform, flags); };
    renderer->addCommand(&_rackCommand);
    transformRack(_transformedRack);
}

bool BoneNode::bindColoredVertices(const rook::Mat4& transform, const rook::Vec3* vertices, const rook::Color4F* colors)
{
    rook::GLProgram* program = getGLProgram();
    if (program == nullptr)
        return false;
    program->use();
    program->setUniformsForBuiltins(transform);
    rook::GL::enableVertexAttribs(rook::GL::VERTEX_ATTRIB_FLAG_POSITION | rook::GL::VERTEX_ATTRIB_FLAG_COLOR);
    // With no buffer bound, the two pointers below refer to plain memory, so both arrays must stay
    // alive until the draw call.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(rook::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(rook::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, colors);
    rook::GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    return true;
}

void BoneNode::countDraw(int vertices)
{
    rook::Renderer* renderer = _director->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(uint64_t(vertices));
}

void BoneNode::drawRack(const rook::Mat4& transform, uint32_t /*flags*/)
{
    if (!bindColoredVertices(transform, _transformedRack, _rackColors))
        return;
    // The fan gives triangles 0-1-2 and 0-2-3, the short tail and the long tip, which share the
    // edge between corners 0 and 2.
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    countDraw(4);
}

void BoneNode::visit(rook::Renderer* renderer, const rook::Mat4& parentTransform, uint32_t parentFlags)
{
    // Skips the child bones too, so their transforms are not refreshed while this bone is hidden.
    if (!_visible)
        return;
    // Must precede loadMatrix, as it brings _modelViewTransform up to date.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    _director->pushMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    const bool drawsRack = isVisitableByVisitingCamera() && _debugDrawEnabled && _rootSkeleton == nullptr;
    // Under a skeleton the skins are drawn by the skeleton, in its order across all bones; the
    // child bones are still visited here, which gives every bone its transform.
    const bool skinsBySkeleton = _rootSkeleton != nullptr;
    auto visitChild = [&](Node* child) {
        if (skinsBySkeleton && dynamic_cast<BoneNode*>(child) == nullptr)
            return;
        child->visit(renderer, _modelViewTransform, flags);
    };
    // The split below relies on children sorted by z. With z orders -1, 0 and 2, the first loop
    // visits -1, then the rack is drawn, then 0 and 2 follow on top.
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size() && _children[i]->getLocalZOrder() < 0; ++i)
        visitChild(_children[i]);
    if (drawsRack)
        draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i)
        visitChild(_children[i]);

    _director->popMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW);
}

// Uses the transform left by the bone's own visit, so that visit has to come first. Only the
// bone's own visible flag is checked here.
void BoneNode::visitBoneSkins(rook::Renderer* renderer, BoneNode* bone)
{
    if (!bone->_visible)
        return;
    _director->pushMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW, bone->_modelViewTransform);
    if (!bone->_skins.empty())
        bone->sortAllChildren();
    // The dirty flag is passed every time, because the flags from the bone's visit are not at hand
    // and the skins must follow any movement of the bone.
    for (Node* skin : bone->_skins)
        skin->visit(renderer, bone->_modelViewTransform, rook::FLAGS_TRANSFORM_DIRTY);
    _director->popMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW);
}

// Called on the skeleton with the bone whose rack is to be added; on a bone that is not a skeleton
// it does nothing.
void BoneNode::appendRackToSkeletonBatch(BoneNode* bone)
{
    auto* skeleton = dynamic_cast<SkeletonNode*>(this);
    if (skeleton == nullptr || !bone->isVisitableByVisitingCamera())
        return;
    rook::Vec3 corners[4];
    bone->transformRack(corners);
    const int count = skeleton->_batchedVertexCount;
    // Grows in large steps to avoid a resize per bone: an empty batch gets 100 entries, and the
    // next growth comes at 96 used vertices, to 196. Both vectors grow together, so one index
    // serves position and colour.
    if (int(skeleton->_batchedVertices.size()) < count + 8) {
        skeleton->_batchedVertices.resize(size_t(count) + 100);
        skeleton->_batchedColors.resize(size_t(count) + 100);
    }
    for (int i = 0; i < 4; ++i) {
        skeleton->_batchedVertices[size_t(count + i)] = corners[i];
        skeleton->_batchedColors[size_t(count + i)] = bone->_rackColors[i];
    }
    // The count, not the vector size, tells how many entries are filled.
    skeleton->_batchedVertexCount = count + 4;
}

} // namespace timeline
} // namespace rookstudio
