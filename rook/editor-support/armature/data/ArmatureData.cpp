/*
 * Bones are stored and looked up by the name they had when added, and adding null does nothing.
 */
#include "rook/editor-support/armature/data/ArmatureData.h"

#include "rook/editor-support/armature/data/DataCreate.h"

namespace rookstudio {

ArmatureData* ArmatureData::create() { return newInitAutoreleased<ArmatureData>(); }

void ArmatureData::addBoneData(BoneData* boneData)
{
    if (boneData != nullptr)
        bones.insert(boneData->name, boneData);
}

BoneData* ArmatureData::getBoneData(const std::string& boneName) { return bones.at(boneName); }

} // namespace rookstudio
