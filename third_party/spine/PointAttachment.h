// A point and a direction in the slot bone's space: where to spawn effects or aim, not drawn.
#pragma once

#include "third_party/spine/Attachment.h"

namespace spine {

class Bone;

class PointAttachment : public Attachment {
public:
    explicit PointAttachment(const std::string& name) : Attachment(name, AttachmentType::Point) {}

    float x = 0, y = 0, rotation = 0;

    // The point in the skeleton's space.
    void computeWorldPosition(const Bone& bone, float* worldX, float* worldY) const;
    // The direction in the skeleton's space, degrees counter-clockwise from the x axis.
    float computeWorldRotation(const Bone& bone) const;
};

} // namespace spine
