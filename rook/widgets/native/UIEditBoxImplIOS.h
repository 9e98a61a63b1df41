// The edit box's native controller: owns the platform text control (a one-line field or a
// multi-line view, replaced when the input mode crosses between them), applies the box's
// settings to it, turns its delegate calls into the box's editing events, keeps the typed text
// within the maximum length, and draws the control's text through a label while it is shown.
// The keyboard's text reaches the control through the IME dispatcher while the control edits.
#pragma once

#include <memory>
#include <string>

#include "ios/TextInput.h"

namespace rook {
class Label;
class RKEAGLView;
}

namespace rook {
namespace ui {

class EditBoxImplIOS;

class UIEditBoxImplIOS_objc : public ios::TextInputDelegate {
public:
    // frame: of every text control this controller makes, in points.
    UIEditBoxImplIOS_objc(const ios::Rect& frame, EditBoxImplIOS* editBox);
    ~UIEditBoxImplIOS_objc() override;

    bool isEditState() const { return _editState; }
    int dataInputMode() const { return _dataInputMode; }
    int keyboardReturnType() const { return _keyboardReturnType; }
    ios::TextInputView* textInput() const { return _textInput.get(); }
    const ios::Rect& frameRect() const { return _frameRect; }
    // The label that shows the control while it is visible.
    Label* displayLabel() const { return _display; }

    void createSingleLineTextField();
    void createMultiLineTextField();
    // Replaces the current control, carrying its text, placeholder, colours and fonts over.
    void setTextInput(std::unique_ptr<ios::TextInputView> input);

    void setFont(const ios::Font& font);
    void setTextColor(const ios::Color& color);
    void setPlaceholderFont(const ios::Font& font);
    void setPlaceholderTextColor(const ios::Color& color);
    void setText(const std::string& text);
    void setPlaceHolder(const std::string& text);
    void setTextHorizontalAlignment(int alignment);
    std::string text() const;
    void setVisible(bool visible);
    std::string getDefaultFontName() const;

    void setInputMode(int mode);
    void setKeyboardType(ios::KeyboardType type);
    void setInputFlag(int flag);
    void setReturnType(int type);

    void updateFrame(const ios::Rect& rect);
    void openKeyboard();
    void closeKeyboard();
    void doAnimationWhenKeyboardMove(float duration, float distance);
    // Re-posts the last keyboard-will-show notice (a second box began editing under a keyboard
    // that is already up).
    static void animationSelector();

    // The text control's delegate.
    bool textInputShouldBeginEditing(ios::TextInputView& sender) override;
    bool textInputShouldEndEditing(ios::TextInputView& sender) override;
    bool textInputShouldReturn(ios::TextInputView& sender) override;
    bool textInputShouldChangeText(ios::TextInputView& sender, ios::TextRange range,
                                   const std::string& replacement) override;
    void textInputDidChange(ios::TextInputView& sender) override;

    // The GL view's native view, or null.
    static RKEAGLView* nativeView();

private:
    class KeyboardRoute;

    void refreshDisplay();
    void releaseKeyboard();

    bool _editState = false;
    int _dataInputMode = 5;
    int _keyboardReturnType = 0;
    std::unique_ptr<ios::TextInputView> _textInput;
    EditBoxImplIOS* _editBox;
    ios::Rect _frameRect;
    Label* _display = nullptr;
    std::unique_ptr<KeyboardRoute> _route;
};

} // namespace ui
} // namespace rook
