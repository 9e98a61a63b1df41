// rook::PlayableProtocol: something that can be started and stopped as a whole (an audio
// component, a particle system, a timeline). Editor timelines start and stop the playable
// attached to a node through it.
#pragma once

namespace rook {

class PlayableProtocol {
public:
    virtual ~PlayableProtocol() {}
    virtual void start() = 0;
    virtual void stop() = 0;
};

} // namespace rook
