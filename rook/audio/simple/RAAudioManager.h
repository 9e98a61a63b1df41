// The owner of the simple audio machinery: the sound engine for effects and two long-audio
// channels (channel 0 is the background music). Its mode chooses the audio session's category
// and whether music may play at all; it silences OpenAL while an audio-session interruption
// lasts and restores it afterwards.
#pragma once

#include <functional>

#include "rook/audio/simple/RAAudioProtocols.h"
#include "rook/audio/simple/RALongAudioSource.h"
#include "rook/foundation/Ref.h"

namespace ios {
struct Notification;
}

class RASoundEngine;

enum RAAudioManagerMode {
    kRAModeEffectsOnly = 0,            // ambient, no music
    kRAModeEffectsAndMusic = 1,        // solo ambient
    kRAModeMusicUnlessOtherAudio = 2,  // music only when no other audio plays (the default)
    kRAModePlayback = 3,
    kRAModePlayAndRecord = 4,
};

enum RAManagerState {
    kRAManagerNotStarted = 0,
    kRAManagerReady = 2,
};

constexpr int kRAChannelCount = 2;
// Posted on the default notification centre once the shared manager has been made.
extern const char* const kRANAudioManagerInitialised; // "kRAN_AudioManagerInitialised"

class RAAudioManager : public rook::Ref, public RALongAudioSourceDelegate, public RAAudioInterruptProtocol {
public:
    // The shared manager, made on first use with the configured mode (2 when none).
    static RAAudioManager* sharedManager();
    // The shared manager when it exists, without making it.
    static RAAudioManager* existingManager();
    static RAManagerState sharedManagerState();
    // The mode of the next shared manager.
    static void configure(int mode);
    // Releases the shared manager (its sound engine, channels and OpenAL with it).
    static void end();
    // Allocates a manager, not yet working (sharedManager makes the shared one with it); when the
    // shared manager exists, first reports "Attempted to allocate a second instance of a
    // singleton.". The caller holds the one reference.
    static RAAudioManager* alloc();

    void setMode(int mode);
    int mode() const { return _mode; }
    bool audioSessionSetCategory(const char* category);
    bool audioSessionSetActive(bool active);
    bool isOtherAudioPlaying() const;
    bool isDeviceMuted() const;

    RASoundEngine* soundEngine() const { return _soundEngine; }
    RALongAudioSource* backgroundMusic() const { return _backgroundMusic; }
    RALongAudioSource* audioSourceForChannel(int channel) const;
    RALongAudioSource* audioSourceLoad(const std::string& filePath, int channel);

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const { return _willPlayBackgroundMusic; }
    // Called (without argument) when the music has played to its end.
    void setBackgroundMusicCompletionListener(const std::function<void()>& listener);

    void cdAudioSourceDidFinishPlaying(RALongAudioSource* audioSource) override;

    bool mute() const override { return _mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabledValue) override;

    void handleInterruption(const ios::Notification& notification);
    void audioSessionInterrupted();
    // Reactivates the session (up to 11 attempts, 0.5 s apart) and restores the engine's
    // context.
    void audioSessionResumed();
    void badAlContextHandler();

    RAAudioManager(const RAAudioManager&) = delete;
    RAAudioManager& operator=(const RAAudioManager&) = delete;

private:
    RAAudioManager() = default;
    ~RAAudioManager() override;
    // Sets the mode, makes the sound engine and the channels and follows the interruptions.
    void initWithMode(int mode);

    RASoundEngine* _soundEngine = nullptr;
    RALongAudioSource* _backgroundMusic = nullptr;
    RALongAudioSource* _audioSourceChannels[kRAChannelCount] = {};
    int _mode = kRAModeMusicUnlessOtherAudio;
    std::function<void()> _backgroundMusicCompletionListener;
    bool _willPlayBackgroundMusic = false;
    bool _mute = false;
    bool _interrupted = false;
    bool _enabled = true;
};
