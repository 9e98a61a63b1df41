#include "rook/audio/AudioPlayer.h"

#include <AL/al.h>
#include <pthread.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "ios/ProcessExit.h"
#include "rook/audio/AudioCache.h"
#include "rook/audio/AudioDecoder.h"
#include "rook/audio/AudioLog.h"

namespace rook {
namespace experimental {

namespace {
const char* const kPlayerTag = "AudioPlayer";
const char* const kPlayerPlay2dSignature = "bool rook::experimental::AudioPlayer::play2d()";
std::atomic<unsigned int> s_nextPlayerId{1};
} // namespace

AudioPlayer::AudioPlayer() : _playerId(s_nextPlayerId++) {}

AudioPlayer::~AudioPlayer()
{
    shutDown();
    if (_streaming)
        alDeleteBuffers(STREAM_BUFFER_COUNT, _streamBuffers);
}

void AudioPlayer::shutDown()
{
    if (_shutDownDone.exchange(true))
        return;

    bool waitForStart = true;
    if (_cache) {
        if (_cache->getState() == AudioCache::State::INITIAL) {
            // The read has not started: nothing of the player can be running.
            waitForStart = false;
        } else {
            while (!_cache->_status->loadingFinished)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    if (waitForStart) {
        // Waits for a start in progress.
        { std::lock_guard<std::mutex> lock(_playMutex); }

        // Waits for the end of the process if that is stopping the refill thread now.
        _refillExitStop.reset();
        if (_streaming && _refillThread) {
            while (!_refillExited) {
                _refillWake.notify_one();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (_refillThread->joinable())
                _refillThread->join();
            delete _refillThread;
            _refillThread = nullptr;

            ALint state = 0;
            alGetSourcei(_alSource, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                // All three buffers, or fewer when a stream that ran dry had less than three
                // chunks left to play on with.
                ALint queued = 0, processed = 0;
                alGetSourcei(_alSource, AL_BUFFERS_QUEUED, &queued);
                queued = queued < STREAM_BUFFER_COUNT ? queued : STREAM_BUFFER_COUNT;
                for (;;) {
                    alGetSourcei(_alSource, AL_BUFFERS_PROCESSED, &processed);
                    if (processed >= queued || alGetError() != AL_NO_ERROR)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                ALuint unqueued[STREAM_BUFFER_COUNT] = {};
                alSourceUnqueueBuffers(_alSource, queued, unqueued);
            }
        }
    }

    alSourceStop(_alSource);
    alSourcei(_alSource, AL_BUFFER, 0);
    _removeRequested = true;
    _ready = false;
}

bool AudioPlayer::play2d()
{
    std::lock_guard<std::mutex> playLock(_playMutex);
    bool started = false;
    do {
        if (_cache->getState() != AudioCache::State::READY) {
            audioLog('E', kPlayerTag, 175, "alBuffer isn't ready for play!");
            break;
        }

        alSourcei(_alSource, AL_BUFFER, 0);
        alSourcef(_alSource, AL_PITCH, 1.0f);
        alSourcef(_alSource, AL_GAIN, _volume);
        alSourcei(_alSource, AL_LOOPING, AL_FALSE);

        if (_cache->_queBufferFrames != 0) {
            alGetError();
            alGenBuffers(STREAM_BUFFER_COUNT, _streamBuffers);
            const ALenum error = alGetError();
            if (error != AL_NO_ERROR) {
                audioLog('E', kPlayerTag, 206, "%s:alGenBuffers error code:%x\n", kPlayerPlay2dSignature, error);
                break;
            }
            for (int index = 0; index < STREAM_BUFFER_COUNT; ++index)
                alBufferData(_streamBuffers[index], _cache->_alFormat, _cache->_queueBuffers[index],
                             _cache->_queueBufferBytes[index], static_cast<ALsizei>(_cache->_sampleRate));
            _streaming = true;
        } else if (_loop) {
            alSourcei(_alSource, AL_LOOPING, AL_TRUE);
        }

        {
            std::lock_guard<std::mutex> refillLock(_refillMutex);
            if (_shutDownDone)
                break;
            if (_streaming) {
                alSourceQueueBuffers(_alSource, STREAM_BUFFER_COUNT, _streamBuffers);
                _streamPath = _cache->_fullPath;
                _streamChunkFrames = _cache->_queBufferFrames;
                _streamFormat = _cache->_alFormat;
                _streamDuration = _cache->_duration;
                // The file goes on right after the frames already queued.
                const unsigned int firstFrame = STREAM_BUFFER_COUNT * _cache->_queBufferFrames;
                // The end of the process stops the thread before OpenAL cleans up (the stop takes
                // this mutex first, and so finds the thread made); once the end has begun the
                // stream plays what is queued and no thread starts.
                _refillExitStop = ios::ProcessExit::add([this] { stopRefillAtExit(); });
                if (_refillExitStop) {
                    _refillThread = new std::thread(&AudioPlayer::refillLoop, this, firstFrame);
                    pthread_setname_np(_refillThread->native_handle(), "rook-stream");
                }
            } else {
                alSourcei(_alSource, AL_BUFFER, static_cast<ALint>(_cache->_alBuffer));
            }
            alSourcePlay(_alSource);
        }

        const ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            audioLog('E', kPlayerTag, 236, "%s:alSourcePlay error code:%x\n", kPlayerPlay2dSignature, error);
            break;
        }
        started = true;
    } while (false);

    if (started)
        _ready = true;
    else
        _removeRequested = true;
    return started;
}

void AudioPlayer::refillLoop(unsigned int firstFrame)
{
    AudioDecoder decoder;
    char* scratch = nullptr;
    do {
        if (!decoder.openFile(_streamPath.c_str()))
            break;
        const uint32_t framesPerRefill = _streamChunkFrames;
        const uint32_t bytesPerFrame = decoder.getBytesPerFrame();
        scratch = static_cast<char*>(calloc(framesPerRefill, bytesPerFrame));
        if (!scratch)
            break;
        if (firstFrame != 0)
            decoder.seek(firstFrame);

        bool mustEnd = false;
        // The next chunk of the file into the scratch area, keeping the play position; 0 frames
        // when a file that does not loop has ended.
        auto nextChunk = [&]() -> uint32_t {
            bool seek = false;
            float seekTime = 0.0f;
            {
                std::lock_guard<std::mutex> seekLock(_seekMutex);
                if (_seekPending) {
                    _seekPending = false;
                    seek = true;
                    seekTime = _currentTime;
                } else {
                    float time = _currentTime + STREAM_BUFFER_SECONDS;
                    if (time > _streamDuration)
                        time = _loop ? 0.0f : _streamDuration;
                    _currentTime = time;
                }
            }
            if (seek)
                decoder.seek(static_cast<uint32_t>(seekTime * decoder.getSampleRate()));
            uint32_t framesRead = decoder.readExactFrames(framesPerRefill, scratch);
            if (framesRead == 0 && _loop) {
                decoder.seek(0);
                framesRead = decoder.readExactFrames(framesPerRefill, scratch);
            }
            return framesRead;
        };
        auto fill = [&](ALuint buffer, uint32_t frames) {
            alBufferData(buffer, _streamFormat, scratch, static_cast<ALsizei>(frames * bytesPerFrame),
                         static_cast<ALsizei>(decoder.getSampleRate()));
        };
        // Only a shut-down stops the source on purpose, and it ends this loop first: a stopped
        // source ran dry before this thread could refill it (a busy machine), and OpenAL stopped
        // it. A looping or unfinished stream goes on where its data left off: the `fresh`
        // buffers at the end of the queue, filled while the source was stopping, have not played
        // and play first; the others played and are refilled. One whose data has ended stays
        // stopped, which the engine's poll takes as the end once this thread has exited.
        auto restart = [&](ALint fresh) {
            ALint queued = 0;
            alGetSourcei(_alSource, AL_BUFFERS_QUEUED, &queued);
            ALint played = queued - fresh;
            played = played < 0 ? 0 : played < STREAM_BUFFER_COUNT ? played : STREAM_BUFFER_COUNT;
            ALuint buffers[STREAM_BUFFER_COUNT] = {};
            alSourceUnqueueBuffers(_alSource, played, buffers);
            ALsizei refilled = 0;
            for (; !mustEnd && refilled < played; ++refilled) {
                const uint32_t framesRead = nextChunk();
                if (framesRead == 0) {
                    mustEnd = true;
                    break;
                }
                fill(buffers[refilled], framesRead);
            }
            if (refilled > 0)
                alSourceQueueBuffers(_alSource, refilled, buffers);
            if (refilled > 0 || queued > played)
                alSourcePlay(_alSource);
        };
        while (!_shutDownDone && !_processEnds) {
            ALint state = 0;
            alGetSourcei(_alSource, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                ALint processed = 0;
                alGetSourcei(_alSource, AL_BUFFERS_PROCESSED, &processed);
                ALint requeued = 0;
                for (; requeued < processed; ++requeued) {
                    const uint32_t framesRead = nextChunk();
                    if (framesRead == 0) {
                        mustEnd = true;
                        break;
                    }
                    ALuint buffer = 0;
                    alSourceUnqueueBuffers(_alSource, 1, &buffer);
                    fill(buffer, framesRead);
                    alSourceQueueBuffers(_alSource, 1, &buffer);
                }
                // The queue may have run dry while it was refilled: what was queued after that
                // has not played.
                if (requeued > 0) {
                    alGetSourcei(_alSource, AL_SOURCE_STATE, &state);
                    if (state == AL_STOPPED)
                        restart(requeued);
                }
            } else if (state == AL_STOPPED) {
                restart(0);
            }

            std::unique_lock<std::mutex> lock(_refillMutex);
            if (_shutDownDone || _processEnds || mustEnd)
                break;
            if (!_wakeRequested.load(std::memory_order_acquire))
                _refillWake.wait_for(lock, std::chrono::milliseconds(25));
            _wakeRequested.store(false, std::memory_order_release);
        }
    } while (false);

    decoder.closeFile();
    free(scratch);
    _refillExited = true;
}

void AudioPlayer::stopRefillAtExit()
{
    std::thread* refill = nullptr;
    {
        std::lock_guard<std::mutex> lock(_refillMutex);
        _processEnds = true;
        refill = _refillThread;
    }
    _refillWake.notify_all();
    if (refill)
        ios::ProcessExit::join(*refill);
}

void AudioPlayer::wakeRefill()
{
    _wakeRequested.store(true, std::memory_order_release);
    _refillWake.notify_all();
}

bool AudioPlayer::setStreamLoop(bool loop)
{
    if (_shutDownDone)
        return false;
    _loop = loop;
    return true;
}

bool AudioPlayer::seekStream(float seconds)
{
    if (_shutDownDone || std::isnan(seconds) || seconds < 0.0f || !_cache || seconds >= _cache->_duration)
        return false;
    std::lock_guard<std::mutex> seekLock(_seekMutex);
    _currentTime = seconds;
    _seekPending = true;
    return true;
}

} // namespace experimental
} // namespace rook
