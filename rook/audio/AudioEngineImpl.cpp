/*
 * Turns play requests into OpenAL sources and cleans up after them. playInstance takes a source,
 * finds or makes the file's decoded record and asks it to call _play2d when the data is ready;
 * _play2d starts the player and posts the state change to the engine thread. From then on the poll
 * compares each player's flags with its source's state, removes the ended ones and puts their
 * sources back on the free list. Starts and source notifications look players up under
 * _playersMutex, so a play or poll that changes the map takes it too. The session handler reaches
 * the context through the file-level variables, not through the implementation object.
 */
#include "rook/audio/AudioEngineImpl.h"

#include <AL/al.h>

#include <cmath>
#include <new>
#include <vector>

#include "ios/Application.h"
#include "ios/AudioSession.h"
#include "ios/NotificationCenter.h"
#include "rook/audio/AudioEngine.h"
#include "rook/audio/AudioLog.h"
#include "rook/audio/AudioPlayer.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EngineQueue.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {
namespace experimental {

namespace {

const char* const kImplTag = "AudioEngine-inl";

ALCdevice* s_alDevice = nullptr;
// Shared with the session handler, which makes it current again after an interruption. The
// destructor clears it only if it is still its own, so a newer engine's context stays.
ALCcontext* s_ALContext = nullptr;
// The source notification is registered without user data and finds the engine through this
// pointer.
AudioEngineImpl* s_activeImpl = nullptr;
// True from the start of an interruption to its end. An application that becomes active in between
// gets its director paused, not its context back.
bool s_sessionInterrupted = false;
// Set when an interruption ends while the application is inactive; the session and context then
// wait for the next activation.
bool s_resumeOnBecomingActive = false;
// Set when an interruption begins while the application is still active; the context is then given
// up when the application resigns.
bool s_pauseOnResignActive = false;

// The platform extension that calls back when a source has played queued buffers.
using SourceNotificationProc = void (*)(ALuint source, ALuint notification, ALvoid* userData);
using SourceAddNotificationProc = ALenum (*)(ALuint source, ALuint notification, SourceNotificationProc proc,
                                             ALvoid* userData);
// Stays null where the OpenAL library lacks the extension. Streams then refill on the timed wait
// of their own threads, 25 ms at most between two looks.
SourceAddNotificationProc s_sourceAddNotification = nullptr;
// Separate from the pointer, so that a failed lookup is not repeated for each source.
bool s_sourceAddNotificationLooked = false;

constexpr ALenum kBuffersProcessedNotification = 0x1016;

// Marks a queued read as skipped when the pool drops it without running it, so that the
// record's destruction does not wait for a read that will never come.
struct AudioReadTaskGuard {
    explicit AudioReadTaskGuard(std::shared_ptr<AudioCacheStatus> status) : status(std::move(status)) {}
    // The task holds its guard through a shared pointer, so copies of the task share one guard and
    // this runs when the last copy goes, whether the task ran or was thrown away.
    ~AudioReadTaskGuard()
    {
        if (!ran)
            status->readSkipped = true;
    }
    // Shared ownership: the decoded record may be gone before the task is, and the flag must still
    // have a place to be written.
    std::shared_ptr<AudioCacheStatus> status;
    bool ran = false;
};

// Reads the OpenAL error of the call just made for an instance; logs it with the message's
// number and the operation's signature. Whether there was none.
bool implNoError(int number, const char* signature, int audioID)
{
    // Reading the error also clears it, so the next check starts from none.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return true;
    audioLog('E', kImplTag, number, "%s: audio id = %d, error = %x\n", signature, audioID, error);
    return false;
}

bool implApplicationIsActive()
{
    return ios::Application::shared().state() == ios::ApplicationState::Active;
}

} // namespace

// ---- AudioEngineSessionHandler ----

AudioEngineSessionHandler::AudioEngineSessionHandler()
{
    auto& center = ios::NotificationCenter::defaultCenter();
    // One handler serves all three notifications and tells them apart by name. Registering it
    // under this object lets the destructor remove the three with one call.
    auto handler = [this](const ios::Notification& notification) { handleInterruption(notification); };
    center.addObserver(this, ios::kAudioSessionInterruptionNotification, handler);
    center.addObserver(this, ios::kApplicationDidBecomeActiveNotification, handler);
    center.addObserver(this, ios::kApplicationWillResignActiveNotification, handler);
    if (!ios::AudioSession::sharedInstance().setCategory(ios::kAudioSessionCategoryAmbient))
        audioLog('E', kImplTag, 122, "Fail to set audio session.");
}

AudioEngineSessionHandler::~AudioEngineSessionHandler()
{
    ios::NotificationCenter::defaultCenter().removeObserver(this);
}

// Decides when the context may be current. An interruption that begins while the application is
// inactive detaches it at once; one that begins while active waits for the resign notification.
// One that ends while active restores it at once; one that ends while inactive waits for
// activation. For example: begin while active, resign (context detached), end while inactive,
// become active (context restored).
void AudioEngineSessionHandler::handleInterruption(const ios::Notification& notification)
{
    auto& session = ios::AudioSession::sharedInstance();
    if (notification.name == ios::kAudioSessionInterruptionNotification) {
        // Interruptions reported for another session object do not concern the engine.
        if (notification.object != &session)
            return;
        auto type = notification.userInfo.find(ios::kAudioSessionInterruptionTypeKey);
        if (type == notification.userInfo.end())
            return;
        // The user info carries the type as text, so the constants are turned into text for the
        // comparison.
        if (type->second == std::to_string(ios::kAudioSessionInterruptionTypeBegan)) {
            s_sessionInterrupted = true;
            if (!implApplicationIsActive()) {
                audioLog('D', kImplTag, 142,
                         "AVAudioSessionInterruptionTypeBegan, application != UIApplicationStateActive, "
                         "alcMakeContextCurrent(nullptr)");
                alcMakeContextCurrent(nullptr);
            } else {
                audioLog('D', kImplTag, 147,
                         "AVAudioSessionInterruptionTypeBegan, application == UIApplicationStateActive, "
                         "pauseOnResignActive = true");
                s_pauseOnResignActive = true;
            }
        } else if (type->second == std::to_string(ios::kAudioSessionInterruptionTypeEnded)) {
            s_sessionInterrupted = false;
            if (!implApplicationIsActive()) {
                audioLog('D', kImplTag, 175,
                         "AVAudioSessionInterruptionTypeEnded, application != UIApplicationStateActive, "
                         "resumeOnBecomingActive = true");
                s_resumeOnBecomingActive = true;
            } else {
                audioLog('D', kImplTag, 158,
                         "AVAudioSessionInterruptionTypeEnded, application == UIApplicationStateActive, "
                         "alcMakeContextCurrent(s_ALContext)");
                int error = 0;
                // The session has to be active before the context is made current. When activation
                // fails, the context is left as it is.
                if (!session.setActive(true, &error)) {
                    audioLog('E', kImplTag, 162, "AVAudioSessionInterruptionTypeEnded, AVAudioSession setActive fail, %d\n",
                             error);
                    return;
                }
                alcMakeContextCurrent(s_ALContext);
                Director* director = Director::getInstance();
                // Counterpart of the pause made below when the application became active during
                // the interruption: without it the director would stay paused after the sound is
                // back.
                if (director->isPaused()) {
                    audioLog('D', kImplTag, 169, "AVAudioSessionInterruptionTypeEnded, director was paused, try to resume it.");
                    director->resume();
                }
            }
        }
    } else if (notification.name == ios::kApplicationWillResignActiveNotification) {
        audioLog('D', kImplTag, 182, "UIApplicationWillResignActiveNotification");
        if (s_pauseOnResignActive) {
            s_pauseOnResignActive = false;
            audioLog('D', kImplTag, 186, "UIApplicationWillResignActiveNotification, alcMakeContextCurrent(nullptr)");
            alcMakeContextCurrent(nullptr);
        }
    } else if (notification.name == ios::kApplicationDidBecomeActiveNotification) {
        audioLog('D', kImplTag, 192, "UIApplicationDidBecomeActiveNotification");
        if (s_resumeOnBecomingActive) {
            s_resumeOnBecomingActive = false;
            audioLog('D', kImplTag, 196, "UIApplicationDidBecomeActiveNotification, alcMakeContextCurrent(s_ALContext)");
            // Same order as after an interruption that ends while active, with the category set
            // again first: category, activation, context. A failure at either session step leaves
            // the context detached.
            if (!session.setCategory(ios::kAudioSessionCategoryAmbient)) {
                audioLog('E', kImplTag, 200, "Fail to set audio session.");
                return;
            }
            int error = 0;
            if (!session.setActive(true, &error)) {
                audioLog('E', kImplTag, 205, "UIApplicationDidBecomeActiveNotification, AVAudioSession setActive fail, %d\n",
                         error);
                return;
            }
            alcMakeContextCurrent(s_ALContext);
        } else if (s_sessionInterrupted) {
            // The interruption outlasts the application's return, so the context is not touched;
            // the director waits for the end notification, which resumes it.
            audioLog('D', kImplTag, 212, "Audio session is still interrupted, pause director!");
            Director::getInstance()->pause();
        }
    }
}

// ---- AudioEngineImpl ----

AudioEngineImpl::AudioEngineImpl()
{
    _caches.max_load_factor(1.0f);
    _players.max_load_factor(1.0f);
    s_activeImpl = this;
}

// Teardown order matters. The poll goes first because it captures this object; players go before
// the sources they stop and the records they read; the context goes before the device it was made
// on.
AudioEngineImpl::~AudioEngineImpl()
{
    EngineQueue::removePoll(this);
    // Another engine's context may be current by now (one made while this one ended): it
    // stays current afterwards.
    ALCcontext* previous = alcGetCurrentContext();
    if (_context)
        alcMakeContextCurrent(_context);
    // Players still alive stop here, refill threads included, before their sources and
    // decoded data go.
    for (auto& entry : _players)
        delete entry.second;
    _players.clear();
    if (_context) {
        // Skipped when init failed before the names were generated, as the array then holds only
        // zeros.
        if (_sourcesMade)
            alDeleteSources(SOURCE_COUNT, _sources);
        _caches.clear();
        // A context must not be current when it is destroyed, so the previous one, or none, takes
        // its place first.
        alcMakeContextCurrent(previous == _context ? nullptr : previous);
        alcDestroyContext(_context);
    }
    // OpenAL refuses to close a device that still has contexts, hence after the context.
    if (_device)
        alcCloseDevice(_device);
    if (s_ALContext == _context)
        s_ALContext = nullptr;
    if (s_alDevice == _device)
        s_alDevice = nullptr;
    _sessionHandler.reset();
    if (s_activeImpl == this)
        s_activeImpl = nullptr;
}

ALCcontext* AudioEngineImpl::getContext()
{
    return s_ALContext;
}

// A false return leaves whatever was already opened in the members, and the destructor releases
// it.
bool AudioEngineImpl::init()
{
    _sessionHandler.reset(new AudioEngineSessionHandler());

    _device = alcOpenDevice(nullptr);
    if (!_device)
        return false;
    s_alDevice = _device;
    _context = alcCreateContext(_device, nullptr);
    s_ALContext = _context;
    alcMakeContextCurrent(_context);

    // Clears an error left from before, so that the check below speaks for alGenSources alone.
    alGetError();
    alGenSources(SOURCE_COUNT, _sources);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        audioLog('E', kImplTag, 301, "%s:generating sources failed! error = %x\n",
                 "bool rook::experimental::AudioEngineImpl::init()", error);
        return false;
    }
    _sourcesMade = true;

    for (ALuint source : _sources) {
        _freeSources.push_back(source);
        if (!s_sourceAddNotificationLooked) {
            s_sourceAddNotificationLooked = true;
            s_sourceAddNotification =
                reinterpret_cast<SourceAddNotificationProc>(alGetProcAddress("alSourceAddNotification"));
        }
        // Registered once for the source's whole life, not per play: sources are reused by many
        // players, and the callback looks up which one holds the source at that moment.
        if (s_sourceAddNotification)
            s_sourceAddNotification(source, kBuffersProcessedNotification, &AudioEngineImpl::onBuffersProcessed, nullptr);
    }

    ALuint probe = 0;
    alGenBuffers(1, &probe);
    alDeleteBuffers(1, &probe);

    // Travels with each posted state change, so that one from an ended implementation is not
    // applied to its successor's instances.
    _generation = AudioEngine::implGeneration();
    audioLog('I', kImplTag, 373, "OpenAL was initialized successfully!");
    return true;
}

// Takes from the front, while the poll gives sources back at the end: with all 24 free the first
// play gets _sources[0], which on its return waits behind the 23 others.
bool AudioEngineImpl::takeFreeSource(unsigned int& source)
{
    if (_freeSources.empty())
        return false;
    source = _freeSources.front();
    _freeSources.pop_front();
    return true;
}

AudioPlayer* AudioEngineImpl::findPlayer(int audioID) const
{
    auto it = _players.find(audioID);
    return it == _players.end() ? nullptr : it->second;
}

// Starts an instance that may still have to wait for its data, so an id returned here does not
// mean that sound is playing yet. Ids count up from 0. On a failure after the source was taken,
// the source goes back to the front of the free list.
int AudioEngineImpl::playInstance(const std::string& filePath, bool loop, float volume)
{
    if (!_device)
        return -1;
    unsigned int source = 0;
    if (!takeFreeSource(source))
        return -1;
    auto* player = new (std::nothrow) AudioPlayer;
    if (!player) {
        _freeSources.push_front(source);
        return -1;
    }
    // The player needs its source, loop and volume before the ready callback is handed over, as
    // play2d reads them.
    player->_alSource = source;
    player->_loop = loop;
    player->_volume = volume;

    AudioCache* cache = preload(filePath, nullptr);
    if (!cache) {
        delete player;
        _freeSources.push_front(source);
        return -1;
    }
    player->setCache(cache);

    const int audioID = _nextAudioId;
    {
        // The player must be in the map before the callback is registered, since _play2d finds it
        // by id and would otherwise start nothing. The lock ends with this block because _play2d
        // takes the same mutex, which is not recursive: a callback run on the spot would block
        // forever.
        std::lock_guard<std::mutex> lock(_playersMutex);
        _players[audioID] = player;
    }
    cache->whenReadyToPlay([this, cache, audioID]() { _play2d(cache, audioID); });

    // The poll runs only while there are players; pollPlayers removes it when the last one goes.
    // The negative count makes the first pass start the interval anew.
    if (_pollingStopped) {
        _pollingStopped = false;
        _pollElapsed = -1.f;
        EngineQueue::addPoll(this, [this](float dt) { pollTick(dt); });
    }
    return _nextAudioId++;
}

// Called when the file's data is ready or cannot be had. On failure it only marks the player: the
// record, player and source are given up by the next poll, on the engine thread. An id that is no
// longer in the map was stopped in the meantime and is passed over.
void AudioEngineImpl::_play2d(AudioCache* cache, int audioID)
{
    if (cache->_status->destroyedFlag || cache->getState() != AudioCache::State::READY) {
        audioLog('D', kImplTag, 472, "AudioEngineImpl::_play2d, cache was destroyed or not ready!");
        std::lock_guard<std::mutex> lock(_playersMutex);
        auto it = _players.find(audioID);
        if (it != _players.end())
            it->second->_removeRequested = true;
        return;
    }
    // Held during the start as well, so that the poll cannot erase and delete the player while
    // play2d works on it.
    std::lock_guard<std::mutex> lock(_playersMutex);
    auto it = _players.find(audioID);
    // No other branch is needed for a failed start: play2d then sets the player's removal flag
    // itself.
    if (it != _players.end() && it->second->play2d()) {
        // Copied so that the posted task holds two plain numbers and not this object, which may be
        // gone when the task runs.
        const unsigned int generation = _generation;
        EngineQueue::post([audioID, generation]() { AudioEngine::markPlaying(audioID, generation); });
    }
}

void AudioEngineImpl::setVolume(int audioID, float volume)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player)
        return;
    player->_volume = volume;
    // Before the start the value is only stored; play2d sets the source's gain from it.
    if (player->_ready) {
        alSourcef(player->_alSource, AL_GAIN, volume);
        implNoError(503, "void rook::experimental::AudioEngineImpl::setVolume(int, float)", audioID);
    }
}

void AudioEngineImpl::setLoop(int audioID, bool loop)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player)
        return;
    if (!player->_ready) {
        player->_loop = loop;
        return;
    }
    // A stream's source must not loop by itself, as it would repeat just the queued buffers. Its
    // refill thread reads the flag at the end of the file and goes back to the beginning.
    if (player->_streaming) {
        player->setStreamLoop(loop);
        return;
    }
    player->_loop = loop;
    alSourcei(player->_alSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    implNoError(524, "void rook::experimental::AudioEngineImpl::setLoop(int, bool)", audioID);
}

// Nothing is noted in the player: the source's paused state differs from stopped, so the poll
// leaves the instance alone and a stream's refill thread does not restart it.
bool AudioEngineImpl::pause(int audioID)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player)
        return false;
    alSourcePause(player->_alSource);
    return implNoError(541, "bool rook::experimental::AudioEngineImpl::pause(int)", audioID);
}

bool AudioEngineImpl::resume(int audioID)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player)
        return false;
    // On a paused source this goes on from where it was paused.
    alSourcePlay(player->_alSource);
    return implNoError(555, "bool rook::experimental::AudioEngineImpl::resume(int)", audioID);
}

// shutDown marks the player for removal, and the poll that follows frees its source before this
// returns. That poll covers all players, so finish callbacks of others that have just ended may
// run inside this call.
void AudioEngineImpl::stopInstance(int audioID)
{
    if (AudioPlayer* player = findPlayer(audioID))
        player->shutDown();
    pollPlayers(0.0f);
}

void AudioEngineImpl::stopAllInstances()
{
    // shutDown leaves the map alone, so the loop's iterator stays valid; the single poll
    // afterwards does the erasing.
    for (auto& entry : _players)
        entry.second->shutDown();
    pollPlayers(0.0f);
}

float AudioEngineImpl::getInstanceDuration(int audioID)
{
    AudioPlayer* player = findPlayer(audioID);
    if (player && player->_ready && player->_cache)
        return player->_cache->_duration;
    return AudioEngine::NO_TIME;
}

float AudioEngineImpl::getCurrentTime(int audioID)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player || !player->_ready)
        return 0.0f;
    // The source's own offset counts within the buffers now queued, not within the file, so a
    // stream's position comes from the player, which moves it on with each chunk.
    if (player->_streaming)
        return player->_currentTime;
    float seconds = 0.0f;
    alGetSourcef(player->_alSource, AL_SEC_OFFSET, &seconds);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        audioLog('E', kImplTag, 603, "%s, audio id:%d,error code:%x\n",
                 "float rook::experimental::AudioEngineImpl::getCurrentTime(int)", audioID, error);
    return seconds;
}

bool AudioEngineImpl::setCurrentTime(int audioID, float seconds)
{
    AudioPlayer* player = findPlayer(audioID);
    if (!player || !player->_ready)
        return false;
    if (player->_streaming)
        return player->seekStream(seconds);

    const char* signature = "bool rook::experimental::AudioEngineImpl::setCurrentTime(int, float)";
    AudioCache* cache = player->_cache;
    // While the file is only partly decoded, a seek past the decoded part is refused. At a sample
    // rate of 44100 with 88200 frames read, 3 s is frame 132300 and fails, while 1.5 s is frame
    // 66150 and passes. Once all frames are read the test no longer applies.
    if (cache && cache->_framesRead != cache->_totalFrames && seconds * cache->_sampleRate > cache->_framesRead) {
        audioLog('E', kImplTag, 628, "%s: audio id = %d\n", signature, audioID);
        return false;
    }
    alSourcef(player->_alSource, AL_SEC_OFFSET, seconds);
    implNoError(636, signature, audioID);
    return true;
}

void AudioEngineImpl::setInstanceFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback)
{
    if (AudioPlayer* player = findPlayer(audioID))
        player->_finishListener = callback;
}

// Returns at once; the decoding goes on in the background. A second call for the same path joins
// the existing record and queues no second read. The key is the path as given, not the resolved
// one, so two spellings of one file make two records.
AudioCache* AudioEngineImpl::preload(const std::string& filePath, std::function<void(bool)> callback)
{
    auto it = _caches.find(filePath);
    if (it == _caches.end()) {
        // Built in place. The map's elements keep their address when others are added, so players
        // and the queued task can hold plain pointers to the record.
        it = _caches.emplace(std::piecewise_construct, std::forward_as_tuple(filePath), std::forward_as_tuple()).first;
        AudioCache* cache = &it->second;
        cache->_fullPath = FileUtils::getInstance()->fullPathForFilename(filePath);
        const unsigned int cacheId = cache->_cacheId;
        std::shared_ptr<AudioCacheStatus> status = cache->_status;
        auto guard = std::make_shared<AudioReadTaskGuard>(status);
        AudioEngine::enqueueBackgroundTask([cache, cacheId, status, guard]() {
            guard->ran = true;
            // The status is held by the task itself, so it can be asked whether the record still
            // exists before the record's pointer is used.
            if (status->destroyedFlag) {
                status->readSkipped = true;
                return;
            }
            cache->readDataTask(cacheId);
        });
    }
    if (callback)
        it->second.whenLoaded(callback);
    return &it->second;
}

void AudioEngineImpl::dropCache(const std::string& filePath)
{
    // Destroys the record without telling any player, so the file's instances have to be stopped
    // first.
    _caches.erase(filePath);
}

void AudioEngineImpl::dropAllCaches()
{
    _caches.clear();
    // Players that are left take a null cache as having none: they report no duration, refuse
    // stream seeks and do not wait for loading when they shut down.
    for (auto& entry : _players)
        entry.second->setCache(nullptr);
}

void AudioEngineImpl::pollPlayers(float dt)
{
    // A finish callback may play, stop or end anything: hold on to this object and look
    // every id up again.
    retain();
    std::vector<int> ids;
    ids.reserve(_players.size());
    for (auto& entry : _players)
        ids.push_back(entry.first);

    for (int audioID : ids) {
        auto it = _players.find(audioID);
        if (it == _players.end())
            continue;
        AudioPlayer* player = it->second;
        const ALuint source = player->_alSource;
        // A stream's source also stops when its queue runs dry on a busy machine, and its refill
        // thread then starts it again: the stream has ended only once that thread has exited
        // (read before the state, so that no restart can come between the two).
        const bool refillExited = player->_refillExited;
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);

        // Tested before the finished case, which is why stopped instances and failed starts go
        // without a finish callback.
        if (player->_removeRequested) {
            AudioEngine::forgetInstance(audioID);
            {
                // Covers the erase alone. Deleting a player can wait for its refill thread, and
                // starts and notifications of other players should not be held up for that long.
                std::lock_guard<std::mutex> lock(_playersMutex);
                _players.erase(audioID);
            }
            delete player;
            // Given back only after the delete, because the player's shutdown still stops the
            // source and detaches its buffer.
            _freeSources.push_back(source);
        } else if (player->_ready && state == AL_STOPPED && (!player->_streaming || refillExited)) {
            std::string filePath;
            const bool hasListener = static_cast<bool>(player->_finishListener);
            if (hasListener) {
                // The path is copied now because forgetInstance discards the record that holds it.
                if (AudioEngine::AudioInstanceInfo* info = AudioEngine::findInstance(audioID))
                    filePath = info->filePath;
                player->setCache(nullptr);
            }
            AudioEngine::forgetInstance(audioID);
            {
                std::lock_guard<std::mutex> lock(_playersMutex);
                _players.erase(audioID);
            }
            if (hasListener) {
                auto listener = std::move(player->_finishListener);
                // By now the id is no longer alive and the player is out of the map, so the
                // callback may start or stop instances freely. Its source is not free yet; a play
                // made here needs another one.
                listener(audioID, filePath);
            }
            delete player;
            _freeSources.push_back(source);
        }
    }

    // Checked after the callbacks: an instance started by one of them keeps the poll going.
    if (_players.empty() && !_pollingStopped) {
        _pollingStopped = true;
        EngineQueue::removePoll(this);
    }
    // May drop the last reference if a callback ended the engine, so no member is used after it.
    release();
}

void AudioEngineImpl::pollTick(float dt)
{
    // As a timer of that interval: the first pass only starts the count. One poll finds every
    // instance that ended, however long the frame was.
    if (_pollElapsed < 0.f) {
        _pollElapsed = 0.f;
        return;
    }
    _pollElapsed += dt;
    if (_pollElapsed < POLL_INTERVAL)
        return;
    // Keeps the remainder so that the polls do not drift: frames of 0.02 s reach 0.06, poll once
    // and carry 0.01 over. A single frame of 0.12 s also polls once and carries 0.02.
    _pollElapsed = std::fmod(_pollElapsed, POLL_INTERVAL);
    pollPlayers(POLL_INTERVAL);
}

// Wakes the refill thread of the stream that owns the source; the refilling itself is done there,
// not in this callback.
void AudioEngineImpl::onBuffersProcessed(unsigned int source, unsigned int notification, void* userData)
{
    if (notification != kBuffersProcessedNotification)
        return;
    AudioEngineImpl* impl = s_activeImpl;
    if (!impl)
        return;
    // Keeps the player from being erased, and so from being deleted, while it is being woken.
    std::lock_guard<std::mutex> lock(impl->_playersMutex);
    // The callback knows only the source, so the players are searched for it; there are at most
    // 24, as each one holds a source.
    for (auto& entry : impl->_players)
        if (entry.second->_alSource == source && entry.second->_streaming)
            entry.second->wakeRefill();
}

} // namespace experimental
} // namespace rook
