/*
 * Makes bones through the shared create helper and passes displays on to the list, where the order
 * of adding sets the index.
 */
#include "rook/editor-support/armature/data/BoneData.h"

#include "rook/editor-support/armature/data/DataCreate.h"

namespace rookstudio {

BoneData* BoneData::create() { return newInitAutoreleased<BoneData>(); }

void BoneData::addDisplayData(DisplayData* displayData) { displays.pushBack(displayData); }

DisplayData* BoneData::getDisplayData(int index) { return displays.at(index); }

} // namespace rookstudio
