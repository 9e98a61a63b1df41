// rookbuilder::RKBAnimationManagerDelegate: told by an animation manager of each sequence that
// completes (after the chained sequence, if any, has started).
#pragma once

namespace rookbuilder {

class RKBAnimationManagerDelegate {
public:
    virtual ~RKBAnimationManagerDelegate() = default;

    virtual void onSequenceCompleted(const char* name) = 0;
};

} // namespace rookbuilder
