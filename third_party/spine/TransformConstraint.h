// Moves bones' rotation, position, scale and shear toward a target bone's (or adds the
// target's to theirs), in world space or in their local poses: the posed mixes of a transform
// constraint, which timelines key.
#pragma once

#include <vector>

#include "third_party/spine/Updatable.h"

namespace spine {

class Bone;
struct TransformConstraintData;

class TransformConstraint : public Updatable {
public:
    TransformConstraint(const TransformConstraintData& data, std::vector<Bone*> bones, Bone& target);

    const TransformConstraintData& data;
    const std::vector<Bone*> bones;
    Bone& target;
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
    bool active = true;

    void setToSetupPose();
    void update() override;

private:
    void applyAbsoluteWorld();
    void applyRelativeWorld();
    void applyAbsoluteLocal();
    void applyRelativeLocal();
};

} // namespace spine
