// Passes the mute and enabled switches on to a set of members.
#pragma once

#include <vector>

#include "rook/audio/simple/RAAudioProtocols.h"
#include "rook/foundation/Ref.h"

class RAAudioInterruptTargetGroup : public rook::Ref, public RAAudioInterruptProtocol {
public:
    RAAudioInterruptTargetGroup();
    ~RAAudioInterruptTargetGroup() override;

    // Gives the member the group's switches and keeps it (retained when it is a Ref).
    void addAudioInterruptTarget(RAAudioInterruptProtocol* target);
    void removeAudioInterruptTarget(RAAudioInterruptProtocol* target);

    bool mute() const override { return _mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabledValue) override;

private:
    bool _mute = false;
    bool _enabled = true;
    std::vector<RAAudioInterruptProtocol*> _children;
};
