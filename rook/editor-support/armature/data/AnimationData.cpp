/*
 * Movements are kept in a map under the name they had when added, beside a list of those names.
 */
#include "rook/editor-support/armature/data/AnimationData.h"

#include "rook/editor-support/armature/data/DataCreate.h"

namespace rookstudio {

AnimationData* AnimationData::create() { return newAutoreleased<AnimationData>(); }

void AnimationData::addMovement(MovementData* movementData)
{
    if (movementData == nullptr)
        return;
    movements.insert(movementData->name, movementData);
    movementNames.push_back(movementData->name);
}

MovementData* AnimationData::getMovement(const std::string& movementName) { return movements.at(movementName); }

// Counts the map, so the result is smaller than movementNames once a name has been added twice.
ssize_t AnimationData::getMovementCount() { return static_cast<ssize_t>(movements.size()); }

} // namespace rookstudio
