// rook::experimental::ui::VideoPlayer: plays a video from a local file or a network URL in the
// rectangle the node covers on screen. The platform's movie player shows it in a native view
// over the GL view, moved whenever the node's transform changes; the engine draws nothing.
// Playback events reach one callback with their type (playing, paused, stopped, completed).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rook/widgets/Widget.h"

namespace rook {
namespace experimental {
namespace ui {

class UIVideoViewWrapperIos;

class VideoPlayer : public rook::ui::Widget {
public:
    enum class EventType { PLAYING = 0, PAUSED = 1, STOPPED = 2, COMPLETED = 3 };
    // 0: the movie player's embedded controls; 1: none.
    enum class StyleType { DEFAULT = 0, NONE = 1 };
    using ccVideoPlayerCallback = std::function<void(Ref*, EventType)>;

    static VideoPlayer* create();

    std::string getDescription() const override { return "VideoPlayer"; }

    // The full path of a file found through the file utilities (empty when none is found).
    virtual void setFileName(const std::string& videoPath);
    virtual const std::string& getFileName() const { return _videoURL; }
    virtual void setURL(const std::string& videoURL);
    virtual const std::string& getURL() const { return _videoURL; }
    virtual void setLooping(bool looping);
    virtual void setUserInputEnabled(bool enableInput);
    virtual void setStyle(int style);
    // These do nothing without a video.
    virtual void play();
    virtual void stop();
    virtual void seekTo(float sec);
    virtual bool isPlaying() const { return _isPlaying; }
    virtual bool isLooping() const { return _isLooping; }
    virtual bool isUserInputEnabled() const { return _isUserInputEnabled; }
    virtual void setKeepAspectRatioEnabled(bool enable);
    virtual bool isKeepAspectRatioEnabled() const { return _keepAspectRatioEnabled; }
    virtual void setFullScreenEnabled(bool fullscreen);
    virtual bool isFullScreenEnabled() const;
    virtual void addEventListener(const ccVideoPlayerCallback& callback) { _eventCallback = callback; }
    // playing := (event == 0), then the callback.
    virtual void onPlayEvent(int event);

    int getStyle() const { return _style; }
    // 0 a local file, 1 a network URL.
    int getSourceKind() const { return _sourceKind; }
    UIVideoViewWrapperIos* getNativeView() const { return _videoView.get(); }

    // Pausing and resuming reach the movie only (the node's own scheduled work goes on).
    void pause() override;
    void resume() override;
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Only constructs; create or init makes the player usable.
    VideoPlayer();

protected:
    ~VideoPlayer() override;

    rook::ui::Widget* createCloneInstance() override;
    void copyOwnProperties(rook::ui::Widget* model) override;

private:
    bool _isPlaying = false;
    bool _isLooping = false;
    bool _isUserInputEnabled = true;
    bool _keepAspectRatioEnabled = false;
    int _style = 0;
    std::string _videoURL;
    int _sourceKind = 0;
    ccVideoPlayerCallback _eventCallback;
    std::unique_ptr<UIVideoViewWrapperIos> _videoView;
};

} // namespace ui
} // namespace experimental
} // namespace rook
