// One posed skeleton made from shared skeleton data: its bones with their local pose and world
// transform, its slots with colours and attachments in their draw order, its constraints and
// its skin.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "third_party/spine/Bone.h"
#include "third_party/spine/IkConstraint.h"
#include "third_party/spine/PathConstraint.h"
#include "third_party/spine/SkeletonData.h"
#include "third_party/spine/Slot.h"
#include "third_party/spine/TransformConstraint.h"

namespace spine {

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    ~Skeleton();

    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return *_data; }
    std::vector<std::unique_ptr<Bone>>& getBones() { return _bones; }
    const std::vector<std::unique_ptr<Bone>>& getBones() const { return _bones; }
    std::vector<std::unique_ptr<Slot>>& getSlots() { return _slots; }
    const std::vector<std::unique_ptr<Slot>>& getSlots() const { return _slots; }
    // The slots in the order they are drawn (the setup order unless a timeline changed it).
    std::vector<Slot*>& getDrawOrder() { return _drawOrder; }
    const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }
    std::vector<std::unique_ptr<IkConstraint>>& getIkConstraints() { return _ikConstraints; }
    std::vector<std::unique_ptr<TransformConstraint>>& getTransformConstraints() { return _transformConstraints; }
    std::vector<std::unique_ptr<PathConstraint>>& getPathConstraints() { return _pathConstraints; }
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    IkConstraint* findIkConstraint(const std::string& name) const;
    TransformConstraint* findTransformConstraint(const std::string& name) const;
    PathConstraint* findPathConstraint(const std::string& name) const;
    // The first root bone, or null for a skeleton without bones.
    Bone* getRootBone() const { return _bones.empty() ? nullptr : _bones.front().get(); }

    // World transforms of the active bones from their local poses, parents first, with the
    // active constraints applied in their order, each after the bones it reads.
    void updateWorldTransform();
    // Works out the order of that update again: after the skin changed (done by setSkin), or a
    // constraint's or bone's activity.
    void updateCache();
    void setToSetupPose();
    // Bones' local poses and constraints' values.
    void setBonesToSetupPose();
    // Slots' colours, attachments and deforms, and the draw order.
    void setSlotsToSetupPose();

    // Changes the skin ("" for none): each slot shows the attachment of the same name in the new
    // skin (or the default skin). False, with nothing changed, for a name no skin has.
    bool setSkin(const std::string& name);
    const Skin* getSkin() const { return _skin; }
    // The attachment of that name for the slot, from the skin, else the default skin; null
    // when neither has it or the name is empty.
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    // Shows that attachment in the slot ("" for none); false when there is no such slot or
    // attachment.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    // Shows the attachment of that name ("" for none) in the slot; looked up only when the
    // name differs from the one shown, or when asked to.
    void showAttachment(Slot& slot, const std::string& name, bool lookUpAgain = false);

    // Position and scale of the whole skeleton (a negative scale mirrors it).
    float x = 0, y = 0, scaleX = 1, scaleY = 1;
    float r = 1, g = 1, b = 1, a = 1;

private:
    void sortBone(Bone* bone);
    void sortReset(const std::vector<Bone*>& bones);
    void sortConstrained(const std::vector<Bone*>& bones);
    void sortPathAttachment(const Attachment* attachment, Bone* slotBone);
    bool skinHas(const std::vector<int> Skin::*list, int index) const;

    std::shared_ptr<const SkeletonData> _data;
    std::vector<std::unique_ptr<Bone>> _bones;
    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<Slot*> _drawOrder;
    std::vector<std::unique_ptr<IkConstraint>> _ikConstraints;
    std::vector<std::unique_ptr<TransformConstraint>> _transformConstraints;
    std::vector<std::unique_ptr<PathConstraint>> _pathConstraints;
    const Skin* _skin = nullptr;
    // The update: bones and constraints in turn; and the bones whose applied pose is reset to
    // their local pose first, because a constraint updates them from it without their own
    // update coming first.
    std::vector<Updatable*> _updateCache;
    std::vector<Bone*> _updateCacheReset;
    std::vector<char> _sorted, _cached; // per bone, while the update is worked out
};

} // namespace spine
