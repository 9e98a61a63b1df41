/*
 * Combines a bone's animated pose, rest data, own node transform and parent pose into a world pose
 * and matrix, then refreshes its display. init builds the owned helper objects, setBoneData and
 * setArmature connect the bone to its data and animation, and update does the work of each frame.
 * Parents must be updated before their children, because a child reads its parent's dirty flag,
 * world pose and matrix. The same pose data also feeds the z order and the display's colour.
 */
#include "rook/editor-support/armature/Bone.h"

#include <new>

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/ArmatureAnimation.h"
#include "rook/editor-support/armature/DecorativeDisplay.h"
#include "rook/editor-support/armature/DisplayBuilder.h"
#include "rook/editor-support/armature/DisplayManager.h"
#include "rook/editor-support/armature/PoseMath.h"
#include "rook/editor-support/armature/Tween.h"
#include "rook/editor-support/armature/data/ArmatureData.h"
#include "rook/editor-support/armature/data/BoneData.h"
#include "rook/editor-support/armature/data/FrameData.h"
#include "rook/editor-support/formats/Truncate.h"
#include "rook/foundation/AffineTransform.h"

namespace rookstudio {

namespace {
constexpr float kDegreesToRadians = 0.017453292f;

// Nulling the pointer after the release lets init run again on a bone without releasing anything
// twice.
template <class T>
void releaseOwned(T*& object)
{
    if (object != nullptr) {
        object->release();
        object = nullptr;
    }
}
} // namespace

Bone* Bone::create() { return create(""); }

Bone* Bone::create(const std::string& name)
{
    auto* bone = new (std::nothrow) Bone();
    if (bone == nullptr)
        return nullptr;
    if (!bone->init(name)) {
        delete bone;
        return nullptr;
    }
    bone->autorelease();
    return bone;
}

Bone::Bone() = default;

Bone::~Bone()
{
    // Child bones hold a plain pointer to this bone, so those that outlive it must lose it before
    // the list lets go of them.
    for (Bone* child : _childBones)
        child->_parentBone = nullptr;
    _childBones.clear();
    releaseOwned(_tweenData);
    releaseOwned(_tween);
    releaseOwned(_displayManager);
    releaseOwned(_worldInfo);
    releaseOwned(_boneData);
    // The child armature may have other owners, so its pointer back to this bone is cleared before
    // the reference is given up.
    if (_childArmature != nullptr)
        _childArmature->setParentBone(nullptr);
    releaseOwned(_childArmature);
}

bool Bone::init() { return init(""); }

bool Bone::init(const std::string& name)
{
    Node::setName(name);
    releaseOwned(_tweenData);
    releaseOwned(_tween);
    releaseOwned(_displayManager);
    releaseOwned(_worldInfo);
    releaseOwned(_boneData);

    _tweenData = new FrameData();
    _tween = new Tween();
    _tween->init(this);
    _displayManager = new DisplayManager();
    _displayManager->init(this);
    _worldInfo = new BaseData();
    _boneData = new BoneData();
    return true;
}

// ---- hierarchy ----

void Bone::addChildBone(Bone* child)
{
    if (child == nullptr || child == this)
        return;
    if (_childBones.empty())
        _childBones.reserve(4);
    if (!_childBones.contains(child)) {
        _childBones.pushBack(child);
        child->setParentBone(this);
    }
}

void Bone::removeChildBone(Bone* child, bool recursion)
{
    if (child == nullptr || !_childBones.contains(child))
        return;
    if (recursion) {
        // Each recursive call erases from the child's own list, so the loop walks a copy of it.
        const rook::Vector<Bone*> grandchildren = child->_childBones;
        for (Bone* grandchild : grandchildren)
            child->removeChildBone(grandchild, true);
    }
    child->setParentBone(nullptr);
    if (DisplayManager* displays = child->getDisplayManager())
        displays->setCurrentDisplay(nullptr);
    // Erasing comes last because the list may hold the final reference to the child, which the
    // steps above still use.
    _childBones.eraseObject(child);
}

void Bone::removeFromParent(bool recursion)
{
    if (_parentBone != nullptr)
        _parentBone->removeChildBone(this, recursion);
}

// ---- data and state ----

ColliderDetector* Bone::getColliderDetector() const
{
    DecorativeDisplay* current = _displayManager != nullptr ? _displayManager->getCurrentDisplay() : nullptr;
    return current != nullptr ? current->getCollider() : nullptr;
}

void Bone::setBoneData(BoneData* boneData)
{
    // Passing the object already held does nothing, so edits made inside it do not rebuild the
    // displays.
    if (boneData == nullptr || boneData == _boneData)
        return;
    rook::setRetained(_boneData, boneData);
    Node::setName(_boneData->name);
    Node::_setLocalZOrder(_boneData->zOrder);
    if (_displayManager != nullptr)
        _displayManager->rebuildDisplayList(_boneData);
}

void Bone::setArmature(Armature* armature)
{
    _armature = armature;
    if (armature != nullptr) {
        if (_tween != nullptr)
            _tween->setAnimation(armature->getAnimation());
        if (ArmatureData* data = armature->getArmatureData())
            _dataVersion = data->dataVersion;
        // This is a copy of the armature's parent bone at the time of the call; calling
        // setArmature again refreshes it.
        _armatureParentBone = armature->getParentBone();
    } else {
        _armatureParentBone = nullptr;
    }
}

void Bone::setChildArmature(Armature* childArmature)
{
    if (childArmature == _childArmature)
        return;
    if (childArmature == nullptr && _childArmature != nullptr)
        _childArmature->setParentBone(nullptr);
    rook::setRetained(_childArmature, childArmature);
}

void Bone::setBlendFunc(const rook::BlendFunc& blendFunc)
{
    if (blendFunc != _blendFunc) {
        _blendFunc = blendFunc;
        _blendDirty = true;
    }
}

void Bone::updateZOrder()
{
    if (_tweenData == nullptr)
        return;
    // With a pose z of 2 and a data z of 5, version 0.3 and later give 7, while older data gives
    // 2.
    double z = _tweenData->zOrder;
    if (_dataVersion >= 0.3f && _boneData != nullptr)
        z += _boneData->zOrder;
    setLocalZOrder(truncateToInt(z));
}

void Bone::setLocalZOrder(int localZOrder)
{
    if (localZOrder != _localZOrder)
        Node::setLocalZOrder(localZOrder);
}

// ---- displays ----

// A bone made by its constructor alone has no display manager until init: these do nothing.
void Bone::addDisplay(DisplayData* displayData, int index)
{
    if (_displayManager != nullptr)
        _displayManager->addDisplay(displayData, index);
}
void Bone::addDisplay(rook::Node* display, int index)
{
    if (_displayManager != nullptr)
        _displayManager->addDisplay(display, index);
}
void Bone::removeDisplay(int index)
{
    if (_displayManager != nullptr)
        _displayManager->removeDisplay(index);
}
void Bone::changeDisplayWithIndex(int index, bool force)
{
    if (_displayManager != nullptr)
        _displayManager->changeDisplayWithIndex(index, force);
}
void Bone::changeDisplayWithName(const std::string& name, bool force)
{
    if (_displayManager != nullptr)
        _displayManager->changeDisplayWithName(name, force);
}
rook::Node* Bone::getDisplayRenderNode()
{
    return _displayManager != nullptr ? _displayManager->getDisplayRenderNode() : nullptr;
}
int Bone::getDisplayRenderNodeType()
{
    return _displayManager != nullptr ? _displayManager->getDisplayRenderNodeType() : DISPLAY_NONE;
}

// ---- the frame ----

void Bone::update(float dt)
{
    // A bone that has not moved itself still recomputes when its parent did. The parent's flag is
    // still set at this point because update clears it only after its child bones have run.
    if (_parentBone != nullptr && !_boneTransformDirty)
        _boneTransformDirty = _parentBone->isTransformDirty();
    if (_armatureParentBone != nullptr && !_boneTransformDirty)
        _boneTransformDirty = _armatureParentBone->isTransformDirty();

    // init creates _worldInfo and _tweenData together, so this test covers the use of both below.
    if (_worldInfo == nullptr) // not initialised
        return;
    if (_boneTransformDirty) {
        BaseData* world = _worldInfo;
        world->copy(_tweenData);
        if (_dataVersion >= 0.3f) {
            PoseMath::addPose(world, _boneData);
            // Scales are factors, so adding two of them counts the neutral 1 twice: a pose scale
            // of 1 and a rest scale of 1 add up to 2, and taking 1 off gives 1 again.
            world->scaleX -= 1.0f;
            world->scaleY -= 1.0f;
        }
        world->x += _position.x;
        world->y += _position.y;
        world->scaleX *= _scaleX;
        world->scaleY *= _scaleY;
        // The pose keeps skew in radians while the node's rotation is in degrees. Rotation enters
        // the two skews with opposite signs: 90 degrees on both axes adds about 1.571 to skewX and
        // takes the same from skewY.
        world->skewX = world->skewX + _skewX + _rotationZ_X * kDegreesToRadians;
        world->skewY = world->skewY + _skewY - _rotationZ_Y * kDegreesToRadians;

        // The parent bone takes precedence; the bone that shows this armature is used only for
        // bones without a parent bone.
        if (_parentBone != nullptr)
            applyParentPose(_parentBone);
        else if (_armatureParentBone != nullptr)
            applyParentPose(_armatureParentBone);

        PoseMath::poseToMatrix(world, _worldTransform);
        // Only the matrix takes in the armature's own node transform; the world pose in _worldInfo
        // stays without it.
        if (_armatureParentBone != nullptr && _armature != nullptr)
            _worldTransform = rook::TransformConcat(_worldTransform, _armature->getNodeToParentTransform());
    }

    // The display is refreshed on every update, even when the pose was not recomputed. The flag
    // passed along is also true when only the armature moved.
    DisplayBuilder::refreshDisplay(
        this, dt, _boneTransformDirty || (_armature != nullptr && _armature->getArmatureTransformDirty()));

    for (ssize_t i = 0; i < _childBones.size(); ++i)
        _childBones.at(i)->update(dt);
    // Clearing the flag before the loop above would hide this bone's movement from its child
    // bones.
    _boneTransformDirty = false;
}

// Rotates and scales the position by the parent's matrix, then adds the parent's world position;
// skews add up and scales multiply. With a parent matrix that only scales by 2 and a parent at
// (10, 5), a bone at (3, 4) lands at (16, 13).
void Bone::applyParentPose(const Bone* parent)
{
    const float* p = parent->_worldTransform.m;
    const BaseData* w = parent->_worldInfo;
    BaseData* world = _worldInfo;
    // Both coordinates are saved first, since world->x is overwritten before world->y is computed
    // from the old x.
    const float x = world->x, y = world->y;
    world->x = x * p[0] + y * p[4] + w->x;
    world->y = x * p[1] + y * p[5] + w->y;
    world->skewX += w->skewX;
    world->skewY += w->skewY;
    world->scaleX *= w->scaleX;
    world->scaleY *= w->scaleY;
}

rook::Mat4 Bone::getNodeToWorldTransform() const
{
    if (_armature == nullptr)
        return _worldTransform;
    return rook::TransformConcat(_armature->getNodeToWorldTransform(), _worldTransform);
}

void Bone::updateDisplayedOpacity(uint8_t parentOpacity) { Node::updateDisplayedOpacity(parentOpacity); }

void Bone::updateDisplayedColor(const rook::Color3B& parentColor) { Node::updateDisplayedColor(parentColor); }

void Bone::updateColor()
{
    // Does nothing before init or while no display is shown.
    if (_displayManager == nullptr || _tweenData == nullptr)
        return;
    rook::Node* display = _displayManager->getDisplayRenderNode();
    if (display == nullptr)
        return;
    const rook::Color3B& shown = getDisplayedColor();
    // In integers, truncated; a channel outside 0..255 keeps its low 8 bits.
    auto channel = [](int pose, uint8_t shownChannel) {
        // The product is widened so that a large pose value cannot overflow. A pose of 128 under a
        // shown 128 gives 16384 / 255, so 64; a pose of 300 under 255 gives 300, which wraps to
        // 44.
        return static_cast<uint8_t>(static_cast<long long>(pose) * shownChannel / 255);
    };
    display->setColor(rook::Color3B(channel(_tweenData->red, shown.r), channel(_tweenData->green, shown.g),
                                    channel(_tweenData->blue, shown.b)));
    display->setOpacity(channel(_tweenData->alpha, getDisplayedOpacity()));
}

} // namespace rookstudio
