// Stand-in for the platform's long-audio player (AVAudioPlayer).
//
// On iOS an audio player plays one sound file from disk, decoding as it goes: play, pause,
// stop (which keeps the position), a current time that can be set, a volume, a number of
// extra repetitions (negative: endless), and a delegate told on the main thread when the file
// has played to its end, and when an audio-session interruption begins and ends. Here the
// file is read through the extended audio file stand-in (AudioFile.h) and played through
// OpenAL by a thread of the player, which keeps a few short buffers queued on a source of
// its own. The player makes its own OpenAL context on the device of the context current when
// it is created (the program's one output device), or opens the default device when none is
// current; it drives that context through OpenAL's thread-local contexts, so whatever context
// the program makes current does not touch it. The "finished" delegate calls wait in a queue
// for the main thread: the main run loop delivers them on each pass, and
// `deliverPendingCallbacks` does so by hand. The end of the process stops the playing thread of
// every player still alive before OpenAL cleans up (ProcessExit). Left out: metering, rate and
// pan, the device current time, playing at a given time, settings of the file format, and
// players made from data in memory.
#pragma once

#include "ios/AudioFile.h"
#include "ios/ProcessExit.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ios {

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) {}
        virtual void audioPlayerBeginInterruption(AudioPlayer& player) {}
        virtual void audioPlayerEndInterruption(AudioPlayer& player) {}
    };

    // Opens the file; null (with the error status) when it cannot be read as sound.
    static std::shared_ptr<AudioPlayer> createWithContentsOfFile(const std::string& path,
                                                                  OSStatus* error = nullptr);
    ~AudioPlayer();

    // Makes the output (context, source, buffers); false when there is no output.
    bool prepareToPlay();
    // Starts or continues playing from the current time; false when there is no output.
    bool play();
    void pause();
    // Stops playing and releases the queued sound; the current time stays where it was.
    void stop();
    bool isPlaying() const;

    double duration() const { return _duration; }
    double currentTime() const;
    // Values outside the file are clamped to it.
    void setCurrentTime(double seconds);
    float volume() const;
    // Clamped to 0..1.
    void setVolume(float volume);
    int64_t numberOfLoops() const;
    void setNumberOfLoops(int64_t loops);

    // Not owned; the owner clears it before it goes away.
    Delegate* delegate() const;
    void setDelegate(Delegate* delegate);
    const std::string& path() const { return _path; }

    // Runs the queued "finished playing" delegate calls (main thread).
    static void deliverPendingCallbacks();

    // Called by the audio session stand-in: pauses the playing players and tells their
    // delegates that the interruption began; at the end tells the delegates of the players
    // it paused.
    static void sessionInterruption(bool began);

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

private:
    struct Output;

    AudioPlayer() = default;
    void startThread();
    // Ends the playing thread and joins it (also at the end of the process).
    void stopThread();
    void threadLoop();
    // One pass of the playing thread over the output; false when the output is gone.
    void pump(Output& output);
    void finishPlaying();

    std::string _path;
    std::unique_ptr<ExtAudioFile> _file;   // used by the playing thread only, after creation
    uint32_t _channels = 0;
    uint32_t _sampleRate = 0;
    int64_t _totalFrames = 0;
    double _duration = 0;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::unique_ptr<Output> _output;       // guarded by _mutex
    std::thread _thread;
    ProcessExit::Registration _exitStop;
    Delegate* _delegate = nullptr;
    bool _quit = false;
    bool _playing = false;
    bool _flushRequested = true;           // the queued sound no longer follows the position
    bool _interrupted = false;
    int64_t _positionFrames = 0;           // the current time in frames
    int64_t _loopsLeft = 0;
    int64_t _numberOfLoops = 0;
    float _volume = 1.0f;
};

} // namespace ios
