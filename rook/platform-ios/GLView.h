// The engine's model of the drawing surface: frame size in pixels, design resolution in
// points and the policy between them, the viewport and visible area derived from these, and
// the single entry point through which the platform view hands over touches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec2.h"

namespace rook {

class Renderer;
class Scene;
class Touch;
class GLView;

// The process-wide GL context attributes, set by the application before the surface exists.
struct GLContextAttrs {
    int redBits;
    int greenBits;
    int blueBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
    int multisamplingCount;
};

enum class ResolutionPolicy {
    STRETCH = 0,       // x and y scaled independently; the design area fills the frame
    COVER = 1,         // one scale, the larger ratio; the design area may be cropped
    CONTAIN = 2,       // one scale, the smaller ratio; the whole design area shows, with borders
    MATCH_HEIGHT = 3,  // scale from the height; the design width is recomputed
    MATCH_WIDTH = 4,   // scale from the width; the design height is recomputed
    UNSET = 5,
};

// Hook for a stereo (VR) renderer. The engine has no implementation; scripts may set one.
class VRIRenderer {
public:
    virtual ~VRIRenderer() = default;
    virtual void setup(GLView* glview) = 0;
    virtual void cleanup() = 0;
    virtual void render(Scene* scene, Renderer* renderer) = 0;
};

class GLView : public Ref {
public:
    GLView();
    ~GLView() override;

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    virtual bool windowShouldClose() { return false; }
    virtual void pollInputEvents() { pollEvents(); }
    virtual void pollEvents() {}

    virtual Size getFrameSize() const { return _screenSize; }
    // Stores the frame size; the design size follows while it is still unset. Scales and
    // viewport are not recomputed.
    virtual void setFrameSize(float width, float height);
    virtual void setFrameZoomFactor(float) {}
    virtual float getFrameZoomFactor() const { return 1.0f; }
    // The cursor image and its hot spot (a fraction of the image, (0, 1) the top-left corner).
    virtual void setCursor(const std::string&, Vec2 = Vec2(0, 1)) {}
    virtual void setDefaultCursor() {}
    virtual void setCursorVisible(bool) {}
    virtual int getRetinaFactor() const { return 1; }
    virtual bool setContentScaleFactor(float) { return false; }
    virtual float getContentScaleFactor() const { return 1.0f; }
    virtual bool isRetinaDisplay() const { return false; }
    // The platform view (an RKEAGLView), or null.
    virtual void* getEAGLView() const { return nullptr; }

    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;
    virtual Rect getSafeAreaRect() const;

    // Ignored when width or height is 0; otherwise stores both with the policy and
    // recomputes scales and viewport.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }

    // Design points to pixels: the cameras' default viewport, and the GL scissor box.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual Rect getScissorRect() const;

    virtual void setViewName(const std::string& viewname) { _viewName = viewname; }
    const std::string& getViewName() const { return _viewName; }

    // Touch entry points for the platform view: ids are the platform's touch ids, positions
    // in pixels of the frame (origin top left).
    virtual void platformTouchesBegan(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void platformTouchesMoved(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void platformTouchesMoved(int num, intptr_t ids[], float xs[], float ys[], float fs[], float ms[]);
    virtual void platformTouchesEnded(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void platformTouchesCancelled(int num, intptr_t ids[], float xs[], float ys[]);

    virtual void setIcon(const std::string&) const {}
    virtual void setIcon(const std::vector<std::string>&) const {}
    virtual void setDefaultIcon() const {}

    static void setGLContextAttrs(GLContextAttrs& glContextAttrs);
    static GLContextAttrs getGLContextAttrs();
    static GLContextAttrs _glContextAttrs;

    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

    // The touches of the slots in use, in slot order.
    std::vector<Touch*> getAllTouches() const;

    void renderScene(Scene* scene, Renderer* renderer);
    // Takes ownership; the previous one is cleaned up and deleted.
    void setVR(VRIRenderer* vrRenderer);
    VRIRenderer* getVR() const { return _vrImpl; }

protected:
    void updateDesignResolution();
    // Ends or cancels the touches of the batch: their slots become free after the dispatch.
    void handleTouchesFinished(int code, int num, intptr_t ids[], float xs[], float ys[]);

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNSET;
    VRIRenderer* _vrImpl = nullptr;
};

} // namespace rook
