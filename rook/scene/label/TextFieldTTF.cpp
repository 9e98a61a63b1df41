/*
 * Keeps the typed text apart from the text on display and rebuilds the display when something that
 * affects it changes. insertText() and deleteBackward() ask the delegate, edit _inputText, and
 * update _charCount and _cursorPosition, which count characters while the string is indexed in
 * bytes. refreshDisplay() then picks placeholder, mask or input, adds the cursor and hands the
 * result to Label. It also records the cursor's letter index, which update() uses for blinking and
 * setCursorFromPoint() for mapping letters back to input characters.
 */
#include "rook/scene/label/TextFieldTTF.h"

#include <algorithm>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/StringUtils.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/GLView.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/label/LabelCreate.h"

namespace rook {

const char* const TextFieldTTF::DEFAULT_PASSWORD_STYLE = "\xe2\x80\xa2";

namespace {

// Half a blink of the cursor, in seconds.
constexpr float kTextFieldCursorBlink = 0.5f;

// Byte length of the UTF-8 character starting with `lead`.
size_t textFieldCharLength(unsigned char lead)
{
    // The high bits of the first byte give the length: 0xC3 passes the 0xC0 test and yields 2,
    // while 0xE2 yields 3.
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    // A continuation or invalid byte counts as one, so a walk over the text still advances.
    return 1;
}

void textFieldKeyboard(bool open)
{
    if (GLView* view = Director::getInstance()->getOpenGLView())
        view->setIMEKeyboardState(open);
}

} // namespace

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                     TextHAlignment alignment, const std::string& fontName,
                                                     float fontSize)
{
    return createInitialised<TextFieldTTF>([&](TextFieldTTF* field) {
        return field->initWithPlaceHolder(placeholder, dimensions, alignment, fontName, fontSize);
    });
}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                     float fontSize)
{
    return createInitialised<TextFieldTTF>(
        [&](TextFieldTTF* field) { return field->initWithPlaceHolder(placeholder, fontName, fontSize); });
}

TextFieldTTF::TextFieldTTF() : _passwordStyleText(DEFAULT_PASSWORD_STYLE) {}

TextFieldTTF::~TextFieldTTF() = default;

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                       TextHAlignment alignment, const std::string& fontName, float fontSize)
{
    setDimensions(dimensions.width, dimensions.height);
    setAlignment(alignment, TextVAlignment::CENTER);
    return initWithPlaceHolder(placeholder, fontName, fontSize);
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    _placeHolder = placeholder;
    bool trueType = false;
    if (!fontName.empty() && FileUtils::getInstance()->isFileExist(fontName)) {
        // Starting from the current configuration keeps its other settings; only the file and the
        // size change.
        TTFConfig config = getTTFConfig();
        config.fontFilePath = fontName;
        config.fontSize = fontSize;
        trueType = setTTFConfig(config);
    }
    // Also reached when the file exists but setTTFConfig() refuses it; the name is then tried as a
    // system font and the init still succeeds.
    if (!trueType) {
        setSystemFontName(fontName);
        setSystemFontSize(fontSize);
    }
    refreshDisplay();
    return true;
}

// ---------------------------------------------------------------------------
// Input and display

void TextFieldTTF::setString(const std::string& text)
{
    std::u32string checked;
    // Text that fails the conversion is dropped and the old input stays. The converted form is
    // needed only for its length in characters.
    if (!StringUtils::UTF8ToUTF32(text, checked))
        return;
    _inputText = text;
    _charCount = static_cast<int>(checked.size());
    _cursorPosition = static_cast<std::size_t>(_charCount);
    refreshDisplay();
}

void TextFieldTTF::refreshDisplay()
{
    // Cleared first, so that the placeholder path leaves no cursor letter for update() to blink.
    _cursorLetter = -1;
    if (_inputText.empty() && !(_attached && _cursorEnabled)) {
        // The calls name Label explicitly: this class's own setString() would store the
        // placeholder as input and call back into here, and its setTextColor() would overwrite
        // _colorText.
        Label::setTextColor(_colorSpaceHolder);
        Label::setString(_placeHolder);
        return;
    }
    std::string shown;
    if (_secureTextEntry) {
        for (int i = 0; i < _charCount; ++i)
            shown += _passwordStyleText;
    } else {
        shown = _inputText;
    }
    if (_attached && _cursorEnabled) {
        // The cursor stands at its character position of what is shown.
        size_t at;
        if (_secureTextEntry) {
            // Each input character takes up the whole style text, so with the three-byte default
            // mask, position 2 is byte 6.
            at = _passwordStyleText.size() * _cursorPosition;
        } else {
            at = byteOffsetOfChar(_cursorPosition);
        }
        at = std::min(at, shown.size());
        // The letter index counts characters, not bytes. For the input "héllo" with the cursor at
        // 2, the byte offset is 3, the letter index is 2 and the text shown is "hé|llo".
        _cursorLetter = StringUtils::getCharacterCountInUTF8String(shown.substr(0, at));
        shown.insert(at, 1, _cursorChar);
        // Restarting the blink keeps the cursor visible right after an edit or a move.
        _cursorTime = 0.0f;
    }
    Label::setTextColor(_colorText);
    Label::setString(shown);
}

size_t TextFieldTTF::byteOffsetOfChar(std::size_t position) const
{
    size_t offset = 0;
    for (std::size_t i = 0; i < position && offset < _inputText.size(); ++i)
        offset += textFieldCharLength(static_cast<unsigned char>(_inputText[offset]));
    return std::min(offset, _inputText.size());
}

void TextFieldTTF::setTextColor(const Color4B& color)
{
    _colorText = color;
    // While the placeholder is showing, the colour is only stored; refreshDisplay() applies it
    // once there is input or a cursor.
    if (!_inputText.empty() || (_attached && _cursorEnabled))
        Label::setTextColor(color);
}

void TextFieldTTF::setPlaceHolder(const std::string& text)
{
    _placeHolder = text;
    if (_inputText.empty())
        refreshDisplay();
}

void TextFieldTTF::setPlaceHolderColor(const Color3B& color) { setPlaceHolderColor(Color4B(color.r, color.g, color.b, 255)); }

void TextFieldTTF::setPlaceHolderColor(const Color4B& color)
{
    _colorSpaceHolder = color;
    if (_inputText.empty())
        Label::setTextColor(color);
}

void TextFieldTTF::setPasswordEnabled(bool enabled)
{
    if (enabled == _secureTextEntry)
        return;
    _secureTextEntry = enabled;
    refreshDisplay();
}

void TextFieldTTF::setPasswordStyleText(const std::string& text)
{
    // An empty mask would make the input take up no room on display.
    if (text.empty() || text == _passwordStyleText)
        return;
    _passwordStyleText = text;
    refreshDisplay();
}

// ---------------------------------------------------------------------------
// Keyboard

bool TextFieldTTF::attachWithIME()
{
    if (!IMEDelegate::attachWithIME())
        return false;
    // The keyboard opens only after the base class has accepted the attachment; detaching follows
    // the same order.
    textFieldKeyboard(true);
    return true;
}

bool TextFieldTTF::detachWithIME()
{
    if (!IMEDelegate::detachWithIME())
        return false;
    textFieldKeyboard(false);
    return true;
}

// A notice answers true to cancel, hence the negation. Without a delegate, attaching is allowed.
bool TextFieldTTF::canAttachWithIME() { return !_delegate || !_delegate->attachNotice(this); }

bool TextFieldTTF::canDetachWithIME() { return !_delegate || !_delegate->detachNotice(this); }

void TextFieldTTF::didAttachWithIME()
{
    _attached = true;
    // What is shown depends on _attached only through the cursor. With empty input, attaching
    // replaces the placeholder with a lone cursor, and detaching brings it back.
    if (_cursorEnabled)
        refreshDisplay();
}

void TextFieldTTF::didDetachWithIME()
{
    _attached = false;
    if (_cursorEnabled)
        refreshDisplay();
}

void TextFieldTTF::insertText(const char* text, size_t length)
{
    if (!text)
        return;
    std::string insert(text, length);
    const size_t lineFeed = insert.find('\n');
    // The line feed and everything after it are cut: "ab\ncd" inserts "ab", and "cd" is dropped.
    if (lineFeed != std::string::npos)
        insert.erase(lineFeed);

    if (!insert.empty()) {
        std::u32string checked;
        if (!StringUtils::UTF8ToUTF32(insert, checked))
            return;
        // The delegate is asked before any member changes, so a cancelled insert leaves text,
        // count and cursor as they were.
        if (_delegate && _delegate->insertNotice(this, insert.c_str(), insert.size()))
            return;
        // With the cursor disabled, text is appended and the stored position follows the end.
        const size_t at = _cursorEnabled ? byteOffsetOfChar(_cursorPosition) : _inputText.size();
        _inputText.insert(at, insert);
        _charCount += static_cast<int>(checked.size());
        _cursorPosition = _cursorEnabled ? _cursorPosition + checked.size() : static_cast<std::size_t>(_charCount);
        refreshDisplay();
    }

    if (lineFeed == std::string::npos)
        return;
    // A line feed ends the input: the delegate may keep the keyboard open.
    if (_delegate && _delegate->insertNotice(this, "\n", 1))
        return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward()
{
    if (_inputText.empty())
        return;
    const std::size_t position = _cursorEnabled ? _cursorPosition : static_cast<std::size_t>(_charCount);
    if (position == 0)
        return;
    // The two offsets enclose one whole character, however many bytes it has. In "añb" with the
    // cursor at 2, they are 1 and 3, so both bytes of "ñ" go.
    const size_t start = byteOffsetOfChar(position - 1);
    const size_t end = byteOffsetOfChar(position);
    const std::string deleted = _inputText.substr(start, end - start);
    if (_delegate && _delegate->deleteNotice(this, deleted.c_str(), deleted.size()))
        return;
    _inputText.erase(start, end - start);
    --_charCount;
    _cursorPosition = position - 1;
    refreshDisplay();
}

// ---------------------------------------------------------------------------
// Cursor

void TextFieldTTF::setCursorEnabled(bool enabled)
{
    if (enabled == _cursorEnabled)
        return;
    _cursorEnabled = enabled;
    // Switching the cursor on or off puts it back at the end of the input.
    _cursorPosition = static_cast<std::size_t>(_charCount);
    // A field that is not running yet gets its update scheduled by onEnter() instead.
    if (enabled && _running)
        scheduleUpdate();
    refreshDisplay();
}

void TextFieldTTF::setCursorChar(char cursor)
{
    if (cursor == _cursorChar)
        return;
    _cursorChar = cursor;
    refreshDisplay();
}

void TextFieldTTF::setCursorPosition(std::size_t position)
{
    position = std::min(position, static_cast<std::size_t>(_charCount));
    if (position == _cursorPosition)
        return;
    _cursorPosition = position;
    refreshDisplay();
}

void TextFieldTTF::setCursorFromPoint(const Vec2& point, const Camera* /*camera*/)
{
    if (!_cursorEnabled || _inputText.empty())
        return;
    // Comes before the reads of _letterInfos below, which must match the text on display.
    updateContent();
    const Vec2 local = convertToNodeSpace(point);
    // The letters shown, without the cursor's own.
    std::size_t best = static_cast<std::size_t>(_charCount);
    float bestDistance = -1.0f;
    for (int i = 0; i < _charCount; ++i) {
        // Maps input character i to its displayed letter. A mask of two characters puts character
        // 1 at letter 2; letters from the cursor onwards move up by one, so with a one-character
        // mask and the cursor at letter 2, character 2 is letter 3.
        const int perChar = _secureTextEntry ? StringUtils::getCharacterCountInUTF8String(_passwordStyleText) : 1;
        int shown = i * perChar;
        if (_cursorLetter >= 0 && shown >= _cursorLetter)
            ++shown;
        // Letters without a layout entry or a page cannot be hit. If none qualifies, the cursor
        // goes to the end.
        if (static_cast<size_t>(shown) >= _letterInfos.size() || _letterInfos[static_cast<size_t>(shown)].page < 0)
            continue;
        const LetterInfo& letter = _letterInfos[static_cast<size_t>(shown)];
        const float dx = local.x - (letter.x + letter.width / 2), dy = local.y - (letter.y + letter.height / 2);
        const float distance = dx * dx + dy * dy;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            // A point right of the letter's centre puts the cursor after that character, otherwise
            // before it. On equal distances the earlier letter wins.
            best = static_cast<std::size_t>(dx > 0 ? i + 1 : i);
        }
    }
    setCursorPosition(best);
}

void TextFieldTTF::onEnter()
{
    Label::onEnter();
    if (_cursorEnabled)
        scheduleUpdate();
}

void TextFieldTTF::update(float dt)
{
    // Updates may go on after the cursor is disabled or the keyboard detached; this makes them do
    // nothing.
    if (_cursorLetter < 0)
        return;
    // At 0.7 s the quotient truncates to 1, which is odd, so the cursor is hidden; at 1.2 s it is
    // 2 and the cursor shows again.
    _cursorTime += dt;
    // On for half a blink, off for the other half.
    const bool on = static_cast<int>(_cursorTime / kTextFieldCursorBlink) % 2 == 0;
    if (Sprite* cursor = getLetter(_cursorLetter))
        cursor->setOpacity(on ? 255 : 0);
}

std::string TextFieldTTF::getDescription() const
{
    return "<TextFieldTTF | Tag = " + std::to_string(_tag) + ", Text = '" + _inputText + "'>";
}

} // namespace rook
