// Places bones one after another along the path attachment shown by a target slot, turned
// along it: the posed values of a path constraint, which timelines key.
#pragma once

#include <vector>

#include "third_party/spine/Updatable.h"

namespace spine {

class Bone;
class PathAttachment;
class Slot;
struct PathConstraintData;

class PathConstraint : public Updatable {
public:
    PathConstraint(const PathConstraintData& data, std::vector<Bone*> bones, Slot& target);

    const PathConstraintData& data;
    const std::vector<Bone*> bones;
    Slot& target;
    float position = 0, spacing = 0, rotateMix = 1, translateMix = 1;
    bool active = true;

    void setToSetupPose();
    // Does nothing unless the target slot shows a path attachment.
    void update() override;

private:
    // Positions (x, y, direction in radians) along the path for each space, after `position`.
    const std::vector<float>& computeWorldPositions(const PathAttachment& path, int spacesCount, bool tangents,
                                                    bool percentPosition, bool percentSpacing);

    std::vector<float> _spaces, _positions, _world, _curves, _lengths;
    float _segments[10] = {};
};

} // namespace spine
