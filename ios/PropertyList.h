// Stand-in for Foundation's property-list objects, reader and writers.
//
// On iOS property lists are read by NSPropertyListSerialization into NSString, NSNumber
// (with its type code: 'c' for the boolean singletons, 'q' integers, 'f' 32-bit floats,
// 'd' 64-bit floats), NSData, NSDate, NSArray and NSDictionary, and written by
// writeToFile:atomically: as XML. Here PlistObject plays all those roles. The reader takes
// the XML encoding (through tinyxml2) and the binary "bplist00" encoding; the writers produce
// either. Left out: the old OpenStep text format, keyed-archiver UIDs (read as Other) and
// sets (read as Other).
//
// Limits of the readers: nesting deeper than kMaxDepth, object references that loop back on
// themselves, and binary lists whose shared objects would expand past a budget proportional
// to the input size are rejected as parse errors. The writers refuse trees nested deeper than
// kMaxDepth too, so whatever one encoding writes both readers take; the XML writer also
// refuses text holding a NUL character, which XML cannot carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ios {

class PlistObject {
public:
    enum class Kind { String, Boolean, Number, Data, Date, Array, Dictionary, Other };
    // Number type codes, as NSNumber's objCType reports them.
    static constexpr char kInteger = 'q';
    static constexpr char kUnsigned = 'Q';
    static constexpr char kFloat = 'f';
    static constexpr char kDouble = 'd';

    // Dictionary entries in order. Readers keep a repeated key as it stands in the input; the
    // last one counts.
    using Entries = std::vector<std::pair<std::string, PlistObject>>;

    PlistObject() = default; // Other: the null object, which no encoding can hold
    static PlistObject string(std::string text);
    static PlistObject boolean(bool value);
    static PlistObject integer(int64_t value);
    static PlistObject unsignedInteger(uint64_t value);
    static PlistObject floatNumber(float value);
    static PlistObject doubleNumber(double value);
    static PlistObject data(std::string bytes);
    // Seconds since 2001-01-01 00:00:00 UTC.
    static PlistObject date(double seconds);
    static PlistObject array(std::vector<PlistObject> items = {});
    static PlistObject dictionary(Entries entries = {});

    Kind kind() const { return _kind; }
    bool isNumber() const { return _kind == Kind::Number; }
    // The number's type code ('q', 'Q', 'f' or 'd'); 0 for anything but a number.
    char numberType() const { return _kind == Kind::Number ? _numberType : 0; }

    // Conversions of a number or boolean (0 / false for other kinds).
    bool boolValue() const;
    int64_t int64Value() const;
    uint64_t uint64Value() const;
    float floatValue() const;
    double doubleValue() const;
    // The text of a string, or the bytes of a data object; empty for other kinds.
    const std::string& text() const { return _text; }

    std::vector<PlistObject>& items() { return _items; }
    const std::vector<PlistObject>& items() const { return _items; }
    Entries& entries() { return _entries; }
    const Entries& entries() const { return _entries; }
    // The value stored under the key in a dictionary, or null.
    const PlistObject* find(const std::string& key) const;
    // Replaces or adds the entry of a dictionary.
    void set(const std::string& key, PlistObject value);
    bool erase(const std::string& key);

private:
    Kind _kind = Kind::Other;
    char _numberType = 0;
    bool _bool = false;
    int64_t _int = 0;
    double _real = 0.0;
    std::string _text;
    std::vector<PlistObject> _items;
    Entries _entries;
};

class PropertyList {
public:
    // The deepest nesting read or written: the top object is at depth 0, the objects inside a
    // container one deeper than it. Kept well inside the element depth tinyxml2 parses.
    static constexpr int kMaxDepth = 64;

    // Parses either encoding (binary when the bytes start with "bplist00"). Returns false on
    // any parse error, leaving `out` unspecified.
    static bool read(const void* bytes, size_t size, PlistObject& out);
    static bool readXML(const void* bytes, size_t size, PlistObject& out);
    static bool readBinary(const void* bytes, size_t size, PlistObject& out);
    // Reads and parses a whole file.
    static bool readFile(const std::string& path, PlistObject& out);

    // Encoders. They fail when the tree holds an Other object, a non-finite date, or text that
    // is not valid UTF-8 (binary only).
    static bool writeXML(const PlistObject& root, std::string& out);
    static bool writeBinary(const PlistObject& root, std::string& out);
    // Encodes (XML or binary) and writes the file atomically.
    static bool writeFile(const PlistObject& root, const std::string& path, bool binary = false);
};

} // namespace ios
