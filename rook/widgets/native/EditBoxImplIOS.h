// The platform half of the edit box: converts between design units, frame pixels and points,
// picks fonts, and drives the native controller that owns the text control.
#pragma once

#include <memory>
#include <string>

#include "rook/widgets/native/EditBoxImplCommon.h"

namespace rook {
namespace ui {

class UIEditBoxImplIOS_objc;

class EditBoxImplIOS : public EditBoxImplCommon {
public:
    explicit EditBoxImplIOS(EditBox* editBox);
    ~EditBoxImplIOS() override;

    bool isEditing() override;
    // The control's text without object replacement characters (U+FFFC).
    const char* getText() override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;

    void createNativeControl(const Rect& frame) override;
    void setNativeFont(const char* name, int size) override;
    void setNativeFontColor(const Color4B& color) override;
    void setNativePlaceholderFont(const char* name, int size) override;
    void setNativePlaceholderFontColor(const Color4B& color) override;
    void setNativeInputMode(int mode) override;
    void setNativeInputFlag(int flag) override;
    void setNativeReturnType(int returnType) override;
    void setNativeTextHorizontalAlignment(TextHAlignment alignment) override;
    void setNativeText(const char* text) override;
    void setNativePlaceHolder(const char* text) override;
    void setNativeVisible(bool visible) override;
    void updateNativeFrame(const Rect& screenRect) override;
    const char* getNativeDefaultFontName() override;
    void nativeOpenKeyboard() override;
    void nativeCloseKeyboard() override;

    UIEditBoxImplIOS_objc* getController() const { return _systemControl.get(); }

private:
    std::unique_ptr<UIEditBoxImplIOS_objc> _systemControl;
    std::string _textCopy;
    std::string _defaultFontName;
};

} // namespace ui
} // namespace rook
