/*
 * Looks up the records of a skeleton by exact name, walking the list from the front, so the first
 * match wins and a miss gives null. Returned pointers are borrowed from the data.
 */
#include "third_party/spine/SkeletonData.h"

#include "third_party/spine/Animation.h"
#include "third_party/spine/Atlas.h"

namespace spine {

// Defined here, where Animation.h is included: the header only declares Animation, and destroying
// the unique_ptr list needs the complete type.
SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

namespace {
// The result points into the vector itself, so adding records to that vector can invalidate it.
template <class T>
const T* findNamed(const std::vector<T>& items, const std::string& name)
{
    for (const T& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

// Points at the owned object, which stays put when the vector grows.
template <class T>
T* findOwned(const std::vector<std::unique_ptr<T>>& items, const std::string& name)
{
    for (const auto& item : items)
        if (item->getName() == name)
            return item.get();
    return nullptr;
}
} // namespace

const BoneData* SkeletonData::findBone(const std::string& name) const { return findNamed(bones, name); }

const SlotData* SkeletonData::findSlot(const std::string& name) const { return findNamed(slots, name); }

const EventData* SkeletonData::findEvent(const std::string& name) const { return findNamed(events, name); }

const IkConstraintData* SkeletonData::findIkConstraint(const std::string& name) const { return findNamed(ikConstraints, name); }

const TransformConstraintData* SkeletonData::findTransformConstraint(const std::string& name) const
{
    return findNamed(transformConstraints, name);
}

const PathConstraintData* SkeletonData::findPathConstraint(const std::string& name) const { return findNamed(pathConstraints, name); }

Skin* SkeletonData::findSkin(const std::string& name) const { return findOwned(skins, name); }

Animation* SkeletonData::findAnimation(const std::string& name) const { return findOwned(animations, name); }

} // namespace spine
