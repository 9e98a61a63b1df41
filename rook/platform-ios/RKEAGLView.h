// The view the engine draws in: creates the GL surface (through RKES2Renderer), presents each
// frame, resizes its buffers at layout, hands touches to the GL view and is the text-input
// client of the keyboard.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ios/View.h"

namespace ios {
class GLContext;
}

namespace rook {

class RKES2Renderer;

// Colour-format names of the drawable.
extern const char* const kEAGLColorFormatRGBA8;
extern const char* const kEAGLColorFormatRGB565;

class RKEAGLView : public ios::View {
public:
    // Null when the surface cannot be set up ("OpenGL ES 2.O is required.").
    static std::unique_ptr<RKEAGLView> viewWithFrame(const ios::Rect& frame);
    static std::unique_ptr<RKEAGLView> viewWithFrame(const ios::Rect& frame, const std::string& pixelFormat);
    static std::unique_ptr<RKEAGLView> viewWithFrame(const ios::Rect& frame, const std::string& pixelFormat,
                                                     unsigned depthFormat);
    static std::unique_ptr<RKEAGLView> viewWithFrame(const ios::Rect& frame, const std::string& pixelFormat,
                                                     unsigned depthFormat, bool preserveBackbuffer,
                                                     void* sharegroup, bool multiSampling,
                                                     unsigned numberOfSamples);
    ~RKEAGLView() override;

    // Pixel size: bounds in points truncated, times the content scale, truncated again.
    int getWidth() const;
    int getHeight() const;
    // Backing size after the last layout (pixels).
    float surfaceWidth() const { return _size[0]; }
    float surfaceHeight() const { return _size[1]; }
    const std::string& pixelFormat() const { return _pixelformat; }
    unsigned depthFormat() const { return _depthFormat; }
    ios::GLContext* context() const { return _context; }
    RKES2Renderer* renderer() const { return _renderer.get(); }
    bool multiSampling() const { return _multiSampling; }
    void setMultiSampling(bool on) { _multiSampling = on; }
    bool isKeyboardShown() const { return _isKeyboardShown; }

    // Resolves, discards what need not be kept, and presents the colour buffer.
    void swapBuffers();
    void layoutSubviews() override;
    // Placed in a window: listens to the keyboard notifications (again at every placement).
    void didMoveToWindow() override;

    // View points to backing pixels.
    ios::TouchPoint convertPointFromViewToSurface(float x, float y) const;
    ios::Rect convertRectFromViewToSurface(const ios::Rect& rect) const;

    // Touches from the system: at most 10 per callback, in pixels, to the director's GL view.
    void touchesBegan(const std::vector<ios::TouchPoint>& touches) override;
    void touchesMoved(const std::vector<ios::TouchPoint>& touches) override;
    void touchesEnded(const std::vector<ios::TouchPoint>& touches) override;
    void touchesCancelled(const std::vector<ios::TouchPoint>& touches) override;

    // Text input: the keyboard comes up only when the engine asks for it.
    bool canBecomeFirstResponder() override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text);
    void unmarkText();
    const std::string& markedText() const { return _markedText; }
    bool hasText() const { return false; }
    // Where the text caret sits above the keyboard (zero while the keyboard is hidden).
    const ios::Rect& caretRect() const { return _caretRect; }

private:
    RKEAGLView(const ios::Rect& frame);
    bool setupSurfaceWithSharegroup(void* sharegroup);
    // A keyboard notification, turned into design points and handed to the IME dispatcher.
    void onKeyboardNotification(const std::string& name, const std::map<std::string, std::string>& userInfo);

    std::unique_ptr<RKES2Renderer> _renderer;
    ios::GLContext* _context = nullptr;
    std::string _pixelformat;
    unsigned _depthFormat = 0;
    bool _preserveBackbuffer = false;
    bool _multiSampling = false;
    unsigned _requestedSamples = 0;
    float _size[2] = {0, 0};
    bool _discardFramebufferSupported = false;
    bool _isUseUITextField = false;
    std::string _markedText;
    ios::Rect _originalRect;
    ios::Rect _caretRect;
    bool _isKeyboardShown = false;
};

} // namespace rook
