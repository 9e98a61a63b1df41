/*
 * Connects a scene component to the one shared audio engine, keeping just enough state to silence
 * its own sounds later. Playing music records the component in a file-wide owner pointer, and
 * playing an effect adds its id to a list; leaving the scene or being removed consults both.
 * Loading from scene data stores the file and loop flag, then starts music or preloads an effect.
 * The remaining pause, volume and stop calls go to the engine as they are, so they also affect
 * sounds started by other components.
 */
#include "rook/editor-support/scene/ComAudio.h"

#include <new>

#include <rapidjson/document.h>

#include <cstdlib>

#include "rook/audio/SimpleAudioEngine.h"
#include "rook/editor-support/formats/JsonValueHelper.h"
#include "rook/editor-support/scene/SceneComponentSource.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/platform-ios/FileUtils.h"

namespace rookstudio {

using RookSound::SimpleAudioEngine;

const char* const ComAudio::kComponentName = "RKComAudio";

namespace {

rook::ObjectFactory::TypeInfo s_registration("ComAudio", &ComAudio::createInstance);

// The component that last started the engine's background music, if it is still alive.
ComAudio* s_musicOwner = nullptr;

// Positions of the file data and the loop flag among the children of a compact binary audio
// component.
constexpr int kFileDataChild = 4;
constexpr int kLoopChild = 5;

// Effect ids remembered per component; older ones have long finished.
constexpr size_t kRememberedEffects = 64;

// Fetched anew for each use and not cached, because endEngine can shut the engine down between
// calls.
SimpleAudioEngine* engine() { return SimpleAudioEngine::getInstance(); }

} // namespace

ComAudio::ComAudio() { _name = kComponentName; }

ComAudio::~ComAudio()
{
    // Keeps the owner pointer from outliving its object. No sound is stopped here; that is the
    // work of onExit and onRemove.
    if (s_musicOwner == this)
        s_musicOwner = nullptr;
}

ComAudio* ComAudio::create()
{
    auto* component = new (std::nothrow) ComAudio();
    if (component != nullptr && component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

rook::Ref* ComAudio::createInstance() { return create(); }

// The checks on the head come first, so bad input returns false before the name, file or loop flag
// is touched.
bool ComAudio::readEditorData(const void* data)
{
    const auto* source = static_cast<const SceneComponentSource*>(data);
    if (source == nullptr)
        return false;
    const SceneComponentHead head = SceneComponentHead::read(*source, kFileDataChild);
    if (!head.hasClassName || !head.hasFileData || !head.hasPath || head.resourceType != 0)
        return false;
    bool loop = false;
    if (source->json != nullptr) {
        loop = JsonValueHelper::getInstance()->getIntValue(*source->json, "loop") != 0;
    } else {
        const char* text = source->binaryValue(kLoopChild);
        // The binary form holds the flag as text: "1" gives true, while "0", text that is not a
        // number, or a missing child gives false.
        loop = text != nullptr && atoi(text) != 0;
    }
    setName(head.componentName());

    // An empty path stays empty and is not sent through the file lookup.
    const std::string file = head.path.empty() ? std::string() : rook::FileUtils::getInstance()->fullPathForFilename(head.path);
    if (head.className == "RKBackgroundAudio") {
        preloadBackgroundMusic(file.c_str());
        // Must follow the preload, which resets _loop to false. Storing it lets a later
        // playBackgroundMusic() without arguments repeat the same looping.
        _loop = loop;
        playBackgroundMusic(file.c_str(), loop);
        return true;
    }
    if (head.className == "RKComAudio") {
        preloadEffect(file.c_str());
        return true;
    }
    return false;
}

void ComAudio::onExit() { stopOwnSounds(); }

void ComAudio::onRemove() { stopOwnSounds(); }

// Can run twice, once on exit and once on removal. The first run clears the owner and the list, so
// the second finds nothing to stop unless something was played in between.
void ComAudio::stopOwnSounds()
{
    if (s_musicOwner == this) {
        engine()->stopBackgroundMusic(true);
        s_musicOwner = nullptr;
    }
    for (unsigned int id : _playedEffects)
        engine()->stopEffect(id);
    _playedEffects.clear();
}

void ComAudio::end() { endEngine(); }

void ComAudio::endEngine()
{
    // The music ends with the engine, so no component may still count as its owner; otherwise its
    // exit would stop music on the next engine.
    s_musicOwner = nullptr;
    SimpleAudioEngine::end();
}

void ComAudio::preloadBackgroundMusic(const char* file)
{
    engine()->preloadBackgroundMusic(file);
    setFile(file);
    _loop = false;
}

void ComAudio::playBackgroundMusic(const char* file, bool loop)
{
    engine()->playBackgroundMusic(file, loop);
    // The latest caller takes over ownership. If A plays and then B plays, A leaving the scene
    // does not stop the music, but B leaving does.
    s_musicOwner = this;
}

void ComAudio::playBackgroundMusic(const char* file) { playBackgroundMusic(file, false); }

void ComAudio::playBackgroundMusic() { playBackgroundMusic(_filePath.c_str(), _loop); }

void ComAudio::stopBackgroundMusic(bool releaseData) { engine()->stopBackgroundMusic(releaseData); }

void ComAudio::stopBackgroundMusic() { engine()->stopBackgroundMusic(false); }

void ComAudio::pauseBackgroundMusic() { engine()->pauseBackgroundMusic(); }

void ComAudio::resumeBackgroundMusic() { engine()->resumeBackgroundMusic(); }

void ComAudio::rewindBackgroundMusic() { engine()->rewindBackgroundMusic(); }

bool ComAudio::willPlayBackgroundMusic() { return engine()->willPlayBackgroundMusic(); }

bool ComAudio::isBackgroundMusicPlaying() { return engine()->isBackgroundMusicPlaying(); }

float ComAudio::getBackgroundMusicVolume() { return engine()->getBackgroundMusicVolume(); }

void ComAudio::setBackgroundMusicVolume(float volume) { engine()->setBackgroundMusicVolume(volume); }

float ComAudio::getEffectsVolume() { return engine()->getEffectsVolume(); }

void ComAudio::setEffectsVolume(float volume) { engine()->setEffectsVolume(volume); }

unsigned int ComAudio::playEffect(const char* file, bool loop)
{
    const unsigned int id = engine()->playEffect(file, loop, 1.0f, 0.0f, 1.0f);
    // At 64 ids the oldest is dropped before the new one is added, so the list never exceeds 64
    // and stopOwnSounds reaches the latest 64 effects.
    if (_playedEffects.size() == kRememberedEffects)
        _playedEffects.erase(_playedEffects.begin());
    _playedEffects.push_back(id);
    return id;
}

unsigned int ComAudio::playEffect(const char* file) { return playEffect(file, false); }

// Uses the stored file and loop flag, so a file must have been set or preloaded first.
unsigned int ComAudio::playEffect() { return playEffect(_filePath.c_str(), _loop); }

void ComAudio::pauseEffect(unsigned int soundId) { engine()->pauseEffect(soundId); }

void ComAudio::pauseAllEffects() { engine()->pauseAllEffects(); }

void ComAudio::resumeEffect(unsigned int soundId) { engine()->resumeEffect(soundId); }

void ComAudio::resumeAllEffects() { engine()->resumeAllEffects(); }

void ComAudio::stopEffect(unsigned int soundId) { engine()->stopEffect(soundId); }

void ComAudio::stopAllEffects() { engine()->stopAllEffects(); }

// Makes file the component's current file and turns looping off; call setLoop afterwards if the
// effect should repeat.
void ComAudio::preloadEffect(const char* file)
{
    engine()->preloadEffect(file);
    setFile(file);
    _loop = false;
}

void ComAudio::unloadEffect(const char* file) { engine()->unloadEffect(file); }

// Only the latest id is kept for stop. After two starts, stop ends the second effect, while the
// first remains in the list that onExit works through.
void ComAudio::start() { _startedSoundId = playEffect(); }

void ComAudio::stop() { engine()->stopEffect(_startedSoundId); }

} // namespace rookstudio
