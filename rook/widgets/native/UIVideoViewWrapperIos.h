// The video player's native view: owns the platform movie player (one per source), applies the
// player's settings to it (also those made before a source exists), places its view over the
// GL view, passes the engine's frame time to it, and turns its notifications into the player's
// events.
#pragma once

#include <memory>
#include <string>

namespace ios {
class MoviePlayerController;
}

namespace rook {
namespace experimental {
namespace ui {

class VideoPlayer;

class UIVideoViewWrapperIos {
public:
    explicit UIVideoViewWrapperIos(VideoPlayer* player);
    ~UIVideoViewWrapperIos();

    // kind 1: a network URL; anything else: a local file path.
    void setURL(int kind, const std::string& path);
    void setFrame(int left, int top, int width, int height);
    void setVisible(bool visible);
    void setKeepRatioEnabled(bool enabled);
    void setControlStyle(int style);
    void setRepeatMode(int mode);
    void setUserInteractionEnabled(bool enabled);
    void setFullScreenEnabled(bool enabled);
    bool isFullScreenEnabled() const;
    void play();
    void pause();
    void resume();
    void stop();
    void seekTo(float seconds);

    ios::MoviePlayerController* moviePlayer() const { return _moviePlayer.get(); }

private:
    void dropMoviePlayer();
    void playStateChange();
    void videoFinished();

    int _left = 0, _top = 0, _width = 0, _height = 0;
    bool _keepRatioEnabled = false;
    int _repeatMode = 0;
    int _controlStyle = 1;
    bool _userInteractionEnabled = true;
    VideoPlayer* _videoPlayer;
    std::unique_ptr<ios::MoviePlayerController> _moviePlayer;
};

} // namespace ui
} // namespace experimental
} // namespace rook
