// One posed skeleton made from shared skeleton data: its bones with their local pose and world
// transform, its slots with colour and attachment, and its skin.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "third_party/spine/SkeletonData.h"

namespace spine {

class Bone {
public:
    explicit Bone(const BoneData& data) : data(data) {}

    const BoneData& data;
    Bone* parent = nullptr;
    // Local pose, relative to the parent (rotation in degrees, counter-clockwise).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // World transform in the skeleton's space: (x', y') = (a x + b y + worldX, c x + d y + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

    void setToSetupPose();
    // The world rotation of the bone's x axis, in degrees.
    float getWorldRotationX() const;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : data(data), bone(bone) {}

    const SlotData& data;
    Bone& bone;
    float r = 1, g = 1, b = 1, a = 1;
    RegionAttachment* attachment = nullptr;
    std::string attachmentName; // the name that `attachment` was found under, "" for none
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return *_data; }
    std::vector<std::unique_ptr<Bone>>& getBones() { return _bones; }
    std::vector<std::unique_ptr<Slot>>& getSlots() { return _slots; }
    const std::vector<std::unique_ptr<Slot>>& getSlots() const { return _slots; }
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    // The first root bone, or null for a skeleton without bones.
    Bone* getRootBone() const { return _bones.empty() ? nullptr : _bones.front().get(); }

    // Bones (parents first) from their local pose and the skeleton's position.
    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    // Changes the skin ("" for none): each slot shows the attachment of the same name in the new
    // skin (or the default skin). False, with nothing changed, for a name no skin has.
    bool setSkin(const std::string& name);
    const Skin* getSkin() const { return _skin; }
    // The attachment of that name for the slot, from the skin, else the default skin; null
    // when neither has it or the name is empty.
    RegionAttachment* getAttachment(int slotIndex, const std::string& name) const;
    // Shows that attachment in the slot ("" for none); false when there is no such slot or
    // attachment.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    // Shows the attachment of that name ("" for none) in the slot; looked up only when the
    // name differs from the one shown, or when asked to.
    void showAttachment(Slot& slot, const std::string& name, bool lookUpAgain = false);

    float x = 0, y = 0;
    float r = 1, g = 1, b = 1, a = 1;

private:
    std::shared_ptr<const SkeletonData> _data;
    std::vector<std::unique_ptr<Bone>> _bones;
    std::vector<std::unique_ptr<Slot>> _slots;
    const Skin* _skin = nullptr;
};

} // namespace spine
