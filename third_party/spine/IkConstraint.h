// Turns one bone toward a target, or bends a parent and child bone so that the child's tip
// reaches it: the posed values of an IK constraint, which timelines key.
#pragma once

#include <vector>

#include "third_party/spine/Updatable.h"

namespace spine {

class Bone;
struct IkConstraintData;

class IkConstraint : public Updatable {
public:
    IkConstraint(const IkConstraintData& data, std::vector<Bone*> bones, Bone& target);

    const IkConstraintData& data;
    const std::vector<Bone*> bones; // one, or a parent and its child
    Bone& target;
    float mix = 1, softness = 0;
    int bendDirection = 1;
    bool compress = false, stretch = false;
    bool active = true;

    void setToSetupPose();
    void update() override;

    // Turns the bone so that its x axis points at the target (world position); with compress
    // or stretch, scales it along its length so that its tip reaches it.
    static void apply(Bone& bone, float targetX, float targetY, bool compress, bool stretch, bool uniform, float alpha);
    // Bends the parent and child toward the target, the joint on the side bendDirection says.
    static void apply(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection, bool stretch, float softness,
                      float alpha);
};

} // namespace spine
