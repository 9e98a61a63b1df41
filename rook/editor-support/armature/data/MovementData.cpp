/*
 * Makes movements and keeps their tracks by bone name. The name is read at insertion, so a track
 * must be named before it is added.
 */
#include "rook/editor-support/armature/data/MovementData.h"

#include "rook/editor-support/armature/data/DataCreate.h"

namespace rookstudio {

MovementData* MovementData::create() { return newAutoreleased<MovementData>(); }

void MovementData::addMovementBoneData(MovementBoneData* movementBoneData)
{
    if (movementBoneData != nullptr)
        boneMovements.insert(movementBoneData->name, movementBoneData);
}

MovementBoneData* MovementData::getMovementBoneData(const std::string& boneName)
{
    return boneMovements.at(boneName);
}

} // namespace rookstudio
