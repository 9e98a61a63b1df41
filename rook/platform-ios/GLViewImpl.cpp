/*
 * Connects the engine's abstract GL view to one RKEAGLView, either created here and owned or
 * supplied by the caller and merely pointed to. Both routes copy the surface's size into the frame
 * and design sizes and return an autoreleased object. After that, presenting, keyboard and input
 * polling are forwarded to the platform view and do nothing when there is none. The format fields
 * are shared by the whole process, so the context attributes have to be set before a view is
 * created.
 */
#include "rook/platform-ios/GLViewImpl.h"

#include <new>

#include "ios/Screen.h"
#include "ios/Window.h"
#include "rook/platform-ios/RKDirectorCaller.h"
#include "rook/platform-ios/RKEAGLView.h"

namespace rook {

std::string GLViewImpl::_pixelFormat = kEAGLColorFormatRGB565;
unsigned GLViewImpl::_depthFormat = 0x81A5;   // 16-bit depth
int GLViewImpl::_multisamplingCount = 0;

// Only the listed combinations change a format; any other leaves the previous value standing.
// Attributes of 8/8/8/0, for instance, keep RGB565 if nothing replaced it before.
void GLViewImpl::convertContextAttrs()
{
    const GLContextAttrs attrs = GLView::getGLContextAttrs();
    if (attrs.redBits == 8 && attrs.greenBits == 8 && attrs.blueBits == 8 && attrs.alphaBits == 8)
        _pixelFormat = kEAGLColorFormatRGBA8;
    else if (attrs.redBits == 5 && attrs.greenBits == 6 && attrs.blueBits == 5 && attrs.alphaBits == 0)
        _pixelFormat = kEAGLColorFormatRGB565;

    if (attrs.depthBits == 24 && attrs.stencilBits == 8)
        _depthFormat = 0x88F0;   // 24-bit depth with 8-bit stencil
    else if (attrs.depthBits == 0 && attrs.stencilBits == 0)
        _depthFormat = 0;

    _multisamplingCount = attrs.multisamplingCount;
}

GLViewImpl* GLViewImpl::create(const std::string& viewName) { return createWithFullScreen(viewName); }

GLViewImpl* GLViewImpl::createWithFullScreen(const std::string& viewName)
{
    const ios::Rect b = ios::Screen::main().bounds();
    return createWithRect(viewName, Rect(b.x, b.y, b.width, b.height), 1.0f);
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& /*viewName*/, const Rect& rect, float /*zoom*/)
{
    // Has to run before the view is made, since both static formats are passed to it below.
    convertContextAttrs();
    auto view = RKEAGLView::viewWithFrame(ios::Rect{rect.origin.x, rect.origin.y, rect.size.width, rect.size.height},
                                          _pixelFormat, _depthFormat, false, nullptr, false, 0);
    if (!view)
        return nullptr;
    view->setMultipleTouchEnabled(true);
    auto* glview = new (std::nothrow) GLViewImpl();
    if (!glview)
        return nullptr;
    glview->initWithEAGLView(view.get());
    // Moved only after view.get() has been used, because the move empties the local pointer.
    // _eaglview keeps pointing to the same object; this member adds the ownership.
    glview->_ownedView = std::move(view);
    glview->autorelease();
    return glview;
}

GLViewImpl* GLViewImpl::createWithEAGLView(void* eaglView)
{
    auto* glview = new (std::nothrow) GLViewImpl();
    if (!glview)
        return nullptr;
    glview->initWithEAGLView(static_cast<RKEAGLView*>(eaglView));
    glview->autorelease();
    return glview;
}

// Succeeds even for a null view: the sizes then stay untouched and isOpenGLReady answers false.
bool GLViewImpl::initWithEAGLView(RKEAGLView* eaglview)
{
    _eaglview = eaglview;
    if (_eaglview) {
        _screenSize = Size(static_cast<float>(_eaglview->getWidth()), static_cast<float>(_eaglview->getHeight()));
        _designResolutionSize = _screenSize;
    }
    return true;
}

// Defined here because deleting through the unique_ptr needs the complete RKEAGLView, which the
// header only forward-declares.
GLViewImpl::~GLViewImpl() = default;

void GLViewImpl::end()
{
    RKDirectorCaller::destroy();
    if (_eaglview)
        _eaglview->removeFromSuperview();
    // Comes last: it may drop the final reference and destroy this object, so no member may be
    // used after it.
    release();
}

bool GLViewImpl::isOpenGLReady() { return _eaglview != nullptr; }

void GLViewImpl::swapBuffers()
{
    if (_eaglview)
        _eaglview->swapBuffers();
}

void GLViewImpl::setIMEKeyboardState(bool open)
{
    if (!_eaglview)
        return;
    if (open)
        _eaglview->becomeFirstResponder();
    else
        _eaglview->resignFirstResponder();
}

void GLViewImpl::pollEvents()
{
    if (_eaglview && _eaglview->window())
        _eaglview->window()->pollEvents();
}

bool GLViewImpl::windowShouldClose()
{
    return _eaglview && _eaglview->window() && _eaglview->window()->closeRequested();
}

bool GLViewImpl::setContentScaleFactor(float contentScaleFactor)
{
    _scaleX = _scaleY = contentScaleFactor;
    if (_eaglview)
        _eaglview->setNeedsLayout();
    return true;
}

float GLViewImpl::getContentScaleFactor() const
{
    return _eaglview ? _eaglview->contentScaleFactor() : 1.0f;
}

bool GLViewImpl::isRetinaDisplay() const { return getContentScaleFactor() == 2.0f; }

// The stand-in screen has no insets (no notch, no home indicator): the safe area is the
// visible area, as on systems without safe-area insets.
Rect GLViewImpl::getSafeAreaRect() const { return getVisibleRect(); }

} // namespace rook
