/*
 * Keeps the process-wide record of the audio session and passes interruptions on to the players
 * and to notification observers. A single mutex guards the whole record, and the accessors copy
 * values out under it. Refusal counters let a caller make coming requests fail. The interruption
 * calls leave the mutex free while they call out, so observers and delegates may call the session
 * back.
 */
#include "ios/AudioSession.h"

#include "ios/AudioPlayer.h"
#include "ios/NotificationCenter.h"

namespace ios {

// The extern declarations in the header give these constants external linkage; a const pointer at
// namespace scope would otherwise be private to its source file.
const char* const kAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
const char* const kAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
const char* const kAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
const char* const kAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";
const char* const kAudioSessionInterruptionNotification = "AVAudioSessionInterruptionNotification";
const char* const kAudioSessionInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";

namespace {
const char* const kAudioSessionDefaultRoute = "Speaker";
}

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession session;
    return session;
}

AudioSession::AudioSession()
{
    // Sets the starting category and route, which have no initialisers in the class.
    reset();
}

void AudioSession::reset()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _category = kAudioSessionCategorySoloAmbient;
    _route = kAudioSessionDefaultRoute;
    _active = false;
    _otherAudioPlaying = false;
    _categoryRefusals = 0;
    _activationRefusals = 0;
    _activationRequests = 0;
}

bool AudioSession::setCategory(const std::string& category, int* errorCode)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Each refused request uses up one refusal: after refuseCategory(2) two calls fail and the
    // third is stored. A refusal leaves the category as it was, and errorCode is written only
    // then.
    if (_categoryRefusals > 0) {
        --_categoryRefusals;
        if (errorCode)
            *errorCode = kAudioSessionErrorCodeCannotInterruptOthers;
        return false;
    }
    _category = category;
    return true;
}

std::string AudioSession::category() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _category;
}

bool AudioSession::setActive(bool active, int* errorCode)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Only activation is counted and can be refused; deactivation goes through even while refusals
    // are pending. A refused request leaves _active unchanged.
    if (active) {
        ++_activationRequests;
        if (_activationRefusals > 0) {
            --_activationRefusals;
            if (errorCode)
                *errorCode = kAudioSessionErrorCodeCannotInterruptOthers;
            return false;
        }
    }
    _active = active;
    return true;
}

bool AudioSession::isActive() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _active;
}

bool AudioSession::isOtherAudioPlaying() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _otherAudioPlaying;
}

std::string AudioSession::currentRoute() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _route;
}

void AudioSession::setOtherAudioPlaying(bool playing)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _otherAudioPlaying = playing;
}

void AudioSession::setCurrentRoute(const std::string& route)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _route = route;
}

void AudioSession::refuseCategory(int count)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Replaces the refusals still pending instead of adding to them; 0 cancels them.
    _categoryRefusals = count;
}

void AudioSession::refuseActivation(int count)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _activationRefusals = count;
}

int AudioSession::activationRequests() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _activationRequests;
}

void AudioSession::beginInterruption()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Ending the interruption does not set this back; the session stays inactive until
        // setActive(true) succeeds.
        _active = false;
    }
    // Players are paused before the notification goes out, so observers already find them stopped.
    AudioPlayer::sessionInterruption(true);
    postInterruption(kAudioSessionInterruptionTypeBegan);
}

void AudioSession::endInterruption()
{
    // The reverse order of the beginning: observers hear of the end first and can reactivate the
    // session before the player delegates are told.
    postInterruption(kAudioSessionInterruptionTypeEnded);
    AudioPlayer::sessionInterruption(false);
}

void AudioSession::postInterruption(int type)
{
    Notification notification;
    notification.name = kAudioSessionInterruptionNotification;
    notification.userInfo[kAudioSessionInterruptionTypeKey] = std::to_string(type);
    // The session's address lets an observer tell which object the notification is about.
    notification.object = this;
    NotificationCenter::defaultCenter().post(notification);
}

} // namespace ios
