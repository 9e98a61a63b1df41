/*
 * Plays a sound file by streaming: a thread of the player decodes it into 16-bit chunks and keeps
 * up to four queued on an OpenAL source. Calls such as play, pause and setCurrentTime only change
 * flags under _mutex and wake the thread, whose pump acts on them. A change of position travels as
 * _flushRequested, which makes the next pump drop the queued sound and seek the file to
 * _positionFrames. When the sound has run out, the thread puts the player in a queue, from which
 * deliverPendingCallbacks calls its delegate. A separate mutex guards the lists shared by all
 * players.
 */
#include "ios/AudioPlayer.h"
#include "ios/ProcessExit.h"

#include "ios/RunLoop.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

namespace ios {

namespace {

// Four buffers hold about 0.4 s of sound, which is how long the thread may fall behind before the
// source runs dry.
constexpr int kPlayerBufferCount = 4;
constexpr int kPlayerChunksPerSecond = 10;   // 0.1 s per buffer
// Must stay well below a buffer's length, so that played buffers are refilled in time.
constexpr auto kPlayerPollInterval = std::chrono::milliseconds(10);

// Makes a context the calling thread's own for the scope, and restores the one before.
class PlayerThreadContext {
public:
    // Replaces the context of the calling thread only. A null context changes nothing and makes
    // ok() false.
    explicit PlayerThreadContext(ALCcontext* context)
        : _previous(alcGetThreadContext()), _ok(context && alcSetThreadContext(context) == ALC_TRUE)
    {
    }
    ~PlayerThreadContext() { alcSetThreadContext(_previous); }
    bool ok() const { return _ok; }

private:
    // Must stay declared before _ok: members are initialised in this order, and the previous
    // context has to be read before the new one is set.
    ALCcontext* _previous;
    bool _ok;
};

// The players' lists are never destroyed: the players' threads use them until the end of the
// process stops the threads, which comes after the destructors of statics made later than the
// first thread's registration (a player that finishes first makes the queue on its thread).
std::mutex& playerRegistryMutex()
{
    // Guards both lists below. It is not held together with a player's _mutex, so the two cannot
    // deadlock.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Every player alive, for the audio session's interruptions.
std::vector<std::weak_ptr<AudioPlayer>>& playerRegistry()
{
    static auto* players = new std::vector<std::weak_ptr<AudioPlayer>>;
    return *players;
}

// Players whose "finished" call waits for the main thread.
std::vector<std::weak_ptr<AudioPlayer>>& playerFinishedQueue()
{
    static auto* players = new std::vector<std::weak_ptr<AudioPlayer>>;
    return *players;
}

} // namespace

// The OpenAL side of one player. Between passes of the thread each buffer is either in queued or
// in freeBuffers.
struct AudioPlayer::Output {
    struct Chunk {
        ALuint buffer;
        int64_t firstFrame;
    };
    ALCdevice* device = nullptr;
    bool ownsDevice = false;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    ALuint buffers[kPlayerBufferCount] = {};
    // Owned by the playing thread once it runs.
    std::deque<Chunk> queued;
    std::vector<ALuint> freeBuffers;
    // File position of the next frame to decode, ahead of what is heard by the length of the
    // queued sound.
    int64_t decodeFrame = 0;
    bool endOfFile = false;
    std::vector<int16_t> scratch;
};

std::shared_ptr<AudioPlayer> AudioPlayer::createWithContentsOfFile(const std::string& path, OSStatus* error)
{
    std::unique_ptr<ExtAudioFile> file;
    OSStatus status = ExtAudioFile::openURL(path, file);
    AudioStreamBasicDescription format;
    int64_t frames = 0;
    if (status == kNoErr)
        status = file->fileDataFormat(format);
    // pump has sample formats for one and two channels only, so other files are refused before a
    // player exists.
    if (status == kNoErr && (format.mChannelsPerFrame < 1 || format.mChannelsPerFrame > 2))
        status = kAudioConverterErr_FormatNotSupported;
    if (status == kNoErr) {
        AudioStreamBasicDescription client;
        client.mSampleRate = format.mSampleRate;
        client.mFormatID = kAudioFormatLinearPCM;
        client.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
        client.mChannelsPerFrame = format.mChannelsPerFrame;
        client.mBitsPerChannel = 16;
        client.mFramesPerPacket = 1;
        // A packet is one frame with one 16-bit sample per channel: 2 bytes for mono, 4 for
        // stereo.
        client.mBytesPerFrame = client.mBytesPerPacket = 2 * format.mChannelsPerFrame;
        status = file->setClientDataFormat(client);
    }
    if (status == kNoErr)
        status = file->fileLengthFrames(frames);
    if (error)
        *error = status;
    if (status != kNoErr)
        return nullptr;

    // The constructor is private, which rules out std::make_shared. A shared_ptr must own the
    // player, because finishPlaying uses weak_from_this.
    std::shared_ptr<AudioPlayer> player(new AudioPlayer);
    player->_path = path;
    player->_file = std::move(file);
    player->_channels = format.mChannelsPerFrame;
    player->_sampleRate = static_cast<uint32_t>(format.mSampleRate);
    player->_totalFrames = std::max<int64_t>(frames, 0);
    player->_duration = static_cast<double>(player->_totalFrames) / format.mSampleRate;

    static bool runLoopSourceAdded = false;
    std::lock_guard<std::mutex> lock(playerRegistryMutex());
    // One run loop source serves all players; the mutex keeps two threads from both adding it.
    if (!runLoopSourceAdded) {
        runLoopSourceAdded = true;
        RunLoop::main().addSource([] { AudioPlayer::deliverPendingCallbacks(); });
    }
    auto& registry = playerRegistry();
    // Sweeps out the entries of destroyed players, so the list does not grow with every player
    // ever made.
    registry.erase(std::remove_if(registry.begin(), registry.end(),
                                  [](const std::weak_ptr<AudioPlayer>& p) { return p.expired(); }),
                   registry.end());
    registry.push_back(player);
    return player;
}

AudioPlayer::~AudioPlayer()
{
    // Waits for the end of the process if that is stopping the thread now.
    _exitStop.reset();
    // The thread uses the file and the output, so it has to end before either is torn down.
    stopThread();
    if (!_output)
        return;
    Output& output = *_output;
    {
        PlayerThreadContext scope(output.context);
        if (scope.ok()) {
            alSourceStop(output.source);
            // OpenAL refuses to delete a buffer that is still attached to a source, so the queue
            // is detached first.
            alSourcei(output.source, AL_BUFFER, 0);
            alDeleteSources(1, &output.source);
            alDeleteBuffers(kPlayerBufferCount, output.buffers);
        }
    }
    // The context goes before its device. A device borrowed from the program's context stays open.
    alcDestroyContext(output.context);
    if (output.ownsDevice)
        alcCloseDevice(output.device);
}

bool AudioPlayer::prepareToPlay()
{
    std::unique_lock<std::mutex> lock(_mutex);
    // A repeated call ends here, so a player with an output does not get a second thread.
    if (_output)
        return true;
    auto output = std::make_unique<Output>();
    // The program's output device is the one its current context plays on.
    if (ALCcontext* current = alcGetCurrentContext())
        output->device = alcGetContextsDevice(current);
    if (!output->device) {
        output->device = alcOpenDevice(nullptr);
        output->ownsDevice = output->device != nullptr;
    }
    if (output->device)
        output->context = alcCreateContext(output->device, nullptr);
    bool made = false;
    if (output->context) {
        PlayerThreadContext scope(output->context);
        if (scope.ok()) {
            // Clears any earlier error, so the check below judges only the two calls in between.
            alGetError();
            alGenSources(1, &output->source);
            alGenBuffers(kPlayerBufferCount, output->buffers);
            made = alGetError() == AL_NO_ERROR;
        }
    }
    if (!made) {
        if (output->context)
            alcDestroyContext(output->context);
        if (output->ownsDevice)
            alcCloseDevice(output->device);
        return false;
    }
    output->freeBuffers.assign(output->buffers, output->buffers + kPlayerBufferCount);
    // Room for one chunk: at 44100 Hz in stereo, 4410 frames or 8820 samples. The minimum of one
    // frame covers rates below 10 Hz, where a read of 0 frames would look like the end of the
    // file.
    output->scratch.resize(static_cast<size_t>(std::max<uint32_t>(_sampleRate / kPlayerChunksPerSecond, 1)) *
                           _channels);
    _output = std::move(output);
    // startThread locks the same mutex, which is not recursive.
    lock.unlock();
    startThread();
    return true;
}

void AudioPlayer::startThread()
{
    // The end of the process stops the thread before OpenAL cleans up; it takes the mutex first,
    // and so finds the thread made. Once the end has begun no thread starts.
    std::lock_guard<std::mutex> lock(_mutex);
    _exitStop = ProcessExit::add([this] { stopThread(); });
    if (_exitStop) {
        _thread = std::thread([this] { threadLoop(); });
        pthread_setname_np(_thread.native_handle(), "rook-player");
    }
}

void AudioPlayer::stopThread()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _wake.notify_all();
    ProcessExit::join(_thread);
}

bool AudioPlayer::play()
{
    if (!prepareToPlay())
        return false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Asks for no flush: after pause the source goes on with its queued sound, and after stop
        // the flush requested there repositions the file.
        _playing = true;
        _interrupted = false;
    }
    _wake.notify_all();
    return true;
}

void AudioPlayer::pause()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _playing = false;
    }
    _wake.notify_all();
}

void AudioPlayer::stop()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _playing = false;
        // Drops the queued sound but leaves _positionFrames alone, so a later play starts from the
        // same place with the full number of loops.
        _flushRequested = true;
    }
    _wake.notify_all();
}

bool AudioPlayer::isPlaying() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _playing;
}

double AudioPlayer::currentTime() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _sampleRate ? static_cast<double>(_positionFrames) / _sampleRate : 0.0;
}

void AudioPlayer::setCurrentTime(double seconds)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        double frame = seconds * _sampleRate;
        // Written as a negation so that NaN, which fails every ordering comparison, becomes 0 too.
        if (!(frame > 0))
            frame = 0;
        // The bound 9.0e18 keeps the value within int64_t, since casting a larger double is
        // undefined. At 44100 Hz, 2.5 seconds gives frame 110250; a file of 100000 frames limits
        // it to 100000.
        _positionFrames = std::min<int64_t>(static_cast<int64_t>(std::min<double>(frame, 9.0e18)), _totalFrames);
        _flushRequested = true;
    }
    _wake.notify_all();
}

float AudioPlayer::volume() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _volume;
}

void AudioPlayer::setVolume(float volume)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _volume = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

int64_t AudioPlayer::numberOfLoops() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _numberOfLoops;
}

void AudioPlayer::setNumberOfLoops(int64_t loops)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _numberOfLoops = loops;
    // Also acts during playing: the repetitions still to come are counted from this call.
    _loopsLeft = loops;
}

AudioPlayer::Delegate* AudioPlayer::delegate() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _delegate;
}

void AudioPlayer::setDelegate(Delegate* delegate)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _delegate = delegate;
}

void AudioPlayer::threadLoop()
{
    // Read without the mutex: _output is set before the thread starts and is not replaced while it
    // runs.
    Output& output = *_output;
    if (alcSetThreadContext(output.context) != ALC_TRUE)
        return;
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_quit) {
        lock.unlock();
        // pump locks the mutex itself, and callers need not wait while it decodes.
        pump(output);
        lock.lock();
        if (!_quit)
            _wake.wait_for(lock, kPlayerPollInterval);
    }
    lock.unlock();
    alcSetThreadContext(nullptr);
}

void AudioPlayer::pump(Output& output)
{
    bool playing;
    bool flush;
    int64_t position;
    float gain;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        playing = _playing;
        flush = _flushRequested;
        // Cleared under the same lock that reads the position, so a seek arriving later in this
        // pass sets it again for the next one.
        _flushRequested = false;
        position = _positionFrames;
        gain = _volume;
        if (flush)
            _loopsLeft = _numberOfLoops;
    }
    alSourcef(output.source, AL_GAIN, gain);

    // Runs even when not playing, so a stop or seek takes effect at once. The source must be
    // stopped before its queue can be detached. A failed seek counts as the end of the file.
    if (flush) {
        alSourceStop(output.source);
        alSourcei(output.source, AL_BUFFER, 0);
        output.queued.clear();
        output.freeBuffers.assign(output.buffers, output.buffers + kPlayerBufferCount);
        output.endOfFile = _file->seek(position) != kNoErr;
        output.decodeFrame = position;
    }

    ALint state = AL_INITIAL;
    alGetSourcei(output.source, AL_SOURCE_STATE, &state);
    if (!playing) {
        // Pausing keeps the queue and the offset, so playing resumes at the same sample.
        if (state == AL_PLAYING)
            alSourcePause(output.source);
        return;
    }

    // Give the buffers that have played back to the decoder.
    ALint processed = 0;
    alGetSourcei(output.source, AL_BUFFERS_PROCESSED, &processed);
    // Buffers come back in the order they were queued, so the front entry belongs to the one
    // returned.
    for (; processed > 0 && !output.queued.empty(); --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(output.source, 1, &buffer);
        output.queued.pop_front();
        output.freeBuffers.push_back(buffer);
    }

    const ALenum format = _channels > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const uint32_t chunkFrames = static_cast<uint32_t>(output.scratch.size() / _channels);
    while (!output.freeBuffers.empty() && !output.endOfFile) {
        uint32_t frames = chunkFrames;
        _file->read(frames, output.scratch.data(), static_cast<uint32_t>(output.scratch.size() * 2));
        if (frames == 0) {
            bool again = false;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                // With 2 loops left the file is rewound twice and so heard three times; a negative
                // count is not decremented and never runs out. Requiring decodeFrame > 0 keeps an
                // empty file from being rewound for ever.
                if (_loopsLeft != 0 && output.decodeFrame > 0) {
                    if (_loopsLeft > 0)
                        --_loopsLeft;
                    again = true;
                }
            }
            if (again && _file->seek(0) == kNoErr) {
                output.decodeFrame = 0;
                continue;
            }
            output.endOfFile = true;
            break;
        }
        const ALuint buffer = output.freeBuffers.back();
        output.freeBuffers.pop_back();
        alBufferData(buffer, format, output.scratch.data(), static_cast<ALsizei>(frames * 2 * _channels),
                     static_cast<ALsizei>(_sampleRate));
        alSourceQueueBuffers(output.source, 1, &buffer);
        output.queued.push_back({buffer, output.decodeFrame});
        output.decodeFrame += frames;
    }

    alGetSourcei(output.source, AL_SOURCE_STATE, &state);
    // True on the first fill, after a pause and when the source ran dry; the same call starts it
    // in all three cases.
    if (state != AL_PLAYING && !output.queued.empty()) {
        alSourcePlay(output.source);
        state = AL_PLAYING;
    }
    // Decoding ends ahead of the sound, so playing is finished only once the last buffer has been
    // played and unqueued.
    if (output.queued.empty() && output.endOfFile) {
        finishPlaying();
        return;
    }
    if (!output.queued.empty()) {
        ALint offset = 0;
        alGetSourcei(output.source, AL_SAMPLE_OFFSET, &offset);
        std::lock_guard<std::mutex> lock(_mutex);
        // The offset counts from the start of the queue, not of the buffer being heard: a front
        // chunk at 8820 and an offset of 5000 give 13820. The test keeps a position set during
        // this pass from being overwritten.
        if (_playing && !_flushRequested)
            _positionFrames = std::min(output.queued.front().firstFrame + offset, _totalFrames);
    }
}

void AudioPlayer::finishPlaying()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A pause, stop or seek may have arrived since pump copied the flags; it takes precedence
        // over the finish.
        if (!_playing || _flushRequested)
            return;
        _playing = false;
        _positionFrames = 0;
        // Makes the thread seek to frame 0 and clear endOfFile, ready for another play.
        _flushRequested = true;
    }
    std::lock_guard<std::mutex> lock(playerRegistryMutex());
    // The weak pointer lets a player be destroyed while its call waits; delivery then skips it.
    playerFinishedQueue().push_back(weak_from_this());
}

void AudioPlayer::deliverPendingCallbacks()
{
    std::vector<std::weak_ptr<AudioPlayer>> finished;
    {
        std::lock_guard<std::mutex> lock(playerRegistryMutex());
        // After the swap the delegates run without the mutex, so they may create players, which
        // locks it.
        finished.swap(playerFinishedQueue());
    }
    for (auto& weak : finished) {
        if (auto player = weak.lock()) {
            if (Delegate* delegate = player->delegate())
                delegate->audioPlayerDidFinishPlaying(*player, true);
        }
    }
}

void AudioPlayer::sessionInterruption(bool began)
{
    std::vector<std::shared_ptr<AudioPlayer>> players;
    {
        std::lock_guard<std::mutex> lock(playerRegistryMutex());
        // Collects strong references first, so the delegates run with the mutex free and the
        // players stay alive through the loop.
        for (auto& weak : playerRegistry())
            if (auto player = weak.lock())
                players.push_back(std::move(player));
    }
    for (auto& player : players) {
        bool tell = false;
        {
            std::lock_guard<std::mutex> lock(player->_mutex);
            if (began && player->_playing) {
                player->_playing = false;
                // Marks the players paused here, so that only they are told of the end; play
                // clears the mark. Nothing resumes by itself: a delegate that wants sound again
                // has to call play.
                player->_interrupted = true;
                tell = true;
            } else if (!began && player->_interrupted) {
                player->_interrupted = false;
                tell = true;
            }
        }
        if (!tell)
            continue;
        player->_wake.notify_all();
        if (Delegate* delegate = player->delegate()) {
            if (began)
                delegate->audioPlayerBeginInterruption(*player);
            else
                delegate->audioPlayerEndInterruption(*player);
        }
    }
}

} // namespace ios
