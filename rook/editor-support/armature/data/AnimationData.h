// rookstudio::AnimationData: the movements of one armature by name, and their names in the order
// they were added (an armature sets its bones up from the first).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "rook/editor-support/armature/data/MovementData.h"
#include "rook/foundation/Map.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class AnimationData : public rook::Ref {
public:
    static AnimationData* create();

    AnimationData() = default;
    ~AnimationData() override = default;

    // Enters the movement under its name (replacing one of the same name) and appends the name
    // to movementNames, also when it replaced one.
    void addMovement(MovementData* movementData);
    // The movement of that name, or null.
    MovementData* getMovement(const std::string& movementName);
    // The number of movements held.
    ssize_t getMovementCount();

    std::string name;
    rook::Map<std::string, MovementData*> movements;
    std::vector<std::string> movementNames;
};

} // namespace rookstudio
