/*
 * Draws nodes into a texture through its own framebuffer and shows the result with a sprite. begin
 * and end only queue commands, in a render group of their own; onBegin, onClear and onEnd do the
 * GL work later, when the renderer runs that group. The callbacks capture this, so the object must
 * outlive the queued commands. Matrices are pushed and popped at queue time and loaded again at
 * run time, because the stacks have moved on by then. _oldFBO is a single slot shared by init,
 * onBegin with onEnd, and newImage, so those spans must not overlap.
 */
#include "rook/scene/RenderTexture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Truncate.h"
#include "rook/foundation/Utils.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Sprite.h"

namespace rook {

namespace {

// Decides both whether init makes the second texture and whether clearQcomWorkaround does
// anything.
bool hasQcomExtension() { return Configuration::getInstance()->checkForGLExtension("GL_QCOM"); }

// Whether the name, joined to the writable path, stays inside it: relative, and without a ".."
// component.
bool isNameInsideWritablePath(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    // Walks the components between either kind of slash. "shots/a.png" gives "shots" and "a.png"
    // and passes; "a/../b" fails at its second component; "..a" passes, being three characters
    // long. A name ending in a slash yields one empty last component, and the loop ends because
    // start then becomes size + 1.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

// Whether the file's directory exists and can be written to.
bool isDirectoryWritable(const std::string& fullPath)
{
    // For "/docs/a.png" the directory tested is "/docs/"; a path without a slash is tested against
    // the current directory. Nothing is created here, so a missing subdirectory makes the save
    // fail.
    const size_t slash = fullPath.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : fullPath.substr(0, slash + 1);
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(dir.c_str(), W_OK) == 0;
}

} // namespace

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture()
{
    // _texture is not released here: after a successful init its reference belongs to the sprite.
    // The GL names are tested for 0, so an object whose init stopped halfway can be destroyed too.
    RK_SAFE_RELEASE(_sprite);
    RK_SAFE_RELEASE(_textureCopy);
    if (_FBO)
        glDeleteFramebuffers(1, &_FBO);
    if (_depthRenderBuffer)
        glDeleteRenderbuffers(1, &_depthRenderBuffer);
    if (_stencilRenderBuffer)
        glDeleteRenderbuffers(1, &_stencilRenderBuffer);
}

RenderTexture* RenderTexture::create(int w, int h)
{
    return create(w, h, Texture2D::PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format)
{
    return create(w, h, format, 0);
}

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat)
{
    auto* texture = new (std::nothrow) RenderTexture();
    if (!texture)
        return nullptr;
    if (!texture->initWithWidthAndHeight(w, h, format, depthStencilFormat)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format)
{
    return initWithWidthAndHeight(w, h, format, 0);
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat)
{
    if (w <= 0 || h <= 0) {
        log("RenderTexture: invalid size %d x %d", w, h);
        return false;
    }

    // The rectangles stay in points while w, h and _fullviewPort become pixels. At a content scale
    // of 2, a request for 100 x 50 keeps a 100 x 50 _fullRect and gets a 200 x 100 viewport.
    _fullRect = _rtTextureRect = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    const float scale = _director->getContentScaleFactor();
    w = truncateToInt(w * scale);
    h = truncateToInt(h * scale);
    if (w <= 0 || h <= 0) {
        log("RenderTexture: invalid size %d x %d pixels", w, h);
        return false;
    }
    _fullviewPort = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));

    // Remembered before anything is bound, so that the success and failure paths can both put the
    // caller's framebuffer back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);

    // Only the storage is rounded up; the content size passed to the texture stays at w x h. A
    // width of 200 is stored as 256 where sizes must be powers of two.
    int powW = w;
    int powH = h;
    if (!Configuration::getInstance()->supportsNPOT()) {
        powW = utils::nextPOT(w);
        powH = utils::nextPOT(h);
    }
    // A texture larger than GL takes cannot be made: refused before its memory is asked for.
    const int maxTextureSize = Configuration::getInstance()->getMaxTextureSize();
    if (maxTextureSize > 0 && (powW > maxTextureSize || powH > maxTextureSize || powW <= 0 || powH <= 0)) {
        log("RenderTexture: %d x %d pixels is larger than the largest texture (%d)", w, h, maxTextureSize);
        return false;
    }

    // Widened to size_t before multiplying so that large sizes do not overflow int. Four bytes a
    // pixel are reserved whatever the format, and calloc's zeros give the texture a defined
    // starting content.
    const size_t dataLen = static_cast<size_t>(powW) * static_cast<size_t>(powH) * 4;
    void* data = calloc(dataLen, 1);
    if (!data)
        return false;

    _pixelFormat = format;
    const Size contentSize(static_cast<float>(w), static_cast<float>(h));
    bool ok = false;
    GLint oldRBO = 0;
    // Runs once; break is the jump to the shared clean-up below, which frees the pixel buffer on
    // success and failure alike.
    do {
        _texture = new (std::nothrow) Texture2D();
        if (!_texture || !_texture->initWithData(data, static_cast<ssize_t>(dataLen), _pixelFormat, powW, powH,
                                                 contentSize))
            break;

        glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);

        if (hasQcomExtension()) {
            _textureCopy = new (std::nothrow) Texture2D();
            if (!_textureCopy || !_textureCopy->initWithData(data, static_cast<ssize_t>(dataLen), _pixelFormat, powW,
                                                             powH, contentSize))
                break;
        }

        // The colour attachment is the texture itself, so whatever is drawn while _FBO is bound
        // lands directly in what the sprite shows.
        glGenFramebuffers(1, &_FBO);
        glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);

        if (depthStencilFormat != 0) {
            _depthAndStencilFormat = depthStencilFormat;
            glGenRenderbuffers(1, &_depthRenderBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, _depthRenderBuffer);
            // Uses the stored size, powW x powH, so that the depth buffer matches the colour
            // attachment's dimensions.
            glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, powW, powH);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
            // A packed format holds depth and stencil in one renderbuffer, so the same buffer is
            // attached a second time for stencil. Other formats get a depth attachment only.
            if (depthStencilFormat == 0x88F0) // GL_DEPTH24_STENCIL8
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                          _depthRenderBuffer);
        }

        _texture->setAntiAliasTexParameters();
        if (_textureCopy)
            _textureCopy->setAntiAliasTexParameters();

        Sprite* sprite = Sprite::createWithTexture(_texture);
        if (!sprite)
            break;
        setSprite(sprite);
        // Gives up the reference from new. From here on _texture is a borrowed pointer that stays
        // valid through the sprite's reference.
        _texture->release(); // the sprite holds it now
        // GL puts the framebuffer's first row at the bottom, while a sprite takes the first
        // texture row as its top; without the flip the picture would appear upside down.
        _sprite->setFlippedY(true);
        // The texture's colours are treated as already multiplied by alpha, so blending must not
        // multiply them again. The next line goes with it: fading the sprite has to scale its RGB
        // as well as its alpha.
        _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
        _sprite->setOpacityModifyRGB(true);

        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRBO));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));

        _autoDraw = false;
        addChild(_sprite);
        ok = true;
    } while (false);

    free(data);
    if (!ok) {
        // A texture that no sprite took is still ours.
        if (!_sprite)
            RK_SAFE_RELEASE_NULL(_texture);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRBO));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    }
    return ok;
}

void RenderTexture::setSprite(Sprite* sprite)
{
    // Retaining before releasing keeps the sprite alive when the same one is set again.
    RK_SAFE_RETAIN(sprite);
    RK_SAFE_RELEASE(_sprite);
    _sprite = sprite;
}

// Lets this texture hold one part of a larger picture: rtBegin is where the part starts within
// fullRect, and fullViewport is the size of the whole picture in pixels. The values are only
// stored; onBegin turns them into a GL viewport.
void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport)
{
    _rtTextureRect.origin = rtBegin;
    _fullRect = fullRect;
    _fullviewPort = fullViewport;
}

void RenderTexture::adjustProjection()
{
    const Size winSize = _director->getWinSizeInPixels();
    const Size texSize = _texture->getContentSizeInPixels();
    // Without a window size (no view yet) texture pixels stand for window pixels.
    const float widthRatio =
        (winSize.width > 0 && texSize.width > 0) ? winSize.width / texSize.width : 1.0f;
    const float heightRatio =
        (winSize.height > 0 && texSize.height > 0) ? winSize.height / texSize.height : 1.0f;
    Mat4 orthoMatrix;
    // An orthographic box narrower than -1..1 magnifies. With a window 1000 pixels wide and a
    // texture of 250 the ratio is 4, the box runs from -0.25 to 0.25, and x is scaled by 2 / 0.5 =
    // 4.
    Mat4::createOrthographicOffCenter(-1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                      1.0f / heightRatio, -1, 1, &orthoMatrix);
    _director->multiplyMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, orthoMatrix);
}

void RenderTexture::begin()
{
    if (!_texture)
        return;
    // The matrices are pushed first and then copied before the projection is adjusted. onBegin
    // loads these copies at run time and applies the adjustment itself, so it is not applied
    // twice.
    _director->pushMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    _projectionMatrix = _director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _transformMatrix = _director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);

    if (!_keepMatrix) {
        _director->setProjection(_director->getProjection());
        adjustProjection();
    }

    Renderer* renderer = _director->getRenderer();
    _groupCommand.init(_globalZOrder);
    // The group command goes into the current queue before its own queue is pushed. Commands added
    // from here until end land inside the group, with _beginCommand first.
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this]() { onBegin(); };
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    // The zeros for depth and stencil are stored too, replacing earlier values, but the flags keep
    // them from being used by this clear.
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                   GLbitfield flags)
{
    // Stored rather than captured: onClear reads these members when it runs, so a later setter
    // call before rendering changes this clear as well. The flags also stay in force for the clear
    // that draw queues.
    setClearColor(Color4F(r, g, b, a));
    setClearDepth(depthValue);
    setClearStencil(stencilValue);
    setClearFlags(flags);
    if (!_texture)
        return;
    // begin must come first, so that the clear is queued inside the group, after the framebuffer
    // has been bound.
    begin();
    _beginWithClearCommand.init(_globalZOrder);
    _beginWithClearCommand.func = [this]() { onClear(); };
    _director->getRenderer()->addCommand(&_beginWithClearCommand);
}

void RenderTexture::end()
{
    if (!_texture)
        return;
    Renderer* renderer = _director->getRenderer();
    _endCommand.init(_globalZOrder);
    _endCommand.func = [this]() { onEnd(); };
    // Must be added before popGroup, or it would land in the outer queue instead of closing this
    // group. The two pops below match the pushes in begin, so each begin needs exactly one end.
    renderer->addCommand(&_endCommand);
    renderer->popGroup();

    _director->popMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void RenderTexture::clear(float r, float g, float b, float a)
{
    // An empty begin and end pair: the texture is cleared when the renderer reaches the group, not
    // during this call.
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depthValue)
{
    setClearDepth(depthValue);
    if (!_texture)
        return;
    begin();
    _clearDepthCommand.init(_globalZOrder);
    _clearDepthCommand.func = [this]() { onClearDepth(); };
    _director->getRenderer()->addCommand(&_clearDepthCommand);
    end();
}

void RenderTexture::clearStencil(int stencilValue)
{
    GLint oldValue = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldValue);
    glClearStencil(stencilValue);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(oldValue);
}

void RenderTexture::clearQcomWorkaround()
{
    if (!_textureCopy || !hasQcomExtension())
        return;
    // Needs _FBO bound. The spare texture is attached only for the clear, so the colours in
    // _texture survive it; the last line attaches _texture again, without which later drawing
    // would go into the spare one.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _textureCopy->getName(), 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
}

void RenderTexture::onBegin()
{
    // These are the matrices current at run time, kept for onEnd. They differ in purpose from
    // _projectionMatrix and _transformMatrix, which begin captured at queue time and which are
    // loaded here.
    _oldProjMatrix = _director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, _projectionMatrix);
    _oldTransMatrix = _director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _transformMatrix);

    if (!_keepMatrix) {
        _director->setProjection(_director->getProjection());
        adjustProjection();
    }

    // The part of the full picture this texture holds.
    const Size viewportSize = _fullviewPort.size;
    const float widthRatio = _fullRect.size.width > 0 ? viewportSize.width / _fullRect.size.width : 1.0f;
    const float heightRatio = _fullRect.size.height > 0 ? viewportSize.height / _fullRect.size.height : 1.0f;
    // After init both origins are 0 and so are x and y. With a _fullRect of 200 x 100 at 0, a
    // viewport of 400 x 200 and a part starting at x = 100, the ratio is 2 and x is -200: the
    // picture is shifted left, and the texture receives what begins 100 points in.
    const float x = (_fullRect.origin.x - _rtTextureRect.origin.x) * widthRatio;
    const float y = (_fullRect.origin.y - _rtTextureRect.origin.y) * heightRatio;
    glViewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(viewportSize.width),
               static_cast<GLsizei>(viewportSize.height));

    // Read just before binding, so onEnd returns to the framebuffer in use at run time, which may
    // itself be another off-screen target.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    clearQcomWorkaround();
}

void RenderTexture::onEnd()
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    _director->setViewport();
    const experimental::Viewport& vp = Camera::getDefaultViewport();
    // Applied after the director's own viewport, so the default camera's viewport is the one that
    // remains for the drawing that follows.
    glViewport(static_cast<GLint>(vp._left), static_cast<GLint>(vp._bottom), static_cast<GLsizei>(vp._width),
               static_cast<GLsizei>(vp._height));
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, _oldProjMatrix);
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _oldTransMatrix);
}

void RenderTexture::onClear()
{
    GLfloat oldClearColor[4] = {0, 0, 0, 0};
    GLfloat oldDepthClearValue = 0;
    GLint oldStencilClearValue = 0;
    GLboolean oldDepthWrite = GL_FALSE;

    // State is saved and changed only for the buffers named in the flags, and restored under the
    // same tests after the clear. The zero initial values are therefore never written back to GL.
    if (_clearFlags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClearColor);
        glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    }
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepthClearValue);
        glClearDepthf(_clearDepth);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthWrite);
        // glClear leaves the depth buffer alone while depth writes are off, so they are turned on
        // for the clear and put back afterwards.
        glDepthMask(GL_TRUE);
    }
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencilClearValue);
        glClearStencil(_clearStencil);
    }

    glClear(_clearFlags);

    if (_clearFlags & GL_COLOR_BUFFER_BIT)
        glClearColor(oldClearColor[0], oldClearColor[1], oldClearColor[2], oldClearColor[3]);
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) {
        glClearDepthf(oldDepthClearValue);
        glDepthMask(oldDepthWrite);
    }
    if (_clearFlags & GL_STENCIL_BUFFER_BIT)
        glClearStencil(oldStencilClearValue);
}

void RenderTexture::onClearDepth()
{
    GLfloat oldDepthClearValue = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepthClearValue);
    glClearDepthf(_clearDepth);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepthf(oldDepthClearValue);
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    // Only the sprite is visited for the screen. Other children are not drawn here; draw renders
    // them into the texture when _autoDraw is on.
    if (_sprite)
        _sprite->visit(renderer, _modelViewTransform, flags);
    if (isVisitableByVisitingCamera())
        draw(renderer, _modelViewTransform, flags);

    _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_autoDraw || !_texture)
        return;
    begin();

    // begin has just opened the group, so this clear runs after onBegin and ahead of the children.
    // It uses the stored clear values and flags.
    _clearCommand.init(_globalZOrder);
    _clearCommand.func = [this]() { onClear(); };
    renderer->addCommand(&_clearCommand);

    sortAllChildren();
    for (Node* child : _children) {
        // The sprite shows this very texture; drawing it here would sample the texture while it is
        // the render target, which GL leaves undefined.
        if (child != _sprite)
            child->visit(renderer, transform, flags);
    }

    end();
}

// Reads the pixels back at once, so commands still waiting in the renderer are not in the picture.
// The caller owns the image and must release it. Null means there is no texture or no memory for
// the image object; an empty size or a failed buffer gives an image without data instead.
Image* RenderTexture::newImage(bool flipImage)
{
    if (!_texture)
        return nullptr;

    const Size size = _texture->getContentSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);

    auto* image = new (std::nothrow) Image();
    if (!image)
        return nullptr;
    if (width <= 0 || height <= 0)
        return image;

    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t bytes = rowBytes * static_cast<size_t>(height);
    auto* buffer = new (std::nothrow) GLubyte[bytes];
    if (!buffer)
        return image;
    auto* tempData = new (std::nothrow) GLubyte[bytes];
    if (!tempData) {
        delete[] buffer;
        return image;
    }

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    clearQcomWorkaround();
    // Rows are written without padding, which is the layout rowBytes assumes. The setting is not
    // put back.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, tempData);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));

    const GLubyte* pixels = tempData;
    if (flipImage) {
        // glReadPixels delivers the bottom row first. With a height of 3, output row 0 is taken
        // from source row 2, row 1 from 1 and row 2 from 0. Without flipping, tempData is used as
        // it is.
        for (int i = 0; i < height; ++i)
            memcpy(buffer + static_cast<size_t>(i) * rowBytes,
                   tempData + static_cast<size_t>(height - i - 1) * rowBytes, rowBytes);
        pixels = buffer;
    }
    image->initWithRawData(pixels, static_cast<ssize_t>(bytes), width, height, 8);

    delete[] buffer;
    delete[] tempData;
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback)
{
    // The lower-case copy serves only the test, so "Shot.PNG" counts as PNG while the file keeps
    // its spelling.
    std::string lower = fileName;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(tolower(c)); });
    if (lower.find(".png") != std::string::npos)
        return saveToFile(fileName, Image::Format::PNG, isRGBA, std::move(callback));
    // JPEG keeps no alpha; any other name is written as JPEG too.
    return saveToFile(fileName, Image::Format::JPG, false, std::move(callback));
}

bool RenderTexture::saveToFile(const std::string& fileName, Image::Format /*format*/, bool isRGBA,
                               SaveCallback callback)
{
    if (!isNameInsideWritablePath(fileName)) {
        log("RenderTexture: refusing to save \"%s\": the name must stay inside the writable path",
            fileName.c_str());
        // A refused name or directory is reported by the return value and _saveResult; the
        // callback is not called for it.
        _saveResult = SaveResult::FAILED;
        return false;
    }
    std::string fullPath = FileUtils::getInstance()->getWritablePath();
    if (!fullPath.empty() && fullPath.back() != '/')
        fullPath += '/';
    fullPath += fileName;
    if (!isDirectoryWritable(fullPath)) {
        log("RenderTexture: cannot save \"%s\": its directory does not exist or is not writable",
            fullPath.c_str());
        _saveResult = SaveResult::FAILED;
        return false;
    }

    _saveFileCallback = std::move(callback);
    // True means only that the save has been queued. The outcome shows later in _saveResult, which
    // stays PENDING until the command runs.
    _saveResult = SaveResult::PENDING;
    _saveToFileCommand.init(_globalZOrder);
    // The path and flag are captured by value because this call's locals are gone when the
    // renderer runs the command.
    _saveToFileCommand.func = [this, fullPath, isRGBA]() { onSaveToFile(fullPath, isRGBA); };
    _director->getRenderer()->addCommand(&_saveToFileCommand);
    return true;
}

void RenderTexture::onSaveToFile(const std::string& fullPath, bool isRGBA)
{
    // Flipped so that the file starts with the top row.
    Image* image = newImage(true);
    const bool saved = image && image->saveToFile(fullPath, !isRGBA);
    if (!saved)
        log("RenderTexture: could not save the image to \"%s\"", fullPath.c_str());
    // Set before the callback, which can then read the outcome from this object; it is called
    // after a failed write as well.
    _saveResult = saved ? SaveResult::SUCCEEDED : SaveResult::FAILED;
    if (_saveFileCallback)
        _saveFileCallback(this, fullPath);
    RK_SAFE_RELEASE(image);
}

} // namespace rook
