// A whole sound file (background music) played through the platform's long-audio player:
// play, pause, stop, rewind, volume, repetitions, and a delegate told when the file ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ios/AudioPlayer.h"
#include "rook/audio/simple/RAAudioProtocols.h"
#include "rook/foundation/Ref.h"

class RALongAudioSource;

class RALongAudioSourceDelegate {
public:
    virtual ~RALongAudioSourceDelegate() = default;
    virtual void cdAudioSourceDidFinishPlaying(RALongAudioSource* audioSource) {}
    virtual void cdAudioSourceFileDidChange(RALongAudioSource* audioSource) {}
};

class RALongAudioSource : public rook::Ref, public RAAudioInterruptProtocol, public ios::AudioPlayer::Delegate {
public:
    RALongAudioSource();
    ~RALongAudioSource() override;

    // Loads the file (the same file again restarts it from its beginning).
    void load(const std::string& filePath);
    // Only while enabled.
    void play();
    void stop();
    void pause();
    // Plays from the beginning.
    void rewind();
    // Continues a paused source; nothing after stop.
    void resume();
    bool isPlaying() const;

    float volume() const { return _volume; }
    void setVolume(float volume);
    int64_t numberOfLoops() const { return _numberOfLoops; }
    // -1: endless, 0: once, n: n repetitions.
    void setNumberOfLoops(int64_t loops);

    bool mute() const override { return _mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return _enabled; }
    // Disabling pauses the source and takes it back to the beginning; a disabled source does
    // not play.
    void setEnabled(bool enabledValue) override;

    ios::AudioPlayer* audioSourcePlayer() const { return _audioSourcePlayer.get(); }
    const std::string& audioSourceFilePath() const { return _audioSourceFilePath; }
    RALongAudioSourceDelegate* delegate() const { return _delegate; }
    // Not owned.
    void setDelegate(RALongAudioSourceDelegate* delegate) { _delegate = delegate; }
    bool backgroundMusic() const { return _backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { _backgroundMusic = backgroundMusic; }
    bool paused() const { return _paused; }
    int state() const { return _state; }

    // The player's delegate calls.
    void audioPlayerDidFinishPlaying(ios::AudioPlayer& player, bool successfully) override;
    void audioPlayerBeginInterruption(ios::AudioPlayer& player) override;
    void audioPlayerEndInterruption(ios::AudioPlayer& player) override;

private:
    void releasePlayer();

    std::shared_ptr<ios::AudioPlayer> _audioSourcePlayer;
    std::string _audioSourceFilePath;
    int64_t _numberOfLoops = 0;
    float _volume = 1.0f;
    RALongAudioSourceDelegate* _delegate = nullptr;
    bool _mute = false;
    bool _enabled = true;
    bool _backgroundMusic = false;
    bool _paused = false;
    bool _stopped = false;
    int _state = 0; // 0 nothing loaded, 1 loaded
};
