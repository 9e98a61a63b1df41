/*
 * Keeps a record of each sound instance and passes the sound work to one AudioEngineImpl, which is
 * made on first need and released by end(). A play goes through the enabled, file, instance limit
 * and profile checks before the implementation gives it an id. That id is then filed under the
 * record map, the list of its path and, with a profile, the list of the profile's usage; whatever
 * removes an instance must clear these together. Decoding tasks go to a pool of worker threads.
 * The shared state has no lock, so simultaneous calls from several threads would race.
 */
#include "rook/audio/AudioEngine.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ios/ProcessExit.h"
#include "rook/audio/AudioEngineImpl.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Utils.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {
namespace experimental {

// Cannot clash with a real id, since those count up from 0.
const int AudioEngine::INVALID_INSTANCE_ID = -1;
// Marks a duration that is not known yet; getDuration asks again while it finds this value.
const float AudioEngine::NO_TIME = -1.0f;
// Delays and play times up to this size count as zero, that is, as not set.
const double AudioEngine::DELAY_EPSILON = 0.0001;

namespace {
constexpr unsigned int kAudioEngineMaxInstances = 24;
constexpr int kAudioWorkerCount = 4;
} // namespace

// Four threads that run decoding tasks in the order they were queued. Their tasks end in
// OpenAL (a cache's buffer): the end of the process stops them before OpenAL cleans up, as
// destroying the pool does.
class AudioWorkerPool {
public:
    explicit AudioWorkerPool(int threads)
    {
        // Made under the mutex, which the stop takes first: it finds the workers made.
        std::lock_guard<std::mutex> lock(_queueMutex);
        // Registered before a thread exists, so that no worker can run without the end of the
        // process knowing how to stop it.
        _exitStop = ios::ProcessExit::add([this] { stop(); });
        if (!_exitStop)
            return;  // the process ends: tasks wait, never run
        for (int index = 0; index < threads; ++index) {
            // A new worker first blocks on the queue mutex, held here until the constructor
            // returns, so it sees the pool complete.
            _workers.emplace_back([this] { workerLoop(); });
            pthread_setname_np(_workers.back().native_handle(), "rook-audio-load");
        }
    }

    ~AudioWorkerPool()
    {
        // Waits for the end of the process if that is stopping the workers now.
        _exitStop.reset();
        // The workers must be joined before the queue, mutex and condition they use are destroyed.
        stop();
        _tasks.clear();
    }

    void enqueueTask(const std::function<void()>& task)
    {
        // If every worker is busy the notification wakes nobody, but the task is not lost: a
        // worker looks at the queue again before it waits. A task added after the stop stays in
        // the queue unrun.
        std::lock_guard<std::mutex> lock(_queueMutex);
        _tasks.push_back(task);
        _condition.notify_one();
    }

private:
    // Workers finish their current task; queued tasks are dropped without running.
    void stop()
    {
        {
            // Set under the mutex so that a worker cannot see the flag unset, miss the
            // notification and then wait for good. The lock is released before joining, because
            // the workers need it to read the flag.
            std::lock_guard<std::mutex> lock(_queueMutex);
            _stopRequested = true;
        }
        _condition.notify_all();
        for (auto& worker : _workers)
            ios::ProcessExit::join(worker);
    }

    // Each round either takes one task or waits once, then starts over and checks everything
    // again, so a spurious wake-up does no harm. The stop flag is tested before the queue, which
    // is why a stop leaves queued tasks unrun.
    void workerLoop()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(_queueMutex);
                if (_stopRequested)
                    break;
                if (!_tasks.empty()) {
                    task = std::move(_tasks.front());
                    _tasks.pop_front();
                } else {
                    _condition.wait(lock);
                }
            }
            // Run outside the lock, so that other workers and enqueueTask can go on during a long
            // decode. The task is empty after a round that waited.
            if (task)
                task();
        }
    }

    std::vector<std::thread> _workers;
    std::deque<std::function<void()>> _tasks;
    std::mutex _queueMutex;
    std::condition_variable _condition;
    // Guarded by _queueMutex, like the queue.
    bool _stopRequested = false;
    ios::ProcessExit::Registration _exitStop;
};

namespace {

// What the static functions of AudioEngine share. The records in instanceInfoById are the
// reference for which instances exist; the id lists by path and by profile must agree with them.
struct AudioEngineState {
    AudioEngineState()
    {
        idsByPath.max_load_factor(1.0f);
        profileUsageByName.max_load_factor(1.0f);
        instanceInfoById.max_load_factor(1.0f);
    }
    unsigned int maxAudioInstances = kAudioEngineMaxInstances;
    bool enabled = true;
    // A path may keep an empty list after its last instance is forgotten.
    std::unordered_map<std::string, std::list<int>> idsByPath;
    // Records point at these values. That works because an unordered_map keeps its elements in
    // place when it grows, and nothing here erases an entry; erasing one would leave dangling
    // pointers in the records.
    std::unordered_map<std::string, AudioEngine::AudioProfileUsage> profileUsageByName;
    // Null until getDefaultProfile is called; until then a play without a profile has no profile
    // limits.
    AudioEngine::AudioProfileUsage* defaultProfileUsage = nullptr;
    std::unordered_map<int, AudioEngine::AudioInstanceInfo> instanceInfoById;
    AudioEngineImpl* engineImpl = nullptr;
    AudioWorkerPool* workerPool = nullptr;
    // Counts the implementations made, so that work posted by an ended one is recognised.
    unsigned int generation = 0;
};

AudioEngineState& audioEngineState()
{
    static AudioEngineState state;
    return state;
}

// Friend access to the usage type from the helpers below.
using AudioUsage = AudioEngine::AudioProfileUsage;

// NaN needs its own test, as both comparisons below are false for it and it would pass through. So
// -0.5 becomes 0, 1.7 becomes 1 and NaN becomes 1.
float audioEngineClampVolume(float volume)
{
    if (std::isnan(volume))
        return 1.0f;
    if (volume < 0.0f)
        return 0.0f;
    if (volume > 1.0f)
        return 1.0f;
    return volume;
}

} // namespace

// Makes the implementation and the pool if they are missing, and does nothing when both exist.
// True means the implementation is ready; the pool can still be null if its allocation failed, so
// its user checks it.
bool AudioEngine::lazyInit()
{
    AudioEngineState& s = audioEngineState();
    if (!s.engineImpl) {
        s.engineImpl = new (std::nothrow) AudioEngineImpl();
        if (!s.engineImpl)
            return false;
        // Counted before init, so that work posted during init already carries the new number. A
        // failed init uses up its number too.
        ++s.generation;
        if (!s.engineImpl->init()) {
            s.engineImpl->release();
            s.engineImpl = nullptr;
            return false;
        }
    }
    if (!s.workerPool)
        s.workerPool = new (std::nothrow) AudioWorkerPool(kAudioWorkerCount);
    return true;
}

// Shuts down in a fixed order: workers, implementation, records, default profile. Named profiles
// stay, with their limits and last play time, and a later call may start the engine again through
// lazyInit.
void AudioEngine::end()
{
    AudioEngineState& s = audioEngineState();
    // Joins the workers, so no decoding task is running when the implementation goes.
    delete s.workerPool;
    s.workerPool = nullptr;
    if (s.engineImpl) {
        s.engineImpl->release();
        s.engineImpl = nullptr;
    }
    // The instances went with the implementation: their records go too, so that the next
    // implementation's ids (from 0 again) start clean and the profiles do not count them.
    for (auto& entry : s.instanceInfoById)
        if (entry.second.profileUsage)
            entry.second.profileUsage->instanceIds.remove(entry.first);
    s.instanceInfoById.clear();
    s.idsByPath.clear();
    // Deleted after the records, which may point at it. A pointer got from getDefaultProfile is
    // invalid from here on.
    delete s.defaultProfileUsage;
    s.defaultProfileUsage = nullptr;
}

// Returns the id of the new instance, or INVALID_INSTANCE_ID when a check or the implementation
// refuses. A refused play leaves no record and does not move the profile's last play time, though
// the limits of a named profile may have been updated.
int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, const AudioProfile* profile)
{
    AudioEngineState& s = audioEngineState();
    if (!s.enabled)
        return INVALID_INSTANCE_ID;
    if (!lazyInit())
        return INVALID_INSTANCE_ID;
    if (!FileUtils::getInstance()->isFileExist(filePath))
        return INVALID_INSTANCE_ID;

    AudioUsage* usage = s.defaultProfileUsage;
    // Passing the default profile's own address selects the default usage. Another profile is
    // filed by its name, and its limits are copied, so the caller's object is not kept. The ids
    // and last play time already under that name go on counting.
    if (profile && (!s.defaultProfileUsage || profile != &s.defaultProfileUsage->profile)) {
        // The latest caller's limits win for the name.
        AudioUsage& entry = s.profileUsageByName[profile->name];
        entry.profile.name = profile->name;
        entry.profile.maxInstances = profile->maxInstances;
        entry.profile.minDelay = profile->minDelay;
        usage = &entry;
    }

    // Paused and still loading instances count as well: at a limit of 24 with 24 records, the next
    // play is refused.
    if (s.instanceInfoById.size() >= s.maxAudioInstances) {
        log("Fail to play %s cause by limited max instance of AudioEngine", filePath.c_str());
        return INVALID_INSTANCE_ID;
    }
    if (usage) {
        // A maximum of 0 means no limit for the profile.
        if (usage->profile.maxInstances != 0 && usage->instanceIds.size() >= usage->profile.maxInstances) {
            log("Fail to play %s cause by limited max instance of AudioProfile", filePath.c_str());
            return INVALID_INSTANCE_ID;
        }
        if (usage->profile.minDelay > DELAY_EPSILON) {
            const double now = utils::gettime();
            // A last play time near 0 means the profile has not been played yet. With a minimum
            // delay of 0.5 and a last play at 10.0, a play at 10.4 or exactly 10.5 is refused and
            // one at 10.6 goes through.
            if (usage->lastPlayTime > DELAY_EPSILON && now - usage->lastPlayTime <= usage->profile.minDelay) {
                log("Fail to play %s cause by limited minimum delay", filePath.c_str());
                return INVALID_INSTANCE_ID;
            }
        }
    }

    volume = audioEngineClampVolume(volume);
    const int audioID = s.engineImpl->playInstance(filePath, loop, volume);
    if (audioID == INVALID_INSTANCE_ID)
        return INVALID_INSTANCE_ID;

    s.idsByPath[filePath].push_back(audioID);
    AudioInstanceInfo& info = s.instanceInfoById[audioID];
    // Resets the record to its defaults first, so nothing remains if the id was already in the
    // map.
    info = AudioInstanceInfo();
    info.filePath = filePath;
    info.volume = volume;
    info.loop = loop;
    if (usage) {
        // Stamped after success, so a series of refused plays does not keep pushing the delay
        // forward.
        usage->lastPlayTime = utils::gettime();
        usage->instanceIds.push_back(audioID);
        info.profileUsage = usage;
    }
    return audioID;
}

// Gives null for an unknown id and also when there is no implementation, so callers that get a
// record may use engineImpl without a check. The pointer holds until the record is erased.
AudioEngine::AudioInstanceInfo* AudioEngine::findInstance(int audioID)
{
    AudioEngineState& s = audioEngineState();
    if (!s.engineImpl)
        return nullptr;
    auto it = s.instanceInfoById.find(audioID);
    return it == s.instanceInfoById.end() ? nullptr : &it->second;
}

void AudioEngine::setLoop(int audioID, bool loop)
{
    AudioInstanceInfo* info = findInstance(audioID);
    if (!info || info->loop == loop)
        return;
    audioEngineState().engineImpl->setLoop(audioID, loop);
    info->loop = loop;
}

bool AudioEngine::isLoop(int audioID)
{
    if (AudioInstanceInfo* info = findInstance(audioID))
        return info->loop;
    log("AudioEngine::isLoop-->The audio instance %d is non-existent", audioID);
    return false;
}

void AudioEngine::setVolume(int audioID, float volume)
{
    AudioInstanceInfo* info = findInstance(audioID);
    if (!info)
        return;
    // Clamped before the comparison: with 1.0 recorded, a request for 1.5 becomes 1.0 and nothing
    // is sent on.
    volume = audioEngineClampVolume(volume);
    if (info->volume == volume)
        return;
    audioEngineState().engineImpl->setVolume(audioID, volume);
    info->volume = volume;
}

float AudioEngine::getVolume(int audioID)
{
    if (AudioInstanceInfo* info = findInstance(audioID))
        return info->volume;
    log("AudioEngine::getVolume-->The audio instance %d is non-existent", audioID);
    return 0.0f;
}

namespace {

// Pauses (or resumes) one instance in the `from` state, or every one when `all`; the
// implementation's answer does not change the state recorded.
void audioEngineSwitchState(int audioID, bool all, AudioEngine::InstanceState from, AudioEngine::InstanceState to)
{
    AudioEngineState& s = audioEngineState();
    if (!s.engineImpl)
        return;
    for (auto& entry : s.instanceInfoById) {
        // The state test makes a second pause or resume do nothing. It also passes over instances
        // that are still INITIALIZING, which match neither starting state.
        if ((!all && entry.first != audioID) || entry.second.state != from)
            continue;
        if (to == AudioEngine::InstanceState::PAUSED)
            s.engineImpl->pause(entry.first);
        else
            s.engineImpl->resume(entry.first);
        entry.second.state = to;
    }
}

} // namespace

void AudioEngine::pause(int audioID)
{
    audioEngineSwitchState(audioID, false, InstanceState::PLAYING, InstanceState::PAUSED);
}

void AudioEngine::pauseAll()
{
    // The id 0 is a filler here; it is ignored when all instances are meant.
    audioEngineSwitchState(0, true, InstanceState::PLAYING, InstanceState::PAUSED);
}

void AudioEngine::resume(int audioID)
{
    audioEngineSwitchState(audioID, false, InstanceState::PAUSED, InstanceState::PLAYING);
}

void AudioEngine::resumeAll()
{
    audioEngineSwitchState(0, true, InstanceState::PAUSED, InstanceState::PLAYING);
}

void AudioEngine::stop(int audioID)
{
    if (!findInstance(audioID))
        return;
    // The implementation stops first. That may already remove the record, so forgetInstance looks
    // it up afresh and accepts finding nothing.
    audioEngineState().engineImpl->stopInstance(audioID);
    forgetInstance(audioID);
}

void AudioEngine::stopAll()
{
    AudioEngineState& s = audioEngineState();
    if (!s.engineImpl)
        return;
    // The profiles' lists are cleaned through the records, so this must happen before the records
    // are cleared. Ids left behind would count against a profile's maximum for good.
    s.engineImpl->stopAllInstances();
    for (auto& entry : s.instanceInfoById)
        if (entry.second.profileUsage)
            entry.second.profileUsage->instanceIds.remove(entry.first);
    s.idsByPath.clear();
    s.instanceInfoById.clear();
}

// Takes one id out of the profile's list, the path's list and the record map. An unknown id is
// ignored, so calling it twice does no harm.
void AudioEngine::forgetInstance(int audioID)
{
    AudioEngineState& s = audioEngineState();
    auto it = s.instanceInfoById.find(audioID);
    if (it == s.instanceInfoById.end())
        return;
    if (it->second.profileUsage)
        it->second.profileUsage->instanceIds.remove(audioID);
    auto path = s.idsByPath.find(it->second.filePath);
    if (path != s.idsByPath.end())
        path->second.remove(audioID);
    // Last, because the steps above read the profile and the path through this iterator.
    s.instanceInfoById.erase(it);
}

bool AudioEngine::setCurrentTime(int audioID, float seconds)
{
    AudioInstanceInfo* info = findInstance(audioID);
    // An instance that has not begun to play has no position to set, so the request is refused,
    // not remembered.
    if (!info || info->state == InstanceState::INITIALIZING)
        return false;
    return audioEngineState().engineImpl->setCurrentTime(audioID, seconds);
}

float AudioEngine::getCurrentTime(int audioID)
{
    AudioInstanceInfo* info = findInstance(audioID);
    if (!info || info->state == InstanceState::INITIALIZING)
        return 0.0f;
    return audioEngineState().engineImpl->getCurrentTime(audioID);
}

float AudioEngine::getDuration(int audioID)
{
    AudioInstanceInfo* info = findInstance(audioID);
    if (!info || info->state == InstanceState::INITIALIZING)
        return NO_TIME;
    // The implementation is asked until it gives a real duration, which is then kept in the record
    // for later calls.
    if (info->duration == NO_TIME)
        info->duration = audioEngineState().engineImpl->getInstanceDuration(audioID);
    return info->duration;
}

AudioEngine::InstanceState AudioEngine::getState(int audioID)
{
    if (AudioInstanceInfo* info = findInstance(audioID))
        return info->state;
    return InstanceState::ERROR;
}

void AudioEngine::setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback)
{
    // The callback is held by the implementation, not the record; for an unknown id it is dropped.
    if (findInstance(audioID))
        audioEngineState().engineImpl->setInstanceFinishCallback(audioID, callback);
}

int AudioEngine::getMaxAudioInstance()
{
    return static_cast<int>(audioEngineState().maxAudioInstances);
}

bool AudioEngine::setMaxAudioInstance(int maxInstances)
{
    // Accepts 1 to 24. Lowering the limit stops nothing: with 10 instances and a new limit of 4,
    // plays are refused until fewer than 4 are left.
    if (maxInstances < 1 || maxInstances > static_cast<int>(kAudioEngineMaxInstances))
        return false;
    audioEngineState().maxAudioInstances = static_cast<unsigned int>(maxInstances);
    return true;
}

void AudioEngine::preload(const std::string& filePath, std::function<void(bool)> callback)
{
    AudioEngineState& s = audioEngineState();
    if (!s.enabled) {
        if (callback)
            callback(false);
        return;
    }
    lazyInit();
    if (!s.engineImpl)
        return;
    // A missing file is reported to the callback at once, before this function returns.
    if (!FileUtils::getInstance()->isFileExist(filePath)) {
        if (callback)
            callback(false);
        return;
    }
    s.engineImpl->preload(filePath, callback);
}

void AudioEngine::uncache(const std::string& filePath)
{
    AudioEngineState& s = audioEngineState();
    if (!s.engineImpl)
        return;
    auto path = s.idsByPath.find(filePath);
    if (path != s.idsByPath.end()) {
        // A copy, because stopping an instance can change the path's list while the loop runs.
        const std::list<int> ids = path->second;
        for (int audioID : ids) {
            s.engineImpl->stopInstance(audioID);
            // Looked up after the stop, which may have removed the record already.
            auto it = s.instanceInfoById.find(audioID);
            if (it != s.instanceInfoById.end()) {
                if (it->second.profileUsage)
                    it->second.profileUsage->instanceIds.remove(audioID);
                s.instanceInfoById.erase(it);
            }
        }
        // Stopping may have run the poll, which can change the map: look the path up again.
        s.idsByPath.erase(filePath);
    }
    // Comes after the stops, so that no instance of the path is still playing from the cache. It
    // is done even when the path has no instances.
    s.engineImpl->dropCache(filePath);
}

void AudioEngine::uncacheAll()
{
    AudioEngineState& s = audioEngineState();
    if (!s.engineImpl)
        return;
    // Instances go before the caches they play from.
    stopAll();
    s.engineImpl->dropAllCaches();
}

AudioProfile* AudioEngine::getProfile(int audioID)
{
    AudioInstanceInfo* info = findInstance(audioID);
    // Points into the shared usage, so changing the limits through it affects later plays with
    // that profile.
    return info && info->profileUsage ? &info->profileUsage->profile : nullptr;
}

// Finds names that have been passed to play2d; the default profile is kept apart and is not found
// here.
AudioProfile* AudioEngine::getProfile(const std::string& profileName)
{
    AudioEngineState& s = audioEngineState();
    auto it = s.profileUsageByName.find(profileName);
    return it == s.profileUsageByName.end() ? nullptr : &it->second.profile;
}

AudioProfile* AudioEngine::getDefaultProfile()
{
    AudioEngineState& s = audioEngineState();
    // Once made, the default usage also applies to plays without a profile, so its limits and
    // delay start to count for them.
    if (!s.defaultProfileUsage)
        s.defaultProfileUsage = new AudioUsage();
    return &s.defaultProfileUsage->profile;
}

int AudioEngine::getPlayingAudioCount()
{
    // Counts records, so paused and still loading instances are included.
    return static_cast<int>(audioEngineState().instanceInfoById.size());
}

void AudioEngine::setEnabled(bool isEnabled)
{
    AudioEngineState& s = audioEngineState();
    if (s.enabled == isEnabled)
        return;
    s.enabled = isEnabled;
    // Disabling ends the current instances; enabling again does not bring them back.
    if (!isEnabled)
        stopAll();
}

bool AudioEngine::isEnabled()
{
    return audioEngineState().enabled;
}

void AudioEngine::enqueueBackgroundTask(const std::function<void()>& task)
{
    lazyInit();
    AudioEngineState& s = audioEngineState();
    // Both are checked here in place of lazyInit's result, which can be true without a pool.
    if (s.engineImpl && s.workerPool)
        s.workerPool->enqueueTask(task);
}

void AudioEngine::markPlaying(int audioID, unsigned int generation)
{
    // Ids start from 0 again with each implementation. A late call for id 3 of an ended one could
    // otherwise mark the new id 3 as playing.
    if (generation != audioEngineState().generation)
        return;
    if (AudioInstanceInfo* info = findInstance(audioID))
        info->state = InstanceState::PLAYING;
}

// The number to keep with posted work and hand back to markPlaying when that work runs.
unsigned int AudioEngine::implGeneration()
{
    return audioEngineState().generation;
}

} // namespace experimental
} // namespace rook
