/*
 * Forwards calls to the global ::SimpleAudioEngine without waking it too early. Two statics carry
 * the state: the facade object that getInstance() makes on demand, and a flag that facadeStart()
 * sets on a preload or play call. The remaining forwarding calls test that flag before they touch
 * sharedEngine(). File names are resolved to full paths before they are handed on, and end()
 * resets both statics, so the cycle can begin again.
 */
#include "rook/audio/SimpleAudioEngine.h"

#include <cmath>
#include <new>
#include <string>

#include "rook/audio/simple/SimpleAudioEngine.h"
#include "rook/platform-ios/FileUtils.h"

namespace RookSound {

namespace {

SimpleAudioEngine* s_facadeInstance = nullptr;
// Belongs to the file, not to the object: making the facade with getInstance() leaves it false.
bool s_audioStarted = false;

// A null name becomes an empty one, since building a std::string from a null pointer is undefined.
std::string facadeFullPath(const char* filePath)
{
    return rook::FileUtils::getInstance()->fullPathForFilename(filePath ? filePath : "");
}

// Prefers a number over not-a-number: NaN gives 1.
float facadeClampVolume(float volume)
{
    // fmin and fmax return the other operand when one is NaN. So 1.7 gives 1, -0.3 gives 0, and
    // NaN becomes 1 in fmin and stays 1 in fmax.
    return static_cast<float>(std::fmax(std::fmin(static_cast<double>(volume), 1.0), 0.0));
}

// The platform side, made by a call that names a file.
::SimpleAudioEngine* facadeStart()
{
    s_audioStarted = true;
    // The leading :: is needed: inside RookSound the bare name means the facade class.
    return ::SimpleAudioEngine::sharedEngine();
}

} // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    // A failed allocation gives null here, not an exception, and the next call tries again.
    if (!s_facadeInstance)
        s_facadeInstance = new (std::nothrow) SimpleAudioEngine();
    return s_facadeInstance;
}

void SimpleAudioEngine::end()
{
    delete s_facadeInstance;
    s_facadeInstance = nullptr;
    if (s_audioStarted)
        ::SimpleAudioEngine::end();
    s_audioStarted = false;
}

bool SimpleAudioEngine::isLiveInstance(const SimpleAudioEngine* engine)
{
    // Compares addresses and never reads through the pointer, so one that end() has deleted may be
    // passed in.
    return engine && engine == s_facadeInstance;
}

SimpleAudioEngine::~SimpleAudioEngine() = default;

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath)
{
    const std::string path = facadeFullPath(filePath);
    facadeStart()->preloadBackgroundMusic(path);
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop)
{
    const std::string path = facadeFullPath(filePath);
    facadeStart()->playBackgroundMusic(path, loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData)
{
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->rewindBackgroundMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return s_audioStarted && ::SimpleAudioEngine::sharedEngine()->willPlayBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return s_audioStarted && ::SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    return s_audioStarted ? ::SimpleAudioEngine::sharedEngine()->backgroundMusicVolume() : 0.0f;
}

// A volume set before the start is dropped, not kept for later.
void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->setBackgroundMusicVolume(facadeClampVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume()
{
    return s_audioStarted ? ::SimpleAudioEngine::sharedEngine()->effectsVolume() : 0.0f;
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->setEffectsVolume(facadeClampVolume(volume));
}

// Pitch, pan and gain go on as given; only the two volume setters clamp.
unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan, float gain)
{
    const std::string path = facadeFullPath(filePath);
    return facadeStart()->playEffect(path, loop, pitch, pan, gain);
}

void SimpleAudioEngine::pauseEffect(unsigned int soundId)
{
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->pauseEffect(soundId);
}

void SimpleAudioEngine::pauseAllEffects()
{
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->pauseAllEffects();
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId)
{
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->resumeEffect(soundId);
}

void SimpleAudioEngine::resumeAllEffects()
{
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->resumeAllEffects();
}

void SimpleAudioEngine::stopEffect(unsigned int soundId)
{
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->stopEffect(soundId);
}

void SimpleAudioEngine::stopAllEffects()
{
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->stopAllEffects();
}

void SimpleAudioEngine::preloadEffect(const char* filePath)
{
    const std::string path = facadeFullPath(filePath);
    facadeStart()->preloadEffect(path);
}

// Names a file but does not start the platform side: before the start there is no effect loaded
// through here to drop.
void SimpleAudioEngine::unloadEffect(const char* filePath)
{
    const std::string path = facadeFullPath(filePath);
    if (s_audioStarted)
        ::SimpleAudioEngine::sharedEngine()->unloadEffect(path);
}

} // namespace RookSound
