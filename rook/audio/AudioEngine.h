// The audio engine: plays sound files by audio id over OpenAL, with volume, looping, pausing,
// seeking, finish callbacks, a global limit of live instances and per-profile limits (most
// instances, least delay between plays). All functions are static and belong to the engine
// thread; decoding runs on the engine's four worker threads.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>

namespace rook {
namespace experimental {

class AudioEngineImpl;

// Limits shared by the plays made under one profile name.
class AudioProfile {
public:
    std::string name;
    // Most live instances under the profile; 0: no limit of its own.
    unsigned int maxInstances = 0;
    // Seconds that must pass between two accepted plays; 0: none.
    double minDelay = 0.0;
};

class AudioEngine {
public:
    enum class InstanceState : int32_t {
        ERROR = -1,        // answered for an id that is not alive
        INITIALIZING = 0,  // waiting for its decoded data
        PLAYING = 1,
        PAUSED = 2,
    };

    static const int INVALID_INSTANCE_ID;
    static const float NO_TIME;
    static const double DELAY_EPSILON;

    static bool lazyInit();
    // Stops the worker threads and ends the OpenAL implementation (every instance goes
    // without its finish callback); a later play starts a new one.
    static void end();

    // The id of the new instance, or INVALID_INSTANCE_ID.
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f,
                      const AudioProfile* profile = nullptr);

    static void setLoop(int audioID, bool loop);
    static bool isLoop(int audioID);
    static void setVolume(int audioID, float volume);
    static float getVolume(int audioID);
    static void pause(int audioID);
    static void pauseAll();
    static void resume(int audioID);
    static void resumeAll();
    static void stop(int audioID);
    static void stopAll();
    static bool setCurrentTime(int audioID, float seconds);
    static float getCurrentTime(int audioID);
    static float getDuration(int audioID);
    static InstanceState getState(int audioID);
    // Called once, on the engine thread, when the instance has played to its end by itself.
    static void setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback);

    static int getMaxAudioInstance();
    // 1 to 24; false (unchanged) otherwise.
    static bool setMaxAudioInstance(int maxInstances);

    // Decodes the file ahead of its plays; the callback (engine thread) learns whether it
    // worked.
    static void preload(const std::string& filePath, std::function<void(bool)> callback = nullptr);
    // Stops the file's instances and drops its decoded data.
    static void uncache(const std::string& filePath);
    static void uncacheAll();

    static AudioProfile* getProfile(int audioID);
    static AudioProfile* getProfile(const std::string& profileName);
    static AudioProfile* getDefaultProfile();

    // Live instances, loading and paused ones included.
    static int getPlayingAudioCount();

    static void setEnabled(bool isEnabled);
    static bool isEnabled();

    // Records of the engine (internal).
    struct AudioProfileUsage {
        AudioProfile profile; // first member: a pointer to the usage is one to its profile
        std::list<int> instanceIds;
        double lastPlayTime = 0.0;
    };

    struct AudioInstanceInfo {
        std::string filePath;
        AudioProfileUsage* profileUsage = nullptr;
        float volume = 1.0f;
        bool loop = false;
        float duration = -1.0f;
        InstanceState state = InstanceState::INITIALIZING;
    };

protected:
    friend class AudioEngineImpl;

    // Forgets the id's record (engine thread).
    static void forgetInstance(int audioID);
    // Runs the task on a worker thread; dropped when the engine cannot start.
    static void enqueueBackgroundTask(const std::function<void()>& task);
    // The record of a live id, or null.
    static AudioInstanceInfo* findInstance(int audioID);
    // Changes a live id's state when it still belongs to the implementation of that
    // generation (engine thread).
    static void markPlaying(int audioID, unsigned int generation);
    static unsigned int implGeneration();
};

} // namespace experimental
} // namespace rook
