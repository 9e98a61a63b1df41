// rook::ui::TextField: a one-label text input widget drawn by the engine. Its renderer, a
// UIRKTextField, is a keyboard-input label that is its own text-field delegate: it enforces a
// maximum length in UTF-8 characters, shows a password mask, and records that the keyboard
// attached, detached, inserted text or deleted backwards. The widget polls those records once per
// frame and sends one event per kind and frame, in the order detach, attach, delete, insert.
//
// Touching the widget opens the keyboard for it, touching outside closes it. Fonts are chosen by
// name: an existing ".fnt" file gives a bitmap font, another existing file a TrueType font, any
// other name a system font.
#pragma once

#include <functional>
#include <string>

#include "rook/scene/label/TextFieldTTF.h"
#include "rook/widgets/Widget.h"

namespace rook {
namespace ui {

class UIRKTextField : public TextFieldTTF, public TextFieldDelegate {
public:
    static UIRKTextField* create();

    void onEnter() override;
    // Keyboard text, cut to what the maximum length leaves room for.
    void insertText(const char* text, size_t length) override;

    bool attachNotice(TextFieldTTF* sender) override;
    bool detachNotice(TextFieldTTF* sender) override;
    bool insertNotice(TextFieldTTF* sender, const char* text, size_t length) override;
    bool deleteNotice(TextFieldTTF* sender, const char* deletedText, size_t length) override;

    void setMaxLengthEnabled(bool enable) { _maxLengthEnabled = enable; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length) { _maxLength = length; }
    int getMaxLength() const { return _maxLength; }
    // Shows the style text once per character of `text` (at most max length of them) without
    // changing the input.
    void showPasswordMask(const std::string& text);

    void setAttachWithIME(bool attach) { _attachWithIME = attach; }
    bool getAttachWithIME() const { return _attachWithIME; }
    void setDetachWithIME(bool detach) { _detachWithIME = detach; }
    bool getDetachWithIME() const { return _detachWithIME; }
    void setInsertText(bool insert) { _insertText = insert; }
    bool getInsertText() const { return _insertText; }
    void setDeleteBackward(bool deleteBackward) { _deleteBackward = deleteBackward; }
    bool getDeleteBackward() const { return _deleteBackward; }

protected:
    UIRKTextField() = default;

    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _attachWithIME = false;
    bool _detachWithIME = false;
    bool _insertText = false;
    bool _deleteBackward = false;
};

class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME = 0, DETACH_WITH_IME = 1, INSERT_TEXT = 2, DELETE_BACKWARD = 3 };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    // Public for the scripts' "new", which constructs without running init.
    TextField() = default;
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, int fontSize);
    static Ref* createInstance();

    void setString(const std::string& text);
    const std::string& getString() const;
    // Characters the label shows now (the placeholder while empty, the mask in password mode).
    int getStringLength() const;
    void setPlaceHolder(const std::string& value);
    const std::string& getPlaceHolder() const;
    void setPlaceHolderColor(const Color3B& color);
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const;
    void setTextColor(const Color4B& textColor);
    const Color4B& getTextColor() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }

    void setMaxLengthEnabled(bool enable);
    bool isMaxLengthEnabled() const;
    // Cuts the current text to the new limit when the limit is on.
    void setMaxLength(int length);
    int getMaxLength() const;
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled() const;
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const;

    void setAttachWithIME(bool attach);
    bool getAttachWithIME() const;
    void setDetachWithIME(bool detach);
    bool getDetachWithIME() const;
    void setInsertText(bool insertText);
    bool getInsertText() const;
    void setDeleteBackward(bool deleteBackward);
    bool getDeleteBackward() const;

    void addEventListener(const ccTextFieldCallback& callback) { _eventCallback = callback; }
    // Opens the keyboard for this field.
    void attachWithIME();
    // Closes the keyboard (a touch outside the field).
    virtual void didNotSelectSelf();

    // A hit rectangle of its own size, placed by the anchor point inside the content size.
    void setTouchSize(const Size& size)
    {
        _touchWidth = size.width;
        _touchHeight = size.height;
    }
    Size getTouchSize() const { return Size(_touchWidth, _touchHeight); }
    void setTouchAreaEnabled(bool enable) { _useTouchArea = enable; }
    bool isTouchAreaEnabled() const { return _useTouchArea; }

    void setTextAreaSize(const Size& size) { setContentSize(size); }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void setCursorEnabled(bool enabled);
    void setCursorChar(char cursor);
    void setCursorPosition(std::size_t position);
    void setCursorFromPoint(const Vec2& point, const Camera* camera);

    // The size of the text unwrapped.
    virtual Size getAutoRenderSize();

    UIRKTextField* getRenderer() const { return _textFieldRenderer; }

    std::string getDescription() const override;
    void onEnter() override;
    void update(float dt) override;
    bool hitTest(const Vec2& pt, const Camera* camera, Vec3* p) const override;
    bool handleTouchBegan(Touch* touch, Event* event) override;
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    ~TextField() override = default;
    bool init() override;

    void handleSizeChanged() override;
    void createRenderers() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    // Marks the renderer to be fitted again and takes its size.
    void refresh();
    void sendEvent(EventType type);
    void fitRendererToSize();

    UIRKTextField* _textFieldRenderer = nullptr;
    float _touchWidth = 0.0f;
    float _touchHeight = 0.0f;
    bool _useTouchArea = false;
    ccTextFieldCallback _eventCallback;
    bool _textFieldRendererAdaptDirty = true;
    std::string _fontName = "Thonburi";
    int _fontSize = 10;
    enum class FontType { SYSTEM = 0, TTF = 1, BMFONT = 2 };
    FontType _fontType = FontType::SYSTEM;
};

} // namespace ui
} // namespace rook
