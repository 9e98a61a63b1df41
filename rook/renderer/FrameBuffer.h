// Where a camera draws: a viewport in normalised coordinates of its target, and off-screen frame
// buffer objects with colour and depth-stencil targets and their own clear values. A camera
// without a frame buffer draws into whatever frame buffer is bound (the view's).
#pragma once

#include <GLES2/gl2.h>

#include <set>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Types.h"
#include "rook/renderer/Texture2D.h"

namespace rook {
namespace experimental {

class Viewport {
public:
    Viewport(float left, float bottom, float width, float height)
        : _left(left), _bottom(bottom), _width(width), _height(height)
    {
    }
    Viewport() = default;

    float _left = 0.f;
    float _bottom = 0.f;
    float _width = 1.f;
    float _height = 1.f;
};

// A colour or depth-stencil attachment: texture-backed or renderbuffer-backed.
class RenderTargetBase : public Ref {
public:
    enum class Type { RenderBuffer, Texture2D };

    virtual Texture2D* getTexture() const { return nullptr; }
    virtual GLuint getBuffer() const { return 0; }
    unsigned int getWidth() const { return _width; }
    unsigned int getHeight() const { return _height; }
    Type getType() const { return _type; }

protected:
    RenderTargetBase() = default;
    ~RenderTargetBase() override = default;

    Type _type = Type::RenderBuffer;
    unsigned int _width = 0;
    unsigned int _height = 0;
};

// A colour target backed by a texture (RGBA8888 unless told otherwise).
class RenderTarget : public RenderTargetBase {
public:
    static RenderTarget* create(unsigned int width, unsigned int height,
                                Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888);
    Texture2D* getTexture() const override { return _texture; }

protected:
    RenderTarget() = default;
    ~RenderTarget() override;
    bool init(unsigned int width, unsigned int height, Texture2D::PixelFormat format);

    Texture2D* _texture = nullptr;
};

// A colour target backed by a renderbuffer.
class RenderTargetRenderBuffer : public RenderTargetBase {
public:
    static RenderTargetRenderBuffer* create(unsigned int width, unsigned int height);
    GLuint getBuffer() const override { return _colorBuffer; }

protected:
    RenderTargetRenderBuffer() = default;
    ~RenderTargetRenderBuffer() override;

    GLuint _colorBuffer = 0;
};

// A depth-stencil renderbuffer (packed when the driver offers it, else 16-bit depth).
class RenderTargetDepthStencil : public RenderTargetBase {
public:
    static RenderTargetDepthStencil* create(unsigned int width, unsigned int height);
    GLuint getBuffer() const override { return _depthStencilBuffer; }

protected:
    RenderTargetDepthStencil() = default;
    ~RenderTargetDepthStencil() override;

    GLuint _depthStencilBuffer = 0;
};

class FrameBuffer : public Ref {
public:
    // A frame buffer of the given size in pixels with a texture colour target; joins the set that
    // the director clears every frame.
    static FrameBuffer* create(uint8_t fid, unsigned int width, unsigned int height);

    void applyFBO();
    void restoreFBO();
    void clearFBO();

    void attachRenderTarget(RenderTargetBase* renderTarget);
    RenderTargetBase* getRenderTarget() const { return _rt; }
    void attachDepthStencilTarget(RenderTargetDepthStencil* rt);
    RenderTargetDepthStencil* getDepthStencilTarget() const { return _rtDepthStencil; }

    void setClearColor(const Color4F& color) { _clearColor = color; }
    void setClearDepth(float depth) { _clearDepth = depth; }
    void setClearStencil(int8_t stencil) { _clearStencil = stencil; }
    const Color4F& getClearColor() const { return _clearColor; }
    float getClearDepth() const { return _clearDepth; }
    int8_t getClearStencil() const { return _clearStencil; }

    GLuint getFBO() const { return _fbo; }
    uint8_t getFID() const { return _fid; }
    unsigned int getWidth() const { return _width; }
    unsigned int getHeight() const { return _height; }
    bool isDefaultFBO() const { return _isDefault; }

    static void clearAllFBOs();
    // The set of live frame buffers (for the director's per-frame clearing).
    static const std::set<FrameBuffer*>& getAllFrameBuffers();

protected:
    FrameBuffer() = default;
    ~FrameBuffer() override;
    bool init(uint8_t fid, unsigned int width, unsigned int height);

    GLuint _fbo = 0;
    GLint _previousFBO = 0;
    bool _fboBindingDirty = true;
    Color4F _clearColor = Color4F(0, 0, 0, 1);
    float _clearDepth = 1.f;
    int8_t _clearStencil = 0;
    RenderTargetBase* _rt = nullptr;
    RenderTargetDepthStencil* _rtDepthStencil = nullptr;
    bool _isDefault = false;
    uint8_t _fid = 0;
    unsigned int _width = 0;
    unsigned int _height = 0;
};

} // namespace experimental
} // namespace rook
