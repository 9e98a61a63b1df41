/*
 * Turns display data into render nodes and, on each bone update, brings the shown node and its
 * collider in line with the bone. The attach functions first copy the caller's data into the slot,
 * while the build functions read what the slot already holds, so data must be set before a build
 * function runs. refreshDisplay deals with the bone's current display alone and places the node
 * before mapping the contours, because the mapping starts from that node's transform.
 */
#include "rook/editor-support/armature/DisplayBuilder.h"

#include "rook/editor-support/armature/Armature.h"
#include "rook/editor-support/armature/Bone.h"
#include "rook/editor-support/armature/ColliderDetector.h"
#include "rook/editor-support/armature/DecorativeDisplay.h"
#include "rook/editor-support/armature/DisplayManager.h"
#include "rook/editor-support/armature/PoseMath.h"
#include "rook/editor-support/armature/Skin.h"
#include "rook/editor-support/armature/data/ArmatureData.h"
#include "rook/editor-support/armature/data/BoneData.h"
#include "rook/editor-support/armature/data/DisplayData.h"
#include "rook/editor-support/armature/data/TextureData.h"
#include "rook/editor-support/armature/loading/ArmatureDataManager.h"
#include "rook/foundation/AffineTransform.h"
#include "rook/scene/particles/ParticleSystemQuad.h"

namespace rookstudio {

namespace {

// A copy of the data, of the kind T, given to the slot.
template <class T>
T* giveCopy(DecorativeDisplay* slot, DisplayData* displayData)
{
    // The copy starts with the reference from new; setData adds the slot's and release drops the
    // first. The returned pointer is therefore borrowed, valid while the slot keeps the data.
    auto* copy = new T();
    copy->copy(displayData);
    slot->setData(copy);
    copy->release();
    return copy;
}

} // namespace

void DisplayBuilder::attachDisplay(Bone* bone, DecorativeDisplay* slot, DisplayData* displayData)
{
    if (displayData == nullptr)
        return;
    switch (displayData->displayType) {
    case DISPLAY_SPRITE:
        attachSpriteDisplay(bone, slot, displayData);
        break;
    case DISPLAY_ARMATURE:
        attachArmatureDisplay(bone, slot, displayData);
        break;
    case DISPLAY_PARTICLE:
        attachParticleDisplay(bone, slot, displayData);
        break;
    default:
        break;
    }
}

void DisplayBuilder::attachSpriteDisplay(Bone* bone, DecorativeDisplay* slot, DisplayData* displayData)
{
    giveCopy<SpriteDisplayData>(slot, displayData);
    buildSpriteDisplay(bone, slot);
}

void DisplayBuilder::attachArmatureDisplay(Bone* bone, DecorativeDisplay* slot, DisplayData* displayData)
{
    ArmatureDisplayData* copy = giveCopy<ArmatureDisplayData>(slot, displayData);
    slot->setRenderNode(Armature::create(copy->displayName, bone));
}

void DisplayBuilder::attachParticleDisplay(Bone* bone, DecorativeDisplay* slot, DisplayData* displayData)
{
    giveCopy<ParticleDisplayData>(slot, displayData);
    buildParticleDisplay(bone, slot);
}

void DisplayBuilder::buildDisplay(Bone* bone, DecorativeDisplay* slot)
{
    DisplayData* data = slot->getData();
    if (data == nullptr)
        return;
    switch (data->displayType) {
    case DISPLAY_SPRITE:
        buildSpriteDisplay(bone, slot);
        break;
    case DISPLAY_ARMATURE:
        slot->setRenderNode(Armature::create(data->displayName, bone));
        break;
    case DISPLAY_PARTICLE:
        buildParticleDisplay(bone, slot);
        break;
    default:
        break;
    }
}

void DisplayBuilder::buildSpriteDisplay(Bone* bone, DecorativeDisplay* slot)
{
    DisplayData* data = slot->getData();
    const std::string textureName = DisplayData::changeDisplayToTexture(data->displayName);
    // For a display named arm.psd the texture name is arm and the frame looked up is arm.png.
    // Without a texture name the skin is made with no frame.
    Skin* skin = textureName.empty() ? Skin::create() : Skin::createWithSpriteFrameName(textureName + ".png");
    slot->setRenderNode(skin);
    if (skin == nullptr)
        return;
    skin->setBone(bone);
    applyTextureData(bone, slot, data->displayName, skin);
    Armature* armature = bone != nullptr ? bone->getArmature() : nullptr;
    if (armature == nullptr)
        return;
    ArmatureData* armatureData = armature->getArmatureData();
    // From data version 0.3 on, the skin takes its pose from the sprite data, or a default pose if
    // the data is of another type. Older data, or an armature without data, uses the bone's pose;
    // bone cannot be null there, since the armature came from it.
    if (armatureData != nullptr && armatureData->dataVersion >= 0.3f) {
        auto* sprite = dynamic_cast<SpriteDisplayData*>(data);
        BaseData empty;
        skin->setSkinPose(sprite != nullptr ? &sprite->skinPose : &empty);
    } else {
        skin->setSkinPose(bone->getBoneData());
    }
}

void DisplayBuilder::applyTextureData(Bone* bone, DecorativeDisplay* slot, const std::string& displayName, Skin* skin)
{
    TextureData* texture =
        ArmatureDataManager::getInstance()->getTextureData(DisplayData::changeDisplayToTexture(displayName));
    if (texture == nullptr)
        return;
    skin->setAnchorPoint(rook::Vec2(texture->pivotX, texture->pivotY));
    if (texture->contours.empty())
        return;
    // The slot retains the autoreleased detector. It starts out not tracking;
    // DisplayManager::setCurrentDisplay turns that on when the slot is shown.
    if (ColliderDetector* detector = ColliderDetector::create(bone)) {
        detector->addContours(texture->contours);
        slot->setCollider(detector);
    }
}

void DisplayBuilder::buildParticleDisplay(Bone* bone, DecorativeDisplay* slot)
{
    // The slot must already have data here; both callers above see to that.
    rook::ParticleSystemQuad* system = rook::ParticleSystemQuad::create(slot->getData()->displayName);
    if (system != nullptr) {
        system->removeFromParent();
        system->cleanup();
        // Sets the parent pointer without adding a child: the slot keeps the system alive, and
        // DisplayManager::detachRenderNode clears the pointer when the system is no longer shown.
        if (Armature* armature = bone != nullptr ? bone->getArmature() : nullptr)
            system->setParent(armature);
    }
    slot->setRenderNode(system);
}

void DisplayBuilder::refreshDisplay(Bone* bone, float dt, bool dirty)
{
    DisplayManager* displays = bone->getDisplayManager();
    rook::Node* node = displays != nullptr ? displays->getDisplayRenderNode() : nullptr;
    if (node == nullptr)
        return;

    switch (displays->getDisplayRenderNodeType()) {
    case DISPLAY_SPRITE:
        if (!dirty)
            return;
        if (auto* skin = dynamic_cast<Skin*>(node))
            skin->updateArmatureTransform();
        break;
    case DISPLAY_PARTICLE:
        // Runs whether dirty or not, because the particles must advance by dt even on a still
        // bone.
        refreshParticleDisplay(bone, node, dt);
        break;
    case DISPLAY_ARMATURE:
        // The bone drives its child armature, which is not scheduled by itself.
        node->sortAllChildren();
        node->update(dt);
        break;
    default:
        node->setAdditionalTransform(bone->getNodeToArmatureTransform());
        break;
    }

    DecorativeDisplay* current = displays->getCurrentDisplay();
    ColliderDetector* detector = current != nullptr ? current->getCollider() : nullptr;
    if (!dirty || detector == nullptr)
        return;
    rook::Mat4 t = node->getNodeToParentTransform();
    // Contour vertices are measured from the node's anchor, so the translation is replaced by the
    // point where the anchor lands. For an unrotated, unscaled 40 by 20 node with a centred anchor
    // and its corner at (80, 90), the anchor (20, 10) lands on (100, 100), and a vertex (0, 0)
    // maps there.
    const rook::Vec2 anchor = rook::PointApplyTransform(node->getAnchorPointInPoints(), t);
    t.m[12] = anchor.x;
    t.m[13] = anchor.y;
    Armature* armature = bone->getArmature();
    detector->transformContours(armature != nullptr ? rook::TransformConcat(armature->getNodeToParentTransform(), t)
                                                    : t);
}

void DisplayBuilder::refreshParticleDisplay(Bone* bone, rook::Node* system, float dt)
{
    BaseData pose;
    // The matrix is taken apart into position, skew and scale. Position and scale go to the
    // system; the skew does not, so the system's own rotation stays as it is.
    PoseMath::matrixToPose(bone->getNodeToArmatureTransform(), &pose);
    system->setPosition(pose.x, pose.y);
    system->setScaleX(pose.scaleX);
    system->setScaleY(pose.scaleY);
    system->update(dt);
}

} // namespace rookstudio
