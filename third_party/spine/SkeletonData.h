// What a skeleton is made of, shared by every skeleton made from it: bones and slots in their
// setup pose, constraints, skins holding the attachments, event kinds and animations. Read from
// the skeleton JSON form by SkeletonJson and from the binary form by SkeletonBinary.
//
// The data is that of the 3.8 version of the skeleton format (JSON and binary alike); the JSON
// reader also takes the older spellings it always took (skins as an object, curves as arrays of
// four numbers, "ffd" for deform keys, "paths" for path constraint keys).
//
// What drawing needs, in short:
// - A slot (Slot.h) shows at most one attachment, `Slot::attachment`; its kind is
//   `Attachment::getType()` (Attachment.h). Slots are drawn in `Skeleton::getDrawOrder()`, and
//   only while their bone is active (`Bone::active`).
// - Colours: skeleton colour x slot light colour (`Slot::r, g, b, a`) x attachment colour
//   (`Attachment::r, g, b, a`). A slot with `hasDarkColor()` also has a dark colour
//   (`Slot::darkR, darkG, darkB`), the colour of the image's black for two-colour tinting.
// - Regions (RegionAttachment.h): computeWorldVertices(bone, out, offset, stride) gives the four
//   corners, getUVs() their texture coordinates, getRegion()->page->rendererObject the texture.
// - Meshes (MeshAttachment.h), weighted or not, linked or not:
//   VertexAttachment::computeWorldVertices(slot, start, count, out, offset, stride) gives
//   positions (start and count in floats, 2 per vertex; worldVerticesLength for all of them)
//   with the slot's deform keys applied; getUVs() has 2 texture coordinates per vertex in the
//   region's page; `triangles` holds 3 vertex indices per triangle; the first `hullLength / 2`
//   vertices are the outline; `edges` pairs of vertex indices.
// - Clipping (ClippingAttachment.h): the polygon is computeWorldVertices() of the attachment in
//   its slot; it clips the slots that follow in draw order up to and including `endSlot` (a
//   slot index), or to the end.
// - Bounding boxes, paths and points are not drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "third_party/spine/ConstraintData.h"
#include "third_party/spine/RegionAttachment.h"
#include "third_party/spine/Skin.h"

namespace spine {

class Animation;
class Atlas;

// How a bone takes its parent's world transform.
enum class TransformMode {
    Normal,                 // all of it
    OnlyTranslation,        // only the position
    NoRotationOrReflection, // the position and scale, not the rotation (nor a reflection)
    NoScale,                // the position and rotation, not the scale
    NoScaleOrReflection,    // the position and rotation, neither the scale nor a reflection
};

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1; // index of the parent bone, always below index; -1 for a root
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode::Normal;
    // Active only while a skin that lists it (or a descendant) is shown.
    bool skinRequired = false;
    float r = 0.61f, g = 0.61f, b = 0.61f, a = 1; // the editor's colour
};

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    float r = 1, g = 1, b = 1, a = 1;
    // The dark colour of two-colour tinting, when the slot has one.
    bool hasDarkColor = false;
    float darkR = 0, darkG = 0, darkB = 0;
    std::string attachmentName; // shown in the setup pose; empty for none
    BlendMode blendMode = BlendMode::Normal;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    // A sound to play, and how: volume 0 to 1, balance -1 (left) to 1 (right). An audio path may
    // be given and empty: the event then has a volume and balance all the same.
    std::string audioPath;
    bool hasAudio = false;
    float volume = 1, balance = 0;
};

class SkeletonData {
public:
    SkeletonData();
    ~SkeletonData();

    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<IkConstraintData> ikConstraints;
    std::vector<TransformConstraintData> transformConstraints;
    std::vector<PathConstraintData> pathConstraints;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<EventData> events;
    std::vector<std::unique_ptr<Animation>> animations;
    // The editor's figures: the box around the setup pose, frames per second, folders.
    float x = 0, y = 0, width = 0, height = 0;
    float fps = 30;
    std::string hash, version, imagesPath, audioPath;
    // The atlas whose regions the attachments show, kept as long as the data.
    std::shared_ptr<Atlas> atlas;

    const BoneData* findBone(const std::string& name) const;
    const SlotData* findSlot(const std::string& name) const;
    Skin* findSkin(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;
    Animation* findAnimation(const std::string& name) const;
    const IkConstraintData* findIkConstraint(const std::string& name) const;
    const TransformConstraintData* findTransformConstraint(const std::string& name) const;
    const PathConstraintData* findPathConstraint(const std::string& name) const;
};

} // namespace spine
