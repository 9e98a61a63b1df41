// Stand-in for the system movie player.
//
// On iOS the movie player plays a local file or a network stream in a view of its own placed
// over the app's views, with the system's controls, scaling, repeat mode, full screen and
// AirPlay, and posts notifications (with the player as their object) when its playback state
// changes and when playback finishes. Here the player keeps the same settings, states and
// notifications but decodes nothing: a movie is a timeline whose length comes from the movie
// header ('mvhd' box) of an MP4 or QuickTime file, and time passes only when the client hands
// it to `advance` (the engine does so from its frame clock). A file whose length cannot be read
// plays as a movie of length 0; a stream has no known length and plays until stopped. At the
// end of a movie that does not repeat, playback-did-finish is posted while the player still
// plays, then it stops (a state change to stopped); `stop` changes the state first and then
// posts playback-did-finish. Left out: pictures and sound, buffering and load states, AirPlay,
// thumbnails, the controls' own buttons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ios/View.h"

namespace ios {

extern const char* const kMoviePlayerPlaybackStateDidChangeNotification;
extern const char* const kMoviePlayerPlaybackDidFinishNotification;
// userInfo key of playback-did-finish: "0" the movie ended, "1" an error, "2" the user stopped.
extern const char* const kMoviePlayerPlaybackDidFinishReasonUserInfoKey;

enum class MoviePlaybackState { Stopped = 0, Playing = 1, Paused = 2, Interrupted = 3, SeekingForward = 4, SeekingBackward = 5 };
enum class MovieSourceType { Unknown = 0, File = 1, Streaming = 2 };
enum class MovieControlStyle { None = 0, Embedded = 1, Fullscreen = 2 };
enum class MovieRepeatMode { None = 0, One = 1 };
enum class MovieScalingMode { None = 0, AspectFit = 1, AspectFill = 2, Fill = 3 };

// Length in seconds from the movie header of an MP4/QuickTime file (or of its bytes); negative
// when there is none or it does not read.
double readMovieDuration(const std::string& path);
double movieDurationFromBytes(const uint8_t* data, size_t size);

class MoviePlayerController {
public:
    MoviePlayerController();
    // A player of a local file ("file://" URL or plain path).
    explicit MoviePlayerController(const std::string& contentURL);
    ~MoviePlayerController();

    const std::string& contentURL() const { return _url; }
    // A new source: stopped at time 0; a file's length is read at once.
    void setContentURL(const std::string& url);
    MovieSourceType movieSourceType() const { return _sourceType; }
    void setMovieSourceType(MovieSourceType type) { _sourceType = type; }

    // The player's view and the view behind the picture; the client places the first.
    View& view() { return *_view; }
    View& backgroundView() { return *_background; }

    MovieControlStyle controlStyle() const { return _controlStyle; }
    void setControlStyle(MovieControlStyle style) { _controlStyle = style; }
    MovieRepeatMode repeatMode() const { return _repeatMode; }
    void setRepeatMode(MovieRepeatMode mode) { _repeatMode = mode; }
    MovieScalingMode scalingMode() const { return _scalingMode; }
    void setScalingMode(MovieScalingMode mode) { _scalingMode = mode; }
    bool allowsAirPlay() const { return _airPlay; }
    void setAllowsAirPlay(bool allows) { _airPlay = allows; }
    bool isFullscreen() const { return _fullscreen; }
    void setFullscreen(bool fullscreen, bool animated) { _fullscreen = fullscreen; }

    MoviePlaybackState playbackState() const { return _state; }
    // Seconds; negative while unknown (a stream).
    double duration() const { return _duration; }
    double currentPlaybackTime() const { return _time; }
    // Clamped to the movie.
    void setCurrentPlaybackTime(double seconds);

    // Plays from the current time (from the start when at the end).
    void play();
    void pause();
    void stop();
    // Time passes for a playing movie.
    void advance(double seconds);

private:
    void setState(MoviePlaybackState state);
    void postFinished(int reason);

    std::string _url;
    MovieSourceType _sourceType = MovieSourceType::Unknown;
    std::unique_ptr<View> _view;
    std::unique_ptr<View> _background;
    MovieControlStyle _controlStyle = MovieControlStyle::Embedded;
    MovieRepeatMode _repeatMode = MovieRepeatMode::None;
    MovieScalingMode _scalingMode = MovieScalingMode::AspectFit;
    bool _airPlay = true;
    bool _fullscreen = false;
    MoviePlaybackState _state = MoviePlaybackState::Stopped;
    double _duration = -1;
    double _time = 0;
    bool _unreadable = false;
    // Observers may destroy the player while it posts.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace ios
