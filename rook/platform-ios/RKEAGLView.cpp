/*
 * Hosts the engine's OpenGL ES surface in a view and passes the system's input on to the engine.
 * The factory creates the renderer and sizes its buffers; layoutSubviews resizes them later, and
 * both record the pixel size in _size, which the view-to-surface conversions use. swapBuffers ends
 * a frame by resolving multisampled pixels if needed and presenting the result. Touches go in
 * pixels to the director's GLView, while keyboard notifications and typed text go to the
 * IMEDispatcher. _isUseUITextField decides whether the view itself may take keyboard focus.
 */
#include "rook/platform-ios/RKEAGLView.h"

#include <GLES2/gl2.h>
#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <thread>

#include "ios/GLContext.h"
#include "rook/foundation/Truncate.h"
#include "ios/NotificationCenter.h"
#include "ios/Screen.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/IMEDelegate.h"
#include "rook/foundation/IMEDispatcher.h"
#include "rook/platform-ios/GLView.h"
#include "rook/platform-ios/RKES2Renderer.h"

namespace rook {

const char* const kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";
const char* const kEAGLColorFormatRGB565 = "EAGLColorFormat565";

namespace {

constexpr size_t kMaxTouchesPerCallback = 10;
constexpr GLenum kReadFramebuffer = 0x8CA8;
constexpr GLenum kDrawFramebuffer = 0x8CA9;
using BlitFramebufferFn = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);

// The entry point is looked up on the first call and cached; swapBuffers tests it for null before
// use, and does the same with blitFramebuffer.
PFNGLDISCARDFRAMEBUFFEREXTPROC discardFramebuffer()
{
    static auto fn = reinterpret_cast<PFNGLDISCARDFRAMEBUFFEREXTPROC>(eglGetProcAddress("glDiscardFramebufferEXT"));
    return fn;
}

BlitFramebufferFn blitFramebuffer()
{
    static auto fn = reinterpret_cast<BlitFramebufferFn>(eglGetProcAddress("glBlitFramebuffer"));
    return fn;
}

// Initialised during static initialisation, so it names the thread that loads the program.
// layoutSubviews takes that thread for the main one.
const std::thread::id s_mainThread = std::this_thread::get_id();

// Collects at most 10 touches as (ids, xs, ys) in pixels.
struct TouchBatch {
    intptr_t ids[kMaxTouchesPerCallback];
    float xs[kMaxTouchesPerCallback];
    float ys[kMaxTouchesPerCallback];
    float fs[kMaxTouchesPerCallback];
    float ms[kMaxTouchesPerCallback];
    int count = 0;

    // Positions are scaled from points to pixels, so (10, 20) at scale 2 becomes (20, 40); forces
    // are passed on unscaled. Touches after the tenth are dropped, and only the first count
    // entries of each array are filled.
    TouchBatch(const std::vector<ios::TouchPoint>& touches, float scale)
    {
        for (const ios::TouchPoint& t : touches) {
            if (count == static_cast<int>(kMaxTouchesPerCallback))
                break;
            ids[count] = t.id;
            xs[count] = t.x * scale;
            ys[count] = t.y * scale;
            fs[count] = t.force;
            ms[count] = t.maxForce;
            ++count;
        }
    }
};

// Can be null, so each caller checks the result before forwarding to it.
GLView* directorView() { return Director::getInstance()->getOpenGLView(); }

} // namespace

RKEAGLView::RKEAGLView(const ios::Rect& frame) : ios::View(frame) {}

// The shorter overloads end in the full one. The defaults are RGB565, no depth buffer, no share
// group and no multisampling.
std::unique_ptr<RKEAGLView> RKEAGLView::viewWithFrame(const ios::Rect& frame)
{
    return viewWithFrame(frame, kEAGLColorFormatRGB565, 0, false, nullptr, false, 0);
}

std::unique_ptr<RKEAGLView> RKEAGLView::viewWithFrame(const ios::Rect& frame, const std::string& pixelFormat)
{
    return viewWithFrame(frame, pixelFormat, 0, false, nullptr, false, 0);
}

std::unique_ptr<RKEAGLView> RKEAGLView::viewWithFrame(const ios::Rect& frame, const std::string& pixelFormat,
                                                      unsigned depthFormat)
{
    return viewWithFrame(frame, pixelFormat, depthFormat, false, nullptr, false, 0);
}

std::unique_ptr<RKEAGLView> RKEAGLView::viewWithFrame(const ios::Rect& frame, const std::string& pixelFormat,
                                                      unsigned depthFormat, bool preserveBackbuffer,
                                                      void* sharegroup, bool multiSampling,
                                                      unsigned numberOfSamples)
{
    std::unique_ptr<RKEAGLView> view(new RKEAGLView(frame));
    view->_isUseUITextField = true;
    view->_pixelformat = pixelFormat;
    view->_depthFormat = depthFormat;
    view->_preserveBackbuffer = preserveBackbuffer;
    view->_multiSampling = multiSampling;
    view->_requestedSamples = numberOfSamples;
    // The scale and the fields above have to be set before the surface is created: setup reads
    // them, and getWidth and getHeight multiply by the scale.
    view->setContentScaleFactor(ios::Screen::main().scale());
    // Without a renderer the half-built view is destroyed and the caller gets null.
    if (!view->setupSurfaceWithSharegroup(sharegroup))
        return nullptr;
    // The layer has its size from the start here: give the buffers storage now, so that
    // nothing draws into an incomplete frame buffer before the first layout.
    view->_renderer->resizeFromLayer(view.get());
    view->_size[0] = static_cast<float>(view->_renderer->backingWidth());
    view->_size[1] = static_cast<float>(view->_renderer->backingHeight());
    view->_originalRect = frame;
    return view;
}

RKEAGLView::~RKEAGLView()
{
    // The observers capture this, so they are removed before the view goes away.
    ios::NotificationCenter::defaultCenter().removeObserver(this);
    _renderer.reset();
}

void RKEAGLView::didMoveToWindow()
{
    auto& center = ios::NotificationCenter::defaultCenter();
    // Removing first keeps a view that moves from one window to another from being registered
    // twice. A view without a window stays unregistered.
    center.removeObserver(this);
    if (!window())
        return;
    for (const char* name : {ios::kKeyboardWillShowNotification, ios::kKeyboardDidShowNotification,
                             ios::kKeyboardWillHideNotification, ios::kKeyboardDidHideNotification})
        center.addObserver(this, name, [this](const ios::Notification& n) { onKeyboardNotification(n.name, n.userInfo); });
}

void RKEAGLView::onKeyboardNotification(const std::string& name, const std::map<std::string, std::string>& userInfo)
{
    // A missing key yields an empty string, which atof turns into a duration of 0.
    auto value = [&](const char* key) {
        auto it = userInfo.find(key);
        return it == userInfo.end() ? std::string() : it->second;
    };
    ios::Rect begin = ios::keyboardFrameFromString(value(ios::kKeyboardFrameBeginUserInfoKey));
    ios::Rect end = ios::keyboardFrameFromString(value(ios::kKeyboardFrameEndUserInfoKey));
    const float duration = static_cast<float>(atof(value(ios::kKeyboardAnimationDurationUserInfoKey).c_str()));

    // Portrait: move the origin to the bottom left.
    const float viewHeight = bounds().height;
    // Turns a distance from the top into one from the bottom: in a view 480 high, a keyboard at y
    // 264 with height 216 gets y = 480 - 264 - 216 = 0.
    begin.y = viewHeight - begin.y - begin.height;
    end.y = viewHeight - end.y - end.height;

    // Points to pixels.
    const float scale = contentScaleFactor();
    for (ios::Rect* r : {&begin, &end}) {
        r->x *= scale;
        r->y *= scale;
        r->width *= scale;
        r->height *= scale;
    }

    // Without a GL view there is no scale to convert with, so the notification is dropped and the
    // keyboard state stays unchanged.
    GLView* glview = directorView();
    if (!glview)
        return;
    const float viewportY = glview->getViewPortRect().origin.y;
    if (viewportY < 0) {
        begin.y += viewportY;
        // Subtracting a negative offset enlarges the height: 216 with an offset of -20 gives 236.
        begin.height -= viewportY;
        end.height -= viewportY;
    }

    // Pixels to design points.
    const float scaleX = glview->getScaleX(), scaleY = glview->getScaleY();
    KeyboardNotificationInfo info;
    info.begin = Rect(begin.x / scaleX, begin.y / scaleY, begin.width / scaleX, begin.height / scaleY);
    info.end = Rect(end.x / scaleX, end.y / scaleY, end.width / scaleX, end.height / scaleY);
    info.duration = duration;

    IMEDispatcher* dispatcher = IMEDispatcher::getInstance();
    if (name == ios::kKeyboardWillShowNotification) {
        dispatcher->dispatchKeyboardWillShow(info);
    } else if (name == ios::kKeyboardDidShowNotification) {
        // Listeners run before _caretRect and _isKeyboardShown are updated, so during the call
        // they still see the earlier state.
        dispatcher->dispatchKeyboardDidShow(info);
        // The system's small font size: 12 points.
        constexpr int kSmallSystemFontSize = 12;
        _caretRect = ios::Rect{info.end.origin.x,
                               viewHeight - (info.end.origin.y + info.end.size.height + kSmallSystemFontSize),
                               info.end.size.width, 0};
        _isKeyboardShown = true;
    } else if (name == ios::kKeyboardWillHideNotification) {
        dispatcher->dispatchKeyboardWillHide(info);
    } else if (name == ios::kKeyboardDidHideNotification) {
        // The caret rectangle is emptied before the listeners run, but _isKeyboardShown turns
        // false only after them.
        _caretRect = ios::Rect{};
        dispatcher->dispatchKeyboardDidHide(info);
        _isKeyboardShown = false;
    }
}

bool RKEAGLView::setupSurfaceWithSharegroup(void* sharegroup)
{
    // A format string other than the RGB565 one selects RGBA8.
    const unsigned pixelFormat = _pixelformat == kEAGLColorFormatRGB565 ? GL_RGB565 : GL_RGBA8_OES;
    _renderer = RKES2Renderer::initWithDepthFormat(_depthFormat, pixelFormat, sharegroup, _multiSampling,
                                                   _requestedSamples, getWidth(), getHeight());
    if (!_renderer) {
        printf("OpenGL ES 2.O is required.\n");
        return false;
    }
    _context = _renderer->context();
    // This only permits discarding; swapBuffers also requires that the entry point was found.
    _discardFramebufferSupported = true;
    checkGLError("setupSurfaceWithSharegroup", __LINE__);
    return true;
}

// The width in points is truncated before scaling: 320.7 points at scale 2 gives 640 pixels, not
// 641.
int RKEAGLView::getWidth() const
{
    // A view made with a rectangle of NaN or beyond int: the nearest count of pixels there is.
    return truncateToInt(static_cast<double>(truncateToInt(bounds().width)) * contentScaleFactor());
}

int RKEAGLView::getHeight() const
{
    return truncateToInt(static_cast<double>(truncateToInt(bounds().height)) * contentScaleFactor());
}

// The buffers and _size are updated before drawing, so the scene is drawn at the new size. On a
// thread other than the main one the layout resizes without drawing. With an invalid director it
// does nothing.
void RKEAGLView::layoutSubviews()
{
    Director* director = Director::getInstance();
    if (!director->isValid())
        return;
    _renderer->resizeFromLayer(this);
    _size[0] = static_cast<float>(_renderer->backingWidth());
    _size[1] = static_cast<float>(_renderer->backingHeight());
    // Draw at once so that the new size shows without a flicker.
    if (std::this_thread::get_id() == s_mainThread)
        director->drawScene();
}

void RKEAGLView::swapBuffers()
{
    RKES2Renderer& r = *_renderer;
    // Resolving needs both multisample buffers and the blit function; if one is absent, the frame
    // is presented without this step.
    const bool msaa = _multiSampling && r.msaaFrameBuffer() && r.msaaColorBuffer() && blitFramebuffer();
    if (msaa) {
        // The blit resolves the multisampled colour into the default frame buffer. Source and
        // target rectangles are identical because a multisample resolve does not allow scaling.
        glBindFramebuffer(kReadFramebuffer, r.msaaFrameBuffer());
        glBindFramebuffer(kDrawFramebuffer, r.defaultFrameBuffer());
        blitFramebuffer()(0, 0, r.backingWidth(), r.backingHeight(), 0, 0, r.backingWidth(), r.backingHeight(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (_discardFramebufferSupported && discardFramebuffer()) {
        // Discarding tells the driver that these contents need not be kept. It has to come after
        // the blit, which still reads the multisampled colour. Without multisampling only depth is
        // discarded, since the colour is about to be presented.
        if (msaa) {
            if (_depthFormat) {
                const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
                discardFramebuffer()(kReadFramebuffer, 2, attachments);
            } else {
                const GLenum attachments[] = {GL_COLOR_ATTACHMENT0};
                discardFramebuffer()(kReadFramebuffer, 1, attachments);
            }
            glBindRenderbuffer(GL_RENDERBUFFER, r.colorRenderBuffer());
        } else if (_depthFormat) {
            const GLenum attachments[] = {GL_DEPTH_ATTACHMENT};
            discardFramebuffer()(GL_FRAMEBUFFER, 1, attachments);
        }
    }
    _context->presentRenderbuffer(r.defaultFrameBuffer(), r.backingWidth(), r.backingHeight());
    // Presenting used the default frame buffer; binding the multisample one again sends the next
    // frame's drawing there.
    if (msaa)
        glBindFramebuffer(GL_FRAMEBUFFER, r.msaaFrameBuffer());
}

// Scales the position within the bounds to the surface: with bounds 320 wide and a surface of 640,
// x 80 becomes 80 / 320 * 640 = 160. The bounds must not have a zero side.
ios::TouchPoint RKEAGLView::convertPointFromViewToSurface(float x, float y) const
{
    const ios::Rect b = bounds();
    ios::TouchPoint p;
    p.x = (x - b.x) / b.width * _size[0];
    p.y = (y - b.y) / b.height * _size[1];
    return p;
}

ios::Rect RKEAGLView::convertRectFromViewToSurface(const ios::Rect& rect) const
{
    const ios::Rect b = bounds();
    ios::Rect r;
    r.x = (rect.x - b.x) / b.width * _size[0];
    r.y = (rect.y - b.y) / b.height * _size[1];
    // A size is only scaled; the bounds' origin is subtracted from positions alone.
    r.width = rect.width * _size[0] / b.width;
    r.height = rect.height * _size[1] / b.height;
    return r;
}

void RKEAGLView::touchesBegan(const std::vector<ios::TouchPoint>& touches)
{
    TouchBatch batch(touches, contentScaleFactor());
    if (GLView* glview = directorView())
        glview->platformTouchesBegan(batch.count, batch.ids, batch.xs, batch.ys);
}

// Of the four touch handlers, this one alone passes on the force and its maximum.
void RKEAGLView::touchesMoved(const std::vector<ios::TouchPoint>& touches)
{
    TouchBatch batch(touches, contentScaleFactor());
    if (GLView* glview = directorView())
        glview->platformTouchesMoved(batch.count, batch.ids, batch.xs, batch.ys, batch.fs, batch.ms);
}

void RKEAGLView::touchesEnded(const std::vector<ios::TouchPoint>& touches)
{
    TouchBatch batch(touches, contentScaleFactor());
    if (GLView* glview = directorView())
        glview->platformTouchesEnded(batch.count, batch.ids, batch.xs, batch.ys);
}

void RKEAGLView::touchesCancelled(const std::vector<ios::TouchPoint>& touches)
{
    TouchBatch batch(touches, contentScaleFactor());
    if (GLView* glview = directorView())
        glview->platformTouchesCancelled(batch.count, batch.ids, batch.xs, batch.ys);
}

// True only between becomeFirstResponder and resignFirstResponder, which clear and set the flag.
// Asking also discards unfinished marked text.
bool RKEAGLView::canBecomeFirstResponder()
{
    _markedText.clear();
    return !_isUseUITextField;
}

bool RKEAGLView::becomeFirstResponder()
{
    // Cleared before the base call, so that a canBecomeFirstResponder query made during it answers
    // true.
    _isUseUITextField = false;
    return ios::View::becomeFirstResponder();
}

bool RKEAGLView::resignFirstResponder()
{
    _isUseUITextField = true;
    return ios::View::resignFirstResponder();
}

// Committed text ends any composition, so the marked text is dropped first. The length passed on
// is in bytes, not characters.
void RKEAGLView::insertText(const std::string& text)
{
    _markedText.clear();
    IMEDispatcher::getInstance()->dispatchInsertText(text.c_str(), text.size());
}

void RKEAGLView::deleteBackward()
{
    _markedText.clear();
    IMEDispatcher::getInstance()->dispatchDeleteBackward();
}

// Only stores the unfinished composition; nothing reaches the dispatcher until unmarkText or
// insertText.
void RKEAGLView::setMarkedText(const std::string& text) { _markedText = text; }

void RKEAGLView::unmarkText()
{
    if (_markedText.empty())
        return;
    // insertText takes a reference and clears _markedText before reading it, so passing the member
    // itself would insert nothing; hence the copy.
    const std::string text = _markedText;
    _markedText.clear();
    insertText(text);
}

} // namespace rook
