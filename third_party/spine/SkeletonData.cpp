#include "third_party/spine/SkeletonData.h"

#include "third_party/spine/Animation.h"
#include "third_party/spine/Atlas.h"

namespace spine {

void Skin::addAttachment(int slotIndex, std::unique_ptr<RegionAttachment> attachment)
{
    const std::string name = attachment->getName();
    _attachments[{slotIndex, name}] = std::move(attachment);
}

RegionAttachment* Skin::getAttachment(int slotIndex, const std::string& name) const
{
    auto it = _attachments.find({slotIndex, name});
    return it == _attachments.end() ? nullptr : it->second.get();
}

SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

namespace {
template <class T>
const T* findNamed(const std::vector<T>& items, const std::string& name)
{
    for (const T& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}
} // namespace

const BoneData* SkeletonData::findBone(const std::string& name) const { return findNamed(bones, name); }

const SlotData* SkeletonData::findSlot(const std::string& name) const { return findNamed(slots, name); }

const EventData* SkeletonData::findEvent(const std::string& name) const { return findNamed(events, name); }

Skin* SkeletonData::findSkin(const std::string& name) const
{
    for (const auto& skin : skins)
        if (skin->getName() == name)
            return skin.get();
    return nullptr;
}

Animation* SkeletonData::findAnimation(const std::string& name) const
{
    for (const auto& animation : animations)
        if (animation->getName() == name)
            return animation.get();
    return nullptr;
}

} // namespace spine
