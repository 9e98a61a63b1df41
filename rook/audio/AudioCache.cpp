/*
 * Decodes an audio file either into one OpenAL buffer or, above a size limit, into a few starting
 * chunks for streaming, and tells waiting players and callbacks how it went. readDataTask does the
 * work under _readMutex and moves _state from LOADING to READY or FAILED. Play requests run
 * directly under _callbacksMutex, while pending load callbacks go through EngineQueue. A shared
 * status object can outlive the cache and carries the flags by which the load and the destructor
 * signal each other.
 */
#include "rook/audio/AudioCache.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "rook/audio/AudioDecoder.h"
#include "rook/audio/AudioLog.h"
#include "rook/foundation/EngineQueue.h"

namespace rook {
namespace experimental {

namespace {
const char* const kCacheTag = "AudioCache";
std::atomic<uint32_t> s_nextCacheId{1};
} // namespace

AudioCache::AudioCache() : _status(std::make_shared<AudioCacheStatus>()), _cacheId(s_nextCacheId++) {}

// Raises destroyedFlag so that a running load can give up early, then polls until the load has
// finished or was skipped. loadingFinished is set while readDataTask still holds _readMutex, so
// taking the mutex afterwards waits for the task to leave before the buffers go.
AudioCache::~AudioCache()
{
    _status->destroyedFlag = true;
    while (!_status->loadingFinished) {
        if (_status->readSkipped)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard<std::mutex> lock(_readMutex);
    if (_state == State::READY) {
        if (_alBuffer != 0xFFFFFFFFu && alIsBuffer(_alBuffer)) {
            alDeleteBuffers(1, &_alBuffer);
            _alBuffer = 0xFFFFFFFFu;
        }
    } else {
        audioLog('W', kCacheTag, 144, "AudioCache (%p), id=%u, buffer isn't ready, state=%d\n", static_cast<void*>(this),
                 _cacheId, static_cast<int>(_state.load()));
    }
    if (_queBufferFrames > 0) {
        for (int i = 0; i < STREAM_BUFFER_COUNT; ++i) {
            free(_queueBuffers[i]);
            _queueBuffers[i] = nullptr;
        }
    }
}

// A break out of the do block leads to the common clean-up, where any state but READY becomes
// FAILED. _readMutex is held to the end, which keeps the destructor from freeing buffers under the
// task.
void AudioCache::readDataTask(unsigned int selfId)
{
    (void)selfId;
    std::lock_guard<std::mutex> lock(_readMutex);
    _state = State::LOADING;

    AudioDecoder decoder;
    do {
        if (!decoder.openFile(_fullPath.c_str()))
            break;

        const uint32_t originalTotalFrames = decoder.getTotalFrames();
        const uint32_t bytesPerFrame = decoder.getBytesPerFrame();
        const uint32_t sampleRate = decoder.getSampleRate();
        const uint32_t channelCount = decoder.getChannelCount();
        _alFormat = channelCount > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        _sampleRate = sampleRate;
        _duration = static_cast<float>(originalTotalFrames) / static_cast<float>(sampleRate);
        _totalFrames = originalTotalFrames;
        // Widened before multiplying: 1073741824 frames of 4 bytes would come to 0 in 32 bits and
        // pass for a short file.
        uint64_t dataSize = static_cast<uint64_t>(originalTotalFrames) * bytesPerFrame;

        if (dataSize > WHOLE_BUFFER_LIMIT) {
            // Streaming: the first chunks only; each player decodes the rest.
            _queBufferFrames = static_cast<uint32_t>(sampleRate * STREAM_BUFFER_SECONDS);
            if (_queBufferFrames == 0) {
                audioLog('E', kCacheTag, 284, "(_queBufferFrames == 0) failed, message: _queBufferFrames == 0");
                break;
            }
            const uint32_t queBufferBytes = _queBufferFrames * bytesPerFrame;
            for (int index = 0; index < STREAM_BUFFER_COUNT; ++index) {
                _queueBuffers[index] = static_cast<char*>(malloc(queBufferBytes));
                _queueBufferBytes[index] = static_cast<int>(queBufferBytes);
                if (_queueBuffers[index])
                    decoder.readExactFrames(_queBufferFrames, _queueBuffers[index]);
                else
                    _queueBufferBytes[index] = 0;
            }
            _state = State::READY;
            break;
        }

        // Whole buffer.
        const uint32_t framesToReadOnce =
            std::min(originalTotalFrames, static_cast<uint32_t>(sampleRate * STREAM_BUFFER_SECONDS * STREAM_BUFFER_COUNT));

        // Frames past the reported end, when the file holds more than it says.
        if (!decoder.seek(originalTotalFrames)) {
            audioLog('E', kCacheTag, 192, "(!decoder.seek(totalFrames)) failed, message: AudioDecoder::seek(%u) error\n",
                     originalTotalFrames);
            break;
        }
        std::vector<char> extraFrames;
        uint32_t extraFrameCount = 0;
        {
            std::vector<char> scratch(static_cast<size_t>(framesToReadOnce) * bytesPerFrame);
            extraFrames.reserve(scratch.size());
            uint32_t framesRead = 0;
            while ((framesRead = decoder.readFrames(framesToReadOnce, scratch.data())) > 0) {
                extraFrames.insert(extraFrames.end(), scratch.begin(),
                                   scratch.begin() + static_cast<size_t>(framesRead) * bytesPerFrame);
                extraFrameCount += framesRead;
            }
        }
        if (extraFrameCount > 0) {
            _totalFrames += extraFrameCount;
            dataSize += static_cast<uint64_t>(extraFrameCount) * bytesPerFrame;
        }

        if (!decoder.seek(0)) {
            audioLog('E', kCacheTag, 224, "(!decoder.seek(0)) failed, message: AudioDecoder::seek(0) failed!");
            break;
        }

        _pcmData = static_cast<char*>(calloc(static_cast<size_t>(dataSize), 1));
        if (!_pcmData)
            break;
        // With 1000 frames reported, 50 more found and 4 bytes a frame, the buffer grows from 4000
        // to 4200 bytes and the extra frames go in at byte 4000.
        if (!extraFrames.empty())
            memcpy(_pcmData + dataSize - extraFrames.size(), extraFrames.data(), extraFrames.size());

        if (_status->destroyedFlag)
            break;

        uint32_t remainingFrames = _totalFrames;
        uint32_t frames = decoder.readExactFrames(std::min(remainingFrames, framesToReadOnce),
                                                  _pcmData + static_cast<size_t>(_framesRead) * bytesPerFrame);
        _framesRead += frames;
        remainingFrames -= frames;

        if (_status->destroyedFlag)
            break;

        while (_framesRead < originalTotalFrames) {
            frames = std::min(remainingFrames, framesToReadOnce);
            // remainingFrames counts the extra frames too, so the read is cut at the reported end.
            // With 1000 reported, 50 extra and 400 a read, the third read would ask for 250 and is
            // cut to 200.
            if (_framesRead + frames > originalTotalFrames)
                frames = originalTotalFrames - _framesRead;
            frames = decoder.readFrames(frames, _pcmData + static_cast<size_t>(_framesRead) * bytesPerFrame);
            if (frames == 0)
                break;
            _framesRead += frames;
            remainingFrames -= frames;
            if (_status->destroyedFlag)
                break;
        }

        // Reads that stopped early leave silence up to the reported end; the frames found
        // past it stay at the end of the buffer.
        if (_framesRead < originalTotalFrames)
            memset(_pcmData + static_cast<size_t>(_framesRead) * bytesPerFrame, 0,
                   static_cast<size_t>(originalTotalFrames - _framesRead) * bytesPerFrame);

        _framesRead += extraFrameCount;

        alGenBuffers(1, &_alBuffer);
        const ALenum alError = alGetError();
        if (alError != AL_NO_ERROR) {
            audioLog('E', kCacheTag, 271, "%s: attaching audio to buffer fail: %x\n",
                     "void rook::experimental::AudioCache::readDataTask(unsigned int)", alError);
            break;
        }
        alBufferData(_alBuffer, _alFormat, _pcmData, static_cast<ALsizei>(dataSize), static_cast<ALsizei>(sampleRate));
        _state = State::READY;
        // Starts waiting players as soon as the buffer is filled; the call after the clean-up
        // serves the streaming and failed cases.
        invokingPlayRequests();
    } while (false);

    // OpenAL keeps its own copy after alBufferData, so the decoded samples can go after a success
    // as well.
    free(_pcmData);
    _pcmData = nullptr;
    decoder.closeFile();
    // The final state is known before anyone waiting hears of the end, so that a request
    // registered in between finds it and runs at once.
    if (_state != State::READY) {
        _state = State::FAILED;
        if (_alBuffer != 0xFFFFFFFFu && alIsBuffer(_alBuffer)) {
            alDeleteBuffers(1, &_alBuffer);
            _alBuffer = 0xFFFFFFFFu;
        }
    }
    invokingPlayRequests();
    invokingLoadCallbacks();
    _status->loadingFinished = true;
}

// The state is read under _callbacksMutex, and the load sets its final state before
// invokingPlayRequests takes that mutex, so a request is either run here or found in the list, not
// lost in between. It also runs after a failure, so it has to check the state itself. The mutex is
// held during the call: a request must not call whenReadyToPlay on the same cache.
void AudioCache::whenReadyToPlay(const std::function<void()>& request)
{
    std::lock_guard<std::mutex> lock(_callbacksMutex);
    const State state = _state;
    if (state == State::READY || state == State::FAILED)
        request();
    else if (state == State::INITIAL || state == State::LOADING)
        _pendingPlays.push_back(request);
    else
        audioLog('E', kCacheTag, 344, "Invalid state: %d\n", static_cast<int>(state));
}

// Takes no lock on the list, so it belongs on the thread that runs the functions posted to
// EngineQueue, where the list is emptied. Once the load has ended, the callback runs inside this
// call.
void AudioCache::whenLoaded(const std::function<void(bool)>& callback)
{
    const State state = _state;
    switch (state) {
    case State::INITIAL:
    case State::LOADING:
        _pendingLoadCallbacks.push_back(callback);
        break;
    case State::READY:
        callback(true);
        break;
    case State::FAILED:
        callback(false);
        break;
    default:
        audioLog('E', kCacheTag, 378, "Invalid state: %d\n", static_cast<int>(state));
        break;
    }
}

void AudioCache::invokingPlayRequests()
{
    std::lock_guard<std::mutex> lock(_callbacksMutex);
    for (auto& request : _pendingPlays)
        request();
    _pendingPlays.clear();
}

void AudioCache::invokingLoadCallbacks()
{
    if (_status->destroyedFlag)
        return;
    std::shared_ptr<AudioCacheStatus> status = _status;
    AudioCache* cache = this;
    // The posted function shares ownership of the status, so it can read destroyedFlag after the
    // cache is gone; it uses the raw cache pointer only while the flag is false.
    EngineQueue::post([status, cache]() {
        if (status->destroyedFlag)
            return;
        // Callbacks may register further callbacks: run the ones of this moment.
        std::vector<std::function<void(bool)>> callbacks;
        callbacks.swap(cache->_pendingLoadCallbacks);
        // Read before the loop, so that the loop works on locals alone, even when a callback
        // destroys the cache.
        const bool ready = cache->_state == State::READY;
        for (auto& callback : callbacks)
            callback(ready);
    });
}

} // namespace experimental
} // namespace rook
