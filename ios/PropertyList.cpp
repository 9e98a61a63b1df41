/*
 * Converts property lists between bytes and a tree of PlistObject values, in an XML text form and
 * a "bplist00" binary form. Reading looks at the first eight bytes to choose the form, then
 * recurses from the root and builds the tree through the PlistObject factories. Writing goes the
 * other way: the XML writer recurses straight into text, while the binary writer first flattens
 * the tree into a numbered list of nodes and then encodes that list. Both directions stop at
 * PropertyList::kMaxDepth and report failure as false, at which point the output argument may
 * already hold a partial result. No state outlives a call, since the binary reader and writer are
 * built afresh for each one.
 */
#include "ios/PropertyList.h"

#include "ios/FileManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <tinyxml2.h>

namespace ios {

// ---------------------------------------------------------------------------------------
// PlistObject

PlistObject PlistObject::string(std::string text)
{
    PlistObject o;
    o._kind = Kind::String;
    o._text = std::move(text);
    return o;
}

PlistObject PlistObject::boolean(bool value)
{
    PlistObject o;
    o._kind = Kind::Boolean;
    o._bool = value;
    return o;
}

PlistObject PlistObject::integer(int64_t value)
{
    PlistObject o;
    o._kind = Kind::Number;
    o._numberType = kInteger;
    o._int = value;
    return o;
}

// The unsigned type is used only for values that int64_t can't hold, so that a number has one
// representation whichever factory made it. 5 becomes a kInteger, just as integer(5) would; 2^63
// becomes kUnsigned, with its bits kept in _int, where they look negative. Code that reads _int
// must therefore look at _numberType first.
PlistObject PlistObject::unsignedInteger(uint64_t value)
{
    PlistObject o;
    o._kind = Kind::Number;
    o._numberType = value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? kUnsigned : kInteger;
    o._int = static_cast<int64_t>(value);
    return o;
}

// The float is widened into _real without loss. kFloat remembers the narrower type, which lets the
// binary writer store four bytes instead of eight.
PlistObject PlistObject::floatNumber(float value)
{
    PlistObject o;
    o._kind = Kind::Number;
    o._numberType = kFloat;
    o._real = value;
    return o;
}

PlistObject PlistObject::doubleNumber(double value)
{
    PlistObject o;
    o._kind = Kind::Number;
    o._numberType = kDouble;
    o._real = value;
    return o;
}

// Shares _text with strings; only _kind tells raw bytes from text. The bytes may hold zeros and
// need not be valid UTF-8.
PlistObject PlistObject::data(std::string bytes)
{
    PlistObject o;
    o._kind = Kind::Data;
    o._text = std::move(bytes);
    return o;
}

// The seconds count from 2001-01-01 UTC, not from the Unix epoch, and share _real with the real
// numbers. A date before 2001 is negative.
PlistObject PlistObject::date(double seconds)
{
    PlistObject o;
    o._kind = Kind::Date;
    o._real = seconds;
    return o;
}

PlistObject PlistObject::array(std::vector<PlistObject> items)
{
    PlistObject o;
    o._kind = Kind::Array;
    o._items = std::move(items);
    return o;
}

PlistObject PlistObject::dictionary(Entries entries)
{
    PlistObject o;
    o._kind = Kind::Dictionary;
    o._entries = std::move(entries);
    return o;
}

// A real is tested in _real and an integer in _int, because only one of the two is filled by a
// number's factory. Kinds other than Boolean and Number, the string "true" included, give false.
bool PlistObject::boolValue() const
{
    if (_kind == Kind::Boolean)
        return _bool;
    if (_kind != Kind::Number)
        return false;
    return (_numberType == kFloat || _numberType == kDouble) ? _real != 0.0 : _int != 0;
}

// Reals are truncated toward zero and clamped to the range of the result, so 2.9 gives 2 and 1e30
// gives the largest int64_t. Kinds without an integer meaning give 0, dates among them. A
// kUnsigned number returns its stored bits, which read as negative; uint64Value() gives its true
// value.
int64_t PlistObject::int64Value() const
{
    if (_kind == Kind::Boolean)
        return _bool ? 1 : 0;
    if (_kind != Kind::Number)
        return 0;
    if (_numberType == kFloat || _numberType == kDouble) {
        // NaN would pass both range tests below, as comparisons with it are false, and converting
        // it to an integer is undefined.
        if (std::isnan(_real))
            return 0;
        // This literal rounds to 2^63 as a double, which is already one past the largest int64_t.
        // Hence >= and not >: the cast of exactly 2^63 would be undefined.
        if (_real >= 9223372036854775807.0)
            return std::numeric_limits<int64_t>::max();
        if (_real <= -9223372036854775808.0)
            return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(_real);
    }
    return _int;
}

// Reals are clamped here by themselves, since going through int64Value() would cut them off at
// 2^63. Integers and booleans take that route: a kUnsigned value gets its full magnitude back from
// its bits, and a negative integer wraps, so -1 gives 2^64 - 1.
uint64_t PlistObject::uint64Value() const
{
    if (_kind == Kind::Number && (_numberType == kFloat || _numberType == kDouble)) {
        // Written as a negated comparison so that NaN is caught along with zero and the negative
        // values.
        if (!(_real > 0.0))
            return 0;
        if (_real >= 18446744073709551615.0)
            return std::numeric_limits<uint64_t>::max();
        return static_cast<uint64_t>(_real);
    }
    return static_cast<uint64_t>(int64Value());
}

// Unlike the integer accessors, this one also answers for a date, with its seconds since 2001;
// both writers rely on that to store dates. Integers beyond 2^53 may be rounded.
double PlistObject::doubleValue() const
{
    if (_kind == Kind::Boolean)
        return _bool ? 1.0 : 0.0;
    if (_kind == Kind::Date)
        return _real;
    if (_kind != Kind::Number)
        return 0.0;
    if (_numberType == kFloat || _numberType == kDouble)
        return _real;
    // The bits must be read as unsigned before the conversion, or 2^63 would come out as -2^63.
    if (_numberType == kUnsigned)
        return static_cast<double>(static_cast<uint64_t>(_int));
    return static_cast<double>(_int);
}

// For a kFloat number the narrowing is exact, because _real was widened from a float to begin
// with.
float PlistObject::floatValue() const
{
    return static_cast<float>(doubleValue());
}

// A linear search from the back. The result points into this object's own entry list, so it must
// not be kept across a change to the dictionary; null means that the key is absent.
const PlistObject* PlistObject::find(const std::string& key) const
{
    // Readers keep repeated keys in file order; the last one counts.
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it)
        if (it->first == key)
            return &it->second;
    return nullptr;
}

void PlistObject::set(const std::string& key, PlistObject value)
{
    for (auto& entry : _entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    _entries.emplace_back(key, std::move(value));
}

bool PlistObject::erase(const std::string& key)
{
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
        if (it->first == key) {
            _entries.erase(it);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Shared helpers

namespace {

// Seconds between the Unix epoch and the property-list epoch (2001-01-01 UTC).
constexpr double kEpochOffset = 978307200.0;

// Appends one code point in one to four bytes, the lead byte announcing the length and each
// following byte carrying six bits. U+20AC, for example, takes the three-byte branch and gives E2
// 82 AC. The value is not checked here: callers pass no surrogates and nothing above 0x10FFFF.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Strict UTF-8 to UTF-16 code units; false on ill-formed input.
bool utf8ToUtf16(const std::string& in, std::vector<uint16_t>& out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    size_t n = in.size();
    for (size_t i = 0; i < n;) {
        uint32_t c = s[i];
        size_t len;
        uint32_t min;
        // Each branch strips the length bits from the lead byte and notes the smallest code point
        // that needs this many bytes. A lone continuation byte (0x80 to 0xBF) or a byte from 0xF8
        // up matches no branch and fails.
        if (c < 0x80) {
            len = 1;
            min = 0;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            c &= 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            c &= 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            c &= 0x07;
            min = 0x10000;
        } else {
            return false;
        }
        // Tested before the continuation bytes are read, so a sequence cut short at the end of the
        // text fails instead of running past it.
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Refuses overlong forms, values past the Unicode range and encoded surrogates. C0 80
        // decodes to 0, for instance, which is below the two-byte minimum of 0x80.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        if (c >= 0x10000) {
            // Beyond the 16-bit range a code point is split into a surrogate pair of ten bits
            // each. U+1F600 leaves 0xF600, whose high bits give D83D and low bits DE00.
            c -= 0x10000;
            out.push_back(static_cast<uint16_t>(0xD800 | (c >> 10)));
            out.push_back(static_cast<uint16_t>(0xDC00 | (c & 0x3FF)));
        } else {
            out.push_back(static_cast<uint16_t>(c));
        }
        i += len;
    }
    return true;
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes three bytes at a time as 24 bits and writes them as four characters. The uint8_t casts
// keep a byte above 0x7F from being sign-extended into the bits of its neighbours.
std::string base64Encode(const std::string& in)
{
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    // One or two bytes remain. They are padded with zero bits and the characters that carry no
    // data become '=': "Ma" gives "TWE=", and a single byte would end in two of them.
    if (i < in.size()) {
        uint32_t v = uint8_t(in[i]) << 16;
        if (i + 1 < in.size())
            v |= uint8_t(in[i + 1]) << 8;
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += (i + 1 < in.size()) ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Lenient base64 decoding as property lists need it: whitespace is skipped, padding ends
// the data; any other stray character fails.
bool base64Decode(const char* text, std::string& out)
{
    uint32_t acc = 0;
    int bits = 0;
    // A null text, which is what an empty element gives, decodes to no bytes and succeeds.
    for (const char* p = text; p && *p; ++p) {
        char c = *p;
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=')
            break;
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        else
            return false;
        // Each character adds six bits, and a byte goes out as soon as eight are waiting. At most
        // six bits stay pending between characters; the older ones shift off the top of acc
        // harmlessly, as it is unsigned. Bits left over at the end are padding and are dropped.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return true;
}

// Accepts null, as an XML element without text yields it, and returns an empty string both for
// that and for text made only of white space. The number parsers refuse an empty string, so an
// empty integer or real element fails the read.
std::string trimmed(const char* text)
{
    std::string s = text ? text : "";
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Reads an optional sign, an optional 0x prefix and digits up to the end of the text. The sign is
// taken off first and the magnitude parsed as unsigned, which covers both the int64_t and the
// uint64_t range: "-0x10" gives -16 and "18446744073709551615" a kUnsigned number. Anything larger
// fails rather than wraps.
bool parseInteger(const std::string& s, PlistObject& out)
{
    if (s.empty())
        return false;
    bool negative = s[0] == '-';
    size_t start = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    int base = 10;
    // The prefix counts only when something follows it. A bare "0x" stays in base 10, where
    // parsing stops at the 'x' and the text is refused.
    if (s.size() > start + 2 && s[start] == '0' && (s[start + 1] == 'x' || s[start + 1] == 'X')) {
        base = 16;
        start += 2;
    }
    uint64_t magnitude = 0;
    const char* first = s.data() + start;
    const char* last = s.data() + s.size();
    auto r = std::from_chars(first, last, magnitude, base);
    if (r.ec != std::errc() || r.ptr != last || first == last)
        return false;
    if (negative) {
        // A negative magnitude may reach 2^63, one more than a positive int64_t. The subtraction
        // is done unsigned because negating that value as an int64_t would overflow.
        if (magnitude > 9223372036854775808ull)
            return false;
        out = PlistObject::integer(static_cast<int64_t>(0 - magnitude));
    } else {
        out = PlistObject::unsignedInteger(magnitude);
    }
    return true;
}

// The text is lowered first so that the names of the special values match in any case. Ordinary
// numbers go through from_chars, which ignores the locale: the decimal separator is a point
// whatever the user's language.
bool parseReal(const std::string& s, double& value)
{
    if (s.empty())
        return false;
    std::string lower;
    for (char c : s)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    bool negative = lower[0] == '-';
    size_t start = (lower[0] == '-' || lower[0] == '+') ? 1 : 0;
    std::string body = lower.substr(start);
    if (body == "nan") {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (body == "inf" || body == "infinity") {
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    const char* first = lower.data() + start;
    const char* last = lower.data() + lower.size();
    double magnitude = 0.0;
    auto r = std::from_chars(first, last, magnitude, std::chars_format::general);
    // from_chars leaves its result untouched when the value doesn't fit a double. strtod gives the
    // limit instead, so "1e400" reads as infinity and "1e-400" as zero, and the list still loads.
    if (r.ec == std::errc::result_out_of_range) {
        magnitude = std::strtod(std::string(first, last).c_str(), nullptr);
    } else if (r.ec != std::errc() || r.ptr != last) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// "YYYY-MM-DDTHH:MM:SSZ" to seconds since 2001.
bool parseDate(const std::string& s, double& seconds)
{
    int y, mo, d, h = 0, mi = 0, se = 0;
    char z = 0;
    int n = sscanf(s.c_str(), "%d-%d-%dT%d:%d:%d%c", &y, &mo, &d, &h, &mi, &se, &z);
    // The three date fields are required, while time fields that are missing stay zero.
    // "2001-01-01" alone therefore reads as 0 seconds. When a seventh character was read, it must
    // be the UTC mark.
    if (n < 3 || (n == 7 && z != 'Z'))
        return false;
    struct tm tm {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = se;
    // timegm takes the fields as UTC; mktime would apply the local time zone.
    // "2001-01-02T00:00:01Z" gives 86401.
    seconds = static_cast<double>(timegm(&tm)) - kEpochOffset;
    return true;
}

// The text form has whole seconds only, so a fraction is lost in XML while the binary form keeps
// it. floor rounds toward the past also before 1970, where a plain cast would round up: half a
// second before the Unix epoch belongs to 23:59:59.
std::string formatDate(double seconds)
{
    time_t t = static_cast<time_t>(std::floor(seconds + kEpochOffset));
    struct tm tm {};
    gmtime_r(&t, &tm);
    char buf[64];
    snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
        tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// The shortest text that reads back as the same double.
std::string formatReal(double v)
{
    // The special values get spellings that parseReal reads back.
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "+infinity" : "-infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// ---------------------------------------------------------------------------------------
// XML encoding

bool readXMLElement(const tinyxml2::XMLElement* e, PlistObject& out, int depth)
{
    // Bounds the recursion, so a deeply nested document fails instead of exhausting the stack. The
    // root is at depth 0.
    if (depth > PropertyList::kMaxDepth)
        return false;
    const char* name = e->Name();
    if (strcmp(name, "dict") == 0) {
        out = PlistObject::dictionary();
        // The children come in key and value pairs. Each round takes the key, reads the element
        // after it as its value and then moves k onto that value, from where the loop's step
        // reaches the next key. A key without a value, or a value where a key should be, fails the
        // whole read.
        for (const auto* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (strcmp(k->Name(), "key") != 0)
                return false;
            const auto* v = k->NextSiblingElement();
            if (!v)
                return false;
            PlistObject value;
            if (!readXMLElement(v, value, depth + 1))
                return false;
            const char* key = k->GetText();
            // Appended without looking for an earlier entry of the same name; find() settles which
            // of the repeated ones counts. An empty key element gives the empty string as key.
            out.entries().emplace_back(key ? key : "", std::move(value));
            k = v;
        }
        return true;
    }
    if (strcmp(name, "array") == 0) {
        out = PlistObject::array();
        for (const auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            PlistObject item;
            if (!readXMLElement(c, item, depth + 1))
                return false;
            out.items().push_back(std::move(item));
        }
        return true;
    }
    if (strcmp(name, "string") == 0) {
        // Unlike the numbers and dates, a string is not trimmed, since its white space is content.
        const char* text = e->GetText();
        out = PlistObject::string(text ? text : "");
        return true;
    }
    if (strcmp(name, "integer") == 0)
        return parseInteger(trimmed(e->GetText()), out);
    if (strcmp(name, "real") == 0) {
        double v;
        if (!parseReal(trimmed(e->GetText()), v))
            return false;
        // XML has a single element for reals, so a number written as a kFloat comes back as a
        // kDouble.
        out = PlistObject::doubleNumber(v);
        return true;
    }
    if (strcmp(name, "true") == 0 || strcmp(name, "false") == 0) {
        out = PlistObject::boolean(name[0] == 't');
        return true;
    }
    if (strcmp(name, "data") == 0) {
        std::string bytes;
        if (!base64Decode(e->GetText(), bytes))
            return false;
        out = PlistObject::data(std::move(bytes));
        return true;
    }
    if (strcmp(name, "date") == 0) {
        double seconds;
        if (!parseDate(trimmed(e->GetText()), seconds))
            return false;
        out = PlistObject::date(seconds);
        return true;
    }
    return false;
}

// Escapes both strings and dictionary keys. In "a b" the space stays as it is, because the text
// holds other characters; a text of one space becomes "&#32;".
void appendEscaped(std::string& out, const std::string& text)
{
    // XML readers drop text made only of white space, and turn carriage returns into line
    // feeds: such characters are written as character references so that they come back.
    bool onlySpace = text.find_first_not_of(" \t\r\n") == std::string::npos;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        case ' ': out += onlySpace ? "&#32;" : " "; break;
        case '\t': out += onlySpace ? "&#9;" : "\t"; break;
        case '\n': out += onlySpace ? "&#10;" : "\n"; break;
        default: out += c; break;
        }
    }
}

// Appends one value on its own lines, indented by a tab for each level. False means that the tree
// can't be expressed, and out then holds text cut off in the middle, which the caller must not
// use.
bool writeXMLObject(const PlistObject& o, std::string& out, int depth)
{
    if (depth > PropertyList::kMaxDepth)
        return false;
    std::string indent(static_cast<size_t>(depth), '\t');
    switch (o.kind()) {
    case PlistObject::Kind::String:
        // XML has no way to write a zero character, not even as a reference, so such a string
        // makes the write fail. The keys below are held to the same rule.
        if (o.text().find('\0') != std::string::npos)
            return false;
        out += indent + "<string>";
        appendEscaped(out, o.text());
        out += "</string>\n";
        return true;
    case PlistObject::Kind::Boolean:
        out += indent + (o.boolValue() ? "<true/>\n" : "<false/>\n");
        return true;
    case PlistObject::Kind::Number:
        if (o.numberType() == PlistObject::kFloat || o.numberType() == PlistObject::kDouble) {
            // The shortest text is found for the double, so a kFloat shows its widened value: 0.1f
            // is written as 0.10000000149011612.
            out += indent + "<real>" + formatReal(o.doubleValue()) + "</real>\n";
        } else if (o.numberType() == PlistObject::kUnsigned) {
            // int64Value() would print a value of this type as a negative number.
            out += indent + "<integer>" + std::to_string(o.uint64Value()) + "</integer>\n";
        } else {
            out += indent + "<integer>" + std::to_string(o.int64Value()) + "</integer>\n";
        }
        return true;
    case PlistObject::Kind::Data:
        out += indent + "<data>" + base64Encode(o.text()) + "</data>\n";
        return true;
    case PlistObject::Kind::Date:
        // Infinity and NaN have no calendar form.
        if (!std::isfinite(o.doubleValue()))
            return false;
        out += indent + "<date>" + formatDate(o.doubleValue()) + "</date>\n";
        return true;
    case PlistObject::Kind::Array:
        if (o.items().empty()) {
            out += indent + "<array/>\n";
            return true;
        }
        out += indent + "<array>\n";
        for (const auto& item : o.items())
            if (!writeXMLObject(item, out, depth + 1))
                return false;
        out += indent + "</array>\n";
        return true;
    case PlistObject::Kind::Dictionary:
        if (o.entries().empty()) {
            out += indent + "<dict/>\n";
            return true;
        }
        out += indent + "<dict>\n";
        for (const auto& entry : o.entries()) {
            if (entry.first.find('\0') != std::string::npos)
                return false;
            out += indent + "\t<key>";
            appendEscaped(out, entry.first);
            out += "</key>\n";
            if (!writeXMLObject(entry.second, out, depth + 1))
                return false;
        }
        out += indent + "</dict>\n";
        return true;
    case PlistObject::Kind::Other:
        return false;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Binary encoding ("bplist00")

constexpr size_t kTrailerSize = 32;

// Reads n bytes, at most eight, with the most significant first. There is no bounds check here:
// callers have to prove the range first.
uint64_t readBE(const uint8_t* p, unsigned n)
{
    uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Decodes a binary list by following object numbers: a number selects an entry in the offset
// table, the entry gives the object's position, and a marker byte there gives its type and size.
// Containers hold further object numbers, so object() recurses. Every number taken from the input
// is checked against _limit before it is used to reach a byte. Nothing is copied from the buffer
// up front, so it must stay alive during read().
class BinaryReader {
public:
    BinaryReader(const uint8_t* bytes, size_t size) : _p(bytes), _size(size) {}

    bool read(PlistObject& out)
    {
        // Eight bytes of header and the trailer make the smallest size worth looking at. This test
        // also keeps the subtraction below from wrapping.
        if (_size < 8 + kTrailerSize || memcmp(_p, "bplist00", 8) != 0)
            return false;
        const uint8_t* t = _p + _size - kTrailerSize;
        _offsetIntSize = t[6];
        _refSize = t[7];
        _numObjects = readBE(t + 8, 8);
        uint64_t top = readBE(t + 16, 8);
        _tableOffset = readBE(t + 24, 8);
        _limit = _size - kTrailerSize;
        // The widths are checked before the table size is computed, as that divides by
        // _offsetIntSize and a zero would stop the process. Later, fits() divides by _refSize in
        // the same way.
        if (!validWidth(_offsetIntSize) || !validWidth(_refSize))
            return false;
        if (_numObjects == 0 || top >= _numObjects || _tableOffset < 8 || _tableOffset >= _limit)
            return false;
        // Divided rather than multiplied, so a huge object count can't overflow its way past the
        // test. It also bounds the allocation of _onStack below by the size of the input.
        if (_numObjects > (_limit - _tableOffset) / _offsetIntSize)
            return false;
        _onStack.assign(static_cast<size_t>(_numObjects), 0);
        // Shared objects expand into copies; a well-formed list never expands past one node
        // per reference it holds, so this budget only stops crafted exponential sharing.
        _budget = 2 * _size + 64;
        return object(top, out, 0);
    }

private:
    static bool validWidth(unsigned w) { return w == 1 || w == 2 || w == 4 || w == 8; }

    // Turns an object number into the position of its marker byte. The table itself was proved to
    // lie within the input by read(), so only the index and the resulting offset need a check.
    bool offsetOf(uint64_t index, uint64_t& offset) const
    {
        if (index >= _numObjects)
            return false;
        offset = readBE(_p + _tableOffset + index * _offsetIntSize, _offsetIntSize);
        return offset >= 8 && offset < _limit;
    }

    // Room for `count` elements of `width` bytes at pos, without overflow.
    bool fits(uint64_t pos, uint64_t count, uint64_t width) const
    {
        // The first comparison has to come first: with pos past _limit the subtraction would wrap
        // to a huge number. Callers pass a width of at least 1.
        return pos <= _limit && count <= (_limit - pos) / width;
    }

    // The element count of a marker; pos moves past any extended count.
    bool count(uint8_t marker, uint64_t& pos, uint64_t& n) const
    {
        // Counts up to 14 sit in the low half of the marker. A 15 means that an integer object
        // follows with the real count: after 0x5F, the bytes 11 01 2C give 300, and pos ends on
        // the first byte of the string.
        n = marker & 0x0F;
        if (n != 0x0F)
            return true;
        if (!fits(pos, 1, 1))
            return false;
        uint8_t m = _p[pos++];
        if ((m & 0xF0) != 0x10 || (m & 0x0F) > 3)
            return false;
        unsigned width = 1u << (m & 0x0F);
        if (!fits(pos, 1, width))
            return false;
        n = readBE(_p + pos, width);
        pos += width;
        return true;
    }

    // Decodes the object with this number into out and takes one unit of the budget, whether the
    // object is new or a shared one met again. Null, UIDs and sets succeed but yield a default
    // PlistObject. A failure at any depth makes the entire read fail.
    bool object(uint64_t index, PlistObject& out, int depth)
    {
        if (depth > PropertyList::kMaxDepth || _budget == 0)
            return false;
        --_budget;
        uint64_t pos;
        if (!offsetOf(index, pos))
            return false;
        uint8_t marker = _p[pos++];
        uint64_t n = 0;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09) {
                out = PlistObject::boolean(marker == 0x09);
                return true;
            }
            out = PlistObject(); // null and fill: no property-list object
            return marker == 0x00 || marker == 0x0F;
        case 0x1: {
            unsigned width = 1u << (marker & 0x0F);
            // Admits 1, 2, 4, 8 and 16 bytes.
            if (width > 16 || !fits(pos, 1, width))
                return false;
            if (width == 16) {
                uint64_t high = readBE(_p + pos, 8);
                uint64_t low = readBE(_p + pos + 8, 8);
                // The 16-byte form is accepted only where the value fits 64 bits. A zero upper
                // half leaves an unsigned number, and an upper half of all ones with the sign bit
                // set below is a negative one. BinaryWriter uses this form for kUnsigned.
                if (high == 0)
                    out = PlistObject::unsignedInteger(low);
                else if (high == ~0ull && (low >> 63))
                    out = PlistObject::integer(static_cast<int64_t>(low));
                else
                    return false;
            } else if (width == 8) {
                out = PlistObject::integer(static_cast<int64_t>(readBE(_p + pos, 8)));
            } else {
                // Widths below eight bytes are unsigned: 10 FF reads as 255, not -1. Negative
                // numbers need the 8-byte form, which is how BinaryWriter stores them.
                out = PlistObject::integer(static_cast<int64_t>(readBE(_p + pos, width)));
            }
            return true;
        }
        case 0x2: {
            unsigned width = 1u << (marker & 0x0F);
            if ((width != 4 && width != 8) || !fits(pos, 1, width))
                return false;
            uint64_t bits = readBE(_p + pos, width);
            if (width == 4) {
                uint32_t b32 = static_cast<uint32_t>(bits);
                float f;
                memcpy(&f, &b32, 4);
                out = PlistObject::floatNumber(f);
            } else {
                double d;
                memcpy(&d, &bits, 8);
                out = PlistObject::doubleNumber(d);
            }
            return true;
        }
        case 0x3: {
            if (marker != 0x33 || !fits(pos, 1, 8))
                return false;
            uint64_t bits = readBE(_p + pos, 8);
            double d;
            memcpy(&d, &bits, 8);
            out = PlistObject::date(d);
            return true;
        }
        case 0x4:
            if (!count(marker, pos, n) || !fits(pos, n, 1))
                return false;
            out = PlistObject::data(std::string(reinterpret_cast<const char*>(_p + pos), static_cast<size_t>(n)));
            return true;
        case 0x5: {
            if (!count(marker, pos, n) || !fits(pos, n, 1))
                return false;
            std::string text;
            for (uint64_t i = 0; i < n; ++i)
                appendUtf8(text, _p[pos + i]); // bytes above 0x7F read as Latin-1
            out = PlistObject::string(std::move(text));
            return true;
        }
        case 0x6: {
            // The count is in UTF-16 units, hence two bytes each.
            if (!count(marker, pos, n) || !fits(pos, n, 2))
                return false;
            std::string text;
            for (uint64_t i = 0; i < n; ++i) {
                uint32_t u = static_cast<uint32_t>(readBE(_p + pos + 2 * i, 2));
                // A high surrogate joins the unit after it when that is a low one: D83D DE00 gives
                // U+1F600. The test on i keeps the look-ahead inside this string, and the extra
                // increment skips the second half.
                if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
                    uint32_t lo = static_cast<uint32_t>(readBE(_p + pos + 2 * (i + 1), 2));
                    if (lo >= 0xDC00 && lo <= 0xDFFF) {
                        appendUtf8(text, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                        ++i;
                        continue;
                    }
                }
                if (u >= 0xD800 && u <= 0xDFFF)
                    u = 0xFFFD; // unpaired surrogate
                appendUtf8(text, u);
            }
            out = PlistObject::string(std::move(text));
            return true;
        }
        case 0x8: // keyed-archiver UID
            out = PlistObject();
            // The low half of the marker holds the byte count less one. Only the presence of those
            // bytes is checked.
            return fits(pos, 1, (marker & 0x0F) + 1u);
        case 0xA:
        case 0xC: {
            if (!count(marker, pos, n) || !fits(pos, n, _refSize))
                return false;
            if ((marker >> 4) == 0xC) { // sets have no place in the engine's data
                out = PlistObject();
                return true;
            }
            // The container is marked before its elements are decoded, so an array that refers
            // back to itself, directly or through others, is refused at the second meeting.
            if (!enter(index))
                return false;
            out = PlistObject::array();
            // The count can't ask for an unreasonable amount here: fits() has shown that each
            // element has a reference of at least one byte in the input.
            out.items().reserve(static_cast<size_t>(n));
            for (uint64_t i = 0; i < n; ++i) {
                PlistObject item;
                if (!object(readBE(_p + pos + i * _refSize, _refSize), item, depth + 1))
                    return false;
                out.items().push_back(std::move(item));
            }
            leave(index);
            return true;
        }
        case 0xD: {
            // The half-range test comes before 2 * n is formed, which could otherwise wrap to a
            // small number and pass fits().
            if (!count(marker, pos, n) || n > UINT64_MAX / 2 || !fits(pos, 2 * n, _refSize))
                return false;
            if (!enter(index))
                return false;
            out = PlistObject::dictionary();
            out.entries().reserve(static_cast<size_t>(n));
            for (uint64_t i = 0; i < n; ++i) {
                PlistObject key, value;
                if (!object(readBE(_p + pos + i * _refSize, _refSize), key, depth + 1))
                    return false;
                if (key.kind() != PlistObject::Kind::String)
                    return false;
                // All n key references come first, followed by the n value references, so the
                // value of key i is at n + i.
                if (!object(readBE(_p + pos + (n + i) * _refSize, _refSize), value, depth + 1))
                    return false;
                out.entries().emplace_back(key.text(), std::move(value));
            }
            leave(index);
            return true;
        }
        default:
            return false;
        }
    }

    // Containers currently being decoded: meeting one again means the references loop.
    bool enter(uint64_t index)
    {
        if (_onStack[static_cast<size_t>(index)])
            return false;
        _onStack[static_cast<size_t>(index)] = 1;
        return true;
    }
    // Once a container is complete it may turn up again as a shared object elsewhere. The failure
    // paths don't unmark it, as they end the whole read.
    void leave(uint64_t index) { _onStack[static_cast<size_t>(index)] = 0; }

    const uint8_t* _p;
    size_t _size;
    unsigned _offsetIntSize = 0;
    unsigned _refSize = 0;
    uint64_t _numObjects = 0;
    uint64_t _tableOffset = 0;
    uint64_t _limit = 0;
    size_t _budget = 0;
    std::vector<uint8_t> _onStack;
};

// Encodes a tree in two passes. flatten() gives each value and each dictionary key a number, which
// has to happen first because the number of nodes decides how wide a reference is; encode() then
// writes the nodes in that order while write() notes where each one starts. The nodes are never
// cleared, so a writer serves for one call of write().
class BinaryWriter {
public:
    bool write(const PlistObject& root, std::string& out)
    {
        if (!flatten(root, 0))
            return false;
        uint64_t count = _nodes.size();
        // One width serves all references in the output. Up to 255 nodes fit one byte each, and
        // 256 nodes already take two.
        _refSize = count < 0x100 ? 1 : count < 0x10000 ? 2 : 4;
        out = "bplist00";
        std::vector<uint64_t> offsets;
        offsets.reserve(_nodes.size());
        for (const Node& node : _nodes) {
            offsets.push_back(out.size());
            if (!encode(node, out))
                return false;
        }
        uint64_t tableOffset = out.size();
        // The table starts after the last object, so its own position is larger than any offset in
        // it and can decide their width.
        unsigned offsetSize = tableOffset < 0x100 ? 1 : tableOffset < 0x10000 ? 2 : tableOffset < 0x100000000ull ? 4 : 8;
        for (uint64_t off : offsets)
            appendBE(out, off, offsetSize);
        // The layout BinaryReader::read() expects: six bytes it ignores, the two widths, then the
        // object count, the root's number and the table's position in eight bytes each, 32 in all.
        // The root is number 0 because flatten() adds it first.
        std::string trailer(6, '\0');
        trailer += static_cast<char>(offsetSize);
        trailer += static_cast<char>(_refSize);
        appendBE(trailer, count, 8);
        appendBE(trailer, 0, 8);
        appendBE(trailer, tableOffset, 8);
        out += trailer;
        return true;
    }

private:
    // Object and key point into the tree given to write(), so that tree must stay alive and
    // unchanged until the encoding is done. The entries of refs are positions in _nodes.
    struct Node {
        const PlistObject* object = nullptr; // null: a dictionary key held in `key`
        const std::string* key = nullptr;
        std::vector<uint64_t> refs;
    };

    static void appendBE(std::string& out, uint64_t v, unsigned width)
    {
        for (unsigned i = width; i-- > 0;)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }

    // Numbers a value and what it contains, without merging equal ones. For {"a": 1, "b": [2]} the
    // nodes are 0 the dictionary, 1 and 2 the keys, 3 the number 1, 4 the array and 5 the number
    // 2; node 0 then refers to 1, 2, 3, 4 and node 4 to 5.
    bool flatten(const PlistObject& o, int depth)
    {
        if (depth > PropertyList::kMaxDepth || o.kind() == PlistObject::Kind::Other)
            return false;
        size_t index = _nodes.size();
        _nodes.push_back(Node{&o, nullptr, {}});
        if (o.kind() == PlistObject::Kind::Array) {
            for (const auto& item : o.items()) {
                // The element's number is the list's size just before it is added. The node is
                // looked up by index each time, because the recursion grows _nodes and may move
                // its contents, which would leave a held reference dangling.
                _nodes[index].refs.push_back(_nodes.size());
                if (!flatten(item, depth + 1))
                    return false;
            }
        } else if (o.kind() == PlistObject::Kind::Dictionary) {
            std::vector<uint64_t> keys, values;
            for (const auto& entry : o.entries()) {
                keys.push_back(_nodes.size());
                _nodes.push_back(Node{nullptr, &entry.first, {}});
            }
            // A second loop, since the number of a value is known only when the values before it
            // have been flattened with all they contain.
            for (const auto& entry : o.entries()) {
                values.push_back(_nodes.size());
                if (!flatten(entry.second, depth + 1))
                    return false;
            }
            keys.insert(keys.end(), values.begin(), values.end());
            _nodes[index].refs = std::move(keys);
        }
        return true;
    }

    static void appendMarker(std::string& out, uint8_t high, uint64_t count)
    {
        // 15 itself can't be written in the marker, as it announces a separate count: 14 bytes of
        // ASCII start with 5E, and 15 start with 5F 10 0F.
        if (count < 15) {
            out += static_cast<char>((high << 4) | count);
            return;
        }
        out += static_cast<char>((high << 4) | 0x0F);
        appendInteger(out, count);
    }

    // Picks the smallest width that holds the value. 200 is written as 10 C8, which is unambiguous
    // because the short widths are read as unsigned. Serves both numbers and the extended counts
    // of appendMarker().
    static void appendInteger(std::string& out, uint64_t v)
    {
        if (v < 0x100) {
            out += '\x10';
            appendBE(out, v, 1);
        } else if (v < 0x10000) {
            out += '\x11';
            appendBE(out, v, 2);
        } else if (v < 0x100000000ull) {
            out += '\x12';
            appendBE(out, v, 4);
        } else {
            out += '\x13';
            appendBE(out, v, 8);
        }
    }

    // Pure ASCII is stored as it is, one byte per character; a single character beyond it moves
    // the entire string to UTF-16. The count is then that of the units, so a character outside the
    // 16-bit range counts twice. Text that isn't valid UTF-8 fails the write.
    bool encodeString(const std::string& text, std::string& out)
    {
        bool ascii = true;
        for (char c : text)
            if (static_cast<unsigned char>(c) >= 0x80)
                ascii = false;
        if (ascii) {
            appendMarker(out, 0x5, text.size());
            out += text;
            return true;
        }
        std::vector<uint16_t> units;
        if (!utf8ToUtf16(text, units))
            return false;
        appendMarker(out, 0x6, units.size());
        for (uint16_t u : units)
            appendBE(out, u, 2);
        return true;
    }

    bool encode(const Node& node, std::string& out)
    {
        if (!node.object)
            return encodeString(*node.key, out);
        const PlistObject& o = *node.object;
        switch (o.kind()) {
        case PlistObject::Kind::String:
            return encodeString(o.text(), out);
        case PlistObject::Kind::Boolean:
            out += o.boolValue() ? '\x09' : '\x08';
            return true;
        case PlistObject::Kind::Number: {
            char type = o.numberType();
            if (type == PlistObject::kFloat) {
                // The bits are copied with memcpy, the defined way to see a float as an integer,
                // and appendBE() puts them in big-endian order on any machine.
                float f = o.floatValue();
                uint32_t bits;
                memcpy(&bits, &f, 4);
                out += '\x22';
                appendBE(out, bits, 4);
            } else if (type == PlistObject::kDouble) {
                double d = o.doubleValue();
                uint64_t bits;
                memcpy(&bits, &d, 8);
                out += '\x23';
                appendBE(out, bits, 8);
            } else if (type == PlistObject::kUnsigned) {
                // Sixteen bytes with a zero upper half. In the 8-byte form the value would be read
                // back as negative.
                out += '\x14';
                appendBE(out, 0, 8);
                appendBE(out, o.uint64Value(), 8);
            } else if (o.int64Value() < 0) {
                out += '\x13';
                appendBE(out, static_cast<uint64_t>(o.int64Value()), 8);
            } else {
                appendInteger(out, static_cast<uint64_t>(o.int64Value()));
            }
            return true;
        }
        case PlistObject::Kind::Data:
            appendMarker(out, 0x4, o.text().size());
            out += o.text();
            return true;
        case PlistObject::Kind::Date: {
            double d = o.doubleValue();
            if (!std::isfinite(d))
                return false;
            uint64_t bits;
            memcpy(&bits, &d, 8);
            out += '\x33';
            appendBE(out, bits, 8);
            return true;
        }
        case PlistObject::Kind::Array:
            appendMarker(out, 0xA, node.refs.size());
            break;
        case PlistObject::Kind::Dictionary:
            // refs holds a key and a value for each entry, while the marker counts entries.
            appendMarker(out, 0xD, node.refs.size() / 2);
            break;
        case PlistObject::Kind::Other:
            return false;
        }
        // Reached by the two container kinds only, the others having returned.
        for (uint64_t ref : node.refs)
            appendBE(out, ref, _refSize);
        return true;
    }

    std::vector<Node> _nodes;
    unsigned _refSize = 1;
};

} // namespace

// ---------------------------------------------------------------------------------------
// PropertyList

bool PropertyList::read(const void* bytes, size_t size, PlistObject& out)
{
    // Anything without the binary header is tried as XML. The size is tested first so that memcmp
    // never reads past a short buffer.
    if (size >= 8 && memcmp(bytes, "bplist00", 8) == 0)
        return readBinary(bytes, size, out);
    return readXML(bytes, size, out);
}

bool PropertyList::readXML(const void* bytes, size_t size, PlistObject& out)
{
    if (!bytes || size == 0)
        return false;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(static_cast<const char*>(bytes), size) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root)
        return false;
    // The plist wrapper is optional: a document whose root is itself a dict, for example, is read
    // as well. Inside the wrapper only the first element is taken.
    if (strcmp(root->Name(), "plist") == 0) {
        root = root->FirstChildElement();
        if (!root)
            return false;
    }
    return readXMLElement(root, out, 0);
}

bool PropertyList::readBinary(const void* bytes, size_t size, PlistObject& out)
{
    if (!bytes)
        return false;
    return BinaryReader(static_cast<const uint8_t*>(bytes), size).read(out);
}

bool PropertyList::readFile(const std::string& path, PlistObject& out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    // fread returns 0 both at the end and on an error, so the error flag tells them apart. It has
    // to be read before fclose, and a file read only in part is not parsed.
    bool failed = ferror(f) != 0;
    fclose(f);
    return !failed && read(bytes.data(), bytes.size(), out);
}

// Replaces the contents of out. On failure the heading and the elements written so far remain
// there, so the result counts only when this returns true.
bool PropertyList::writeXML(const PlistObject& root, std::string& out)
{
    out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
          "<plist version=\"1.0\">\n";
    if (!writeXMLObject(root, out, 0))
        return false;
    out += "</plist>\n";
    return true;
}

bool PropertyList::writeBinary(const PlistObject& root, std::string& out)
{
    out.clear();
    return BinaryWriter().write(root, out);
}

// The tree is encoded in memory first, and the file is touched only if that succeeded: a tree that
// can't be encoded leaves an existing file as it was.
bool PropertyList::writeFile(const PlistObject& root, const std::string& path, bool binary)
{
    std::string bytes;
    bool encoded = binary ? writeBinary(root, bytes) : writeXML(root, bytes);
    return encoded && FileManager::writeFileAtomically(path, bytes.data(), bytes.size());
}

} // namespace ios
