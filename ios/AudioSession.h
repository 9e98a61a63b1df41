// Stand-in for the shared audio session (AVAudioSession sharedInstance).
//
// On iOS the audio session tells the system how the app uses sound: its category (ambient,
// solo ambient, playback, play and record) decides whether it mixes with other apps' audio,
// activating it claims the output, and the system posts an interruption notification when
// another audio user (a call, an alarm) takes the device and again when it gives it back.
// The session also answers whether other audio is playing and which route (speaker,
// headphones) sound takes. Here the session is a process-wide record: the category and the
// activation are stored, interruptions are posted when the program (or a test) calls
// `beginInterruption` and `endInterruption` (on the default notification centre, with the
// session as the object and the interruption type in the user information), and the other
// audio, the route and refusals of the category or the activation are settings that tests
// change. Long-audio players (AudioPlayer.h) are paused at the start of an interruption and
// told about both ends, as the system does. Left out: modes, options, routing changes,
// recording permission, the media-services-reset notification and the session's hardware
// properties.
#pragma once

#include <mutex>
#include <string>

namespace ios {

// Categories, by their system names.
extern const char* const kAudioSessionCategoryAmbient;     // "AVAudioSessionCategoryAmbient"
extern const char* const kAudioSessionCategorySoloAmbient; // "AVAudioSessionCategorySoloAmbient"
extern const char* const kAudioSessionCategoryPlayback;    // "AVAudioSessionCategoryPlayback"
extern const char* const kAudioSessionCategoryPlayAndRecord; // "AVAudioSessionCategoryPlayAndRecord"

// The interruption notification and its user-information key; the value is the type as
// decimal text: "1" began, "0" ended.
extern const char* const kAudioSessionInterruptionNotification; // "AVAudioSessionInterruptionNotification"
extern const char* const kAudioSessionInterruptionTypeKey;      // "AVAudioSessionInterruptionTypeKey"
constexpr int kAudioSessionInterruptionTypeBegan = 1;
constexpr int kAudioSessionInterruptionTypeEnded = 0;

// Error code of a refused request (the system's "cannot interrupt others").
constexpr int kAudioSessionErrorCodeCannotInterruptOthers = 0x21706C61; // '!pla'

class AudioSession {
public:
    static AudioSession& sharedInstance();

    // Stores the category; false (with the error code) when refusals are pending.
    bool setCategory(const std::string& category, int* errorCode = nullptr);
    std::string category() const;
    // Activates or deactivates the session; false (with the error code) when refusals of
    // activation are pending.
    bool setActive(bool active, int* errorCode = nullptr);
    bool isActive() const;
    // The session property "other audio is playing" (a 4-byte integer on the system).
    bool isOtherAudioPlaying() const;
    // The current output route's name ("Speaker" unless set); the empty string means none.
    std::string currentRoute() const;

    // Posts an interruption notification of the type. Beginning also pauses every playing
    // long-audio player and tells its delegate; ending tells the delegates of the players
    // paused by it. Called on the thread that should receive the notification.
    void beginInterruption();
    void endInterruption();

    // ---- settings that a test (or a front end that knows better) changes ----
    void setOtherAudioPlaying(bool playing);
    void setCurrentRoute(const std::string& route);
    // The next `count` category requests fail.
    void refuseCategory(int count);
    // The next `count` activation requests (activating only) fail.
    void refuseActivation(int count);
    // How many times the session was asked to become active, refused requests included.
    int activationRequests() const;
    // Back to the start: solo ambient, inactive, no other audio, the speaker, no refusals.
    void reset();

    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

private:
    AudioSession();
    void postInterruption(int type);

    mutable std::mutex _mutex;
    std::string _category;
    std::string _route;
    bool _active = false;
    bool _otherAudioPlaying = false;
    int _categoryRefusals = 0;
    int _activationRefusals = 0;
    int _activationRequests = 0;
};

} // namespace ios
