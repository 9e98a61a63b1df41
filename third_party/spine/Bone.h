// A bone of a posed skeleton: its local pose relative to its parent, the pose last applied
// (which constraints may have changed) and its world transform in the skeleton's space.
#pragma once

#include <vector>

#include "third_party/spine/Updatable.h"

namespace spine {

struct BoneData;
class Skeleton;

class Bone : public Updatable {
public:
    Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);

    const BoneData& data;
    Skeleton& skeleton;
    Bone* const parent;
    std::vector<Bone*> children;

    // Local pose, relative to the parent (rotation and shears in degrees, counter-clockwise).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // The local pose that the world transform was last computed from.
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    // False when a constraint changed the world transform since: the applied pose is then
    // worked out from it when needed.
    bool appliedValid = false;
    // World transform in the skeleton's space: (x', y') = (a x + b y + worldX, c x + d y + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    // False for a bone that only an unshown skin brings: it is then not updated.
    bool active = true;

    void setToSetupPose();
    // The world transform from the local pose.
    void update() override { updateWorldTransform(); }
    void updateWorldTransform();
    // The world transform from that local pose (kept as the applied pose), taking the parent's
    // world transform as the bone's transform mode says.
    void updateWorldTransform(float x, float y, float rotation, float scaleX, float scaleY, float shearX, float shearY);
    // The applied pose from the world transform (as if it had been computed in normal mode).
    void updateAppliedTransform();

    void worldToLocal(float worldX, float worldY, float* localX, float* localY) const;
    void localToWorld(float localX, float localY, float* worldX, float* worldY) const;
    // The world rotation of the bone's x and y axes, in degrees; the lengths of its axes.
    float getWorldRotationX() const;
    float getWorldRotationY() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    // Turns the world transform (not the local pose) by `degrees`.
    void rotateWorld(float degrees);

    // The parent's world transform, or for a root the skeleton's own (its scale and position).
    void getParentTransform(float* pa, float* pb, float* pc, float* pd, float* px, float* py) const;
};

} // namespace spine
