/*
 * Drives a platform movie player from the engine's scheduler and reports its state changes to the
 * VideoPlayer as numbered events. setURL discards the current player, builds a new one from the
 * remembered settings and subscribes to its notifications; setters store their value where it must
 * survive such a change and forward it if a player exists. Notifications can run the VideoPlayer's
 * code in the middle of a call, so play checks its player again, and dropMoviePlayer unsubscribes
 * before it stops anything.
 */
#include "rook/widgets/native/UIVideoViewWrapperIos.h"

#include "ios/MoviePlayer.h"
#include "ios/NotificationCenter.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Scheduler.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/widgets/native/VideoPlayer.h"

namespace rook {
namespace experimental {
namespace ui {

namespace {

// Together with the wrapper's address this identifies the scheduled callback, so the destructor
// must use the same key.
const char* const kClockKey = "movieClock";

RKEAGLView* nativeView()
{
    GLView* glview = Director::getInstance()->getOpenGLView();
    return glview ? static_cast<RKEAGLView*>(glview->getEAGLView()) : nullptr;
}

ios::MovieScalingMode scalingFor(bool keepRatio)
{
    return keepRatio ? ios::MovieScalingMode::AspectFit : ios::MovieScalingMode::Fill;
}

} // namespace

UIVideoViewWrapperIos::UIVideoViewWrapperIos(VideoPlayer* player) : _videoPlayer(player)
{
    // The movie's time is the engine's frame time.
    Director::getInstance()->getScheduler()->schedule(
        [this](float dt) {
            // The callback runs every frame from construction on, also while no source is set.
            if (_moviePlayer)
                _moviePlayer->advance(dt);
        },
        this, 0, false, kClockKey);
}

UIVideoViewWrapperIos::~UIVideoViewWrapperIos()
{
    // The scheduled lambda captures this wrapper, so it has to be removed before the wrapper is
    // gone.
    Director::getInstance()->getScheduler()->unschedule(kClockKey, this);
    dropMoviePlayer();
    _videoPlayer = nullptr;
}

void UIVideoViewWrapperIos::dropMoviePlayer()
{
    if (!_moviePlayer)
        return;
    // Unsubscribing comes first, so that stopping the old player sends no stop event to the
    // VideoPlayer.
    ios::NotificationCenter::defaultCenter().removeObserver(this);
    // Keep the player until it has returned from stopping (its notifications are unobserved).
    std::unique_ptr<ios::MoviePlayerController> old = std::move(_moviePlayer);
    old->stop();
    old->view().removeFromSuperview();
}

// Nothing of the old player is reused. The frame is not applied here; it reaches the new view
// through play or a later setFrame.
void UIVideoViewWrapperIos::setURL(int kind, const std::string& path)
{
    dropMoviePlayer();
    if (kind == 1) {
        _moviePlayer = std::make_unique<ios::MoviePlayerController>();
        _moviePlayer->setMovieSourceType(ios::MovieSourceType::Streaming);
        _moviePlayer->setContentURL(path);
    } else {
        _moviePlayer = std::make_unique<ios::MoviePlayerController>("file://" + path);
        _moviePlayer->setMovieSourceType(ios::MovieSourceType::File);
    }
    _moviePlayer->setAllowsAirPlay(false);
    _moviePlayer->setControlStyle(static_cast<ios::MovieControlStyle>(_controlStyle));
    _moviePlayer->setRepeatMode(static_cast<ios::MovieRepeatMode>(_repeatMode));
    for (ios::View* view : {&_moviePlayer->backgroundView(), &_moviePlayer->view()})
        view->setOpaque(false);
    _moviePlayer->view().setUserInteractionEnabled(_userInteractionEnabled);
    // Covers the direct subviews that exist at this moment.
    for (ios::View* sub : _moviePlayer->view().subviews()) {
        sub->setOpaque(false);
        sub->setUserInteractionEnabled(_userInteractionEnabled);
    }
    _moviePlayer->setScalingMode(scalingFor(_keepRatioEnabled));
    if (RKEAGLView* view = nativeView())
        view->addSubview(&_moviePlayer->view());

    // Notifications are matched against this particular player, so those of another wrapper's
    // player are ignored. The pointer is only compared, never dereferenced.
    ios::MoviePlayerController* observed = _moviePlayer.get();
    auto& center = ios::NotificationCenter::defaultCenter();
    center.addObserver(this, ios::kMoviePlayerPlaybackDidFinishNotification, [this, observed](const ios::Notification& n) {
        if (n.object == observed)
            videoFinished();
    });
    center.addObserver(this, ios::kMoviePlayerPlaybackStateDidChangeNotification,
                       [this, observed](const ios::Notification& n) {
                           if (n.object == observed)
                               playStateChange();
                       });
}

void UIVideoViewWrapperIos::setFrame(int left, int top, int width, int height)
{
    // Remembered even without a player, because play applies the stored frame again.
    _left = left;
    _top = top;
    _width = width;
    _height = height;
    if (_moviePlayer)
        _moviePlayer->view().setFrame(ios::Rect{float(left), float(top), float(width), float(height)});
}

void UIVideoViewWrapperIos::setVisible(bool visible)
{
    if (_moviePlayer)
        _moviePlayer->view().setHidden(!visible);
}

void UIVideoViewWrapperIos::setKeepRatioEnabled(bool enabled)
{
    _keepRatioEnabled = enabled;
    if (_moviePlayer)
        _moviePlayer->setScalingMode(scalingFor(enabled));
}

void UIVideoViewWrapperIos::setControlStyle(int style)
{
    _controlStyle = style;
    if (_moviePlayer)
        _moviePlayer->setControlStyle(static_cast<ios::MovieControlStyle>(style));
}

void UIVideoViewWrapperIos::setRepeatMode(int mode)
{
    _repeatMode = mode;
    if (_moviePlayer)
        _moviePlayer->setRepeatMode(static_cast<ios::MovieRepeatMode>(mode));
}

void UIVideoViewWrapperIos::setUserInteractionEnabled(bool enabled)
{
    _userInteractionEnabled = enabled;
    if (_moviePlayer)
        _moviePlayer->view().setUserInteractionEnabled(enabled);
}

// Not stored, unlike the control style or repeat mode: without a player the call has no effect.
void UIVideoViewWrapperIos::setFullScreenEnabled(bool enabled)
{
    if (_moviePlayer)
        _moviePlayer->setFullscreen(enabled, true);
}

bool UIVideoViewWrapperIos::isFullScreenEnabled() const { return _moviePlayer && _moviePlayer->isFullscreen(); }

void UIVideoViewWrapperIos::play()
{
    if (!_moviePlayer)
        return;
    _moviePlayer->view().setFrame(ios::Rect{float(_left), float(_top), float(_width), float(_height)});
    _moviePlayer->play();
    // Starting playback can notify the VideoPlayer, whose handler may have removed the player in
    // the meantime.
    if (!_moviePlayer)
        return;
    _moviePlayer->view().setUserInteractionEnabled(_userInteractionEnabled);
    _moviePlayer->setRepeatMode(static_cast<ios::MovieRepeatMode>(_repeatMode));
}

void UIVideoViewWrapperIos::pause()
{
    if (_moviePlayer)
        _moviePlayer->pause();
}

// Acts only on a paused movie, so a stopped one is not started again by resume.
void UIVideoViewWrapperIos::resume()
{
    if (_moviePlayer && _moviePlayer->playbackState() == ios::MoviePlaybackState::Paused)
        _moviePlayer->play();
}

void UIVideoViewWrapperIos::stop()
{
    if (_moviePlayer)
        _moviePlayer->stop();
}

void UIVideoViewWrapperIos::seekTo(float seconds)
{
    if (_moviePlayer)
        _moviePlayer->setCurrentPlaybackTime(seconds);
}

// Reports playing as 0, paused as 1 and stopped as 2; other states produce no event. It needs a
// current player, which the observer's comparison with the notifying player relies on.
void UIVideoViewWrapperIos::playStateChange()
{
    switch (_moviePlayer->playbackState()) {
    case ios::MoviePlaybackState::Playing: _videoPlayer->onPlayEvent(0); break;
    case ios::MoviePlaybackState::Paused: _videoPlayer->onPlayEvent(1); break;
    case ios::MoviePlaybackState::Stopped: _videoPlayer->onPlayEvent(2); break;
    default: break;
    }
}

// Sends event 3 for a finish. A finish that arrives in the stopped state is left out, since
// playStateChange already reports that state as 2.
void UIVideoViewWrapperIos::videoFinished()
{
    if (_videoPlayer && _moviePlayer->playbackState() != ios::MoviePlaybackState::Stopped)
        _videoPlayer->onPlayEvent(3);
}

} // namespace ui
} // namespace experimental
} // namespace rook
