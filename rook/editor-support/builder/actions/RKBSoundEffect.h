// rookbuilder::RKBSoundEffect: an instant action that plays a sound effect once through the
// simple audio engine. Its pitch, pan and gain are kept as the file gives them, but the effect
// always plays at pitch 1, pan 0 and gain 1.
#pragma once

#include <string>

#include "rook/scene/actions/ActionInstant.h"

namespace rookbuilder {

class RKBSoundEffect : public rook::ActionInstant {
public:
    // Autoreleased.
    static RKBSoundEffect* create(const std::string& soundFile, float pitch, float pan, float gain);

    RKBSoundEffect* clone() const override;
    RKBSoundEffect* reverse() const override { return clone(); }
    void update(float time) override;

    const std::string& getSoundFile() const { return _soundFile; }
    float getPitch() const { return _pitch; }
    float getPan() const { return _pan; }
    float getGain() const { return _gain; }

private:
    std::string _soundFile;
    float _pitch = 0;
    float _pan = 0;
    float _gain = 0;
};

} // namespace rookbuilder
