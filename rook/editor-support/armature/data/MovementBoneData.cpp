/*
 * Makes tracks and passes key frames on to the list; callers add them in time order, as nothing
 * here sorts them.
 */
#include "rook/editor-support/armature/data/MovementBoneData.h"

#include "rook/editor-support/armature/data/DataCreate.h"

namespace rookstudio {

MovementBoneData* MovementBoneData::create() { return newInitAutoreleased<MovementBoneData>(); }

void MovementBoneData::addFrameData(FrameData* frameData) { frames.pushBack(frameData); }

FrameData* MovementBoneData::getFrameData(int index) { return frames.at(index); }

} // namespace rookstudio
