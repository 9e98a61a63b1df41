// rookstudio::MovementData: one movement (a named animation clip) of an armature: its length in
// frames, speed scale, the frames over which it blends in, the length of its tween, whether it
// loops, its easing, and one track per animated bone.
#pragma once

#include <string>

#include "rook/editor-support/armature/data/MovementBoneData.h"
#include "rook/foundation/Map.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class MovementData : public rook::Ref {
public:
    static MovementData* create();

    MovementData() = default;
    ~MovementData() override = default;

    // Enters the track under its name, replacing one of the same name.
    void addMovementBoneData(MovementBoneData* movementBoneData);
    // The track of that bone, or null.
    MovementBoneData* getMovementBoneData(const std::string& boneName);

    std::string name;
    int duration = 0;
    float scale = 1.0f;
    int durationTo = 0;
    int durationTween = 0;
    bool loop = true;
    int easing = 0;
    rook::Map<std::string, MovementBoneData*> boneMovements;
};

} // namespace rookstudio
