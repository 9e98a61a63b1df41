/*
 * Builds a skeleton's bones, slots and constraints from shared data, and poses them through a
 * precomputed list of update steps. Whenever the skin changes, the list is worked out again: each
 * active constraint is placed after the bones it reads, and bones below the ones it moves are
 * queued once more behind it. Posing then just runs the list from front to back. Two per-bone
 * marks drive the sorting: one says the bone is up to date at this point of the list, the other
 * that it has been listed at all.
 */
#include "third_party/spine/Skeleton.h"

#include <algorithm>
#include <tuple>

#include "third_party/spine/PathAttachment.h"

namespace spine {

namespace {
// Searches in order and returns the first match, or null; the vector keeps ownership.
template <class T>
T* findByName(const std::vector<std::unique_ptr<T>>& items, const std::string& name)
{
    for (const auto& item : items)
        if (item->data.name == name)
            return item.get();
    return nullptr;
}
} // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data))
{
    _bones.reserve(_data->bones.size());
    for (const BoneData& boneData : _data->bones) {
        // Only bones made so far can be looked up, so the data must list a parent before its
        // children; a negative index marks a root.
        Bone* parent = boneData.parent >= 0 ? _bones[static_cast<size_t>(boneData.parent)].get() : nullptr;
        _bones.push_back(std::make_unique<Bone>(boneData, *this, parent));
        if (parent)
            parent->children.push_back(_bones.back().get());
    }
    _slots.reserve(_data->slots.size());
    for (const SlotData& slotData : _data->slots)
        _slots.push_back(std::make_unique<Slot>(slotData, *_bones[static_cast<size_t>(slotData.bone)]));
    const auto bonesOf = [this](const ConstraintData& constraint) {
        std::vector<Bone*> bones;
        for (int index : constraint.bones)
            bones.push_back(_bones[static_cast<size_t>(index)].get());
        return bones;
    };
    for (const IkConstraintData& constraint : _data->ikConstraints)
        _ikConstraints.push_back(
            std::make_unique<IkConstraint>(constraint, bonesOf(constraint), *_bones[static_cast<size_t>(constraint.target)]));
    for (const TransformConstraintData& constraint : _data->transformConstraints)
        _transformConstraints.push_back(
            std::make_unique<TransformConstraint>(constraint, bonesOf(constraint), *_bones[static_cast<size_t>(constraint.target)]));
    for (const PathConstraintData& constraint : _data->pathConstraints)
        _pathConstraints.push_back(
            std::make_unique<PathConstraint>(constraint, bonesOf(constraint), *_slots[static_cast<size_t>(constraint.target)]));
    // The pose comes first because updateCache also reads the attachment each slot is showing.
    setToSetupPose();
    updateCache();
}

Skeleton::~Skeleton() = default;

Bone* Skeleton::findBone(const std::string& name) const { return findByName(_bones, name); }

Slot* Skeleton::findSlot(const std::string& name) const { return findByName(_slots, name); }

IkConstraint* Skeleton::findIkConstraint(const std::string& name) const { return findByName(_ikConstraints, name); }

TransformConstraint* Skeleton::findTransformConstraint(const std::string& name) const
{
    return findByName(_transformConstraints, name);
}

PathConstraint* Skeleton::findPathConstraint(const std::string& name) const { return findByName(_pathConstraints, name); }

bool Skeleton::skinHas(const std::vector<int> Skin::*list, int index) const
{
    if (!_skin)
        return false;
    const std::vector<int>& indices = _skin->*list;
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}

// Climbing stops at the first sorted ancestor, which relies on the bones above that one being
// sorted too. A null bone adds nothing, so callers may pass a root's parent.
void Skeleton::sortBone(Bone* bone)
{
    // The bone after its unsorted ancestors, from the root down.
    std::vector<Bone*> chain;
    // If the root is sorted but hip and leg are not, asking for leg collects leg, hip and then
    // appends hip, leg.
    for (Bone* b = bone; b && !_sorted[static_cast<size_t>(b->data.index)]; b = b->parent)
        chain.push_back(b);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        _sorted[static_cast<size_t>((*it)->data.index)] = 1;
        // Unlike the sorted mark, this one survives sortReset, so it still tells that the bone's
        // own update is somewhere in the list.
        _cached[static_cast<size_t>((*it)->data.index)] = 1;
        _updateCache.push_back(*it);
    }
}

void Skeleton::sortReset(const std::vector<Bone*>& bones)
{
    // The active descendants that were sorted are to be updated again after the constraint.
    std::vector<Bone*> pending(bones.begin(), bones.end());
    while (!pending.empty()) {
        Bone* bone = pending.back();
        pending.pop_back();
        // An inactive bone keeps its sorted mark, which is what keeps sortBone from ever listing
        // it.
        if (!bone->active)
            continue;
        char& sorted = _sorted[static_cast<size_t>(bone->data.index)];
        // Below an unsorted bone there is nothing to clear, so the walk goes no deeper there.
        if (sorted)
            pending.insert(pending.end(), bone->children.begin(), bone->children.end());
        sorted = 0;
    }
}

// Two passes are needed because one constrained bone may be a descendant of another: in a single
// pass, resetting the later bone's children could clear a mark just set.
void Skeleton::sortConstrained(const std::vector<Bone*>& bones)
{
    for (Bone* bone : bones)
        sortReset(bone->children);
    for (Bone* bone : bones)
        _sorted[static_cast<size_t>(bone->data.index)] = 1;
}

void Skeleton::sortPathAttachment(const Attachment* attachment, Bone* slotBone)
{
    if (!attachment || attachment->getType() != AttachmentType::Path)
        return;
    const auto& path = static_cast<const PathAttachment&>(*attachment);
    if (!path.isWeighted()) {
        sortBone(slotBone);
        return;
    }
    // The list holds runs of a count followed by that many bone indices: {2, 4, 7, 1, 3} sorts
    // bones 4, 7 and then 3.
    for (size_t i = 0; i < path.bones.size();) {
        const size_t n = static_cast<size_t>(path.bones[i++]);
        for (size_t end = i + n; i < end; ++i)
            sortBone(_bones[static_cast<size_t>(path.bones[i])].get());
    }
}

void Skeleton::updateCache()
{
    _updateCache.clear();
    _updateCacheReset.clear();
    _sorted.assign(_bones.size(), 0);
    _cached.assign(_bones.size(), 0);
    for (const auto& bone : _bones) {
        // Bones a skin brings are inactive (and never sorted) unless the skin is shown.
        _sorted[static_cast<size_t>(bone->data.index)] = bone->data.skinRequired;
        bone->active = !bone->data.skinRequired;
    }
    // Ancestors are woken as well, since a shown bone needs its parent's transform and sortBone
    // would stop at a parent still marked as sorted.
    if (_skin)
        for (int index : _skin->bones)
            for (Bone* bone = _bones[static_cast<size_t>(index)].get(); bone; bone = bone->parent) {
                _sorted[static_cast<size_t>(bone->data.index)] = 0;
                bone->active = true;
            }

    // Constraints by their order; for equal orders IK before transform before path constraints.
    enum Kind { Ik, Transform, Path };
    std::vector<std::tuple<int, int, size_t>> order;
    for (size_t i = 0; i < _ikConstraints.size(); ++i)
        order.emplace_back(_ikConstraints[i]->data.order, Ik, i);
    for (size_t i = 0; i < _transformConstraints.size(); ++i)
        order.emplace_back(_transformConstraints[i]->data.order, Transform, i);
    for (size_t i = 0; i < _pathConstraints.size(); ++i)
        order.emplace_back(_pathConstraints[i]->data.order, Path, i);
    // Tuples compare by order, then kind, then index: (1, Ik, 0), (0, Path, 0), (0, Ik, 1) become
    // (0, Ik, 1), (0, Path, 0), (1, Ik, 0).
    std::sort(order.begin(), order.end());

    for (const auto& [constraintOrder, kind, i] : order) {
        (void)constraintOrder;
        if (kind == Ik) {
            IkConstraint& constraint = *_ikConstraints[i];
            constraint.active = constraint.target.active &&
                                (!constraint.data.skinRequired || skinHas(&Skin::ikConstraints, static_cast<int>(i)));
            if (!constraint.active)
                continue;
            sortBone(&constraint.target);
            Bone* parent = constraint.bones.front();
            sortBone(parent);
            if (constraint.bones.size() > 1) {
                Bone* child = constraint.bones.back();
                // Only the parent was sorted above, so the child may not have been listed yet;
                // without its own update its applied pose would be left from an earlier frame.
                if (!_cached[static_cast<size_t>(child->data.index)])
                    _updateCacheReset.push_back(child);
            }
            _updateCache.push_back(&constraint);
            // Bones below the parent must follow its new transform. The last bone is then marked
            // sorted, as the constraint itself leaves it posed; with a single bone that is the
            // parent.
            sortReset(parent->children);
            _sorted[static_cast<size_t>(constraint.bones.back()->data.index)] = 1;
        } else if (kind == Transform) {
            TransformConstraint& constraint = *_transformConstraints[i];
            constraint.active = constraint.target.active &&
                                (!constraint.data.skinRequired || skinHas(&Skin::transformConstraints, static_cast<int>(i)));
            if (!constraint.active)
                continue;
            sortBone(&constraint.target);
            for (Bone* bone : constraint.bones) {
                if (constraint.data.local) {
                    // Local constraints update the bones themselves, from their parents.
                    sortBone(bone->parent);
                    // A bone already listed gets its applied pose from its own update, and
                    // resetting it here would add nothing.
                    if (!_cached[static_cast<size_t>(bone->data.index)])
                        _updateCacheReset.push_back(bone);
                } else {
                    sortBone(bone);
                }
            }
            _updateCache.push_back(&constraint);
            sortConstrained(constraint.bones);
        } else {
            PathConstraint& constraint = *_pathConstraints[i];
            // The target is a slot, so its bone decides whether the constraint can run.
            constraint.active = constraint.target.bone.active &&
                                (!constraint.data.skinRequired || skinHas(&Skin::pathConstraints, static_cast<int>(i)));
            if (!constraint.active)
                continue;
            // The bones of any path the slot may show come first.
            Slot& slot = constraint.target;
            const int slotIndex = slot.data.index;
            const Skin* defaultSkin = _data->defaultSkin;
            // Showing another attachment does not rebuild the list, so paths from both skins are
            // sorted now, whichever one is visible. The default skin is skipped when it is also
            // the current one.
            for (const Skin* skin : {_skin, defaultSkin != _skin ? defaultSkin : nullptr})
                if (skin)
                    for (const auto& entry : skin->getAttachments(slotIndex))
                        sortPathAttachment(entry.second, &slot.bone);
            // The attachment shown now is sorted separately, as it may come from neither skin.
            sortPathAttachment(slot.attachment, &slot.bone);
            for (Bone* bone : constraint.bones)
                sortBone(bone);
            _updateCache.push_back(&constraint);
            sortConstrained(constraint.bones);
        }
    }
    // Adds bones no constraint needed and those whose marks were cleared by a constraint, so a
    // bone can stand in the list more than once.
    for (const auto& bone : _bones)
        sortBone(bone.get());
}

void Skeleton::updateWorldTransform()
{
    // This must run before the list, because constraints there read and change the applied pose;
    // starting from the local pose keeps their changes from piling up over frames.
    for (Bone* bone : _updateCacheReset) {
        bone->ax = bone->x, bone->ay = bone->y, bone->arotation = bone->rotation;
        bone->ascaleX = bone->scaleX, bone->ascaleY = bone->scaleY;
        bone->ashearX = bone->shearX, bone->ashearY = bone->shearY;
        bone->appliedValid = true;
    }
    for (Updatable* step : _updateCache)
        step->update();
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
    for (const auto& constraint : _ikConstraints)
        constraint->setToSetupPose();
    for (const auto& constraint : _transformConstraints)
        constraint->setToSetupPose();
    for (const auto& constraint : _pathConstraints)
        constraint->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose()
{
    // The draw order is rebuilt in slot order, which discards any reordering.
    _drawOrder.clear();
    for (const auto& slotPtr : _slots) {
        Slot& slot = *slotPtr;
        _drawOrder.push_back(&slot);
        slot.setToSetupPose();
        // When the slot already carries the setup name, the attachment found earlier is kept
        // without another lookup.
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
    // The skin is set first because the lookups below read it. They are forced, since the names
    // stay the same while the attachments behind them may differ. The list comes last, as it
    // depends on both the skin and the attachments shown.
    _skin = skin;
    for (const auto& slot : _slots)
        showAttachment(*slot, slot->attachmentName, true);
    updateCache();
    return true;
}

// The current skin wins over the default one, so a skin needs to hold only the attachments it
// replaces.
Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const
{
    if (name.empty())
        return nullptr;
    if (_skin)
        if (Attachment* attachment = _skin->getAttachment(slotIndex, name))
            return attachment;
    return _data->defaultSkin ? _data->defaultSkin->getAttachment(slotIndex, name) : nullptr;
}

void Skeleton::showAttachment(Slot& slot, const std::string& name, bool lookUpAgain)
{
    // The attachment found under a name stays until the name or the skin changes.
    if (!lookUpAgain && slot.attachmentName == name)
        return;
    // A name found in neither skin reaches the slot with a null attachment.
    slot.setAttachment(getAttachment(slot.data.index, name), name);
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName)
{
    Slot* slot = findSlot(slotName);
    if (!slot)
        return false;
    // Checking before showing leaves the slot untouched on failure; an empty name skips the check,
    // because it is a request to show nothing.
    if (!attachmentName.empty() && !getAttachment(slot->data.index, attachmentName))
        return false;
    showAttachment(*slot, attachmentName, true);
    return true;
}

} // namespace spine
