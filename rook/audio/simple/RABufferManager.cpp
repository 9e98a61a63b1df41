/*
 * Hands out sound ids for effect files and has the engine load or unload the matching buffers. Ids
 * of released files or failed loads go to a free list, which is used up before the counter
 * advances, so the engine's buffer table stays small.
 */
#include "rook/audio/simple/RABufferManager.h"

#include "rook/audio/simple/RASoundEngine.h"

RABufferManager::RABufferManager(RASoundEngine* engine) : _soundEngine(engine)
{
    _loadedBuffers.reserve(64);
}

int RABufferManager::bufferForFile(const std::string& filePath, bool create)
{
    auto it = _loadedBuffers.find(filePath);
    if (it != _loadedBuffers.end())
        return it->second;
    if (!create)
        return -1;
    int soundId;
    if (!_freedBuffers.empty()) {
        soundId = _freedBuffers.back();
        _freedBuffers.pop_back();
    } else {
        soundId = _nextBufferId++;
    }
    if (_soundEngine->loadBuffer(soundId, filePath)) {
        _loadedBuffers[filePath] = soundId;
        return soundId;
    }
    // The id goes back to the free list and the file stays unmapped, so a later call tries the
    // load again.
    _freedBuffers.push_back(soundId);
    return -1;
}

void RABufferManager::releaseBufferForFile(const std::string& filePath)
{
    auto it = _loadedBuffers.find(filePath);
    if (it == _loadedBuffers.end())
        return;
    const int soundId = it->second;
    _soundEngine->unloadBuffer(soundId);
    _loadedBuffers.erase(it);
    _freedBuffers.push_back(soundId);
}
