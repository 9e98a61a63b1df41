#include "third_party/spine/Skeleton.h"

#include <cmath>

namespace spine {

namespace {
constexpr float kRadiansPerDegree = static_cast<float>(M_PI) / 180.0f;
}

void Bone::setToSetupPose()
{
    x = data.x;
    y = data.y;
    rotation = data.rotation;
    scaleX = data.scaleX;
    scaleY = data.scaleY;
}

float Bone::getWorldRotationX() const { return std::atan2(c, a) / kRadiansPerDegree; }

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data))
{
    _bones.reserve(_data->bones.size());
    for (const BoneData& boneData : _data->bones) {
        _bones.push_back(std::make_unique<Bone>(boneData));
        if (boneData.parent >= 0)
            _bones.back()->parent = _bones[static_cast<size_t>(boneData.parent)].get();
    }
    _slots.reserve(_data->slots.size());
    for (const SlotData& slotData : _data->slots)
        _slots.push_back(std::make_unique<Slot>(slotData, *_bones[static_cast<size_t>(slotData.bone)]));
    setToSetupPose();
}

Bone* Skeleton::findBone(const std::string& name) const
{
    for (const auto& bone : _bones)
        if (bone->data.name == name)
            return bone.get();
    return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) const
{
    for (const auto& slot : _slots)
        if (slot->data.name == name)
            return slot.get();
    return nullptr;
}

void Skeleton::updateWorldTransform()
{
    for (const auto& bonePtr : _bones) {
        Bone& bone = *bonePtr;
        const float radians = bone.rotation * kRadiansPerDegree;
        const float cosine = std::cos(radians), sine = std::sin(radians);
        const float la = cosine * bone.scaleX, lb = -sine * bone.scaleY;
        const float lc = sine * bone.scaleX, ld = cosine * bone.scaleY;
        if (!bone.parent) {
            bone.a = la, bone.b = lb, bone.c = lc, bone.d = ld;
            bone.worldX = bone.x + x;
            bone.worldY = bone.y + y;
            continue;
        }
        const Bone& p = *bone.parent;
        bone.a = p.a * la + p.b * lc;
        bone.b = p.a * lb + p.b * ld;
        bone.c = p.c * la + p.d * lc;
        bone.d = p.c * lb + p.d * ld;
        bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
        bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
    }
}

void Skeleton::setToSetupPose()
{
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose()
{
    for (const auto& bone : _bones)
        bone->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose()
{
    for (const auto& slotPtr : _slots) {
        Slot& slot = *slotPtr;
        slot.r = slot.data.r, slot.g = slot.data.g, slot.b = slot.data.b, slot.a = slot.data.a;
        showAttachment(slot, slot.data.attachmentName);
    }
}

bool Skeleton::setSkin(const std::string& name)
{
    const Skin* skin = nullptr;
    if (!name.empty()) {
        skin = _data->findSkin(name);
        if (!skin)
            return false;
    }
    _skin = skin;
    for (const auto& slot : _slots)
        showAttachment(*slot, slot->attachmentName, true);
    return true;
}

RegionAttachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const
{
    if (name.empty())
        return nullptr;
    if (_skin)
        if (RegionAttachment* attachment = _skin->getAttachment(slotIndex, name))
            return attachment;
    return _data->defaultSkin ? _data->defaultSkin->getAttachment(slotIndex, name) : nullptr;
}

void Skeleton::showAttachment(Slot& slot, const std::string& name, bool lookUpAgain)
{
    // The attachment found under a name stays until the name or the skin changes.
    if (!lookUpAgain && slot.attachmentName == name)
        return;
    slot.attachmentName = name;
    slot.attachment = getAttachment(slot.data.index, name);
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName)
{
    Slot* slot = findSlot(slotName);
    if (!slot)
        return false;
    if (!attachmentName.empty() && !getAttachment(slot->data.index, attachmentName))
        return false;
    showAttachment(*slot, attachmentName, true);
    return true;
}

} // namespace spine
