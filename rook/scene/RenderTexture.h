// A node that owns an off-screen frame buffer with a colour texture (and optionally a depth or
// depth-stencil renderbuffer). Between begin() and end() everything that is visited draws into
// the texture instead of the screen; the node's sprite shows the result. It can clear the
// target, redraw its own children into it every frame (auto draw), read the pixels back into an
// image and save them as PNG or JPEG under the writable path.
//
// The GL work happens in render commands queued inside one group, so begin/end pairs nest with
// other groups (clipping, grids) and run in the renderer's order. While the texture is bound,
// the projection maps window points 1:1 onto texture pixels from the bottom-left corner.
#pragma once

#include <GLES2/gl2.h>

#include <functional>
#include <string>

#include "rook/foundation/math/Mat4.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/GroupCommand.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Node.h"

namespace rook {

class Sprite;

class RenderTexture : public Node {
public:
    // An empty node; create() gives a ready one.
    RenderTexture();

    using SaveCallback = std::function<void(RenderTexture*, const std::string&)>;

    // What became of the last save asked for.
    enum class SaveResult {
        NONE,      // no save asked for yet
        PENDING,   // queued; written when the renderer reaches it
        SUCCEEDED, // the file was written
        FAILED,    // refused when asked, or the file could not be written
    };

    // Width and height in points; null on failure.
    static RenderTexture* create(int w, int h);
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format);
    // depthStencilFormat: 0 for none, GL_DEPTH_COMPONENT16, or GL_DEPTH24_STENCIL8_OES for a
    // depth and stencil buffer.
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat);

    bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format);
    bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat);

    // Start drawing into the texture; every begin needs its end.
    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void end();
    // Queues a clear of the depth buffer alone (begin, clear, end).
    virtual void clearDepth(float depthValue);
    // Clears the stencil buffer of the frame buffer bound now, outside the render queue.
    virtual void clearStencil(int stencilValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                GLbitfield flags);

    // beginWithClear then end.
    void clear(float r, float g, float b, float a);

    // Reads the target back into a new image that the caller releases. Rows come bottom-up as
    // GL has them, or top-down with flipImage. Null without a texture.
    Image* newImage(bool flipImage = true);

    // Queues writing the target, as the renderer will have drawn it, to the writable path
    // joined with fileName: PNG when the name contains ".png" (any case), JPEG otherwise (RGB
    // only). The name may lead into an existing sub-directory but not out of the writable path.
    // Returns false, with a log line, when the name is refused or its directory cannot be
    // written to. The callback gets the full path once the write was tried, whatever became of
    // it; getSaveResult() tells which.
    bool saveToFile(const std::string& fileName, bool isRGBA = true, SaveCallback callback = nullptr);
    bool saveToFile(const std::string& fileName, Image::Format format, bool isRGBA = true,
                    SaveCallback callback = nullptr);
    SaveResult getSaveResult() const { return _saveResult; }

    const Color4F& getClearColor() const { return _clearColor; }
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    float getClearDepth() const { return _clearDepth; }
    void setClearDepth(float clearDepth) { _clearDepth = clearDepth; }
    int getClearStencil() const { return _clearStencil; }
    void setClearStencil(int clearStencil) { _clearStencil = clearStencil; }
    // The buffers auto draw clears every frame (GL bit mask; 0 keeps what was drawn).
    unsigned int getClearFlags() const { return _clearFlags; }
    void setClearFlags(unsigned int clearFlags) { _clearFlags = clearFlags; }
    // With auto draw, the node redraws its children (all but the sprite) into the texture
    // every frame.
    bool isAutoDraw() const { return _autoDraw; }
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    // Leaves the projection as it is at begin.
    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    // Draws into the texture as the part rtBegin.. of a larger picture fullRect (points) shown
    // on fullViewport (pixels).
    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);

    // Read-only facts of the target.
    const Rect& getFullRect() const { return _fullRect; }
    const Rect& getFullViewport() const { return _fullviewPort; }
    GLuint getFrameBufferName() const { return _FBO; }
    GLuint getDepthRenderBufferName() const { return _depthRenderBuffer; }
    GLuint getDepthStencilFormat() const { return _depthAndStencilFormat; }

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    ~RenderTexture() override;

    // Render-time steps.
    void onBegin();
    void onEnd();
    void onClear();
    void onClearDepth();
    void onSaveToFile(const std::string& fullPath, bool isRGBA);

    // The projection that maps window points onto texture pixels.
    void adjustProjection();
    // With "GL_QCOM": attaching a second texture and clearing makes the driver keep the
    // target's contents.
    void clearQcomWorkaround();

    bool _keepMatrix = false;
    Rect _rtTextureRect;
    Rect _fullRect;
    Rect _fullviewPort;

    GLuint _FBO = 0;
    GLuint _depthRenderBuffer = 0;
    GLuint _stencilRenderBuffer = 0;
    GLint _oldFBO = 0;
    Texture2D* _texture = nullptr;     // owned through the sprite
    Texture2D* _textureCopy = nullptr; // retained
    Texture2D::PixelFormat _pixelFormat = Texture2D::PixelFormat::RGBA8888;
    GLuint _depthAndStencilFormat = 0;

    GLbitfield _clearFlags = 0;
    Color4F _clearColor = Color4F(0, 0, 0, 0);
    GLclampf _clearDepth = 0.0f;
    GLint _clearStencil = 0;
    bool _autoDraw = false;

    Sprite* _sprite = nullptr; // retained, and a child

    GroupCommand _groupCommand;
    CustomCommand _beginWithClearCommand;
    CustomCommand _clearDepthCommand;
    CustomCommand _clearCommand;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    CustomCommand _saveToFileCommand;

    SaveCallback _saveFileCallback;
    SaveResult _saveResult = SaveResult::NONE;

    Mat4 _oldTransMatrix;
    Mat4 _oldProjMatrix;
    Mat4 _transformMatrix;
    Mat4 _projectionMatrix;
};

} // namespace rook
