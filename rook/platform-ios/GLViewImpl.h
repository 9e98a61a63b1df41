// The concrete GL view: wraps one RKEAGLView and answers the platform questions (content
// scale, keyboard, present).
#pragma once

#include <memory>
#include <string>

#include "rook/platform-ios/GLView.h"

namespace rook {

class RKEAGLView;

class GLViewImpl : public GLView {
public:
    // Full-screen view (the main screen's bounds).
    static GLViewImpl* create(const std::string& viewName);
    static GLViewImpl* createWithFullScreen(const std::string& viewName);
    // A new RKEAGLView with the default formats, owned by the GL view; null when the surface
    // cannot be made.
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);
    // Wraps a view that the caller keeps alive.
    static GLViewImpl* createWithEAGLView(void* eaglView);

    // Derives the drawable's pixel and depth formats from the process-wide context attributes.
    static void convertContextAttrs();
    static const std::string& getDefaultPixelFormat() { return _pixelFormat; }
    static unsigned getDefaultDepthFormat() { return _depthFormat; }
    static int getMultisamplingCount() { return _multisamplingCount; }

    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;
    // Pumps the window's input.
    void pollEvents() override;
    bool windowShouldClose() override;
    bool setContentScaleFactor(float contentScaleFactor) override;
    float getContentScaleFactor() const override;
    bool isRetinaDisplay() const override;
    void* getEAGLView() const override { return _eaglview; }
    Rect getSafeAreaRect() const override;

protected:
    GLViewImpl() = default;
    ~GLViewImpl() override;
    bool initWithEAGLView(RKEAGLView* eaglview);

    RKEAGLView* _eaglview = nullptr;
    std::unique_ptr<RKEAGLView> _ownedView;

    static std::string _pixelFormat;
    static unsigned _depthFormat;
    static int _multisamplingCount;
};

} // namespace rook
