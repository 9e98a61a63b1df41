// The simple audio interface: one background music track and any number of short effects, by
// file name (resolved through the search paths). It forwards to the platform's simple audio
// engine, which starts with the first call that names a file; until then every other call
// does nothing and every query answers zero or false.
#pragma once

namespace RookSound {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Deletes the instance and ends the platform side.
    static void end();
    // Whether `engine` is the instance alive now (a holder may keep one that has ended).
    static bool isLiveInstance(const SimpleAudioEngine* engine);

    virtual void preloadBackgroundMusic(const char* filePath);
    virtual void playBackgroundMusic(const char* filePath, bool loop = false);
    // The flag is accepted and not used.
    virtual void stopBackgroundMusic(bool releaseData = false);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    // Clamped to 0..1 (not-a-number counts as 1).
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    virtual void setEffectsVolume(float volume);
    // The effect id; 267312043 when nothing plays (a file that cannot be loaded, a silenced
    // engine), 267313068 when no source is free.
    virtual unsigned int playEffect(const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                    float gain = 1.0f);
    virtual void pauseEffect(unsigned int soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned int soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned int soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    virtual void unloadEffect(const char* filePath);

    virtual ~SimpleAudioEngine();

protected:
    SimpleAudioEngine() = default;
};

} // namespace RookSound
