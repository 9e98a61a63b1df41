// One OpenAL source handed to a caller that drives a sound itself (pitch, gain, pan, looping,
// play, stop). The source stays reserved for it, out of its group's rotation, while the
// object lives; the object must not outlive its engine.
#pragma once

#include <AL/al.h>

#include "rook/audio/simple/RAAudioProtocols.h"
#include "rook/foundation/Ref.h"

class RASoundEngine;

class RASoundSource : public rook::Ref, public RAAudioTransportProtocol, public RAAudioInterruptProtocol {
public:
    RASoundSource(ALuint sourceId, int sourceIndex, RASoundEngine* engine);
    // Gives the source back to its group's rotation.
    ~RASoundSource() override;

    float pitch();
    void setPitch(float pitch);
    // While muted these read and write the gain kept for unmuting.
    float gain();
    void setGain(float gain);
    float pan();
    void setPan(float pan);
    bool looping();
    void setLooping(bool looping);
    bool isPlaying();
    int soundId() const { return _soundId; }
    // Attaches another sound.
    void setSoundId(int soundId);
    float durationInSeconds() const;
    int lastError() const { return _lastError; }
    ALuint sourceId() const { return _sourceId; }
    int sourceIndex() const { return _sourceIndex; }

    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;

    bool mute() const override { return _mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabledValue) override;

private:
    friend class RASoundEngine;

    // Records the OpenAL error of the last call; whether there was none.
    bool recordError();

    int _lastError = AL_NO_ERROR;
    ALuint _sourceId;
    int _sourceIndex;
    RASoundEngine* _engine;
    int _soundId = -1;
    float _preMuteGain = 1.0f;
    bool _enabled = true;
    bool _mute = false;
};
