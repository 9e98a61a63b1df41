/*
 * Chooses which of a bone's slots is shown and moves render nodes in and out of use. Index
 * changes, and additions to the shown slot, go through setCurrentDisplay, which switches collider
 * tracking, the bone's child armature and the display type together. The current display is spread
 * over _displayIndex, the plain pointer _currentSlot and _renderNode, which has a reference of its
 * own. setCurrentDisplay leaves the index alone, so its callers here set it themselves.
 */
#include "rook/editor-support/armature/DisplayManager.h"

#include <new>

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/Bone.h"
#include "rook/editor-support/armature/ColliderDetector.h"
#include "rook/editor-support/armature/DecorativeDisplay.h"
#include "rook/editor-support/armature/DisplayBuilder.h"
#include "rook/editor-support/armature/Skin.h"
#include "rook/editor-support/armature/data/BoneData.h"
#include "rook/editor-support/armature/data/DisplayData.h"
#include "rook/scene/particles/ParticleSystemQuad.h"

namespace rookstudio {

DisplayManager* DisplayManager::create(Bone* bone)
{
    auto* manager = new (std::nothrow) DisplayManager();
    if (manager == nullptr)
        return nullptr;
    manager->init(bone);
    manager->autorelease();
    return manager;
}

DisplayManager::~DisplayManager()
{
    _slots.clear();
    // The manager's own reference lets the node outlive the cleared slots long enough to be
    // detached.
    if (_renderNode != nullptr) {
        detachRenderNode(_renderNode);
        _renderNode->release();
        _renderNode = nullptr;
    }
}

bool DisplayManager::init(Bone* bone)
{
    _bone = bone;
    rebuildDisplayList(bone != nullptr ? bone->getBoneData() : nullptr);
    return true;
}

void DisplayManager::detachRenderNode(rook::Node* node)
{
    // The caller must hold a reference, since leaving the parent can drop the parent's.
    node->removeFromParentAndCleanup(true);
    // A particle system only points at its armature as its parent without being its child.
    if (node->getParent() != nullptr)
        node->setParent(nullptr);
}

void DisplayManager::rebuildDisplayList(BoneData* boneData)
{
    _slots.clear();
    if (boneData == nullptr)
        return;
    for (DisplayData* data : boneData->displays) {
        auto* slot = new DecorativeDisplay();
        // Data goes in first, since buildDisplay reads it from the slot.
        slot->setData(data);
        DisplayBuilder::buildDisplay(_bone, slot);
        _slots.pushBack(slot);
        slot->release();
    }
}

DecorativeDisplay* DisplayManager::slotForAdding(int index)
{
    if (index >= 0 && index < static_cast<int>(_slots.size()))
        return _slots.at(index);
    // An index past the end leaves no gap: with two slots, index 5 adds slot 2.
    auto* slot = new DecorativeDisplay();
    _slots.pushBack(slot);
    slot->release();
    return slot;
}

void DisplayManager::addDisplay(DisplayData* displayData, int index)
{
    DecorativeDisplay* slot = slotForAdding(index);
    DisplayBuilder::attachDisplay(_bone, slot, displayData);
    // Resetting the index keeps changeDisplayWithIndex from returning early: replacing slot 1
    // while it is shown sets -1, then goes back to 1 and shows the new node. The force flag ends
    // up false. Appending with -1 while _displayIndex is -1 does stop at that early return, so the
    // new slot is not shown.
    if (index == _displayIndex) {
        _displayIndex = -1;
        changeDisplayWithIndex(index, false);
    }
}

void DisplayManager::addDisplay(rook::Node* display, int index)
{
    DecorativeDisplay* slot = slotForAdding(index);
    DisplayData* data = nullptr;
    if (auto* skin = dynamic_cast<Skin*>(display)) {
        skin->setBone(_bone);
        auto* spriteData = new SpriteDisplayData();
        data = spriteData;
        DisplayBuilder::applyTextureData(_bone, slot, skin->getDisplayName(), skin);
        // The skin sits where the slot's previous display sat, else where the nearest earlier
        // slot with a sprite display has its skin.
        const SpriteDisplayData* previous = dynamic_cast<SpriteDisplayData*>(slot->getData());
        if (slot->getData() == nullptr) {
            // size - 2 is the slot before a newly appended one, so that slot does not find itself.
            // The signed index matters with a single slot: the loop starts at -1 and ends at once.
            for (ssize_t i = _slots.size() - 2; i >= 0 && previous == nullptr; --i) {
                DisplayData* earlier = _slots.at(i)->getData();
                if (earlier != nullptr)
                    previous = dynamic_cast<SpriteDisplayData*>(earlier);
                if (earlier != nullptr)
                    break;
            }
        }
        if (previous != nullptr) {
            skin->setSkinPose(&previous->skinPose);
            // The pose is kept in the data as well, so a skin added to this slot later can take it
            // over from there.
            spriteData->skinPose.copy(&previous->skinPose);
        } else {
            BaseData empty;
            skin->setSkinPose(&empty);
        }
    } else if (dynamic_cast<rook::ParticleSystemQuad*>(display) != nullptr) {
        data = new ParticleDisplayData();
        display->removeFromParent();
        display->cleanup();
        if (Armature* armature = _bone != nullptr ? _bone->getArmature() : nullptr)
            display->setParent(armature);
    } else if (auto* armature = dynamic_cast<Armature*>(display)) {
        data = new ArmatureDisplayData();
        // changeDisplayWithName compares this field, so the armature can be shown by its own name.
        data->displayName = armature->getName();
        armature->setParentBone(_bone);
    } else {
        data = new DisplayData();
    }
    slot->setRenderNode(display);
    // Comes after the pose is copied, because previous may point to the very data that this call
    // releases.
    slot->setData(data);
    data->release();
    if (index == _displayIndex) {
        _displayIndex = -1;
        changeDisplayWithIndex(index, false);
    }
}

void DisplayManager::removeDisplay(int index)
{
    if (index < 0 || index >= static_cast<int>(_slots.size()))
        return;
    if (index == _displayIndex) {
        // Must come before the erase: _currentSlot holds no reference, and setCurrentDisplay still
        // uses the old slot to stop its collider.
        setCurrentDisplay(nullptr);
        _displayIndex = -1;
    }
    _slots.erase(index);
}

void DisplayManager::changeDisplayWithIndex(int index, bool force)
{
    // Stored before the early returns, so a call with the current index or one past the end still
    // changes the flag.
    _forceChangeDisplay = force;
    if (index == _displayIndex)
        return;
    if (index >= static_cast<int>(_slots.size()))
        return;
    _displayIndex = index;
    if (index < 0) {
        if (_renderNode != nullptr) {
            detachRenderNode(_renderNode);
            setCurrentDisplay(nullptr);
        }
        return;
    }
    setCurrentDisplay(_slots.at(index));
}

void DisplayManager::changeDisplayWithName(const std::string& name, bool force)
{
    for (ssize_t i = 0; i < _slots.size(); ++i) {
        DisplayData* data = _slots.at(i)->getData();
        if (data != nullptr && data->displayName == name) {
            changeDisplayWithIndex(static_cast<int>(i), force);
            return;
        }
    }
}

void DisplayManager::setCurrentDisplay(DecorativeDisplay* slot)
{
    // The old collider stops before the new one starts; if the same slot is passed again, this
    // order leaves it tracking.
    if (_currentSlot != nullptr && _currentSlot->getCollider() != nullptr)
        _currentSlot->getCollider()->setTracking(false);
    _currentSlot = slot;
    if (_currentSlot != nullptr && _currentSlot->getCollider() != nullptr)
        _currentSlot->getCollider()->setTracking(true);

    rook::Node* node = slot != nullptr ? slot->getRenderNode() : nullptr;
    if (node != nullptr)
        node->retain(); // before the old one goes: they may be the same
    if (_renderNode != nullptr) {
        // Cleared before the new node is looked at, so that an incoming armature set below is not
        // wiped out again.
        if (dynamic_cast<Armature*>(_renderNode) != nullptr && _bone != nullptr)
            _bone->setChildArmature(nullptr);
        detachRenderNode(_renderNode);
        _renderNode->release();
    }
    _renderNode = node;
    if (_renderNode == nullptr) {
        _displayType = DISPLAY_NONE;
        return;
    }
    if (auto* armature = dynamic_cast<Armature*>(_renderNode)) {
        if (_bone != nullptr)
            _bone->setChildArmature(armature);
        armature->setParentBone(_bone);
    } else if (auto* particles = dynamic_cast<rook::ParticleSystemQuad*>(_renderNode)) {
        // A system that is shown again starts afresh instead of going on from its old particles.
        particles->resetSystem();
    }
    if (_bone != nullptr) {
        _renderNode->setColor(_bone->getDisplayedColor());
        _renderNode->setOpacity(_bone->getDisplayedOpacity());
    }
    // _visible belongs to the manager and outlasts a switch, so a hidden display stays hidden with
    // its new node.
    _renderNode->setVisible(_visible);
    _displayType = slot->getData() != nullptr ? slot->getData()->displayType : DISPLAY_NONE;
}

void DisplayManager::setVisible(bool visible)
{
    // Without a node the request is dropped, and _visible keeps its value for the next node.
    if (_renderNode == nullptr)
        return;
    _visible = visible;
    _renderNode->setVisible(visible);
}

bool DisplayManager::containPoint(const rook::Vec2& point)
{
    if (!_visible || _displayIndex < 0 || _currentSlot == nullptr)
        return false;
    DisplayData* data = _currentSlot->getData();
    if (data == nullptr || data->displayType != DISPLAY_SPRITE || _renderNode == nullptr)
        return false;
    // A child tagged 0 stands in for the render node, so its rectangle is the one tested.
    rook::Node* target = _renderNode->getChildByTag(0);
    if (target == nullptr)
        target = _renderNode;
    rook::Vec2 outPoint;
    return spriteContainsPoint(target, point, outPoint);
}

bool DisplayManager::containPoint(float x, float y) { return containPoint(rook::Vec2(x, y)); }

rook::Size DisplayManager::getContentSize() const
{
    return _renderNode != nullptr ? _renderNode->getContentSize() : rook::Size(0, 0);
}

rook::Rect DisplayManager::getBoundingBox() const
{
    return _renderNode != nullptr ? _renderNode->getBoundingBox() : rook::Rect(0, 0, 0, 0);
}

rook::Vec2 DisplayManager::getAnchorPoint() const
{
    return _renderNode != nullptr ? _renderNode->getAnchorPoint() : rook::Vec2(0, 0);
}

rook::Vec2 DisplayManager::getAnchorPointInPoints() const
{
    return _renderNode != nullptr ? _renderNode->getAnchorPointInPoints() : rook::Vec2(0, 0);
}

bool spriteContainsPoint(rook::Node* sprite, const rook::Vec2& point, rook::Vec2& outPoint)
{
    // Converting the point first lets a plain rectangle from (0, 0) serve for a rotated or scaled
    // sprite: with a size of 40 by 20, a converted (10, 5) is inside and (50, 5) is not. outPoint
    // is written in both cases.
    outPoint = sprite->convertToNodeSpace(point);
    const rook::Size& size = sprite->getContentSize();
    return rook::Rect(0, 0, size.width, size.height).containsPoint(outPoint);
}

} // namespace rookstudio
