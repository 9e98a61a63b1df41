/*
 * Walks an XML text once, in place, and reports elements, attributes and text to a handler as it
 * meets them. parse takes the top-level nodes; parseNode, parseElement and parseContents call one
 * another for nested ones, sharing one text pointer. Entities are decoded over the source and
 * terminators are written into it, so the buffer must be writable and the strings handed out point
 * into it. The first error is kept in _error and ends the walk.
 */
#include "rook/platform-ios/XmlSaxParser.h"

#include <cstring>

namespace rapidxml {

namespace {

// Deeper nesting than any real document: refused rather than run out of stack.
const int kMaxDepth = 512;
const unsigned long kMaxCodePoint = 0x10FFFF;

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isElementNameChar(char c) { return c != '\0' && !isWhiteSpace(c) && c != '/' && c != '>' && c != '?'; }

bool isAttributeNameChar(char c)
{
    return c != '\0' && !isWhiteSpace(c) && c != '!' && c != '/' && c != '<' && c != '=' && c != '>' && c != '?';
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Writes the code point as UTF-8; returns the number of bytes.
int encodeUTF8(unsigned long code, char* out)
{
    // For example 0x20AC needs three bytes, E2 82 AC; out must have room for up to four.
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

} // namespace

// Only the pointer and length are kept: the name is not terminated yet, because the character
// after it is still to be parsed.
void xml_sax2_handler::onElementStart(const char* name, size_t len)
{
    _name = const_cast<char*>(name);
    _nameLen = len;
}

void xml_sax2_handler::onAttribute(const char* name, size_t, const char* value, size_t)
{
    _attributes.push_back(name);
    _attributes.push_back(value);
}

void xml_sax2_handler::onAttributesEnd()
{
    // Terminate the name for the call; the character after it is put back afterwards.
    char saved = _name[_nameLen];
    _name[_nameLen] = '\0';
    int count = static_cast<int>(_attributes.size() / 2);
    // Null ends the list for the callee and is added after counting: two attributes make four
    // pointers, a count of 2, then null.
    _attributes.push_back(nullptr);
    startElement(_name, _nameLen, _attributes.data(), count);
    _attributes.clear();
    // For <a> this brings back the '>' that parseElement tests next.
    _name[_nameLen] = saved;
}

bool xml_sax_parser::parse(char* text, long length)
{
    _error = parse_error();
    if (text == nullptr || length <= 0) {
        return true;
    }
    _end = text + length;
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text += 3;
    }
    while (true) {
        skipWhiteSpace(text);
        if (at(text) == '\0') {
            return true;
        }
        if (*text != '<') {
            return fail("expected <", text);
        }
        ++text;
        if (!parseNode(text, 0)) {
            return false;
        }
    }
}

void xml_sax_parser::skipWhiteSpace(char*& text) const
{
    while (isWhiteSpace(at(text))) {
        ++text;
    }
}

bool xml_sax_parser::fail(const char* what, const char* where)
{
    _error.what = what;
    _error.where = where;
    return false;
}

bool xml_sax_parser::startsWith(const char* text, const char* literal) const
{
    for (; *literal; ++text, ++literal) {
        if (at(text) != *literal) {
            return false;
        }
    }
    return true;
}

// On success text stands just after the terminator, which the CDATA branch relies on to find the
// section's end.
bool xml_sax_parser::skipThrough(char*& text, const char* terminator)
{
    while (true) {
        if (startsWith(text, terminator)) {
            text += std::strlen(terminator);
            return true;
        }
        if (at(text) == '\0') {
            return fail("unexpected end of data", text);
        }
        ++text;
    }
}

// Expects text just after the '<' and, on success, leaves it after the whole node.
bool xml_sax_parser::parseNode(char*& text, int depth)
{
    if (at(text) == '?') {
        // Declaration ("<?xml ") or processing instruction: both skipped.
        ++text;
        return skipThrough(text, "?>");
    }
    if (at(text) == '!') {
        if (at(text + 1) == '-' && at(text + 2) == '-') {
            text += 3;
            return skipThrough(text, "-->");
        }
        if (startsWith(text + 1, "[CDATA[")) {
            // The section's text, as it stands, is a text event of its own.
            text += 8;
            char* start = text;
            if (!skipThrough(text, "]]>")) {
                return false;
            }
            // Steps back over the three terminator characters; a<b inside a section arrives
            // unchanged, length 3.
            char* end = text - 3;
            *end = '\0';
            _handler->onText(start, static_cast<size_t>(end - start));
            return true;
        }
        if (startsWith(text + 1, "DOCTYPE") && isWhiteSpace(at(text + 8))) {
            text += 9;
            // A '>' inside the [...] subset closes an inner declaration, not the DOCTYPE, so it
            // counts only outside brackets.
            int brackets = 0;
            for (;; ++text) {
                char c = at(text);
                if (c == '\0') {
                    return fail("unexpected end of data", text);
                }
                if (c == '[') {
                    ++brackets;
                } else if (c == ']' && brackets > 0) {
                    --brackets;
                } else if (c == '>' && brackets == 0) {
                    ++text;
                    return true;
                }
            }
        }
        ++text;
        return skipThrough(text, ">");
    }
    return parseElement(text, depth);
}

// Fires the events in a fixed order: start, each attribute, end of attributes, the contents, then
// the element's end, which a self-closing tag gets too.
bool xml_sax_parser::parseElement(char*& text, int depth)
{
    // The outermost element has depth 0, so 512 levels pass and the 513th is refused.
    if (depth >= kMaxDepth) {
        return fail("elements nested too deeply", text);
    }
    char* name = text;
    while (isElementNameChar(at(text))) {
        ++text;
    }
    const size_t nameLen = static_cast<size_t>(text - name);
    if (nameLen == 0) {
        return fail("expected element name", text);
    }
    _handler->onElementStart(name, nameLen);
    skipWhiteSpace(text);

    while (isAttributeNameChar(at(text))) {
        char* attrName = text;
        while (isAttributeNameChar(at(text))) {
            ++text;
        }
        // The terminator waits until '=' has been checked, because in a="1" it overwrites that
        // very '='.
        char* attrNameEnd = text;
        skipWhiteSpace(text);
        if (at(text) != '=') {
            return fail("expected =", text);
        }
        *attrNameEnd = '\0';
        ++text;
        skipWhiteSpace(text);
        const char quote = at(text);
        if (quote != '\'' && quote != '"') {
            return fail("expected ' or \"", text);
        }
        ++text;
        char* value = text;
        char* valueEnd = decode(text, quote);
        if (valueEnd == nullptr) {
            return false;
        }
        // Checked before the terminator is written: without entities valueEnd is the closing quote
        // itself.
        if (at(text) != quote) {
            return fail("expected ' or \"", text);
        }
        *valueEnd = '\0';
        ++text;
        _handler->onAttribute(attrName, static_cast<size_t>(attrNameEnd - attrName), value,
                              static_cast<size_t>(valueEnd - value));
        skipWhiteSpace(text);
    }
    if (text >= _end) {
        // The name would be terminated past the buffer.
        return fail("expected >", text);
    }
    _handler->onAttributesEnd();

    if (at(text) == '/' && at(text + 1) == '>') {
        text += 2;
    } else if (at(text) == '>') {
        ++text;
        if (!parseContents(text, depth)) {
            return false;
        }
    } else {
        return fail("expected >", text);
    }
    // The character after the name has been parsed by now, so unlike in onAttributesEnd it need
    // not be restored.
    name[nameLen] = '\0';
    _handler->onElementEnd(name, nameLen);
    return true;
}

bool xml_sax_parser::parseContents(char*& text, int depth)
{
    while (true) {
        // Whitespace alone between tags makes no event, but before other text it belongs to it,
        // hence the return to start: " hi " keeps both spaces.
        char* start = text;
        skipWhiteSpace(text);
        char next = at(text);
        if (next == '\0') {
            return fail("unexpected end of data", text);
        }
        if (next != '<') {
            text = start;
            char* textEnd = decode(text, '<');
            if (textEnd == nullptr) {
                return false;
            }
            next = at(text);
            if (textEnd >= _end) {
                return fail("unexpected end of data", text);
            }
            // May overwrite the '<' itself when nothing was decoded: `next` keeps it.
            *textEnd = '\0';
            _handler->onText(start, static_cast<size_t>(textEnd - start));
            // Reached when decoding shortened the last text, leaving room for its terminator; that
            // text has then been reported before the error.
            if (next == '\0') {
                return fail("unexpected end of data", text);
            }
        }
        // `text` is at a '<'.
        if (at(text + 1) == '/') {
            // The closing tag's name is only stepped over; parseElement reports the opening tag's.
            text += 2;
            while (isElementNameChar(at(text))) {
                ++text;
            }
            skipWhiteSpace(text);
            if (at(text) != '>') {
                return fail("expected >", text);
            }
            ++text;
            return true;
        }
        // The '<' may already be a '\0' here, so it is passed without another look.
        ++text;
        if (!parseNode(text, depth + 1)) {
            return false;
        }
    }
}

// Compacts the text in place up to stop or the end of data and returns the new end, leaving text
// at the character that stopped it. a&lt;b shrinks from 6 characters to 3. Output never overtakes
// input, as each entity is longer than what it yields. The caller writes the terminator, since the
// returned end may be the stop character. Null means fail has been called.
char* xml_sax_parser::decode(char*& text, char stop)
{
    char* out = text;
    while (true) {
        const char c = at(text);
        if (c == '\0' || c == stop) {
            return out;
        }
        if (c != '&') {
            *out++ = *text++;
            continue;
        }
        // The semicolon is part of each name, so an unfinished &amp stays as plain text.
        static const struct {
            const char* name;
            char value;
        } named[] = {{"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}, {"lt;", '<'}, {"gt;", '>'}};
        bool done = false;
        for (const auto& e : named) {
            if (startsWith(text + 1, e.name)) {
                *out++ = e.value;
                text += 1 + std::strlen(e.name);
                done = true;
                break;
            }
        }
        if (done) {
            // Decoded characters are not scanned again: &amp;lt; yields &lt; and not '<'.
            continue;
        }
        if (at(text + 1) == '#') {
            char* p = text + 2;
            const bool hex = at(p) == 'x';
            if (hex) {
                ++p;
            }
            unsigned long code = 0;
            while (true) {
                // Hex digits may be in either case. For &#x41; code goes 4, then 4 * 16 + 1 = 65,
                // the letter A.
                char d = lower(at(p));
                int digit;
                if (d >= '0' && d <= '9') {
                    digit = d - '0';
                } else if (hex && d >= 'a' && d <= 'f') {
                    digit = d - 'a' + 10;
                } else {
                    break;
                }
                code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
                if (code > kMaxCodePoint) {
                    code = kMaxCodePoint + 1; // saturate: stays invalid however long
                }
                ++p;
            }
            if (code > kMaxCodePoint) {
                fail("invalid numeric character entity", text);
                return nullptr;
            }
            if (at(p) != ';') {
                fail("expected ;", p);
                return nullptr;
            }
            out += encodeUTF8(code, out);
            text = p + 1;
            continue;
        }
        // Any other ampersand is kept as it is.
        *out++ = *text++;
    }
}

} // namespace rapidxml
