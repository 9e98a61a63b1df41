/*
 * Gives up the keyframe's reference to its object on destruction.
 */
#include "rook/editor-support/builder/RKBKeyframe.h"

namespace rookbuilder {

RKBKeyframe::~RKBKeyframe()
{
    if (_object)
        _object->release();
}

} // namespace rookbuilder
