// rookstudio::ComAudio: the editor's sound component. It holds one sound file and a loop flag
// and forwards every sound operation to the simple audio engine, so the background-music
// operations of any audio component act on the engine's one background music. As a playable,
// start plays its file as an effect and stop stops that effect.
//
// Leaving the scene or being removed stops only what this component started: the effects it
// played and the background music when it was the last to start it.
#pragma once

#include <string>
#include <vector>

#include "rook/scene/Component.h"
#include "rook/scene/PlayableProtocol.h"

namespace rookstudio {

class ComAudio : public rook::Component, public rook::PlayableProtocol {
public:
    static const char* const kComponentName;

    static ComAudio* create();
    static rook::Ref* createInstance();

    ~ComAudio() override;
    bool init() override { return true; }
    // Reads a rookstudio::SceneComponentSource: background music ("RKBackgroundAudio"), which
    // starts playing at once, or an effect ("RKComAudio"), which is preloaded.
    bool readEditorData(const void* data) override;
    void onEnter() override {}
    void onExit() override;
    void onAdd() override {}
    void onRemove() override;

    // Shuts the simple audio engine down (the next use starts a new one).
    void end();
    static void endEngine();
    void preloadBackgroundMusic(const char* file);
    void playBackgroundMusic(const char* file, bool loop);
    void playBackgroundMusic(const char* file);
    void playBackgroundMusic();
    void stopBackgroundMusic(bool releaseData);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);
    unsigned int playEffect(const char* file, bool loop);
    unsigned int playEffect(const char* file);
    unsigned int playEffect();
    void pauseEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int soundId);
    void resumeAllEffects();
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    void preloadEffect(const char* file);
    void unloadEffect(const char* file);

    void setFile(const char* file) { _filePath = file != nullptr ? file : ""; }
    const char* getFile() const { return _filePath.c_str(); }
    void setLoop(bool loop) { _loop = loop; }
    bool isLoop() const { return _loop; }

    // Plays the file as an effect (remembering its id); stop stops that effect.
    void start() override;
    void stop() override;

protected:
    ComAudio();
    // Stops the effects this component played and the background music it started.
    void stopOwnSounds();

    std::string _filePath;
    bool _loop = false;
    unsigned int _startedSoundId = 0;
    std::vector<unsigned int> _playedEffects;
    std::string _startedMusic;
};

} // namespace rookstudio
