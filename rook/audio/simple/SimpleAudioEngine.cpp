/*
 * Passes music calls to the audio manager and effect calls to its sound engine, after the buffer
 * manager has turned a file path into a sound id. The three are held in file-level pointers, not
 * in the object, and are set by init() and cleared when the singleton ends. Playback and volume
 * calls therefore belong between sharedEngine() and end(). The mutex covers making and ending the
 * singleton, not the forwarded calls.
 */
#include "rook/audio/simple/SimpleAudioEngine.h"

#include <mutex>

#include "rook/audio/simple/RAAudioManager.h"
#include "rook/audio/simple/RABufferManager.h"
#include "rook/audio/simple/RASoundEngine.h"
#include "rook/foundation/Log.h"

namespace {

// Recursive because sharedEngine() holds the lock while it calls alloc(), which locks again; a
// plain mutex would deadlock there. As a function-local static it is built on first use, so it is
// ready even for a call made during static initialisation.
std::recursive_mutex& simpleEngineMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

SimpleAudioEngine* s_simpleSharedEngine = nullptr;
// The three references the singleton works through.
RAAudioManager* s_simpleManager = nullptr;
RASoundEngine* s_simpleSoundEngine = nullptr;
RABufferManager* s_simpleBufferManager = nullptr;

} // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    std::lock_guard<std::recursive_mutex> lock(simpleEngineMutex());
    if (!s_simpleSharedEngine) {
        // alloc() runs while the pointer is still null, so making the singleton does not log the
        // second-instance message. init() is called here and not in alloc(), so an engine obtained
        // from alloc() alone never replaces the shared references.
        s_simpleSharedEngine = alloc();
        s_simpleSharedEngine->init();
    }
    return s_simpleSharedEngine;
}

SimpleAudioEngine* SimpleAudioEngine::alloc()
{
    std::lock_guard<std::recursive_mutex> lock(simpleEngineMutex());
    if (s_simpleSharedEngine)
        rook::log("Attempted to allocate a second instance of a singleton.");
    return new SimpleAudioEngine();
}

void SimpleAudioEngine::end()
{
    std::lock_guard<std::recursive_mutex> lock(simpleEngineMutex());
    s_simpleManager = nullptr;
    RAAudioManager::end();
    if (s_simpleBufferManager)
        s_simpleBufferManager->release();
    s_simpleBufferManager = nullptr;
    // The pointer must still hold the singleton during the delete, because the destructor compares
    // itself with it before clearing the references, s_simpleSoundEngine among them. With no
    // singleton the delete does nothing. Once the pointer is null, the next sharedEngine() builds
    // everything anew.
    delete s_simpleSharedEngine;
    s_simpleSharedEngine = nullptr;
}

void SimpleAudioEngine::init()
{
    s_simpleManager = RAAudioManager::sharedManager();
    s_simpleSoundEngine = s_simpleManager->soundEngine();
    s_simpleBufferManager = new RABufferManager(s_simpleSoundEngine);
}

SimpleAudioEngine::~SimpleAudioEngine()
{
    // The references are the singleton's: another engine leaves them alone.
    if (this != s_simpleSharedEngine)
        return;
    // Only clears the pointers; the buffer manager's reference is released in end().
    s_simpleManager = nullptr;
    s_simpleSoundEngine = nullptr;
    s_simpleBufferManager = nullptr;
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath)
{
    s_simpleManager->preloadBackgroundMusic(filePath);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath)
{
    s_simpleManager->playBackgroundMusic(filePath, true);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop)
{
    s_simpleManager->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEngine::stopBackgroundMusic()
{
    s_simpleManager->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    s_simpleManager->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    s_simpleManager->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    s_simpleManager->rewindBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const
{
    return s_simpleManager->isBackgroundMusicPlaying();
}

bool SimpleAudioEngine::willPlayBackgroundMusic() const
{
    return s_simpleManager->willPlayBackgroundMusic();
}

float SimpleAudioEngine::backgroundMusicVolume() const
{
    return s_simpleManager->backgroundMusic()->volume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    s_simpleManager->backgroundMusic()->setVolume(volume);
}

float SimpleAudioEngine::effectsVolume() const
{
    // Effects volume is the sound engine's master gain, so it is shared by all its sounds, unlike
    // the gain given to playEffect(), which is passed along for that one sound.
    return s_simpleSoundEngine->masterGain();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    s_simpleSoundEngine->setMasterGain(volume);
}

ALuint SimpleAudioEngine::playEffect(const std::string& filePath, bool loop)
{
    // Neutral settings: normal pitch, centred, full gain.
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

ALuint SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain)
{
    const int soundId = s_simpleBufferManager->bufferForFile(filePath, true);
    // -1 means there is no buffer to play, so the sound engine is not asked. Otherwise the result
    // is playSound()'s own, which may also be one of its two codes instead of a source.
    if (soundId == -1)
        return kRASoundMuted;
    return s_simpleSoundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void SimpleAudioEngine::stopEffect(ALuint soundId)
{
    s_simpleSoundEngine->stopSound(soundId);
}

void SimpleAudioEngine::pauseEffect(ALuint soundId)
{
    s_simpleSoundEngine->pauseSound(soundId);
}

void SimpleAudioEngine::resumeEffect(ALuint soundId)
{
    s_simpleSoundEngine->resumeSound(soundId);
}

void SimpleAudioEngine::stopAllEffects()
{
    s_simpleSoundEngine->stopAllSounds();
}

void SimpleAudioEngine::pauseAllEffects()
{
    s_simpleSoundEngine->pauseAllSounds();
}

void SimpleAudioEngine::resumeAllEffects()
{
    s_simpleSoundEngine->resumeAllSounds();
}

void SimpleAudioEngine::preloadEffect(const std::string& filePath)
{
    // The id is dropped: the call is made for its loading, and playEffect() later asks for the
    // same path again.
    s_simpleBufferManager->bufferForFile(filePath, true);
}

void SimpleAudioEngine::unloadEffect(const std::string& filePath)
{
    s_simpleBufferManager->releaseBufferForFile(filePath);
}

RASoundSource* SimpleAudioEngine::soundSourceForFile(const std::string& filePath)
{
    const int soundId = s_simpleBufferManager->bufferForFile(filePath, true);
    if (soundId == -1)
        return nullptr;
    return s_simpleSoundEngine->soundSourceForSound(soundId, 0);
}

void SimpleAudioEngine::setMute(bool muteValue)
{
    // Only a change reaches the manager. Repeating the current value does nothing here, even if
    // the manager was switched directly in the meantime; setEnabled() works the same way.
    if (_mute == muteValue)
        return;
    _mute = muteValue;
    s_simpleManager->setMute(muteValue);
}

void SimpleAudioEngine::setEnabled(bool enabledValue)
{
    if (_enabled == enabledValue)
        return;
    _enabled = enabledValue;
    s_simpleManager->setEnabled(enabledValue);
}
