#include "rook/editor-support/builder/actions/RKBSoundEffect.h"

#include "rook/audio/SimpleAudioEngine.h"
#include "rook/scene/actions/ActionCreate.h"

namespace rookbuilder {

RKBSoundEffect* RKBSoundEffect::create(const std::string& soundFile, float pitch, float pan, float gain)
{
    return rook::createAutoreleased<RKBSoundEffect>([&](RKBSoundEffect* action) {
        action->_soundFile = soundFile;
        action->_pitch = pitch;
        action->_pan = pan;
        action->_gain = gain;
        return true;
    });
}

RKBSoundEffect* RKBSoundEffect::clone() const
{
    return create(_soundFile, _pitch, _pan, _gain);
}

void RKBSoundEffect::update(float)
{
    RookSound::SimpleAudioEngine::getInstance()->playEffect(_soundFile.c_str(), false, 1.0f, 0.0f, 1.0f);
}

} // namespace rookbuilder
