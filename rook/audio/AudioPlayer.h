// One playing instance of the OpenAL audio engine, on one OpenAL source. With a whole-buffer
// cache it plays the cache's shared buffer (OpenAL loops it); with a streaming cache it plays
// three buffers of its own, which start with the cache's first chunks and which a refill
// thread of the player keeps filling from its own decoder as OpenAL finishes them. A stream
// whose queue runs dry (the refill thread came late) stops; the thread refills it and starts it
// again where its data left off, so it ends only when its data does (never, when it loops).
// The end of the process stops the refill thread of every player still alive before OpenAL
// cleans up (ios::ProcessExit); the source plays on what was queued.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ios/ProcessExit.h"

namespace rook {
namespace experimental {

class AudioCache;
class AudioEngineImpl;

class AudioPlayer {
public:
    AudioPlayer();
    // Shuts the player down; a streaming player deletes its buffers.
    ~AudioPlayer();

    // Stops the source and the refill thread; waits for a decoding or start in progress.
    void shutDown();
    // Wakes the refill thread (OpenAL's buffers-processed notification).
    void wakeRefill();
    // Streaming players: stores the loop flag unless shut down; whether it did.
    bool setStreamLoop(bool loop);
    // Streaming players: moves the next refill to `seconds`; false when shut down or the time
    // is not within the file.
    bool seekStream(float seconds);

    void setCache(AudioCache* cache) { _cache = cache; }
    AudioCache* getCache() const { return _cache; }
    bool isReady() const { return _ready; }
    bool isStreaming() const { return _streaming; }
    bool isRemoveRequested() const { return _removeRequested; }
    float getCurrentTime() const { return _currentTime; }
    unsigned int getPlayerId() const { return _playerId; }

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

private:
    friend class AudioEngineImpl;

    static constexpr int STREAM_BUFFER_COUNT = 3;
    static constexpr float STREAM_BUFFER_SECONDS = 0.05f;

    // Starts the source (with the engine's players mutex held); false leaves the player to be
    // removed.
    bool play2d();
    void refillLoop(unsigned int firstFrame);
    // The end of the process: the refill thread ends and is joined.
    void stopRefillAtExit();

    AudioCache* _cache = nullptr;
    float _volume = 1.0f;
    std::atomic<bool> _loop{false};
    std::function<void(int, const std::string&)> _finishListener;
    std::atomic<bool> _shutDownDone{false};
    std::atomic<bool> _removeRequested{false};
    std::atomic<bool> _ready{false};
    unsigned int _alSource = 0;
    std::atomic<float> _currentTime{0.0f};
    bool _streaming = false;
    unsigned int _streamBuffers[STREAM_BUFFER_COUNT] = {};
    std::thread* _refillThread = nullptr;
    ios::ProcessExit::Registration _refillExitStop;
    std::atomic<bool> _processEnds{false};
    std::condition_variable _refillWake;
    std::mutex _refillMutex;
    std::atomic<bool> _seekPending{false};
    // Held while the stream's time and pending seek change together: a seek given while the
    // refill thread moved the time on would otherwise be overwritten by the old time.
    std::mutex _seekMutex;
    std::atomic<bool> _refillExited{false};
    std::atomic<bool> _wakeRequested{false};
    std::mutex _playMutex;
    unsigned int _playerId;
    // What the refill thread needs of the cache, copied when the stream starts: the thread never
    // touches the cache, which a finish callback may drop while the thread winds down.
    std::string _streamPath;
    uint32_t _streamChunkFrames = 0;
    int _streamFormat = 0;
    float _streamDuration = 0.0f;
};

} // namespace experimental
} // namespace rook
