/*
 * Edits UTF-8 text while measuring ranges in UTF-16 units, converting between the two with the
 * helpers at the top. Committed text lives in _text and an open composition in _marked, which is
 * shown after it. Typing and deleting committed text go through replace(), where the delegate may
 * refuse; composition changes only notify it. Typing, deleting and composing do nothing until
 * becomeFirstResponder() succeeds.
 */
#include "ios/TextInput.h"

#include "ios/TextRenderer.h"

namespace ios {

const char* const Font::kSystemFontName = ".SFUI-Regular";

bool Font::withName(const std::string& name, float size, Font* out)
{
    if (name.empty() || !TextRenderer::hasFont(name))
        return false;
    *out = Font{name, size};
    return true;
}

namespace {

// Length in bytes of the UTF-8 sequence led by this byte (1 for stray bytes).
size_t sequenceLength(unsigned char lead)
{
    // Tested from the highest range down, as each test also admits the ranges above it: 0xE2 gives
    // 3.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Where the last character of a non-empty text starts.
size_t lastCharacter(const std::string& utf8)
{
    // Backs over continuation bytes: in "a€" (61 E2 82 AC) it moves from 3 to 1. Empty text would
    // wrap the subtraction.
    size_t last = utf8.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(utf8[last]) & 0xC0) == 0x80)
        --last;
    return last;
}

// Characters outside the basic plane take two UTF-16 units.
size_t unitsOf(size_t bytes) { return bytes == 4 ? 2 : 1; }

} // namespace

size_t utf16Length(const std::string& utf8)
{
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = sequenceLength(static_cast<unsigned char>(utf8[i]));
        units += unitsOf(n);
        i += n;
    }
    return units;
}

std::string utf16Prefix(const std::string& utf8, size_t units)
{
    size_t used = 0, i = 0;
    while (i < utf8.size()) {
        const size_t n = sequenceLength(static_cast<unsigned char>(utf8[i]));
        // Stops before a character that does not fit whole: two units of "a😀" give "a", since 1 +
        // 2 exceeds 2.
        if (used + unitsOf(n) > units)
            break;
        used += unitsOf(n);
        i += n;
    }
    // A sequence cut short at the end can carry i past the size.
    return utf8.substr(0, i < utf8.size() ? i : utf8.size());
}

TextInputView::~TextInputView() = default;

void TextInputView::setText(const std::string& text)
{
    _text = text;
    _marked.clear();
}

bool TextInputView::becomeFirstResponder()
{
    if (_editing)
        return true;
    if (superview() == nullptr && window() == nullptr)
        return false;
    if (_delegate && !_delegate->textInputShouldBeginEditing(*this))
        return false;
    _editing = true;
    return true;
}

bool TextInputView::resignFirstResponder()
{
    if (!_editing)
        return true;
    // A refusal leaves both the composition and the editing state as they were.
    if (_delegate && !_delegate->textInputShouldEndEditing(*this))
        return false;
    // A composition still open is committed as it stands.
    if (!_marked.empty()) {
        _text += _marked;
        _marked.clear();
    }
    _editing = false;
    return true;
}

bool TextInputView::replace(TextRange range, const std::string& replacement)
{
    if (_delegate && !_delegate->textInputShouldChangeText(*this, range, replacement))
        return false;
    // For "a€b" and range {1, 1}, head is "a" and upToEnd is "a€", 4 bytes, so the kept tail
    // starts at byte 4.
    const std::string head = utf16Prefix(_text, range.location);
    const std::string upToEnd = utf16Prefix(_text, range.location + range.length);
    _text = head + replacement + _text.substr(upToEnd.size());
    if (_delegate)
        _delegate->textInputDidChange(*this);
    return true;
}

void TextInputView::insertText(const std::string& utf8)
{
    size_t start = 0;
    // _editing is tested each round because a delegate call may end editing midway. "ab\ncd"
    // inserts "ab", presses return, then inserts "cd".
    while (_editing && start <= utf8.size()) {
        const size_t lineFeed = utf8.find('\n', start);
        const std::string part = utf8.substr(start, lineFeed == std::string::npos ? std::string::npos : lineFeed - start);
        if (!part.empty()) {
            // Typed text takes the composition's place, which is gone even if the delegate refuses
            // the insertion.
            _marked.clear();
            replace(TextRange{utf16Length(_text), 0}, part);
        }
        if (lineFeed == std::string::npos)
            break;
        returnKey();
        start = lineFeed + 1;
    }
}

void TextInputView::deleteBackward()
{
    if (!_editing)
        return;
    if (!_marked.empty()) {
        // An open composition shrinks first, leaving the committed text alone.
        setMarkedText(_marked.substr(0, lastCharacter(_marked)));
        return;
    }
    if (_text.empty())
        return;
    // A 4-byte character counts as two units, so both halves go together.
    const size_t units = unitsOf(_text.size() - lastCharacter(_text));
    replace(TextRange{utf16Length(_text) - units, units}, "");
}

void TextInputView::setMarkedText(const std::string& utf8)
{
    if (!_editing)
        return;
    _marked = utf8;
    if (_delegate)
        _delegate->textInputDidChange(*this);
}

void TextInputView::unmarkText()
{
    if (!_editing || _marked.empty())
        return;
    _text += _marked;
    _marked.clear();
    if (_delegate)
        _delegate->textInputDidChange(*this);
}

std::string TextInputView::displayText() const
{
    std::string shown;
    if (_secure) {
        // Steps by whole sequences, giving one bullet per character rather than per byte.
        for (size_t i = 0; i < _text.size(); i += sequenceLength(static_cast<unsigned char>(_text[i])))
            shown += "\u25CF";
    } else {
        shown = _text;
    }
    return shown + _marked;
}

void TextField::returnKey()
{
    if (delegate())
        delegate()->textInputShouldReturn(*this);
}

// The line feed is appended like typed text, so the delegate can refuse it.
void TextView::returnKey() { replace(TextRange{utf16Length(text()), 0}, "\n"); }

} // namespace ios
