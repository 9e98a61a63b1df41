// The OpenAL back end of the audio engine: the device and context, a fixed set of 24 sources,
// one decoded-data record per file and one player per live audio id. Instances start when
// their file's data is ready; a poll on the engine thread every 0.05 s removes stopped and
// finished instances and calls finish callbacks. Audio-session interruptions and the
// application's activity suspend and restore the OpenAL context (AudioEngineSessionHandler).
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <AL/alc.h>

#include "rook/audio/AudioCache.h"
#include "rook/foundation/Ref.h"

namespace ios {
struct Notification;
}

namespace rook {
namespace experimental {

class AudioPlayer;

// Follows the audio session's interruptions and the application's activity for the audio
// engine: the OpenAL context is taken away while another audio user holds the device and
// given back afterwards.
class AudioEngineSessionHandler {
public:
    // Observes the notifications and sets the session's category to ambient.
    AudioEngineSessionHandler();
    ~AudioEngineSessionHandler();

    void handleInterruption(const ios::Notification& notification);

    AudioEngineSessionHandler(const AudioEngineSessionHandler&) = delete;
    AudioEngineSessionHandler& operator=(const AudioEngineSessionHandler&) = delete;
};

class AudioEngineImpl : public Ref {
public:
    static constexpr int SOURCE_COUNT = 24;
    static constexpr float POLL_INTERVAL = 0.05f;

    AudioEngineImpl();
    ~AudioEngineImpl() override;

    bool init();
    // The new instance's id, or -1 (no device, no free source).
    int playInstance(const std::string& filePath, bool loop, float volume);
    void setVolume(int audioID, float volume);
    void setLoop(int audioID, bool loop);
    bool pause(int audioID);
    bool resume(int audioID);
    // Shuts the instance down and polls at once (no finish callback).
    void stopInstance(int audioID);
    void stopAllInstances();
    float getInstanceDuration(int audioID);
    float getCurrentTime(int audioID);
    bool setCurrentTime(int audioID, float seconds);
    void setInstanceFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback);
    // The file's decoded-data record, made (and its decoding queued) when missing.
    AudioCache* preload(const std::string& filePath, std::function<void(bool)> callback);
    void dropCache(const std::string& filePath);
    void dropAllCaches();
    // Removes stopped and finished instances (engine thread). While instances play, it runs
    // every POLL_INTERVAL seconds of the director's scheduler, through a poll of the engine's
    // queue (EngineQueue), which the director's restart and a new scheduler in its place keep.
    void pollPlayers(float dt);

    // The context of the engine alive, or null.
    static ALCcontext* getContext();

    AudioEngineImpl(const AudioEngineImpl&) = delete;
    AudioEngineImpl& operator=(const AudioEngineImpl&) = delete;

private:
    void _play2d(AudioCache* cache, int audioID);
    // The engine queue's poll: pollPlayers once POLL_INTERVAL has passed since the last.
    void pollTick(float dt);
    AudioPlayer* findPlayer(int audioID) const;
    // The first free source; false when none is free.
    bool takeFreeSource(unsigned int& source);
    static void onBuffersProcessed(unsigned int source, unsigned int notification, void* userData);

    unsigned int _sources[SOURCE_COUNT] = {};
    bool _sourcesMade = false;
    std::list<unsigned int> _freeSources;
    std::unordered_map<std::string, AudioCache> _caches;
    std::unordered_map<int, AudioPlayer*> _players;
    std::mutex _playersMutex;
    bool _pollingStopped = true;
    int _nextAudioId = 0;
    // Seconds since the last poll; below 0 until the first pass after the polling started.
    float _pollElapsed = -1.f;
    // The front's count of implementations when this one started.
    unsigned int _generation = 0;
    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    std::unique_ptr<AudioEngineSessionHandler> _sessionHandler;
};

} // namespace experimental
} // namespace rook
