/*
 * Plays short effects through OpenAL with a fixed set of sources and a growing table of buffers
 * indexed by sound id. A sound is first loaded into a buffer; playSound() then picks a source from
 * a source group, attaches the buffer and starts it, while soundSourceForSound() reserves a source
 * for a caller to drive. Each group's slots pack a source index with a lock bit, and this packing
 * links group set-up, picking and locking. OpenAL keeps its error flag until it is read, so many
 * calls read it merely to clear it before or after a step.
 */
#include "rook/audio/simple/RASoundEngine.h"

#include <cmath>
#include <cstdlib>

#include "ios/NotificationCenter.h"
#include "rook/audio/simple/RAOpenALSupport.h"
#include "rook/audio/simple/RASoundSource.h"
#include "rook/audio/simple/RAUtilities.h"

const char* const kRANBadAlContext = "kRAN_BadAlContext";

namespace {

// Shared by the whole process and read when a device is opened, so a new rate does not reach an
// engine already running. Zero or less is replaced by the default rate.
float s_raMixerSampleRate = 0.0f;
// The mixer-rate extension of some OpenAL implementations, looked up once per process.
using RAMixerOutputRateProc = ALvoid (*)(const ALdouble rate);
RAMixerOutputRateProc s_raMixerOutputRate = nullptr;
bool s_raMixerOutputRateLooked = false;

} // namespace

void RASoundEngine::setMixerSampleRate(float sampleRate)
{
    s_raMixerSampleRate = sampleRate;
}

RASoundEngine::RASoundEngine()
{
    // The table must have its size before OpenAL is set up, because _initOpenAL() generates a
    // buffer name for each entry.
    _bufferTotal = kRAInitialBufferCount;
    _buffers.resize(static_cast<size_t>(_bufferTotal));
    _lazyInitOpenAL();
}

RASoundEngine::~RASoundEngine()
{
    stopAllSounds();
    _freeSourceGroups();
    if (_context) {
        // The engine's own context is the one current for these calls.
        ALCcontext* previous = alcGetCurrentContext();
        alcMakeContextCurrent(_context);
        // Sources go before buffers, since OpenAL refuses to delete a buffer that is still
        // attached to a source.
        for (int i = 0; i < _sourceTotal; ++i) {
            alSourcei(_sources[i].alSource, AL_BUFFER, 0);
            alDeleteSources(1, &_sources[i].alSource);
            _lastErrorCode = alGetError();
        }
        for (auto& buffer : _buffers)
            alDeleteBuffers(1, &buffer.alBuffer);
        // A context must not be current when it is destroyed. If another one was current before,
        // it is put back; otherwise none is left current.
        alcMakeContextCurrent(previous == _context ? nullptr : previous);
        alcDestroyContext(_context);
    }
    // The device is closed last, because it cannot be closed while it still has a context.
    if (_device)
        alcCloseDevice(_device);
}

bool RASoundEngine::_lazyInitOpenAL()
{
    // Makes repeated calls cheap: loadBufferFromData() calls this each time, so an engine whose
    // set-up failed in the constructor tries again on the next load.
    if (_functioning)
        return true;
    if (!_initOpenAL())
        return false;
    // Until groups are defined, group 0 holds all the sources that could be made.
    const int all = _sourceTotal;
    _setUpSourceGroups(&all, 1);
    _functioning = true;
    _preMuteGain = masterGain();
    _mute = false;
    _enabled = true;
    _testGetGain();
    return true;
}

bool RASoundEngine::_initOpenAL()
{
    _context = nullptr;
    if (s_raMixerSampleRate <= 0.0f)
        s_raMixerSampleRate = kRADefaultMixerRate;
    if (!s_raMixerOutputRateLooked) {
        // Set whether or not the extension is found, so a missing one is not looked up again.
        s_raMixerOutputRateLooked = true;
        s_raMixerOutputRate = reinterpret_cast<RAMixerOutputRateProc>(alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
    }
    if (s_raMixerOutputRate)
        s_raMixerOutputRate(s_raMixerSampleRate);

    _device = alcOpenDevice(nullptr);
    if (!_device)
        return false;
    _context = alcCreateContext(_device, nullptr);
    if (_context) {
        // The al* calls work on the current context, so this has to come before buffers and
        // sources are generated.
        alcMakeContextCurrent(_context);
        _generateBuffers(0, _bufferTotal - 1);
        _generateSources();
    }
    alGetError();
    // Only the context decides success: an engine that got few sources or some failed buffers
    // still counts as set up.
    return _context != nullptr;
}

void RASoundEngine::_generateSources()
{
    _sourceTotal = 0;
    alGetError();
    int index = 0;
    // Asks for sources one by one until OpenAL refuses. If the fifth request fails, _sourceTotal
    // is 4, indexes 0 to 3 are usable and the rest are marked unusable.
    for (; index < kRAMaxSources; ++index) {
        alGenSources(1, &_sources[index].alSource);
        if (alGetError() != AL_NO_ERROR)
            break;
        // Also a test of the new source: one that does not accept the empty buffer is deleted
        // again and ends the search.
        alSourcei(_sources[index].alSource, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &_sources[index].alSource);
            break;
        }
        _sources[index].isUsable = true;
        _sources[index].attachedAlBuffer = 0;
        ++_sourceTotal;
    }
    for (; index < kRAMaxSources; ++index)
        _sources[index].isUsable = false;
}

bool RASoundEngine::_generateBuffers(int startIndex, int endIndex)
{
    if (_buffers.empty() || endIndex < startIndex)
        return false;
    // Clears any older error, which would otherwise mark the first buffer of the range as failed.
    alGetError();
    for (int i = startIndex; i <= endIndex; ++i) {
        alGenBuffers(1, &_buffers[i].alBuffer);
        _buffers[i].pcmData = nullptr;
        // Reading the error resets it, so one failed buffer does not affect the state of the next.
        _buffers[i].loadState = alGetError() == AL_NO_ERROR ? kRABufferEmpty : kRABufferFailed;
    }
    return true;
}

bool RASoundEngine::_resizeBuffers(int increment)
{
    const int oldTotal = _bufferTotal;
    try {
        // Growing can move the table, so references into _buffers taken earlier are no longer
        // valid; loadBufferFromData() takes its reference after this call.
        _buffers.resize(static_cast<size_t>(oldTotal + increment));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The total changes only after the table has grown, so a failed allocation leaves the engine
    // with its old buffers and count.
    _bufferTotal = oldTotal + increment;
    _generateBuffers(oldTotal, _bufferTotal - 1);
    return true;
}

void RASoundEngine::_testGetGain()
{
    if (_sourceTotal == 0)
        return;
    const ALuint source = _sources[0].alSource;
    // Two different values are written so that a getter that does not follow the setter shows up.
    // Source 0 is left at gain 0.7, which does no harm because both ways of using a source set its
    // gain.
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, 0.7f);
    ALfloat value = 0.0f;
    alGetSourcef(source, AL_GAIN, &value);
    _getGainWorks = value == 0.7f;
}

// ---- source groups ----

void RASoundEngine::_setUpSourceGroups(const int* definitions, int total)
{
    _sourceGroups.assign(static_cast<size_t>(total > 0 ? total : 0), _sourceGroup());
    _sourceGroupTotal = _sourceGroups.size();
    int nextSource = 0;
    for (int group = 0; group < total; ++group) {
        _sourceGroup& record = _sourceGroups[group];
        // Groups beyond the sources made are cut to what is left.
        const int wanted = definitions[group] > 0 ? definitions[group] : 0;
        // With 32 sources and definitions of 4 and 100, the first group gets sources 0 to 3 and
        // the second gets min(100, 28) = 28.
        const int count = std::min(wanted, _sourceTotal - nextSource);
        record.sourceCount = count;
        // A slot is the source index shifted left by one, with bit 0 as the lock, clear at first:
        // sources 0 to 3 become 0, 2, 4 and 6.
        for (int i = 0; i < count; ++i)
            record.sourceSlots.push_back((nextSource + i) << 1);
        nextSource += count;
    }
}

void RASoundEngine::_freeSourceGroups()
{
    _sourceGroups.clear();
    _sourceGroupTotal = 0;
}

void RASoundEngine::_redefineSourceGroups(const int* definitions, int total)
{
    if (!_sourceGroups.empty()) {
        // Sounds stop first, so that the new groups start with silent sources.
        stopAllSounds();
        _freeSourceGroups();
    }
    _setUpSourceGroups(definitions, total);
}

void RASoundEngine::defineSourceGroups(const int* sourceGroupDefinitions, int total)
{
    _redefineSourceGroups(sourceGroupDefinitions, total);
}

void RASoundEngine::defineSourceGroups(const std::vector<rook::Value>& sourceGroupDefinitions)
{
    std::vector<int> sizes;
    for (const rook::Value& value : sourceGroupDefinitions) {
        const rook::Value::Type type = value.getType();
        const bool number = type == rook::Value::Type::BYTE || type == rook::Value::Type::INTEGER ||
                            type == rook::Value::Type::UNSIGNED || type == rook::Value::Type::FLOAT ||
                            type == rook::Value::Type::DOUBLE;
        // An entry that is not a number counts as 0 instead of being skipped, so later groups keep
        // their ids: 8, a string and 16 give sizes 8, 0 and 16. Playing in the empty group gives
        // kRANoSourceAvailable.
        sizes.push_back(number ? value.asInt() : 0);
    }
    _redefineSourceGroups(sizes.data(), static_cast<int>(sizes.size()));
}

void RASoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible)
{
    if (sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal)
        return;
    _sourceGroups[sourceGroupId].nonInterruptibleFlag = isNonInterruptible;
}

void RASoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled)
{
    if (sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal)
        return;
    _sourceGroups[sourceGroupId].enabledFlag = enabled;
    if (enabled)
        stopSourceGroup(sourceGroupId);
}

bool RASoundEngine::sourceGroupEnabled(int sourceGroupId) const
{
    if (sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal)
        return false;
    return _sourceGroups[sourceGroupId].enabledFlag;
}

void RASoundEngine::stopSourceGroup(int sourceGroupId)
{
    if (!_functioning || sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal)
        return;
    // The shift drops the lock bit, so locked sources are stopped along with the others.
    for (int slot : _sourceGroups[sourceGroupId].sourceSlots)
        alSourceStop(_sources[slot >> 1].alSource);
    alGetError();
}

ALuint RASoundEngine::_getSourceIndexForSourceGroup(int sourceGroupId)
{
    if (sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal)
        return kRANoSourceAvailable;
    _sourceGroup& group = _sourceGroups[sourceGroupId];
    // An empty group has to leave here, because the loop below reads a slot before it tests
    // anything.
    if (group.sourceCount == 0)
        return kRANoSourceAvailable;
    // The search goes round the group from the slot after the last pick and gives up when it is
    // back where it began. With four slots, nextPick 2 and slot 2 locked, it takes slot 3 and
    // nextPick wraps to 0.
    group.scanPos = group.nextPick;
    bool found = false;
    do {
        const int slot = group.sourceSlots[group.scanPos];
        if ((slot & 1) == 0) {
            // In an interruptible group a source still playing may be taken, and playSound() then
            // cuts its sound off. A non-interruptible group gives up only sources that are not
            // playing.
            if (!group.nonInterruptibleFlag) {
                found = true;
            } else {
                ALint state = 0;
                alGetSourcei(_sources[slot >> 1].alSource, AL_SOURCE_STATE, &state);
                found = state != AL_PLAYING;
            }
        }
        if (!found) {
            if (++group.scanPos >= group.sourceCount)
                group.scanPos = 0;
        }
    } while (!found && group.scanPos != group.nextPick);
    if (!found)
        return kRANoSourceAvailable;
    const ALuint sourceIndex = static_cast<ALuint>(group.sourceSlots[group.scanPos] >> 1);
    group.nextPick = group.scanPos + 1;
    if (group.nextPick >= group.sourceCount)
        group.nextPick = 0;
    return sourceIndex;
}

void RASoundEngine::_lockSource(int sourceIndex, bool lock)
{
    for (_sourceGroup& group : _sourceGroups) {
        for (int& slot : group.sourceSlots) {
            if ((slot >> 1) == sourceIndex) {
                // Only bit 0 changes: source 5 is 10 when free and 11 when locked. Set-up puts a
                // source in at most one group, so the first match ends the search.
                slot = lock ? (slot | 1) : (slot & ~1);
                return;
            }
        }
    }
}

// ---- buffers ----

bool RASoundEngine::loadBuffer(int soundId, const std::string& filePath)
{
    const std::string path = RAUtilities::fullPathFromRelativePath(filePath);
    if (path.empty())
        return false;
    uint32_t size = 0;
    int format = 0;
    int rate = 0;
    void* data = RADecodeAudioFile(path, &size, &format, &rate);
    // Called even when decoding gave null, so that the buffer is marked as failed; free() accepts
    // null as well.
    const bool loaded = loadBufferFromData(soundId, data, format, static_cast<int>(size), rate);
    // alBufferData() copies the samples, so the block is not needed after the load.
    free(data);
    return loaded;
}

bool RASoundEngine::loadBufferFromData(int soundId, const void* soundData, ALenum format, int size, int freq)
{
    // The mutex is still held during the unloadBuffer() call below. As std::mutex is not
    // recursive, unloadBuffer() must not lock it too.
    std::lock_guard<std::mutex> lock(_mutexBufferLoad);
    if (!_lazyInitOpenAL() || soundId < 0)
        return false;
    if (soundId >= _bufferTotal) {
        const int missing = soundId - _bufferTotal + 1;
        // Rounds the missing count up to whole steps. With 100 buffers and a step of 50, id 130
        // lacks 31 entries, so the table grows by 50.
        const int increment = ((missing + kRABufferGrowStep - 1) / kRABufferGrowStep) * kRABufferGrowStep;
        if (!_resizeBuffers(increment))
            return false;
    }
    _bufferInfo& buffer = _buffers[soundId];
    if (!soundData) {
        buffer.loadState = kRABufferFailed;
        return false;
    }
    // A buffer that is loaded or has failed is replaced by a fresh one first. This also detaches
    // it from its sources, as OpenAL does not let the data of an attached buffer be changed.
    if (buffer.loadState != kRABufferEmpty && !unloadBuffer(soundId))
        return false;
    alBufferData(buffer.alBuffer, format, soundData, size, freq);
    _lastErrorCode = alGetError();
    if (_lastErrorCode != AL_NO_ERROR) {
        buffer.loadState = kRABufferFailed;
        return false;
    }
    buffer.alFormat = format;
    buffer.byteSize = size;
    buffer.sampleRate = freq;
    buffer.loadState = kRABufferLoaded;
    return true;
}

bool RASoundEngine::unloadBuffer(int soundId)
{
    if (soundId < 0 || soundId >= _bufferTotal)
        return false;
    _bufferInfo& buffer = _buffers[soundId];
    // Several sources can have the same buffer attached, so the loop goes through them all; one
    // left attached would make the deletion below fail.
    for (int i = 0; i < _sourceTotal; ++i) {
        if (_sources[i].attachedAlBuffer != buffer.alBuffer)
            continue;
        alSourceStop(_sources[i].alSource);
        _lastErrorCode = alGetError();
        alSourcei(_sources[i].alSource, AL_BUFFER, 0);
        _lastErrorCode = alGetError();
        if (_lastErrorCode == AL_NO_ERROR)
            _sources[i].attachedAlBuffer = 0;
    }
    alDeleteBuffers(1, &buffer.alBuffer);
    _lastErrorCode = alGetError();
    if (_lastErrorCode != AL_NO_ERROR) {
        buffer.loadState = kRABufferFailed;
        return false;
    }
    // A new name is generated at once, so an empty entry is ready for the next alBufferData().
    alGenBuffers(1, &buffer.alBuffer);
    _lastErrorCode = alGetError();
    if (_lastErrorCode != AL_NO_ERROR) {
        buffer.loadState = kRABufferFailed;
        return false;
    }
    buffer.loadState = kRABufferEmpty;
    return true;
}

bool RASoundEngine::validateBufferId(int soundId) const
{
    return soundId >= 0 && soundId < _bufferTotal && _buffers[soundId].loadState == kRABufferLoaded;
}

float RASoundEngine::bufferDurationInSeconds(int soundId) const
{
    if (!validateBufferId(soundId))
        return -1.0f;
    const _bufferInfo& buffer = _buffers[soundId];
    // The factor is one over the bytes per frame. For 16-bit stereo, 176400 bytes at 44100 Hz give
    // 0.25 * 176400 / 44100 = 1 second. An unlisted format gives 0, an id without a loaded sound
    // -1.
    float factor = 0.0f;
    switch (buffer.alFormat) {
    case AL_FORMAT_MONO8:
        factor = 1.0f;
        break;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
        factor = 0.5f;
        break;
    case AL_FORMAT_STEREO16:
        factor = 0.25f;
        break;
    default:
        break;
    }
    return buffer.sampleRate > 0 ? factor * buffer.byteSize / buffer.sampleRate : 0.0f;
}

int RASoundEngine::bufferSizeInBytes(int soundId) const
{
    return validateBufferId(soundId) ? _buffers[soundId].byteSize : -1;
}

int RASoundEngine::bufferFrequencyInHertz(int soundId) const
{
    return validateBufferId(soundId) ? _buffers[soundId].sampleRate : -1;
}

// ---- playing ----

ALuint RASoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop)
{
    if (!_enabled || !_functioning || !validateBufferId(soundId) || sourceGroupId < 0 ||
        static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal || _sourceGroups[sourceGroupId].enabledFlag)
        return kRASoundMuted;
    // Picking a source already moves the group on to its next slot, so the checks that can refuse
    // the sound come first.
    const ALuint sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == kRANoSourceAvailable)
        return kRANoSourceAvailable;

    const ALuint source = _sources[sourceIndex].alSource;
    const ALuint buffer = _buffers[soundId].alBuffer;
    alGetError();
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // OpenAL does not let the buffer of a playing source be changed.
    if (state == AL_PLAYING)
        alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    // Pan is the source's x position. OpenAL positions only mono buffers, so it has no effect on
    // stereo sounds.
    alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
    // Drops errors from the settings above, so that only the start itself decides the result.
    alGetError();
    alSourcePlay(source);
    _lastErrorCode = alGetError();
    if (_lastErrorCode == AL_NO_ERROR) {
        // Recorded so that unloadBuffer() can find the sources it must detach.
        _sources[sourceIndex].attachedAlBuffer = buffer;
        // The caller gets the OpenAL source name, not the index; stopSound(), pauseSound() and
        // resumeSound() take this name.
        return source;
    }
    // Without a current context no sound can start, so listeners are told of that case separately
    // from an ordinary failure.
    if (alcGetCurrentContext() == nullptr)
        ios::NotificationCenter::defaultCenter().post(kRANBadAlContext);
    return kRANoSourceAvailable;
}

bool RASoundEngine::_soundSourceAttachToBuffer(RASoundSource* soundSource, int soundId)
{
    if (!validateBufferId(soundId))
        return false;
    const ALuint source = soundSource->_sourceId;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        alSourceStop(source);
    alGetError();
    alSourcei(source, AL_BUFFER, static_cast<ALint>(_buffers[soundId].alBuffer));
    _lastErrorCode = alGetError();
    if (_lastErrorCode != AL_NO_ERROR)
        return false;
    // The source remembers its buffer as in playSound(), so unloading the sound detaches reserved
    // sources too.
    _sources[soundSource->_sourceIndex].attachedAlBuffer = _buffers[soundId].alBuffer;
    soundSource->_soundId = soundId;
    return true;
}

RASoundSource* RASoundEngine::soundSourceForSound(int soundId, int sourceGroupId)
{
    if (!_functioning)
        return nullptr;
    const ALuint sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == kRANoSourceAvailable)
        return nullptr;
    auto* soundSource = new RASoundSource(_sources[sourceIndex].alSource, static_cast<int>(sourceIndex), this);
    // Locked, the source is passed over by later picks until _soundSourcePreRelease() clears the
    // bit.
    _lockSource(static_cast<int>(sourceIndex), true);
    if (!_soundSourceAttachToBuffer(soundSource, soundId)) {
        soundSource->release();
        return nullptr;
    }
    // A source keeps the settings of its last use, so all four are put back to neutral values.
    soundSource->setPitch(1.0f);
    soundSource->setPan(0.0f);
    soundSource->setGain(1.0f);
    soundSource->setLooping(false);
    // The caller receives no reference of its own and must retain the object to keep it.
    soundSource->autorelease();
    return soundSource;
}

void RASoundEngine::_soundSourcePreRelease(RASoundSource* soundSource)
{
    _lockSource(soundSource->_sourceIndex, false);
}

void RASoundEngine::stopSound(ALuint sourceId)
{
    if (!_functioning)
        return;
    alSourceStop(sourceId);
    // An id that OpenAL does not know only raises an error, which is dropped here.
    alGetError();
}

void RASoundEngine::pauseSound(ALuint sourceId)
{
    if (!_functioning)
        return;
    alSourcePause(sourceId);
    alGetError();
}

void RASoundEngine::resumeSound(ALuint sourceId)
{
    if (!_functioning)
        return;
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Starting a source that is already playing would take it back to its beginning, and a stopped
    // one would sound again. resumeAllSounds() relies on this check to wake only paused sources.
    if (state == AL_PAUSED)
        alSourcePlay(sourceId);
    alGetError();
}

void RASoundEngine::stopAllSounds()
{
    for (int i = 0; i < _sourceTotal; ++i)
        alSourceStop(_sources[i].alSource);
    alGetError();
}

void RASoundEngine::pauseAllSounds()
{
    for (int i = 0; i < _sourceTotal; ++i)
        pauseSound(_sources[i].alSource);
    alGetError();
}

void RASoundEngine::resumeAllSounds()
{
    for (int i = 0; i < _sourceTotal; ++i)
        resumeSound(_sources[i].alSource);
    alGetError();
}

// ---- master gain, mute, enable ----

float RASoundEngine::masterGain() const
{
    // The listener's gain is 0 while muted, so the gain that unmuting will restore is reported
    // instead.
    if (_mute)
        return _preMuteGain;
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void RASoundEngine::setMasterGain(float gain)
{
    if (_mute) {
        // Changing the listener here would end the silence. After muting at 0.8, setting 0.5 is
        // only stored, and unmuting gives 0.5.
        _preMuteGain = gain;
        return;
    }
    alListenerf(AL_GAIN, gain);
}

void RASoundEngine::setMute(bool muteValue)
{
    if (_mute == muteValue)
        return;
    if (muteValue) {
        // Read from the listener itself, which holds the true gain because _mute is still false at
        // this point.
        ALfloat gain = 0.0f;
        alGetListenerf(AL_GAIN, &gain);
        _preMuteGain = gain;
        alListenerf(AL_GAIN, 0.0f);
    } else {
        alListenerf(AL_GAIN, _preMuteGain);
    }
    _mute = muteValue;
}

void RASoundEngine::setEnabled(bool enabledValue)
{
    if (_enabled == enabledValue)
        return;
    _enabled = enabledValue;
    // Enabling again restarts nothing; it only lets playSound() accept new sounds.
    if (!enabledValue)
        stopAllSounds();
}
