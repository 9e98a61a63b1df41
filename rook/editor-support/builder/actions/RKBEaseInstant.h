// rookbuilder::RKBEaseInstant: an ease that puts its inner action at its end state from the
// first update of its interval (and at its start only for a time below zero), so that a
// keyframe segment eased by it jumps to the segment's end value when the segment starts.
#pragma once

#include "rook/scene/actions/ActionEase.h"

namespace rookbuilder {

class RKBEaseInstant : public rook::ActionEase {
public:
    // Autoreleased, with the inner action's duration; null without an inner action.
    static RKBEaseInstant* create(rook::ActionInterval* action);

    // Around the same inner action (shared, not copied).
    RKBEaseInstant* clone() const override;
    // Around the inner action's reverse.
    RKBEaseInstant* reverse() const override;
    void update(float time) override;
};

} // namespace rookbuilder
