// What a skeleton is made of, shared by every skeleton made from it: bones and slots in their
// setup pose, skins holding the attachments, event kinds and animations. Read from the skeleton
// JSON form by SkeletonJson.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "third_party/spine/RegionAttachment.h"

namespace spine {

class Animation;
class Atlas;

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1; // index of the parent bone, always below index; -1 for a root
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    float r = 1, g = 1, b = 1, a = 1;
    std::string attachmentName; // shown in the setup pose; empty for none
    BlendMode blendMode = BlendMode::Normal;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// Attachments by slot and attachment name.
class Skin {
public:
    explicit Skin(const std::string& name) : _name(name) {}
    const std::string& getName() const { return _name; }

    void addAttachment(int slotIndex, std::unique_ptr<RegionAttachment> attachment);
    RegionAttachment* getAttachment(int slotIndex, const std::string& name) const;
    size_t size() const { return _attachments.size(); }

private:
    std::string _name;
    std::map<std::pair<int, std::string>, std::unique_ptr<RegionAttachment>> _attachments;
};

class SkeletonData {
public:
    SkeletonData();
    ~SkeletonData();

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<EventData> events;
    std::vector<std::unique_ptr<Animation>> animations;
    float width = 0, height = 0;
    // The atlas whose regions the attachments show, kept as long as the data.
    std::shared_ptr<Atlas> atlas;

    const BoneData* findBone(const std::string& name) const;
    const SlotData* findSlot(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
    Animation* findAnimation(const std::string& name) const;
};

} // namespace spine
