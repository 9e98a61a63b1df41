// The edit box's implementation interface: the stored properties, the labels shown while the box
// is not being edited, and the operations that drive the platform's text control.
#pragma once

#include <cstdint>
#include <string>

#include "rook/foundation/Geometry.h"
#include "rook/foundation/Types.h"

namespace rook {
class Mat4;
class Renderer;
class Vec2;
}

namespace rook {
namespace ui {

class EditBox;

// The box's calls arrive through the first group, and the implementation forwards what concerns
// the control to the native operations at the end. A setter such as setFont therefore has a
// counterpart setNativeFont, and a new property usually needs both.
class EditBoxImpl {
public:
    virtual ~EditBoxImpl() = default;

    virtual bool initWithSize(const Size& size) = 0;
    virtual void setFont(const char* name, int size) = 0;
    virtual void setFontColor(const Color4B& color) = 0;
    virtual void setPlaceholderFont(const char* name, int size) = 0;
    virtual void setPlaceholderFontColor(const Color4B& color) = 0;
    virtual void setInputMode(int mode) = 0;
    virtual void setInputFlag(int flag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setTextHorizontalAlignment(TextHAlignment alignment) = 0;
    virtual void setReturnType(int returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    // The pointer leads into a string held by the implementation, so it is good only until that
    // string changes. The iOS half refills its copy on each call: copy the text before asking
    // again.
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    virtual const char* getPlaceHolder() = 0;
    virtual const char* getFontName() = 0;
    virtual int getFontSize() = 0;
    virtual const Color4B& getFontColor() = 0;
    virtual const char* getPlaceholderFontName() = 0;
    virtual int getPlaceholderFontSize() = 0;
    virtual const Color4B& getPlaceholderFontColor() = 0;
    virtual int getInputMode() = 0;
    virtual int getInputFlag() = 0;
    virtual int getReturnType() = 0;
    virtual TextHAlignment getTextHorizontalAlignment() = 0;
    // Every box hears every keyboard, so an implementation has to decide whether the move concerns
    // it.
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const Vec2& pos) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const Size& size) = 0;
    virtual void setAnchorPoint(const Vec2& anchorPoint) = 0;
    virtual void updatePosition(float dt) = 0;
    // transformChanged says that the box has moved on screen since the last frame, which is when
    // the control's frame has to be computed again.
    virtual void draw(Renderer* renderer, const Mat4& transform, bool transformChanged) = 0;
    virtual void onEnter() = 0;
    virtual void refreshInactiveText() = 0;
    // Brings the box back from the control to its labels once an editing run is over.
    virtual void onEndEditing(const std::string& text) = 0;

    // The platform's text control.
    virtual void createNativeControl(const Rect& frame) = 0;
    // The size is already multiplied by the label's world scale, so it can differ from
    // getFontSize. On iOS, -1 means a size derived from the control's height.
    virtual void setNativeFont(const char* name, int size) = 0;
    virtual void setNativeFontColor(const Color4B& color) = 0;
    virtual void setNativePlaceholderFont(const char* name, int size) = 0;
    virtual void setNativePlaceholderFontColor(const Color4B& color) = 0;
    virtual void setNativeInputMode(int mode) = 0;
    virtual void setNativeInputFlag(int flag) = 0;
    virtual void setNativeReturnType(int returnType) = 0;
    virtual void setNativeTextHorizontalAlignment(TextHAlignment alignment) = 0;
    virtual void setNativeText(const char* text) = 0;
    virtual void setNativePlaceHolder(const char* text) = 0;
    virtual void setNativeVisible(bool visible) = 0;
    // The rectangle is in screen pixels. The iOS half divides it by the view's content scale to
    // get points.
    virtual void updateNativeFrame(const Rect& screenRect) = 0;
    // Asked for while the labels are being set up, so createNativeControl must have run before.
    virtual const char* getNativeDefaultFontName() = 0;
    virtual void nativeOpenKeyboard() = 0;
    virtual void nativeCloseKeyboard() = 0;
    virtual void setNativeMaxLength(int maxLength) = 0;
};

// The implementation of this platform for an edit box (owned by the caller).
EditBoxImpl* createPlatformEditBoxImpl(EditBox* editBox);

} // namespace ui
} // namespace rook
