// rookbuilder::RKBSetSpriteFrame: an instant action that shows a sprite frame on its target
// sprite. A null frame, or a target that is no sprite, changes nothing.
#pragma once

#include "rook/scene/actions/ActionInstant.h"

namespace rook {
class SpriteFrame;
}

namespace rookbuilder {

class RKBSetSpriteFrame : public rook::ActionInstant {
public:
    // Autoreleased; the frame is retained (null allowed).
    static RKBSetSpriteFrame* create(rook::SpriteFrame* spriteFrame);

    ~RKBSetSpriteFrame() override;

    // The same frame, retained again.
    RKBSetSpriteFrame* clone() const override;
    RKBSetSpriteFrame* reverse() const override { return clone(); }
    void update(float time) override;

    rook::SpriteFrame* getSpriteFrame() const { return _spriteFrame; }

private:
    rook::SpriteFrame* _spriteFrame = nullptr; // retained
};

} // namespace rookbuilder
