// Plays short sounds held in memory through OpenAL: a table of sound buffers indexed by sound
// id, at most 32 sources, and source groups that decide which source a new sound takes (in
// turn; an interruptible group cuts the oldest sound, a non-interruptible one only takes
// sources that are not playing).
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "rook/audio/simple/RAAudioProtocols.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Value.h"

class RASoundSource;

constexpr int kRAMaxSources = 32;
constexpr int kRAInitialBufferCount = 64;
constexpr int kRABufferGrowStep = 16;
// Play results: nothing played (engine disabled or not working, buffer not loaded, group
// silenced), and no source could be had.
constexpr ALuint kRASoundMuted = 0x0FEEDBAB;
constexpr ALuint kRANoSourceAvailable = 0x0FEEDFAC;
constexpr float kRADefaultMixerRate = 44100.0f;

// Posted on the default notification centre when a play failed while no OpenAL context was
// current.
extern const char* const kRANBadAlContext; // "kRAN_BadAlContext"

enum RABufferState {
    kRABufferEmpty = 0,
    kRABufferLoaded = 1,
    kRABufferFailed = 2,
};

class RASoundEngine : public rook::Ref, public RAAudioInterruptProtocol {
public:
    // Takes effect when an engine next starts OpenAL.
    static void setMixerSampleRate(float sampleRate);

    RASoundEngine();
    ~RASoundEngine() override;

    void defineSourceGroups(const int* sourceGroupDefinitions, int total);
    // Elements that are no numbers count as 0.
    void defineSourceGroups(const std::vector<rook::Value>& sourceGroupDefinitions);
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // YES silences the group (stopping its sounds) until it is called with NO.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    bool sourceGroupEnabled(int sourceGroupId) const;
    void stopSourceGroup(int sourceGroupId);

    bool loadBuffer(int soundId, const std::string& filePath);
    bool loadBufferFromData(int soundId, const void* soundData, ALenum format, int size, int freq);
    bool unloadBuffer(int soundId);
    // In the table and loaded.
    bool validateBufferId(int soundId) const;
    float bufferDurationInSeconds(int soundId) const;
    int bufferSizeInBytes(int soundId) const;
    int bufferFrequencyInHertz(int soundId) const;

    // The OpenAL source the sound started on, or one of the two codes.
    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    // A source reserved for the caller with the sound attached (autoreleased), or null.
    RASoundSource* soundSourceForSound(int soundId, int sourceGroupId);
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();

    float masterGain() const;
    void setMasterGain(float gain);
    bool mute() const override { return _mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabledValue) override;

    ALCcontext* openALContext() const { return _context; }
    int lastErrorCode() const { return _lastErrorCode; }
    bool functioning() const { return _functioning; }
    bool getGainWorks() const { return _getGainWorks; }
    int sourceTotal() const { return _sourceTotal; }
    uint64_t sourceGroupTotal() const { return _sourceGroupTotal; }
    int bufferTotal() const { return _bufferTotal; }

    // Used by RASoundSource.
    void _lockSource(int sourceIndex, bool lock);
    bool _soundSourceAttachToBuffer(RASoundSource* soundSource, int soundId);
    void _soundSourcePreRelease(RASoundSource* soundSource);

    RASoundEngine(const RASoundEngine&) = delete;
    RASoundEngine& operator=(const RASoundEngine&) = delete;

private:
    struct _bufferInfo {
        ALuint alBuffer = 0;
        int loadState = kRABufferEmpty;
        void* pcmData = nullptr;
        ALenum alFormat = 0;
        int byteSize = 0;
        int sampleRate = 0;
    };
    struct _sourceInfo {
        bool isUsable = false;
        ALuint alSource = 0;
        ALuint attachedAlBuffer = 0; // 0: none
    };
    struct _sourceGroup {
        int nextPick = 0;   // the slot where the next search begins
        int scanPos = 0;    // the slot being examined
        int sourceCount = 0;
        bool enabledFlag = false; // true: the group is silent
        bool nonInterruptibleFlag = false;
        std::vector<int> sourceSlots; // source index * 2, bit 0: reserved by a sound source
    };

    bool _lazyInitOpenAL();
    bool _initOpenAL();
    void _generateSources();
    bool _generateBuffers(int startIndex, int endIndex);
    bool _resizeBuffers(int increment);
    void _testGetGain();
    void _setUpSourceGroups(const int* definitions, int total);
    void _redefineSourceGroups(const int* definitions, int total);
    void _freeSourceGroups();
    ALuint _getSourceIndexForSourceGroup(int sourceGroupId);

    std::vector<_bufferInfo> _buffers;
    _sourceInfo _sources[kRAMaxSources];
    std::vector<_sourceGroup> _sourceGroups;
    ALCcontext* _context = nullptr;
    ALCdevice* _device = nullptr;
    uint64_t _sourceGroupTotal = 0;
    float _preMuteGain = 1.0f;
    mutable std::mutex _mutexBufferLoad;
    bool _mute = false;
    bool _enabled = true;
    int _lastErrorCode = AL_NO_ERROR;
    bool _functioning = false;
    bool _getGainWorks = false;
    int _sourceTotal = 0;
    int _bufferTotal = 0;
};
