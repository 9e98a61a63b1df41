// Stand-in for the system's editable text controls: the one-line text field and the multi-line
// text view.
//
// On iOS these controls hold what the user types, show a placeholder while they are empty, mask
// a secure entry, choose the keyboard (kind, return key, capitalisation, autocorrection) while
// they are first responder, and ask their delegate before editing begins and ends and before
// each change (which it may refuse), and tell it after each change; the return key of a text
// field asks the delegate, that of a text view inserts a line break. Here the same model and
// delegate calls. What the user types arrives through `insertText` and `deleteBackward` (the
// client routes the keyboard's text to the control that is editing) and input-method
// compositions through `setMarkedText` and `unmarkText`; lengths and ranges count UTF-16 units,
// as the system's strings do. Becoming first responder needs a superview and starts editing;
// it does not bring up a keyboard of its own (the client's GL view owns the keyboard here).
// Nothing is drawn: `displayText` says what the control would show, and the client draws it.
// Left out: selection and caret movement (the caret stays at the end), copy and paste,
// autocorrection and capitalisation themselves (the settings are only stored), drawing and
// animations.
#pragma once

#include <cstddef>
#include <string>

#include "ios/View.h"

namespace ios {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// A font by name and point size; an empty name is the system font.
struct Font {
    std::string name;
    float size = 12;
    // The system font's name, as a control reports it.
    static const char* const kSystemFontName;
    // The installed font of that name (family, full, PostScript or file name), or false.
    static bool withName(const std::string& name, float size, Font* out);
    static Font system(float size) { return Font{kSystemFontName, size}; }
};

// The system's keyboard kinds, return keys, capitalisation and autocorrection values.
enum class KeyboardType { Default = 0, URL = 3, PhonePad = 5, EmailAddress = 7, DecimalPad = 8 };
enum class ReturnKeyType { Default = 0, Go = 1, Next = 4, Search = 6, Send = 7, Done = 9 };
enum class Autocapitalization { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };
enum class Autocorrection { Default = 0, No = 1, Yes = 2 };

// A range of the text in UTF-16 units.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
};

// UTF-16 units of a UTF-8 text.
size_t utf16Length(const std::string& utf8);
// The longest prefix of the text that has at most `units` UTF-16 units (a character is never cut
// in half).
std::string utf16Prefix(const std::string& utf8, size_t units);

class TextInputView;

class TextInputDelegate {
public:
    virtual ~TextInputDelegate() = default;
    virtual bool textInputShouldBeginEditing(TextInputView&) { return true; }
    virtual bool textInputShouldEndEditing(TextInputView&) { return true; }
    // The return key of a one-line field (nothing is inserted whatever the answer).
    virtual bool textInputShouldReturn(TextInputView&) { return true; }
    // Before the user's change replaces `range` with `replacement`; false refuses it.
    virtual bool textInputShouldChangeText(TextInputView&, TextRange range, const std::string& replacement)
    {
        return true;
    }
    // After each change made by the user (also while a composition is marked).
    virtual void textInputDidChange(TextInputView&) {}
};

class TextInputView : public View {
public:
    ~TextInputView() override;

    virtual bool isMultiline() const = 0;

    // Program changes: no delegate calls.
    const std::string& text() const { return _text; }
    virtual void setText(const std::string& text);
    const std::string& placeholder() const { return _placeholder; }
    void setPlaceholder(const std::string& placeholder) { _placeholder = placeholder; }
    const Color& textColor() const { return _textColor; }
    void setTextColor(const Color& color) { _textColor = color; }
    const Color& placeholderTextColor() const { return _placeholderColor; }
    void setPlaceholderTextColor(const Color& color) { _placeholderColor = color; }
    const Font& font() const { return _font; }
    void setFont(const Font& font) { _font = font; }
    const Font& placeholderFont() const { return _placeholderFont; }
    void setPlaceholderFont(const Font& font) { _placeholderFont = font; }
    // 0 left, 1 centre, 2 right.
    int textAlignment() const { return _alignment; }
    void setTextAlignment(int alignment) { _alignment = alignment; }
    bool isSecureTextEntry() const { return _secure; }
    void setSecureTextEntry(bool secure) { _secure = secure; }
    KeyboardType keyboardType() const { return _keyboardType; }
    void setKeyboardType(KeyboardType type) { _keyboardType = type; }
    ReturnKeyType returnKeyType() const { return _returnKey; }
    void setReturnKeyType(ReturnKeyType type) { _returnKey = type; }
    Autocapitalization autocapitalizationType() const { return _capitalization; }
    void setAutocapitalizationType(Autocapitalization type) { _capitalization = type; }
    Autocorrection autocorrectionType() const { return _correction; }
    void setAutocorrectionType(Autocorrection type) { _correction = type; }
    // Not owned.
    TextInputDelegate* delegate() const { return _delegate; }
    void setDelegate(TextInputDelegate* delegate) { _delegate = delegate; }

    // Editing: begins when the view becomes first responder (it must be in a superview and the
    // delegate must agree) and ends when it resigns (if the delegate agrees).
    bool canBecomeFirstResponder() override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isEditing() const { return _editing; }

    // What the user types, while editing (ignored otherwise). A line feed is the return key.
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    // A composition in progress replaces the marked text; `unmarkText` commits it.
    void setMarkedText(const std::string& utf8);
    void unmarkText();
    bool hasMarkedText() const { return !_marked.empty(); }
    const std::string& markedText() const { return _marked; }

    // What the control shows: the text (one "●" per character when secure) followed by any
    // marked text; empty when it shows its placeholder instead.
    std::string displayText() const;
    bool showsPlaceholder() const { return _text.empty() && _marked.empty() && !_placeholder.empty(); }

protected:
    explicit TextInputView(const Rect& frame) : View(frame) {}
    // The return key: a text field asks its delegate, a text view types a line break.
    virtual void returnKey() = 0;
    // Replaces the range with the replacement when the delegate agrees; tells it afterwards.
    bool replace(TextRange range, const std::string& replacement);

private:
    std::string _text;
    std::string _marked;
    std::string _placeholder;
    Color _textColor{0, 0, 0, 1};
    Color _placeholderColor{0.7f, 0.7f, 0.7f, 1};
    Font _font = Font::system(17);
    Font _placeholderFont = Font::system(17);
    int _alignment = 0;
    bool _secure = false;
    KeyboardType _keyboardType = KeyboardType::Default;
    ReturnKeyType _returnKey = ReturnKeyType::Default;
    Autocapitalization _capitalization = Autocapitalization::Sentences;
    Autocorrection _correction = Autocorrection::Default;
    TextInputDelegate* _delegate = nullptr;
    bool _editing = false;
};

// One line: the return key asks the delegate and inserts nothing.
class TextField : public TextInputView {
public:
    explicit TextField(const Rect& frame) : TextInputView(frame) {}
    bool isMultiline() const override { return false; }

protected:
    void returnKey() override;
};

// Several lines: the return key types a line break.
class TextView : public TextInputView {
public:
    explicit TextView(const Rect& frame) : TextInputView(frame) {}
    bool isMultiline() const override { return true; }

protected:
    void returnKey() override;
};

} // namespace ios
