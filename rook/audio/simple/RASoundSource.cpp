/*
 * Forwards settings and transport calls to one OpenAL source, then reads the OpenAL error so that
 * lastError() describes the latest such call. Muting sets the source's gain to zero while the
 * wanted gain waits in _preMuteGain. Attaching a sound, asking its length and giving the source
 * back go through _engine; without one, the first and last do nothing and the length is -1.
 */
#include "rook/audio/simple/RASoundSource.h"

#include <AL/alc.h>

#include "ios/NotificationCenter.h"
#include "rook/audio/simple/RASoundEngine.h"

RASoundSource::RASoundSource(ALuint sourceId, int sourceIndex, RASoundEngine* engine)
    : _sourceId(sourceId), _sourceIndex(sourceIndex), _engine(engine)
{
}

RASoundSource::~RASoundSource()
{
    if (_engine)
        _engine->_soundSourcePreRelease(this);
}

bool RASoundSource::recordError()
{
    // alGetError clears the error it returns, so reading it after each call keeps an old error
    // from being blamed on a later one.
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

float RASoundSource::pitch()
{
    ALfloat value = 0;
    alGetSourcef(_sourceId, AL_PITCH, &value);
    recordError();
    return value;
}

void RASoundSource::setPitch(float pitch)
{
    alSourcef(_sourceId, AL_PITCH, pitch);
    recordError();
}

float RASoundSource::gain()
{
    if (_mute)
        return _preMuteGain;
    ALfloat value = 0;
    alGetSourcef(_sourceId, AL_GAIN, &value);
    recordError();
    return value;
}

void RASoundSource::setGain(float gain)
{
    if (_mute) {
        _preMuteGain = gain;
        return;
    }
    alSourcef(_sourceId, AL_GAIN, gain);
    recordError();
}

float RASoundSource::pan()
{
    ALfloat position[3] = {0, 0, 0};
    alGetSourcefv(_sourceId, AL_POSITION, position);
    recordError();
    return position[0];
}

void RASoundSource::setPan(float pan)
{
    alSource3f(_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    recordError();
}

bool RASoundSource::looping()
{
    ALfloat value = 0;
    alGetSourcef(_sourceId, AL_LOOPING, &value);
    recordError();
    return value != 0.0f;
}

void RASoundSource::setLooping(bool looping)
{
    alSourcei(_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    recordError();
}

bool RASoundSource::isPlaying()
{
    ALint state = 0;
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    recordError();
    return state == AL_PLAYING;
}

void RASoundSource::setSoundId(int soundId)
{
    if (_engine)
        _engine->_soundSourceAttachToBuffer(this, soundId);
}

float RASoundSource::durationInSeconds() const
{
    return _engine ? _engine->bufferDurationInSeconds(_soundId) : -1.0f;
}

bool RASoundSource::play()
{
    // A refused play makes no OpenAL call, so _lastError keeps its earlier value.
    if (!_enabled)
        return false;
    alSourcePlay(_sourceId);
    if (recordError())
        return true;
    if (alcGetCurrentContext() == nullptr)
        ios::NotificationCenter::defaultCenter().post(kRANBadAlContext);
    return false;
}

bool RASoundSource::pause()
{
    alSourcePause(_sourceId);
    return recordError();
}

bool RASoundSource::stop()
{
    alSourceStop(_sourceId);
    return recordError();
}

bool RASoundSource::rewind()
{
    alSourceRewind(_sourceId);
    return recordError();
}

void RASoundSource::setMute(bool muteValue)
{
    if (_mute == muteValue)
        return;
    if (muteValue) {
        // gain() still asks OpenAL here because _mute changes last; with _mute already set it
        // would return the old _preMuteGain. Muting at gain 0.6 saves 0.6; setGain(0.3) then
        // changes only the saved value, and unmuting writes 0.3.
        _preMuteGain = gain();
        alSourcef(_sourceId, AL_GAIN, 0.0f);
        recordError();
    } else {
        alSourcef(_sourceId, AL_GAIN, _preMuteGain);
        recordError();
    }
    _mute = muteValue;
}

void RASoundSource::setEnabled(bool enabledValue)
{
    if (_enabled == enabledValue)
        return;
    _enabled = enabledValue;
    // Enabling again does not restart the sound; play() has to be called.
    if (!enabledValue)
        stop();
}
