/*
 * Builds off-screen render targets and frame buffer objects, and binds, clears and restores them
 * around drawing. Attaching a target only swaps a retained reference and sets a dirty flag; the GL
 * attachment is made by the next applyFBO, which also remembers the previous binding for
 * restoreFBO. A FrameBuffer that init completes joins one shared set, which clearAllFBOs walks and
 * the destructor leaves. Creating, binding and clearing need a current GL context.
 */
#include "rook/renderer/FrameBuffer.h"

#include <GLES2/gl2ext.h>

#include <cstring>
#include <new>
#include <vector>

namespace rook {
namespace experimental {

namespace {

// A function-local static is built on first use, so the set exists whichever caller comes first.
// It holds bare pointers, so membership does not keep a frame buffer alive.
std::set<FrameBuffer*>& frameBuffers()
{
    static std::set<FrameBuffer*> set;
    return set;
}

// Asks the driver at each call. Without a current context glGetString gives null, which counts as
// no support.
bool hasPackedDepthStencil()
{
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return ext && std::strstr(ext, "GL_OES_packed_depth_stencil") != nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Render targets

RenderTarget* RenderTarget::create(unsigned int width, unsigned int height, Texture2D::PixelFormat format)
{
    auto* rt = new (std::nothrow) RenderTarget();
    if (rt && rt->init(width, height, format)) {
        rt->autorelease();
        return rt;
    }
    delete rt;
    return nullptr;
}

bool RenderTarget::init(unsigned int width, unsigned int height, Texture2D::PixelFormat format)
{
    _width = width;
    _height = height;
    _type = Type::Texture2D;
    auto info = Texture2D::getPixelFormatInfoMap().find(format);
    if (info == Texture2D::getPixelFormatInfoMap().end() || width == 0 || height == 0) return false;
    // bpp counts bits, hence the division by 8: 64 x 64 at 32 bits gives 16384 bytes. The zeros
    // give the new texture defined contents before anything is drawn into it.
    std::vector<unsigned char> zeros(static_cast<size_t>(width) * height * static_cast<size_t>(info->second.bpp) / 8);
    _texture = new (std::nothrow) Texture2D();
    if (!_texture) return false;
    if (!_texture->initWithData(zeros.data(), static_cast<ssize_t>(zeros.size()), format, static_cast<int>(width),
                                static_cast<int>(height), Size(static_cast<float>(width), static_cast<float>(height)))) {
        // Nulling the pointer keeps the destructor, which runs when create deletes the object,
        // from releasing the texture a second time.
        _texture->release();
        _texture = nullptr;
        return false;
    }
    return true;
}

RenderTarget::~RenderTarget()
{
    if (_texture) _texture->release();
}

RenderTargetRenderBuffer* RenderTargetRenderBuffer::create(unsigned int width, unsigned int height)
{
    auto* rt = new (std::nothrow) RenderTargetRenderBuffer();
    if (!rt) return nullptr;
    rt->_width = width;
    rt->_height = height;
    rt->_type = Type::RenderBuffer;
    // The current renderbuffer binding is saved and put back below, so the caller's GL state
    // survives the creation.
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    glGenRenderbuffers(1, &rt->_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, rt->_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
    rt->autorelease();
    return rt;
}

RenderTargetRenderBuffer::~RenderTargetRenderBuffer()
{
    if (_colorBuffer) glDeleteRenderbuffers(1, &_colorBuffer);
}

RenderTargetDepthStencil* RenderTargetDepthStencil::create(unsigned int width, unsigned int height)
{
    auto* rt = new (std::nothrow) RenderTargetDepthStencil();
    if (!rt) return nullptr;
    rt->_width = width;
    rt->_height = height;
    rt->_type = Type::RenderBuffer;
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    glGenRenderbuffers(1, &rt->_depthStencilBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, rt->_depthStencilBuffer);
    // Without the extension the storage is depth only; applyFBO makes the same test and then
    // leaves the stencil attachment empty.
    glRenderbufferStorage(GL_RENDERBUFFER, hasPackedDepthStencil() ? GL_DEPTH24_STENCIL8_OES : GL_DEPTH_COMPONENT16,
                          static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
    rt->autorelease();
    return rt;
}

RenderTargetDepthStencil::~RenderTargetDepthStencil()
{
    if (_depthStencilBuffer) glDeleteRenderbuffers(1, &_depthStencilBuffer);
}

// ---------------------------------------------------------------------------------------------
// FrameBuffer

FrameBuffer* FrameBuffer::create(uint8_t fid, unsigned int width, unsigned int height)
{
    auto* fb = new (std::nothrow) FrameBuffer();
    if (fb && fb->init(fid, width, height)) {
        fb->autorelease();
        return fb;
    }
    delete fb;
    return nullptr;
}

bool FrameBuffer::init(uint8_t fid, unsigned int width, unsigned int height)
{
    _fid = fid;
    _width = width;
    _height = height;
    glGenFramebuffers(1, &_fbo);
    RenderTarget* rt = RenderTarget::create(width, height);
    // This return comes before the set insertion. Create then deletes the object, and the
    // destructor removes the GL frame buffer made above.
    if (!rt) return false;
    attachRenderTarget(rt);
    frameBuffers().insert(this);
    return true;
}

FrameBuffer::~FrameBuffer()
{
    // Erasing does nothing for an object that never joined the set because its init failed.
    frameBuffers().erase(this);
    if (_rt) _rt->release();
    if (_rtDepthStencil) _rtDepthStencil->release();
    if (_fbo && !_isDefault) glDeleteFramebuffers(1, &_fbo);
}

void FrameBuffer::attachRenderTarget(RenderTargetBase* renderTarget)
{
    if (_isDefault || renderTarget == _rt) return;
    if (renderTarget) renderTarget->retain();
    if (_rt) _rt->release();
    _rt = renderTarget;
    _fboBindingDirty = true;
}

void FrameBuffer::attachDepthStencilTarget(RenderTargetDepthStencil* rt)
{
    if (_isDefault || rt == _rtDepthStencil) return;
    if (rt) rt->retain();
    if (_rtDepthStencil) _rtDepthStencil->release();
    _rtDepthStencil = rt;
    _fboBindingDirty = true;
}

// The previous binding has a single slot per object, so a second applyFBO before restoreFBO would
// overwrite it. The calls have to be paired.
void FrameBuffer::applyFBO()
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_previousFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // Attachments are stored in the GL frame buffer object, so they are rewritten only after a
    // change, and only once the object is bound, because these calls act on the current binding.
    if (_fboBindingDirty && !_isDefault) {
        if (_rt) {
            if (_rt->getType() == RenderTargetBase::Type::Texture2D && _rt->getTexture())
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _rt->getTexture()->getName(), 0);
            else
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _rt->getBuffer());
        }
        const GLuint depthStencil = _rtDepthStencil ? _rtDepthStencil->getBuffer() : 0;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        const bool packed = depthStencil != 0 && hasPackedDepthStencil();
        // A packed buffer holds both depth and stencil bits and is attached under both points. A
        // 16-bit depth buffer goes under depth alone, and name 0 detaches what was there.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, packed ? depthStencil : 0);
        _fboBindingDirty = false;
    }
    // Completeness is checked by the driver; an incomplete buffer simply draws nothing.
    glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

void FrameBuffer::restoreFBO() { glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_previousFBO)); }

void FrameBuffer::clearFBO()
{
    applyFBO();
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClearDepthf(_clearDepth);
    glClearStencil(_clearStencil);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    restoreFBO();
}

void FrameBuffer::clearAllFBOs()
{
    for (FrameBuffer* fb : frameBuffers()) fb->clearFBO();
}

const std::set<FrameBuffer*>& FrameBuffer::getAllFrameBuffers() { return frameBuffers(); }

} // namespace experimental
} // namespace rook
