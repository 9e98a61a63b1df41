// Sections: creation; bones and skins; draw list; drawing; bounds.
#include "rook/editor-support/timeline/SkeletonNode.h"

#include <algorithm>
#include <new>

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

// ---- creation ----

SkeletonNode::SkeletonNode() = default;

// Only back pointers that still equal this skeleton are cleared, so a bone that has since gone to
// another root keeps that one.
SkeletonNode::~SkeletonNode()
{
    // The bones may outlive the skeleton (as ordinary nodes): none keeps pointing at it. Bones
    // whose name was taken by another are not in the map, so the tree is walked too.
    for (const auto& entry : _subBonesMap)
        if (entry.second->_rootSkeleton == this)
            entry.second->_rootSkeleton = nullptr;
    for (BoneNode* bone : getAllSubBones())
        if (bone->_rootSkeleton == this)
            bone->_rootSkeleton = nullptr;
}

SkeletonNode* SkeletonNode::create()
{
    return makeInitialized<SkeletonNode>();
}

bool SkeletonNode::init()
{
    // The sizes come first because the geometry below is computed from them.
    _rackLength = kDefaultMarkSize;
    _rackWidth = kDefaultMarkSize;
    rebuildRackGeometry();
    // This program applies no model-view-projection matrix, so draw() has to transform the mark's
    // vertices itself.
    setGLProgramState(rook::GLProgramState::getOrCreateWithGLProgramName(rook::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    // The skeleton is its own root, so code that goes through a bone's root skeleton treats it
    // like the bones below it.
    _rootSkeleton = this;
    return true;
}

// ---- bones and skins ----

BoneNode* SkeletonNode::getBoneNode(const std::string& boneName)
{
    return _subBonesMap.at(boneName);
}

void SkeletonNode::changeSkins(const std::map<std::string, std::string>& boneSkinNameMap)
{
    for (const auto& entry : boneSkinNameMap)
        if (BoneNode* bone = _subBonesMap.at(entry.first))
            bone->displaySkin(entry.second, true);
}

void SkeletonNode::changeSkins(const std::string& skinGroupName)
{
    auto found = _skinGroups.find(skinGroupName);
    if (found != _skinGroups.end())
        changeSkins(found->second);
}

void SkeletonNode::addSkinGroup(const std::string& groupName, const std::map<std::string, std::string>& boneSkinNameMap)
{
    // The group holds its own copy of the map, so later changes to the caller's map do not reach
    // it.
    _skinGroups.emplace(groupName, boneSkinNameMap);
}

// ---- draw list ----

const rook::Vector<BoneNode*>& SkeletonNode::getBoneDrawList()
{
    // The caller gets a reference to the member list, which a later refresh rebuilds or sorts in
    // place.
    refreshBoneDrawList();
    return _boneDrawList;
}

void SkeletonNode::refreshBoneDrawList()
{
    // Walks the tree with an explicit stack. A hidden bone is never pushed, so its whole subtree
    // drops out even where the bones below it are visible themselves. The skeleton itself is not
    // in the list.
    if (_boneListDirty) {
        _boneDrawList.clear();
        std::vector<BoneNode*> pending;
        for (BoneNode* bone : _childBones)
            if (bone->isVisible())
                pending.push_back(bone);
        while (!pending.empty()) {
            BoneNode* bone = pending.back();
            pending.pop_back();
            _boneDrawList.pushBack(bone);
            for (BoneNode* child : bone->_childBones)
                if (child->isVisible())
                    pending.push_back(child);
        }
        _boneListDirty = false;
    }
    // The walk yields no drawing order, so a rebuilt list must be sorted too; markBonesChanged()
    // therefore sets both flags. A mere change of order sets only this one and spares the walk.
    if (_boneOrderDirty) {
        std::sort(_boneDrawList.begin(), _boneDrawList.end(), [](const BoneNode* a, const BoneNode* b) {
            if (a->getLocalZOrder() != b->getLocalZOrder())
                return a->getLocalZOrder() < b->getLocalZOrder();
            // std::sort is not stable, so equal z orders need this tie-break to keep a fixed
            // order.
            return a->getOrderOfArrival() < b->getOrderOfArrival();
        });
        _boneOrderDirty = false;
    }
}

// ---- drawing ----

void SkeletonNode::rebuildRackGeometry()
{
    // With the default size of 20 for both, the upright diamond reaches 10 up and down and 2.5 to
    // each side of the anchor, and the flat one 10 to each side and 2.5 up and down.
    const float length = float(_rackLength);
    const float width = float(_rackWidth);
    const rook::Vec2 anchor = _anchorPointInPoints;
    // Two diamonds crossing at the anchor point: W high and L/4 wide, L wide and W/4 high.
    const rook::Vec2 offsets[8] = {
        {0, -width / 2},  {length / 8, 0},  {-length / 8, 0}, {0, width / 2},
        {0, -width / 8},  {-length / 2, 0}, {length / 2, 0},  {0, width / 8},
    };
    for (int i = 0; i < 8; ++i)
        _markVertices[i] = anchor + offsets[i];
    markGeometryDirty();
}

void SkeletonNode::updateColor()
{
    // The colour is kept once per vertex, because drawRack() binds a colour array alongside the
    // eight positions.
    for (auto& color : _markColors)
        color = _rackColor;
    markGeometryDirty();
}

void SkeletonNode::visit(rook::Renderer* renderer, const rook::Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    // This comes before the matrix is loaded and before the children are visited, as both use the
    // model-view transform it brings up to date.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    _director->pushMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    if (!_children.empty()) {
        sortAllChildren();
        for (size_t i = 0; i < _children.size(); ++i)
            _children[i]->visit(renderer, _modelViewTransform, flags);
    }

    // Skins are visited from the sorted list and not bone by bone down the tree, which lets skins
    // of different branches interleave by z order. They follow the ordinary children.
    refreshBoneDrawList();
    for (BoneNode* bone : _boneDrawList)
        visitBoneSkins(renderer, bone);

    if (_debugDrawEnabled) {
        // The skeleton's own mark is queued ahead of the batched racks, with the same global z
        // order.
        draw(renderer, _modelViewTransform, flags);
        _batchCommand.init(_globalZOrder, _modelViewTransform, parentFlags);
        const rook::Mat4 transform = _modelViewTransform;
        // The callback holds a copy of the transform but a plain pointer to the skeleton, which
        // must still exist when the command runs.
        _batchCommand.func = [this, transform]() { drawBatchedRacks(transform); };
        renderer->addCommand(&_batchCommand);
    }

    // Balances the push above; the early return for a hidden skeleton happens before that push.
    _director->popMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void SkeletonNode::draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags)
{
    _rackCommand.init(_globalZOrder, transform, flags);
    _rackCommand.func = [this, transform, flags]() { drawRack(transform, flags); };
    renderer->addCommand(&_rackCommand);
    for (int i = 0; i < 8; ++i) {
        rook::Vec4 p;
        // Takes each vertex into eye space and divides by w. The queued callback reads this array
        // only when it runs, so it may be filled after the command is added.
        _modelViewTransform.transformVector(rook::Vec4(_markVertices[i].x, _markVertices[i].y, _positionZ, 1), &p);
        _markEyeVertices[i] = rook::Vec3(p.x / p.w, p.y / p.w, p.z / p.w);
    }
}

void SkeletonNode::drawRack(const rook::Mat4& transform, uint32_t /*flags*/)
{
    if (!bindColoredVertices(transform, _markEyeVertices, _markColors))
        return;
    // Each diamond is a strip of its own: vertices 0, 1, 2 and 1, 2, 3 form its two halves. One
    // strip of eight would add triangles joining the two diamonds.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDrawArrays(GL_TRIANGLE_STRIP, 4, 4);
    countDraw(8);
}

void SkeletonNode::drawBatchedRacks(const rook::Mat4& transform)
{
    // Runs when the command executes, so bones changed since the visit are taken into account
    // here.
    refreshBoneDrawList();
    // Starts the batch afresh; otherwise the racks of the previous draw would be counted again.
    _batchedVertexCount = 0;
    for (BoneNode* bone : _boneDrawList)
        appendRackToSkeletonBatch(bone);
    if (!bindColoredVertices(transform, _batchedVertices.data(), _batchedColors.data()))
        return;
    // Every rack takes four corners and is drawn as its own fan: 12 corners give fans starting at
    // 0, 4 and 8.
    for (int first = 0; first < _batchedVertexCount; first += 4)
        glDrawArrays(GL_TRIANGLE_FAN, first, 4);
    countDraw(_batchedVertexCount);
}

// ---- bounds ----

rook::Rect SkeletonNode::getBoundingBox() const
{
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Tells whether the corners hold a real box yet. Without it the initial zeros would count as a
    // point: skins reaching from x 50 to 80 would give a box from 0 to 80.
    bool started = false;
    const rook::Rect own = getVisibleSkinsRect();
    if (!own.equals(rook::Rect::ZERO)) {
        minX = own.getMinX();
        minY = own.getMinY();
        maxX = own.getMaxX();
        maxY = own.getMaxY();
        started = true;
    }
    for (BoneNode* bone : getAllSubBones()) {
        // A bone without visible skins adds nothing (mapped, its empty rectangle would add the
        // bone's position).
        const rook::Rect skins = bone->getVisibleSkinsRect();
        if (skins.equals(rook::Rect::ZERO))
            continue;
        // Skin rectangles are in the bone's own space and must be mapped to the skeleton's before
        // they can be merged. A bone without a root skeleton is mapped up to this node.
        Node* towards = bone->_rootSkeleton != nullptr ? bone->_rootSkeleton : const_cast<SkeletonNode*>(this);
        const rook::Rect box = rook::RectApplyAffineTransform(skins, bone->getNodeToParentAffineTransform(towards));
        if (!started) {
            minX = box.getMinX();
            minY = box.getMinY();
            maxX = box.getMaxX();
            maxY = box.getMaxY();
            started = true;
            continue;
        }
        if (box.getMinX() <= minX)
            minX = box.getMinX();
        if (box.getMinY() <= minY)
            minY = box.getMinY();
        if (box.getMaxX() >= maxX)
            maxX = box.getMaxX();
        if (box.getMaxY() >= maxY)
            maxY = box.getMaxY();
    }
    // The merged box is in the skeleton's space until the last step maps it to the parent's. With
    // no visible skins at all it is still the zero rectangle, and the result is an empty box at
    // the skeleton's origin.
    const rook::Rect box(minX, minY, maxX - minX, maxY - minY);
    return rook::RectApplyAffineTransform(box, getNodeToParentAffineTransform());
}

} // namespace timeline
} // namespace rookstudio
