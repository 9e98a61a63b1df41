// A label that takes text from the keyboard. It shows the input text in its text colour, a
// placeholder in the placeholder colour while the input is empty, or the password style text once
// per character in password mode; with the cursor enabled and the keyboard attached, a blinking
// cursor character stands at the cursor position.
//
// Typed text arrives through the IME dispatcher once attachWithIME succeeded. A delegate may
// refuse each step: attaching, detaching, inserting text and deleting backwards (a notice that
// answers true cancels it). A line feed inserts nothing: after the delegate's insert notice for
// it (which may cancel) the field detaches from the keyboard.
#pragma once

#include <cstddef>
#include <string>

#include "rook/foundation/IMEDelegate.h"
#include "rook/scene/label/Label.h"

namespace rook {

class Camera;
class TextFieldTTF;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    // Each answers true to cancel what is about to happen.
    virtual bool attachNotice(TextFieldTTF* /*sender*/) { return false; }
    virtual bool detachNotice(TextFieldTTF* /*sender*/) { return false; }
    // The text about to be inserted (UTF-8, `length` bytes), or a single line feed.
    virtual bool insertNotice(TextFieldTTF* /*sender*/, const char* /*text*/, size_t /*length*/) { return false; }
    // The character about to be deleted (UTF-8, `length` bytes).
    virtual bool deleteNotice(TextFieldTTF* /*sender*/, const char* /*deletedText*/, size_t /*length*/)
    {
        return false;
    }
};

class TextFieldTTF : public Label, public IMEDelegate {
public:
    static const char* const DEFAULT_PASSWORD_STYLE;  // "•"

    // A field in a font file (TrueType) when the name is an existing file, else a system font.
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                  TextHAlignment alignment, const std::string& fontName,
                                                  float fontSize);
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                  float fontSize);

    TextFieldTTF();
    ~TextFieldTTF() override;

    bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                             const std::string& fontName, float fontSize);
    bool initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize);

    // ---- the input ----
    // Replaces the input text and shows it (or the placeholder, or the mask).
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _inputText; }
    // Characters of the input text.
    int getCharCount() const { return _charCount; }

    void setTextColor(const Color4B& color) override;
    const Color4B& getInputTextColor() const { return _colorText; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    void setPlaceHolderColor(const Color3B& color);
    void setPlaceHolderColor(const Color4B& color);
    const Color4B& getPlaceHolderColor() const { return _colorSpaceHolder; }

    // Password mode: the input shows as the style text once per character.
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return _secureTextEntry; }
    // Ignored when empty or unchanged.
    void setPasswordStyleText(const std::string& text);
    void setPasswordStyleText(const char* text) { setPasswordStyleText(std::string(text ? text : "")); }
    const std::string& getPasswordStyleText() const { return _passwordStyleText; }

    void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }
    TextFieldDelegate* getDelegate() const { return _delegate; }

    // ---- the keyboard ----
    // Attaching opens the keyboard, detaching closes it; each only when the delegate agrees.
    bool attachWithIME() override;
    bool detachWithIME() override;
    bool detachFromIME() { return detachWithIME(); }
    bool isAttachedWithIME() const { return _attached; }

    // ---- the cursor ----
    void setCursorEnabled(bool enabled);
    bool isCursorEnabled() const { return _cursorEnabled; }
    void setCursorChar(char cursor);
    char getCursorChar() const { return _cursorChar; }
    // In characters of the input, at most its length.
    void setCursorPosition(std::size_t position);
    std::size_t getCursorPosition() const { return _cursorPosition; }
    // The cursor goes before the character nearest to the point (world space), or after the last.
    void setCursorFromPoint(const Vec2& point, const Camera* camera);

    void update(float dt) override;
    void onEnter() override;
    std::string getDescription() const override;

    // IMEDelegate
    void insertText(const char* text, size_t length) override;
    void deleteBackward() override;
    const std::string& getContentText() override { return _inputText; }

protected:
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void didAttachWithIME() override;
    void didDetachWithIME() override;

    // Shows the input, the placeholder or the mask, with the cursor.
    void refreshDisplay();
    // Byte offset of the character at `position` of the input.
    size_t byteOffsetOfChar(std::size_t position) const;

    TextFieldDelegate* _delegate = nullptr;
    std::string _inputText;
    int _charCount = 0;
    std::string _placeHolder;
    Color4B _colorSpaceHolder{127, 127, 127, 255};
    Color4B _colorText{255, 255, 255, 255};
    bool _secureTextEntry = false;
    std::string _passwordStyleText;
    bool _attached = false;

    bool _cursorEnabled = false;
    char _cursorChar = '|';
    std::size_t _cursorPosition = 0;
    // Index of the cursor character in the displayed text, -1 when none is shown.
    int _cursorLetter = -1;
    float _cursorTime = 0.0f;
};

} // namespace rook
