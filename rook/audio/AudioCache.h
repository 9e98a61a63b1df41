// The decoded sound of one file for the OpenAL audio engine. PCM of at most 1 MiB is decoded
// whole into one OpenAL buffer that every player of the file shares; a longer file is
// streamed: only its first three 0.05 s chunks are decoded here, and each player decodes the
// rest as it plays. Decoding runs on a worker thread of the engine's pool; play requests and
// load callbacks made meanwhile wait for it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rook {
namespace experimental {

class AudioEngineImpl;
class AudioPlayer;

// What the queued read task and posted functions share with the cache, so that they can
// tell its end after its memory has gone.
struct AudioCacheStatus {
    std::atomic<bool> destroyedFlag{false};
    std::atomic<bool> loadingFinished{false};
    std::atomic<bool> readSkipped{false};
};

class AudioCache {
public:
    enum class State { INITIAL = 0, LOADING = 1, READY = 2, FAILED = 3 };

    static constexpr uint32_t WHOLE_BUFFER_LIMIT = 1048576;
    static constexpr int STREAM_BUFFER_COUNT = 3;
    static constexpr float STREAM_BUFFER_SECONDS = 0.05f;

    AudioCache();
    ~AudioCache();

    // A play request: runs at once (on this thread) when decoding has ended, successfully or
    // not; otherwise on the worker thread when it ends.
    void whenReadyToPlay(const std::function<void()>& request);
    // A load callback (engine thread): called with true once the file is decoded, false when
    // decoding failed; at once when that is known already.
    void whenLoaded(const std::function<void(bool)>& callback);

    State getState() const { return _state.load(); }
    uint32_t getCacheId() const { return _cacheId; }
    const std::string& getFullPath() const { return _fullPath; }
    float getDuration() const { return _duration; }
    uint32_t getTotalFrames() const { return _totalFrames; }
    uint32_t getFramesRead() const { return _framesRead; }
    uint32_t getSampleRate() const { return _sampleRate; }
    uint32_t getQueueBufferFrames() const { return _queBufferFrames; }
    bool isStreaming() const { return _queBufferFrames != 0; }

    AudioCache(const AudioCache&) = delete;
    AudioCache& operator=(const AudioCache&) = delete;

private:
    friend class AudioEngineImpl;
    friend class AudioPlayer;

    // Decodes the file (worker thread).
    void readDataTask(unsigned int selfId);
    void invokingPlayRequests();
    void invokingLoadCallbacks();

    int _alFormat = -1;
    uint32_t _sampleRate = 0;
    float _duration = 0.0f;
    uint32_t _totalFrames = 0;
    uint32_t _framesRead = 0;
    uint32_t _alBuffer = 0xFFFFFFFFu;
    char* _pcmData = nullptr;
    char* _queueBuffers[STREAM_BUFFER_COUNT] = {};
    int _queueBufferBytes[STREAM_BUFFER_COUNT] = {};
    uint32_t _queBufferFrames = 0;

    std::mutex _callbacksMutex;
    std::vector<std::function<void()>> _pendingPlays;
    std::vector<std::function<void(bool)>> _pendingLoadCallbacks;
    std::mutex _readMutex;
    std::atomic<State> _state{State::INITIAL};
    std::shared_ptr<AudioCacheStatus> _status;
    std::string _fullPath;
    uint32_t _cacheId;
};

} // namespace experimental
} // namespace rook
