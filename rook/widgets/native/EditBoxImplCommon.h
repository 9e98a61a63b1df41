// The platform-independent half of the edit box's implementation: the stored properties, the
// two labels shown while the box is not being edited, the editing state and the script events.
// The platform half derives from it and drives its text control through the native operations.
#pragma once

#include <string>

#include "rook/widgets/native/EditBoxImpl.h"

namespace rook {
class Label;
}

namespace rook {
namespace ui {

class EditBoxImplCommon : public EditBoxImpl {
public:
    explicit EditBoxImplCommon(EditBox* editBox);
    ~EditBoxImplCommon() override;

    bool initWithSize(const Size& size) override;
    void setFont(const char* name, int size) override;
    void setFontColor(const Color4B& color) override;
    void setPlaceholderFont(const char* name, int size) override;
    void setPlaceholderFontColor(const Color4B& color) override;
    void setInputMode(int mode) override;
    void setInputFlag(int flag) override;
    void setMaxLength(int maxLength) override;
    int getMaxLength() override { return _maxLength; }
    void setTextHorizontalAlignment(TextHAlignment alignment) override;
    void setReturnType(int returnType) override;
    void setText(const char* text) override;
    const char* getText() override { return _text.c_str(); }
    void setPlaceHolder(const char* text) override;
    const char* getPlaceHolder() override { return _placeHolder.c_str(); }
    const char* getFontName() override { return _fontName.c_str(); }
    int getFontSize() override { return _fontSize; }
    const Color4B& getFontColor() override { return _colText; }
    const char* getPlaceholderFontName() override { return _placeholderFontName.c_str(); }
    int getPlaceholderFontSize() override { return _placeholderFontSize; }
    const Color4B& getPlaceholderFontColor() override { return _colPlaceHolder; }
    int getInputMode() override { return _editBoxInputMode; }
    int getInputFlag() override { return _editBoxInputFlag; }
    int getReturnType() override { return _keyboardReturnType; }
    TextHAlignment getTextHorizontalAlignment() override { return _alignment; }
    void doAnimationWhenKeyboardMove(float duration, float distance) override {}
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const Vec2& pos) override {}
    void setVisible(bool visible) override;
    void setContentSize(const Size& size) override;
    void setAnchorPoint(const Vec2& anchorPoint) override {}
    void updatePosition(float dt) override {}
    void draw(Renderer* renderer, const Mat4& transform, bool transformChanged) override;
    void onEnter() override;
    void refreshInactiveText() override;
    void onEndEditing(const std::string& text) override;
    void setNativeMaxLength(int maxLength) override {}

    // Called by the platform half when its text control begins editing, changes its text
    // through the user, and ends editing.
    void editingDidBegin();
    void editingDidChange(const std::string& text);
    void editingDidEnd(const std::string& text);

    EditBox* getEditBox() const { return _editBox; }
    Label* getTextLabel() const { return _label; }
    Label* getPlaceholderLabel() const { return _labelPlaceHolder; }
    bool isEditingState() const { return _editingMode; }

protected:
    void initInactiveLabels(const Size& size);
    void placeInactiveLabels(const Size& size);
    void setInactiveText(const char* text);
    // Sends a named event to the box's script handler (nothing when it has none).
    void sendScriptEvent(const char* name);

    EditBox* _editBox;
    Label* _label = nullptr;
    Label* _labelPlaceHolder = nullptr;
    int _editBoxInputMode = 6;
    int _editBoxInputFlag = 4;
    int _keyboardReturnType = 0;
    TextHAlignment _alignment = TextHAlignment::LEFT;
    std::string _text;
    std::string _placeHolder;
    std::string _fontName;
    std::string _placeholderFontName;
    int _fontSize = -1;
    int _placeholderFontSize = -1;
    Color4B _colText{255, 255, 255, 255};
    Color4B _colPlaceHolder{166, 166, 166, 255};
    int _maxLength = -1;
    Size _contentSize;
    bool _editingMode = false;
};

} // namespace ui
} // namespace rook
