/*
 * Keeps one retain on each channel from its setter until replacement or destruction, so a channel
 * outlives the caller's own reference.
 */
#include "rook/editor-support/builder/RKBSequence.h"

#include "rook/editor-support/builder/RKBSequenceProperty.h"

namespace rookbuilder {

RKBSequence::~RKBSequence()
{
    // Null when no channel was ever set.
    if (_callbackChannel)
        _callbackChannel->release();
    if (_soundChannel)
        _soundChannel->release();
}

void RKBSequence::setCallbackChannel(RKBSequenceProperty* channel)
{
    rook::setRetained(_callbackChannel, channel);
}

void RKBSequence::setSoundChannel(RKBSequenceProperty* channel)
{
    rook::setRetained(_soundChannel, channel);
}

} // namespace rookbuilder
