/*
 * Makes contours through the shared helper, so a failed init yields null.
 */
#include "rook/editor-support/armature/data/ContourData.h"

#include "rook/editor-support/armature/data/DataCreate.h"

namespace rookstudio {

ContourData* ContourData::create() { return newInitAutoreleased<ContourData>(); }

} // namespace rookstudio
