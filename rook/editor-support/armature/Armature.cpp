/*
 * Builds a tree of bones from named data, poses it each frame and draws it. init looks up the
 * data, makes the bones with their parents first, gives them the first movement's opening frame
 * and measures the result. Each bone is reachable by name through _boneDic, while _topBones holds
 * the roots from which update walks down, so a bone with a parent must stay out of that list.
 * update lets the animation move the tweens before the bones take their pose; visit sorts the
 * children and hands over to draw, which picks each bone's current display.
 */
#include "rook/editor-support/armature/Armature.h"

#include <new>

#include "rook/editor-support/armature/ArmatureAnimation.h"
#include "rook/editor-support/armature/Bone.h"
#include "rook/editor-support/armature/ColliderDetector.h"
#include "rook/editor-support/armature/DisplayManager.h"
#include "rook/editor-support/armature/Skin.h"
#include "rook/editor-support/armature/data/AnimationData.h"
#include "rook/editor-support/armature/data/ArmatureData.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/foundation/AffineTransform.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/DrawPrimitives.h"

namespace rookstudio {

namespace {
// Armatures shown by bones of armatures, deeper than this, are refused.
constexpr int kMaxNesting = 16;

// Shared by the create overloads, which differ only in the init they pass. An armature whose init
// fails is deleted here, before it ever reaches the autorelease pool.
template <class Init>
Armature* makeArmature(Init init)
{
    auto* armature = new (std::nothrow) Armature();
    if (armature == nullptr)
        return nullptr;
    if (!init(armature)) {
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}
} // namespace

const char* const Armature::kDefaultName = "new_armature";

Armature* Armature::create()
{
    return makeArmature([](Armature* armature) { return armature->init(); });
}

Armature* Armature::create(const std::string& name)
{
    return makeArmature([&](Armature* armature) { return armature->init(name); });
}

Armature* Armature::create(const std::string& name, Bone* parentBone)
{
    return makeArmature([&](Armature* armature) { return armature->init(name, parentBone); });
}

Armature::~Armature()
{
    // Bones and particle displays that outlive the armature (held by scripts) forget it.
    for (const auto& entry : _boneDic) {
        // The display nodes are checked one by one, as only those parented directly to this
        // armature would keep a pointer to it.
        Bone* bone = entry.second;
        for (DecorativeDisplay* slot : bone->getDisplayManager()->getDecorativeDisplayList())
            if (rook::Node* node = slot->getRenderNode())
                if (node->getParent() == this)
                    node->setParent(nullptr);
        bone->setArmature(nullptr);
    }
    // The bones go while the armature is whole.
    removeAllChildren();
    _topBones.clear();
    _boneDic.clear();
    if (_animation != nullptr)
        _animation->release();
    if (_armatureData != nullptr)
        _armatureData->release();
}

void Armature::setArmatureData(ArmatureData* data) { rook::setRetained(_armatureData, data); }

bool Armature::init() { return init(""); }

bool Armature::init(const std::string& name, Bone* parentBone)
{
    // Set before init, because showsItself starts its walk from the parent bone.
    _parentBone = parentBone;
    return init(name);
}

// Walks up from the parent bone through the armatures that show one another. If A shows B, and a
// bone of B asks for A, the second step finds the name A and the answer is true. The answer is
// also true at the seventeenth armature above this one, whatever its name, which bounds the walk.
bool Armature::showsItself(const std::string& name) const
{
    int depth = 0;
    for (Bone* bone = _parentBone; bone != nullptr; bone = bone->getArmature()->getParentBone()) {
        // The loop's step goes through this armature, so a bone without one has to end the walk
        // here.
        if (bone->getArmature() == nullptr)
            break;
        if (bone->getArmature()->getName() == name || ++depth > kMaxNesting)
            return true;
    }
    return false;
}

bool Armature::init(const std::string& name)
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    ArmatureData* armatureData = nullptr;
    // Both refusals come before anything is torn down, so a failed init leaves the present bones
    // and animation in place.
    if (!name.empty()) {
        armatureData = manager->getArmatureData(name);
        if (armatureData == nullptr) {
            rook::log("rook: Armature \"%s\" not made: the armature data manager holds no armature of that name",
                      name.c_str());
            return false;
        }
        if (showsItself(name)) {
            rook::log("rook: Armature \"%s\" not made: it would show itself through its bones", name.c_str());
            return false;
        }
    }

    removeAllChildren();
    if (_animation != nullptr)
        _animation->release();
    _animation = new ArmatureAnimation();
    _animation->init(this);
    _boneDic.clear();
    _topBones.clear();
    _blendFunc = rook::BlendFunc::ALPHA_PREMULTIPLIED;
    // Named before the bones are made, so that an armature built under one of them finds this name
    // in showsItself.
    setName(name);

    if (!name.empty()) {
        AnimationData* animationData = manager->getAnimationData(name);
        _animation->setAnimationData(animationData);
        // makeBone reads the bone data from _armatureData, so it has to be set before the loop.
        setArmatureData(armatureData);
        MovementData* first = nullptr;
        // The first movement supplies the opening pose. Without one the bones are still made, but
        // keep the display index -1 that makeBone gave them.
        if (animationData != nullptr && !animationData->movementNames.empty())
            first = animationData->getMovement(animationData->movementNames.front());
        for (const std::string& boneName : armatureData->bones.keys()) {
            // The bone may exist already, made earlier as the parent of another; it comes back all
            // the same and gets its frame here.
            Bone* bone = makeBone(boneName, 0);
            if (bone == nullptr || first == nullptr)
                continue;
            MovementBoneData* track = first->getMovementBoneData(bone->getName());
            FrameData* frame = track != nullptr ? track->getFrameData(0) : nullptr;
            if (frame != nullptr) {
                bone->getTweenData()->copy(frame);
                bone->changeDisplayWithIndex(frame->displayIndex, false);
            }
        }
        // Poses the bones first, since updateOffsetPoint measures their displays.
        update(0.0f);
        updateOffsetPoint();
    } else {
        setName(kDefaultName);
        ArmatureData* emptyArmature = ArmatureData::create();
        AnimationData* emptyAnimation = AnimationData::create();
        emptyArmature->name = kDefaultName;
        emptyAnimation->name = kDefaultName;
        manager->addArmatureData(kDefaultName, emptyArmature, "");
        manager->addAnimationData(kDefaultName, emptyAnimation, "");
        setArmatureData(emptyArmature);
        _animation->setAnimationData(emptyAnimation);
    }

    setGLProgramState(rook::GLProgramState::getOrCreateWithGLProgramName(rook::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Makes the bone of that name, after its parents, or returns the one already there. Null when the
// data has no such bone. Take two bones, A and B, each naming the other as parent: A at depth 0
// asks for B at depth 1, which asks for A at depth 2. That is the bone count, so A is made there
// as a top bone, B becomes its child, and the outer call returns the A just made.
Bone* Armature::makeBone(const std::string& name, int depth)
{
    if (Bone* existing = getBone(name))
        return existing;
    BoneData* data = _armatureData != nullptr ? _armatureData->getBoneData(name) : nullptr;
    if (data == nullptr)
        return nullptr;
    // Parents first; a chain of parents that comes back to itself ends at the bone count.
    if (!data->parentName.empty() && depth < static_cast<int>(_armatureData->bones.size())) {
        makeBone(data->parentName, depth + 1);
        // The walk up the parents may have come round and made this very bone; a second one would
        // take its place in the dictionary.
        if (Bone* made = getBone(name))
            return made;
    }
    Bone* bone = Bone::create(name);
    if (bone == nullptr)
        return nullptr;
    // Added before it gets its data, so that the bone already knows its armature when the data
    // arrives.
    addBone(bone, data->parentName);
    bone->setBoneData(data);
    bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    return bone;
}

void Armature::addBone(Bone* bone, const std::string& parentName)
{
    // A bone made by its constructor alone has no parts until its init: it cannot be posed.
    if (bone == nullptr || bone->getDisplayManager() == nullptr)
        return;
    // The parent has to be in the dictionary already. A name not found there leaves the bone among
    // the top bones, as does its own name.
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    if (parent != nullptr && parent != bone)
        parent->addChildBone(bone);
    else if (!_topBones.contains(bone))
        _topBones.pushBack(bone);
    bone->setArmature(this);
    _boneDic.insert(bone->getName(), bone);
    if (bone->getParent() == nullptr)
        addChild(bone);
}

Bone* Armature::getBone(const std::string& name) const { return _boneDic.at(name); }

void Armature::removeBone(Bone* bone, bool recursion)
{
    if (bone == nullptr)
        return;
    // Keeps the bone alive to the end of the method, as the steps below drop the armature's
    // references to it.
    bone->retain();
    bone->setArmature(nullptr);
    bone->removeFromParent(recursion);
    // A bone that leaves takes its tween out of the playing movement.
    if (_animation != nullptr)
        _animation->forgetTween(bone->getTween());
    _topBones.eraseObject(bone);
    // Another bone may have taken the name since; its entry has to stay.
    if (_boneDic.at(bone->getName()) == bone)
        _boneDic.erase(bone->getName());
    removeChild(bone, true);
    bone->release();
}

void Armature::changeBoneParent(Bone* bone, const std::string& parentName)
{
    if (bone == nullptr || _boneDic.at(bone->getName()) != bone) // only the armature's own bones
        return;
    if (Bone* oldParent = bone->getParentBone()) {
        // The old link goes first in every case, so the bone never hangs under two parents.
        oldParent->dropChildBone(bone);
        bone->setParentBone(nullptr);
    }
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    if (parent != nullptr && parent != bone) {
        parent->addChildBone(bone);
        // update reaches the bone through its parent now; left in the top list it would be updated
        // twice a frame.
        _topBones.eraseObject(bone);
        return;
    }
    if (!_topBones.contains(bone))
        _topBones.pushBack(bone);
}

Bone* Armature::getBoneAtPoint(float x, float y) const
{
    // Children are drawn from front to back of the list, so the search runs backwards and the
    // first hit is the one on top.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        auto* bone = dynamic_cast<Bone*>(*it);
        if (bone != nullptr && bone->getDisplayManager()->containPoint(x, y))
            return bone;
    }
    return nullptr;
}

void Armature::setParentBone(Bone* parentBone)
{
    _parentBone = parentBone;
    // Setting the same armature again makes each bone take up the new parent bone.
    for (const auto& entry : _boneDic)
        entry.second->setArmature(this);
}

void Armature::update(float dt)
{
    // The tweens move before the bones, which would otherwise be posed from the previous frame's
    // values.
    if (_animation != nullptr)
        _animation->update(dt);
    for (ssize_t i = 0; i < _topBones.size(); ++i)
        _topBones.at(i)->update(dt);
    // Cleared last, so that the bones can still read the flag during their update.
    _armatureTransformDirty = false;
}

const rook::Mat4& Armature::getNodeToParentTransform() const
{
    // Noted before the base call, so that the change stays on record until the next update clears
    // it.
    if (_transformDirty)
        _armatureTransformDirty = true;
    return Node::getNodeToParentTransform();
}

void Armature::setAnchorPoint(const rook::Vec2& point)
{
    if (point.equals(_anchorPoint))
        return;
    _anchorPoint = point;
    // The offset is taken off so that the anchor counts from the bones' origin, not from the
    // corner of their box. With a size of 100 by 50, an offset of (20, 10) and a point of (0.2,
    // 0.2), the result is (0, 0), while the real anchor in points is (20, 10).
    _anchorPointInPoints = rook::Vec2(_contentSize.width * point.x - _offsetPoint.x,
                                      _contentSize.height * point.y - _offsetPoint.y);
    _realAnchorPointInPoints = rook::Vec2(_contentSize.width * point.x, _contentSize.height * point.y);
    setDirty();
}

rook::Rect Armature::getBoundingBox() const
{
    bool first = true;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (rook::Node* child : _children) {
        auto* bone = dynamic_cast<Bone*>(child);
        if (bone == nullptr)
            continue;
        const rook::Rect r = bone->getDisplayManager()->getBoundingBox();
        // A bone with nothing to show gives an empty box; joining it in would stretch the union to
        // the origin.
        if (r.equals(rook::Rect::ZERO))
            continue;
        // The first box seeds the limits, as starting from 0 would pull the origin in. Boxes from
        // (10, 10) to (30, 30) and from (25, 0) to (35, 10) give (10, 0) to (35, 30), a size of 25
        // by 30.
        if (first) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            first = false;
        } else {
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
    }
    const rook::Rect box = first ? rook::Rect::ZERO : rook::Rect(minX, minY, maxX - minX, maxY - minY);
    return rook::RectApplyTransform(box, getNodeToParentTransform());
}

void Armature::updateOffsetPoint()
{
    const rook::Rect rect = getBoundingBox();
    setContentSize(rect.size);
    // Size and offset come before setAnchorPoint, which reads both. A box at (-20, -10) of 100 by
    // 50 gives the offset (20, 10) and the anchor (0.2, 0.2). A box without width or height keeps
    // the old anchor, since the division would be by zero.
    _offsetPoint = rook::Vec2(-rect.origin.x, -rect.origin.y);
    if (rect.size.width != 0 && rect.size.height != 0)
        setAnchorPoint(rook::Vec2(_offsetPoint.x / rect.size.width, _offsetPoint.y / rect.size.height));
}

void Armature::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit()
{
    Node::onExit();
    unscheduleUpdate();
}

void visitDrawingChildren(rook::Node* node, rook::Renderer* renderer, const rook::Mat4& parentTransform,
                          uint32_t parentFlags)
{
    if (!node->isVisible())
        return;
    const uint32_t flags = node->processParentFlags(parentTransform, parentFlags);
    // Both early returns come before the push, so that push and pop stay paired.
    if (!node->isVisitableByVisitingCamera())
        return;
    rook::Director* director = rook::Director::getInstance();
    director->pushMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW, node->getModelViewTransform());
    node->sortAllChildren();
    node->draw(renderer, node->getModelViewTransform(), flags);
    director->popMatrix(rook::MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void Armature::visit(rook::Renderer* renderer, const rook::Mat4& parentTransform, uint32_t parentFlags)
{
    visitDrawingChildren(this, renderer, parentTransform, parentFlags);
}

// Relies on visitDrawingChildren for the child order and the matrix. Children that are not bones
// are visited like those of an ordinary node.
void Armature::draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags)
{
    for (size_t i = 0; i < _children.size(); ++i) {
        rook::Node* child = _children[i];
        auto* bone = dynamic_cast<Bone*>(child);
        if (bone == nullptr) {
            child->visit(renderer, transform, flags);
            continue;
        }
        DisplayManager* displays = bone->getDisplayManager();
        rook::Node* node = displays->getDisplayRenderNode();
        if (node == nullptr)
            continue;
        switch (displays->getDisplayRenderNodeType()) {
        case DISPLAY_ARMATURE:
            // Drawn directly, without its visit, so it gets this armature's transform unchanged.
            node->draw(renderer, transform, flags);
            break;
        case DISPLAY_SPRITE: {
            auto* skin = dynamic_cast<Skin*>(node);
            if (skin == nullptr) {
                node->visit(renderer, transform, flags);
                break;
            }
            skin->updateTransform();
            const rook::BlendFunc& boneBlend = bone->getBlendFunc();
            const rook::BlendFunc& premultiplied = rook::BlendFunc::ALPHA_PREMULTIPLIED;
            // ALPHA_PREMULTIPLIED on a bone counts as no choice of its own; another value wins
            // over the armature's. Next comes the armature's function, if it was changed or the
            // texture has premultiplied alpha. With both at the default and a texture without
            // premultiplied alpha, or no texture, the skin gets ALPHA_NON_PREMULTIPLIED.
            if (boneBlend != premultiplied) {
                skin->setBlendFunc(boneBlend);
            } else if (_blendFunc != premultiplied ||
                       (skin->getTexture() != nullptr && skin->getTexture()->hasPremultipliedAlpha())) {
                skin->setBlendFunc(_blendFunc);
            } else {
                skin->setBlendFunc(rook::BlendFunc::ALPHA_NON_PREMULTIPLIED);
            }
            skin->draw(renderer, transform, flags);
            break;
        }
        default:
            node->visit(renderer, transform, flags);
            break;
        }
    }
}

void Armature::drawColliderOutlines()
{
    for (const auto& entry : _boneDic) {
        ColliderDetector* detector = entry.second->getColliderDetector();
        if (detector == nullptr)
            continue;
        for (ColliderBody* body : detector->getBodies()) {
            const std::vector<rook::Vec2> points = body->getWorldVertices();
            if (!points.empty())
                rook::DrawPrimitives::drawPoly(points.data(), static_cast<unsigned int>(points.size()), true);
        }
    }
}

} // namespace rookstudio
