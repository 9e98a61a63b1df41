// The platform half of the simple audio interface: one background music track through the
// audio manager and any number of effects through its sound engine, each effect file loaded
// once by the buffer manager. Made by the first call that names a file (sharedEngine) and
// ended with end().
#pragma once

#include <AL/al.h>

#include <string>

#include "rook/audio/simple/RAAudioProtocols.h"

class RAAudioManager;
class RABufferManager;
class RASoundEngine;
class RASoundSource;

class SimpleAudioEngine : public RAAudioInterruptProtocol {
public:
    static SimpleAudioEngine* sharedEngine();
    // Ends the singleton, the audio manager (its channels, sound engine and OpenAL) and the
    // buffer manager.
    static void end();
    // Allocates an engine, not yet working (sharedEngine makes the singleton with it); when the
    // singleton exists, first reports "Attempted to allocate a second instance of a singleton.".
    // Another engine than the singleton is the caller's to delete.
    static SimpleAudioEngine* alloc();
    ~SimpleAudioEngine() override;

    void preloadBackgroundMusic(const std::string& filePath);
    // Loops unless told otherwise.
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const;
    float backgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float effectsVolume() const;
    void setEffectsVolume(float volume);

    // The effect id (the OpenAL source it started on), kRASoundMuted when the file could not
    // be loaded, or kRANoSourceAvailable.
    ALuint playEffect(const std::string& filePath, bool loop);
    ALuint playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void stopEffect(ALuint soundId);
    void pauseEffect(ALuint soundId);
    void resumeEffect(ALuint soundId);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);
    // A source of group 0 with the effect attached, for a caller that drives it (autoreleased),
    // or null.
    RASoundSource* soundSourceForFile(const std::string& filePath);

    bool mute() const override { return _mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabledValue) override;

    SimpleAudioEngine(const SimpleAudioEngine&) = delete;
    SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;

private:
    SimpleAudioEngine() = default;
    // Takes the audio manager, its sound engine and a buffer manager for the effects.
    void init();

    bool _mute = false;
    bool _enabled = true;
};
