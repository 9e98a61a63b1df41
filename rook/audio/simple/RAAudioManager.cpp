/*
 * Runs the platform's simple audio: one shared manager owns the sound engine for effects and a
 * fixed set of long audio channels, of which channel 0 carries the background music. The mode
 * picks the audio session category and decides whether music may start. Mute and enabled changes
 * are handed down to the engine and the channels. Session interruptions arrive as notifications;
 * the manager takes the OpenAL context away when one begins and puts the engine's context back
 * when it ends.
 */
#include "rook/audio/simple/RAAudioManager.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "ios/AudioSession.h"
#include "ios/NotificationCenter.h"
#include "rook/audio/simple/RASoundEngine.h"
#include "rook/foundation/Log.h"

const char* const kRANAudioManagerInitialised = "kRAN_AudioManagerInitialised";

namespace {

// Recursive because sharedManager() calls alloc() with the lock held, and alloc() locks again. An
// observer of the initialised notification, which is posted under the lock, may also call back in
// on the same thread.
std::recursive_mutex& raManagerMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

RAAudioManager* s_raSharedManager = nullptr;
RAManagerState s_raManagerState = kRAManagerNotStarted;
int s_raConfiguredMode = kRAModeMusicUnlessOtherAudio;
bool s_raModeConfigured = false;

constexpr int kRAResumeRetries = 10;
constexpr auto kRAResumeRetryWait = std::chrono::milliseconds(500);

} // namespace

RAAudioManager* RAAudioManager::sharedManager()
{
    std::lock_guard<std::recursive_mutex> lock(raManagerMutex());
    if (!s_raSharedManager) {
        const int mode = s_raModeConfigured ? s_raConfiguredMode : kRAModeMusicUnlessOtherAudio;
        // The pointer is stored before initWithMode() runs, so a nested call during the set-up
        // gets this manager and does not make a second one. The notification goes out last, when
        // the engine and channels exist.
        s_raSharedManager = alloc();
        s_raSharedManager->initWithMode(mode);
        s_raManagerState = kRAManagerReady;
        ios::NotificationCenter::defaultCenter().post(kRANAudioManagerInitialised);
    }
    return s_raSharedManager;
}

// Does not create the manager: null before the first sharedManager() and after end().
RAAudioManager* RAAudioManager::existingManager()
{
    std::lock_guard<std::recursive_mutex> lock(raManagerMutex());
    return s_raSharedManager;
}

RAManagerState RAAudioManager::sharedManagerState()
{
    return s_raManagerState;
}

// Read only when sharedManager() creates a manager, so it must come before that; a live manager
// changes its mode through setMode().
void RAAudioManager::configure(int mode)
{
    s_raConfiguredMode = mode;
    s_raModeConfigured = true;
}

void RAAudioManager::end()
{
    std::lock_guard<std::recursive_mutex> lock(raManagerMutex());
    if (s_raSharedManager)
        s_raSharedManager->release();
    s_raSharedManager = nullptr;
}

// A second allocation is logged, not refused. The new object has no engine or channels until
// initWithMode().
RAAudioManager* RAAudioManager::alloc()
{
    std::lock_guard<std::recursive_mutex> lock(raManagerMutex());
    if (s_raSharedManager)
        rook::log("Attempted to allocate a second instance of a singleton.");
    return new RAAudioManager();
}

void RAAudioManager::initWithMode(int mode)
{
    ios::NotificationCenter::defaultCenter().addObserver(
        this, ios::kAudioSessionInterruptionNotification,
        [this](const ios::Notification& notification) { handleInterruption(notification); });
    _mode = mode;
    setMode(mode);
    // From here on the destructor has work to do: it takes a null engine as the sign that this
    // method never ran.
    _soundEngine = new RASoundEngine();
    for (int channel = 0; channel < kRAChannelCount; ++channel)
        _audioSourceChannels[channel] = new RALongAudioSource();
    _backgroundMusic = _audioSourceChannels[0];
    _backgroundMusic->setBackgroundMusic(true);
    _backgroundMusic->setDelegate(this);
    ios::NotificationCenter::defaultCenter().addObserver(this, kRANBadAlContext,
                                                         [this](const ios::Notification&) { badAlContextHandler(); });
}

RAAudioManager::~RAAudioManager()
{
    // A manager that was never set working holds nothing.
    if (!_soundEngine)
        return;
    stopBackgroundMusic();
    // The channels' players play on the engine's device: they go first.
    for (RALongAudioSource*& channel : _audioSourceChannels) {
        // A channel held elsewhere may outlive the manager; without a delegate it cannot call back
        // into it.
        channel->setDelegate(nullptr);
        channel->release();
        channel = nullptr;
    }
    _backgroundMusic = nullptr;
    _soundEngine->release();
    _soundEngine = nullptr;
    // Both observers were added under this pointer, so one call removes the two, and their lambdas
    // are not run on a dead manager.
    ios::NotificationCenter::defaultCenter().removeObserver(this);
    audioSessionSetActive(false);
}

// The music flag is looked at when music is started or resumed, so changing the mode does not
// itself stop a playing track.
void RAAudioManager::setMode(int mode)
{
    _mode = mode;
    const char* category = ios::kAudioSessionCategorySoloAmbient;
    switch (mode) {
    case kRAModeEffectsOnly:
        category = ios::kAudioSessionCategoryAmbient;
        _willPlayBackgroundMusic = false;
        break;
    case kRAModeEffectsAndMusic:
        category = ios::kAudioSessionCategorySoloAmbient;
        _willPlayBackgroundMusic = true;
        break;
    case kRAModePlayback:
        category = ios::kAudioSessionCategoryPlayback;
        _willPlayBackgroundMusic = true;
        break;
    case kRAModePlayAndRecord:
        category = ios::kAudioSessionCategoryPlayAndRecord;
        _willPlayBackgroundMusic = true;
        break;
    // Takes kRAModeMusicUnlessOtherAudio and unknown values. The choice is made once per call: if
    // another app is playing now, music stays barred after that app falls silent, until setMode()
    // runs again.
    default:
        if (isOtherAudioPlaying()) {
            category = ios::kAudioSessionCategoryAmbient;
            _willPlayBackgroundMusic = false;
        } else {
            category = ios::kAudioSessionCategorySoloAmbient;
            _willPlayBackgroundMusic = true;
        }
        break;
    }
    audioSessionSetCategory(category);
}

bool RAAudioManager::audioSessionSetCategory(const char* category)
{
    return ios::AudioSession::sharedInstance().setCategory(category);
}

bool RAAudioManager::audioSessionSetActive(bool active)
{
    return ios::AudioSession::sharedInstance().setActive(active);
}

bool RAAudioManager::isOtherAudioPlaying() const
{
    return ios::AudioSession::sharedInstance().isOtherAudioPlaying();
}

// An empty route counts as muted; the manager's own mute switch plays no part.
bool RAAudioManager::isDeviceMuted() const
{
    return ios::AudioSession::sharedInstance().currentRoute().empty();
}

RALongAudioSource* RAAudioManager::audioSourceForChannel(int channel) const
{
    return channel >= 0 && channel < kRAChannelCount ? _audioSourceChannels[channel] : nullptr;
}

// Null means the channel number was out of range and nothing was loaded; it says nothing about how
// the load went.
RALongAudioSource* RAAudioManager::audioSourceLoad(const std::string& filePath, int channel)
{
    RALongAudioSource* source = audioSourceForChannel(channel);
    if (source)
        source->load(filePath);
    return source;
}

void RAAudioManager::preloadBackgroundMusic(const std::string& filePath)
{
    _backgroundMusic->load(filePath);
}

void RAAudioManager::playBackgroundMusic(const std::string& filePath, bool loop)
{
    // The loop count first: loading the file that is loaded already plays it from the start.
    _backgroundMusic->setNumberOfLoops(loop ? -1 : 0);
    _backgroundMusic->load(filePath);
    // When the mode or the mute bars music, the file is still loaded, just not started from here.
    if (_willPlayBackgroundMusic && !_mute)
        _backgroundMusic->play();
}

void RAAudioManager::stopBackgroundMusic()
{
    _backgroundMusic->stop();
}

void RAAudioManager::pauseBackgroundMusic()
{
    _backgroundMusic->pause();
}

// The paused() test keeps this from starting a track that is not paused.
void RAAudioManager::resumeBackgroundMusic()
{
    if (_willPlayBackgroundMusic && !_mute && _backgroundMusic->paused())
        _backgroundMusic->resume();
}

void RAAudioManager::rewindBackgroundMusic()
{
    _backgroundMusic->rewind();
}

bool RAAudioManager::isBackgroundMusicPlaying() const
{
    return _backgroundMusic->isPlaying();
}

void RAAudioManager::setBackgroundMusicCompletionListener(const std::function<void()>& listener)
{
    _backgroundMusicCompletionListener = listener;
}

// The manager makes itself the delegate of channel 0 alone, so the source is not checked.
void RAAudioManager::cdAudioSourceDidFinishPlaying(RALongAudioSource* audioSource)
{
    if (_backgroundMusicCompletionListener)
        _backgroundMusicCompletionListener();
}

void RAAudioManager::setMute(bool muteValue)
{
    if (_mute == muteValue)
        return;
    _mute = muteValue;
    _soundEngine->setMute(muteValue);
    for (RALongAudioSource* channel : _audioSourceChannels)
        channel->setMute(muteValue);
}

void RAAudioManager::setEnabled(bool enabledValue)
{
    if (_enabled == enabledValue)
        return;
    _enabled = enabledValue;
    _soundEngine->setEnabled(enabledValue);
    for (RALongAudioSource* channel : _audioSourceChannels)
        channel->setEnabled(enabledValue);
}

void RAAudioManager::handleInterruption(const ios::Notification& notification)
{
    if (notification.name != ios::kAudioSessionInterruptionNotification || notification.userInfo.empty())
        return;
    // The type travels as text, so it is compared with the numbers turned into strings. A missing
    // key gives an empty string and ends in the log branch.
    auto type = notification.userInfo.find(ios::kAudioSessionInterruptionTypeKey);
    const std::string value = type == notification.userInfo.end() ? std::string() : type->second;
    if (value == std::to_string(ios::kAudioSessionInterruptionTypeBegan))
        audioSessionInterrupted();
    else if (value == std::to_string(ios::kAudioSessionInterruptionTypeEnded))
        audioSessionResumed();
    else
        rook::log("Audio Session Interruption Notification case default.");
}

// The flag makes a repeated begin harmless, and it is what later allows audioSessionResumed() to
// act.
void RAAudioManager::audioSessionInterrupted()
{
    if (_interrupted)
        return;
    _interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext()) {
        alcMakeContextCurrent(nullptr);
        alGetError();
    }
}

void RAAudioManager::audioSessionResumed()
{
    if (!_interrupted)
        return;
    // Cleared before the waiting below, so badAlContextHandler() does not start a second resume
    // meanwhile.
    _interrupted = false;
    bool active = audioSessionSetActive(true);
    // One try above plus up to ten here, each after 500 ms: at worst 11 tries, with the calling
    // thread blocked for about 5 seconds. Success on the second retry costs 1 second. The context
    // is restored below even if every try fails.
    for (int retry = 0; !active && retry < kRAResumeRetries; ++retry) {
        std::this_thread::sleep_for(kRAResumeRetryWait);
        active = audioSessionSetActive(true);
    }
    if (!alcGetCurrentContext()) {
        alcMakeContextCurrent(_soundEngine->openALContext());
        // Reading the error clears it, so a later check does not take it for its own.
        alGetError();
    }
}

// Covers an interruption whose end has not been notified: the resume runs from here if the flag is
// still set and no context is current. An end notification that comes later finds the flag cleared
// and does nothing.
void RAAudioManager::badAlContextHandler()
{
    if (_interrupted && !alcGetCurrentContext())
        audioSessionResumed();
}
