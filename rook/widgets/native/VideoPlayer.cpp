/*
 * Keeps a video widget's settings and mirrors them into the native wrapper it owns. Setters store
 * the value, then pass it on; playback calls are forwarded only while _videoURL is not empty.
 * Events come back through onPlayEvent, which updates the playing flag and then calls the
 * listener. The native view is no part of the engine's drawing, so setVisible, onEnter and onExit
 * must keep its visibility in step with the scene, and draw its frame.
 */
#include "rook/widgets/native/VideoPlayer.h"

#include "rook/foundation/Director.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/widgets/native/NativeViewFrame.h"
#include "rook/widgets/native/UIVideoViewWrapperIos.h"

namespace rook {
namespace experimental {
namespace ui {

// The wrapper receives this before init has run, and the widget owns it, so it ends with the
// widget.
VideoPlayer::VideoPlayer() : _videoView(std::make_unique<UIVideoViewWrapperIos>(this)) {}

VideoPlayer::~VideoPlayer() { _videoView.reset(); }

VideoPlayer* VideoPlayer::create()
{
    return makeAutoreleased(new (std::nothrow) VideoPlayer(), [](VideoPlayer* p) { return p->init(); });
}

void VideoPlayer::setFileName(const std::string& fileName)
{
    // If no file is found the path is empty, and play, stop, seekTo, pause and resume then do
    // nothing.
    _videoURL = FileUtils::getInstance()->fullPathForFilename(fileName);
    _sourceKind = 0;
    _videoView->setURL(0, _videoURL);
}

void VideoPlayer::setURL(const std::string& videoURL)
{
    _videoURL = videoURL;
    _sourceKind = 1;
    _videoView->setURL(1, _videoURL);
}

void VideoPlayer::setLooping(bool looping)
{
    _isLooping = looping;
    _videoView->setRepeatMode(looping ? 1 : 0);
}

void VideoPlayer::setUserInputEnabled(bool enableInput)
{
    _isUserInputEnabled = enableInput;
    _videoView->setUserInteractionEnabled(enableInput);
}

void VideoPlayer::setStyle(int style)
{
    _style = style;
    // The numbers are crossed: DEFAULT (0) selects control style 1 and NONE (1) selects 0. Another
    // value is stored but leaves the native controls as they were.
    if (style == static_cast<int>(StyleType::DEFAULT))
        _videoView->setControlStyle(1);
    else if (style == static_cast<int>(StyleType::NONE))
        _videoView->setControlStyle(0);
}

void VideoPlayer::play()
{
    if (!_videoURL.empty())
        _videoView->play();
}

void VideoPlayer::stop()
{
    if (!_videoURL.empty())
        _videoView->stop();
}

void VideoPlayer::seekTo(float sec)
{
    if (!_videoURL.empty())
        _videoView->seekTo(sec);
}

void VideoPlayer::pause()
{
    if (!_videoURL.empty())
        _videoView->pause();
}

void VideoPlayer::resume()
{
    if (!_videoURL.empty())
        _videoView->resume();
}

void VideoPlayer::setKeepAspectRatioEnabled(bool enable)
{
    if (enable == _keepAspectRatioEnabled)
        return;
    _keepAspectRatioEnabled = enable;
    _videoView->setKeepRatioEnabled(enable);
}

void VideoPlayer::setFullScreenEnabled(bool fullscreen) { _videoView->setFullScreenEnabled(fullscreen); }

bool VideoPlayer::isFullScreenEnabled() const { return _videoView->isFullScreenEnabled(); }

void VideoPlayer::onPlayEvent(int event)
{
    // Set before the callback so that a listener calling isPlaying sees the new state; PAUSED (1),
    // for example, gives false.
    _isPlaying = event == static_cast<int>(EventType::PLAYING);
    if (!_eventCallback)
        return;
    // The callback may drop the player while the movie player that reported is on the stack.
    retain();
    // Balances the retain later, when the autorelease pool drains, so this object outlives the
    // callback.
    autorelease();
    _eventCallback(this, static_cast<EventType>(event));
}

void VideoPlayer::setVisible(bool visible)
{
    Widget::setVisible(visible);
    // Hiding goes through at once, but showing waits until the node is running; onEnter then shows
    // the view.
    if (!visible || isRunning())
        _videoView->setVisible(visible);
}

void VideoPlayer::onEnter()
{
    Widget::onEnter();
    if (isVisible())
        _videoView->setVisible(true);
}

void VideoPlayer::onExit()
{
    Widget::onExit();
    // The widget's own visible flag is left alone, so onEnter can show the view again.
    _videoView->setVisible(false);
}

void VideoPlayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Widget::draw(renderer, transform, flags);
    // An unchanged transform means an unchanged place on screen, so the frame work is skipped.
    if (!(flags & FLAGS_TRANSFORM_DIRTY))
        return;
    NativeViewFrame f;
    // The casts drop fractions, so 10.7 becomes 10. If no frame can be computed the native view
    // stays where it was.
    if (nativeViewFrameOf(this, f))
        _videoView->setFrame(static_cast<int>(f.x), static_cast<int>(f.y), static_cast<int>(f.width),
                             static_cast<int>(f.height));
}

rook::ui::Widget* VideoPlayer::createCloneInstance() { return VideoPlayer::create(); }

void VideoPlayer::copyOwnProperties(rook::ui::Widget* model)
{
    auto* source = dynamic_cast<VideoPlayer*>(model);
    // A model of another type gives null, and nothing is copied.
    if (!source)
        return;
    _isPlaying = source->_isPlaying;
    _isLooping = source->_isLooping;
    _isUserInputEnabled = source->_isUserInputEnabled;
    _style = source->_style;
    _videoURL = source->_videoURL;
    _keepAspectRatioEnabled = source->_keepAspectRatioEnabled;
    _sourceKind = source->_sourceKind;
    _eventCallback = source->_eventCallback;
}

} // namespace ui
} // namespace experimental
} // namespace rook
