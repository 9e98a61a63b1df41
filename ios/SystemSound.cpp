/*
 * Records sound requests in a process-wide list instead of playing them, with one mutex held
 * around each access to the list.
 */
#include "ios/SystemSound.h"

#include <cstdio>
#include <mutex>

namespace ios {

namespace {

std::mutex& soundMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<uint32_t>& playedSounds()
{
    static std::vector<uint32_t> sounds;
    return sounds;
}

} // namespace

void SystemSound::play(uint32_t soundID)
{
    std::lock_guard<std::mutex> lock(soundMutex());
    // Bounded: a long run that vibrates often keeps only the latest requests.
    auto& sounds = playedSounds();
    if (sounds.size() >= 256)
        sounds.erase(sounds.begin());
    sounds.push_back(soundID);
    std::fprintf(stderr, "ios: system sound %u (no sound device; not played)\n", soundID);
}

std::vector<uint32_t> SystemSound::played()
{
    std::lock_guard<std::mutex> lock(soundMutex());
    // The copy is made while the lock is held, so later requests do not change what the caller
    // got.
    return playedSounds();
}

void SystemSound::clearPlayed()
{
    std::lock_guard<std::mutex> lock(soundMutex());
    playedSounds().clear();
}

} // namespace ios
