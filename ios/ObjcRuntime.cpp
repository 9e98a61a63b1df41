/*
 * Implements value objects that copy cheaply and a process-wide table of class methods. A number
 * carries both an integer and a real view, filled when it is made, so the getters need no
 * conversion by type code. Dictionaries share their map between copies until one is changed. The
 * table is reached under one mutex, and lookups hand out shared ownership of a method, which stays
 * usable after its class is removed.
 */
#include "ios/ObjcRuntime.h"

#include <cstdio>
#include <mutex>

namespace ios {

// ---------------------------------------------------------------------------------------
// Objects

ObjcObject ObjcObject::boolean(bool value)
{
    ObjcObject o;
    o._kind = Kind::Number;
    o._numberType = 'B';
    o._integer = value ? 1 : 0;
    o._real = o._integer;
    return o;
}

ObjcObject ObjcObject::integer(int value)
{
    // `longLong` fills both views; only the type code differs afterwards.
    ObjcObject o = longLong(value);
    o._numberType = 'i';
    return o;
}

ObjcObject ObjcObject::longLong(long long value)
{
    ObjcObject o;
    o._kind = Kind::Number;
    o._numberType = 'q';
    o._integer = value;
    o._real = static_cast<double>(value);
    return o;
}

ObjcObject ObjcObject::floatNumber(float value)
{
    ObjcObject o = doubleNumber(value);
    o._numberType = 'f';
    return o;
}

// Values that do not fit are caught first because converting them is undefined. The upper limit
// rounds to 2^63 as a double, one more than the largest `long long`, hence `>=`. So 2.9 gives 2,
// -2.9 gives -2 and NaN gives 0.
ObjcObject ObjcObject::doubleNumber(double value)
{
    ObjcObject o;
    o._kind = Kind::Number;
    o._numberType = 'd';
    o._real = value;
    // The integer view of a real number truncates toward zero within the 64-bit range.
    if (value != value)
        o._integer = 0;
    else if (value >= 9223372036854775807.0)
        o._integer = 9223372036854775807LL;
    else if (value <= -9223372036854775808.0)
        o._integer = -9223372036854775807LL - 1;
    else
        o._integer = static_cast<long long>(value);
    return o;
}

ObjcObject ObjcObject::string(const std::string& value)
{
    // Strings and other objects both keep their text in `_text`, so `text()` serves either kind.
    ObjcObject o = other(value);
    o._kind = Kind::String;
    return o;
}

ObjcObject ObjcObject::dictionary(const Dictionary& value)
{
    ObjcObject o;
    o._kind = Kind::Dictionary;
    o._entries = std::make_shared<Dictionary>(value);
    return o;
}

ObjcObject ObjcObject::other(const std::string& description)
{
    ObjcObject o;
    o._kind = Kind::Other;
    o._text = description;
    return o;
}

// Real numbers are tested by their real view: 0.5 is true although its integer view is 0.
bool ObjcObject::boolValue() const { return _kind == Kind::Number && (_numberType == 'd' || _numberType == 'f' ? _real != 0 : _integer != 0); }
// Narrows the 64-bit view without clamping: 4294967297 comes out as 1.
int ObjcObject::intValue() const { return static_cast<int>(longLongValue()); }
long long ObjcObject::longLongValue() const { return _kind == Kind::Number ? _integer : 0; }
float ObjcObject::floatValue() const { return static_cast<float>(doubleValue()); }
double ObjcObject::doubleValue() const { return _kind == Kind::Number ? _real : 0.0; }

const ObjcObject::Dictionary& ObjcObject::entries() const
{
    // Gives objects without a map something to return a reference to.
    static const Dictionary empty;
    return _entries ? *_entries : empty;
}

// Copy on write: a map shared with other objects is duplicated before it is handed out. An object
// of another kind becomes an empty dictionary and loses its value. Do not keep the reference
// across a copy of this object, because later writes through it would show in both.
ObjcObject::Dictionary& ObjcObject::mutableEntries()
{
    if (_kind != Kind::Dictionary) {
        *this = dictionary();
    } else if (_entries.use_count() > 1) {
        _entries = std::make_shared<Dictionary>(*_entries); // copies share nothing they can change
    }
    return *_entries;
}

ObjcObject ObjcObject::objectForKey(const std::string& key) const
{
    if (!_entries)
        return ObjcObject();
    auto it = _entries->find(key);
    return it == _entries->end() ? ObjcObject() : it->second;
}

std::string ObjcObject::description() const
{
    switch (_kind) {
    case Kind::Nil:
        return "(null)";
    case Kind::Number: {
        if (_numberType == 'f' || _numberType == 'd') {
            char text[40];
            // Seventeen digits are enough to read the same double back. A float shows its widened
            // value: 0.1f prints as 0.10000000149011612.
            std::snprintf(text, sizeof(text), "%.17g", _real);
            return text;
        }
        return std::to_string(_integer);
    }
    case Kind::String:
    case Kind::Other:
        return _text;
    case Kind::Dictionary: {
        // Entries come out in key order, as the map is sorted; nested dictionaries recurse through
        // `description`.
        std::string text = "{";
        for (const auto& entry : entries())
            text += "\n    " + entry.first + " = " + entry.second.description() + ";";
        return text + "\n}";
    }
    }
    return "";
}

// ---------------------------------------------------------------------------------------
// Classes and methods

size_t ObjcMethod::returnLength() const
{
    if (returnType.empty() || returnType == "v")
        return 0;
    // Only the first character decides. Codes not listed, such as 'q', 'd' and '@', take 8 bytes.
    switch (returnType[0]) {
    case 'B':
    case 'c':
    case 'C':
        return 1;
    case 's':
    case 'S':
        return 2;
    case 'i':
    case 'I':
    case 'f':
        return 4;
    default:
        return 8;
    }
}

namespace {

// Maps class name to selector to method. The mutex must be held for every access to `classes`.
struct ObjcRuntimeTables {
    std::mutex mutex;
    std::map<std::string, std::map<std::string, std::shared_ptr<const ObjcMethod>>> classes;
};

ObjcRuntimeTables& objcRuntimeTables()
{
    // Never destroyed: classes may be looked up during exit.
    static ObjcRuntimeTables* tables = new ObjcRuntimeTables();
    return *tables;
}

// Decodes each sequence to check its value as well as its form: C3 A9 gives 3, then 3 * 64 + 0x29
// = 0xE9.
bool objcIsUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        unsigned int codePoint = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            codePoint = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            codePoint = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        // `i + extra` is the index of the last byte needed, so a text cut off inside a sequence
        // fails before anything is read past its end.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Smallest code point allowed for each number of extra bytes. It rejects overlong forms:
        // C0 80 decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are refused as
        // well.
        static const unsigned int minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (codePoint < minimum[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

void ObjcRuntime::addClass(const std::string& className)
{
    ObjcRuntimeTables& tables = objcRuntimeTables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    // Indexing inserts an empty method map when the name is new and leaves existing methods alone.
    tables.classes[className];
}

void ObjcRuntime::addClassMethod(const std::string& className, const std::string& selector,
                                 const std::string& returnType, ObjcMethod::Implementation implementation)
{
    auto method = std::make_shared<ObjcMethod>();
    method->returnType = returnType;
    method->implementation = std::move(implementation);
    ObjcRuntimeTables& tables = objcRuntimeTables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    // Replaces the pointer, not the method behind it, so a caller still holding the earlier method
    // keeps a complete one.
    tables.classes[className][selector] = std::move(method);
}

void ObjcRuntime::removeClass(const std::string& className)
{
    ObjcRuntimeTables& tables = objcRuntimeTables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    tables.classes.erase(className);
}

bool ObjcRuntime::classExists(const std::string& className)
{
    ObjcRuntimeTables& tables = objcRuntimeTables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    return tables.classes.count(className) != 0;
}

bool ObjcRuntime::isSelectorName(const std::string& selector)
{
    // The empty test must come first, since the next one looks at the first character.
    return !selector.empty() && selector[0] != ':' && selector.find('\0') == std::string::npos && objcIsUtf8(selector);
}

// The lock is released on return, before the caller invokes the method, so an implementation may
// itself call `ObjcRuntime` without deadlock. Null stands for an unknown class as well as an
// unknown selector; `classExists` tells them apart.
std::shared_ptr<const ObjcMethod> ObjcRuntime::classMethod(const std::string& className, const std::string& selector)
{
    ObjcRuntimeTables& tables = objcRuntimeTables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    auto cls = tables.classes.find(className);
    if (cls == tables.classes.end())
        return nullptr;
    auto method = cls->second.find(selector);
    return method == cls->second.end() ? nullptr : method->second;
}

} // namespace ios
