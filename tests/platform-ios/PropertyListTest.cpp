/*
 * Checks how property lists turn into Value trees and back, in the XML and the binary encoding.
 * Most tests go through FileUtils, from bytes or from files in the fixture's writable folder;
 * others call ios::PropertyList directly to reach the encoders and parsers below it. Malformed
 * input is built by hand, since the writers would not produce it. A failed read shows up as an
 * empty map or vector, and the last test pins the log line that explains it.
 */
#include "tests/platform-ios/FileUtilsFixture.h"
#include "tests/support/SourceTree.h"

#include "rook/platform-ios/FileUtilsApple.h"

#include "ios/PropertyList.h"

#include <cstdlib>
#include <functional>
#include <fstream>

using rook::Value;
using rook::ValueMap;
using rook::ValueVector;
using rooktest::FileUtilsTest;
using Type = rook::Value::Type;

namespace {

// Opened in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, which then fails the size check of the test that uses it.
std::string fixture(const std::string& name)
{
    std::ifstream in(rooktest::sourcePath("tests/fixtures/plist/" + name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns an empty map both for bytes that do not parse and for a root that is not a dictionary,
// so emptiness alone does not tell the two apart.
ValueMap mapFromBytes(const std::string& bytes)
{
    return rook::FileUtils::getInstance()->getValueMapFromData(bytes.data(), static_cast<int>(bytes.size()));
}

// One entry for each kind of element, with escaped characters in the text. The wide integer is
// 2^32 + 5, so keeping its low 32 bits leaves 5.
const char* kXmlKinds = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>int</key><integer>5</integer>
    <key>whole</key><real>5.0</real>
    <key>half</key><real>0.5</real>
    <key>yes</key><true/>
    <key>no</key><false/>
    <key>text</key><string>a &amp; b &lt;c&gt;</string>
    <key>empty</key><string></string>
    <key>when</key><date>2020-01-02T03:04:05Z</date>
    <key>blob</key><data>AAEC</data>
    <key>wide</key><integer>4294967301</integer>
    <key>list</key><array><integer>-3</integer><dict><key>k</key><string>v</string></dict></array>
</dict>
</plist>
)";

} // namespace

TEST_F(FileUtilsTest, XmlPropertyListKinds)
{
    ValueMap m = mapFromBytes(kXmlKinds);
    // The count matters for the date and data entries below: they stay in the map as NONE values,
    // and operator[] would also create a NONE value for a key that had been dropped.
    ASSERT_EQ(m.size(), 11u);
    EXPECT_EQ(m["int"], Value(5));
    EXPECT_EQ(m["whole"], Value(5.0));
    EXPECT_EQ(m["half"], Value(0.5));
    EXPECT_EQ(m["yes"], Value(true));
    EXPECT_EQ(m["no"], Value(false));
    EXPECT_EQ(m["text"], Value("a & b <c>"));
    EXPECT_EQ(m["empty"], Value(""));
    EXPECT_EQ(m["when"].getType(), Type::NONE);
    EXPECT_EQ(m["blob"].getType(), Type::NONE);
    EXPECT_EQ(m["wide"], Value(5)); // low 32 bits
    ASSERT_EQ(m["list"].getType(), Type::VECTOR);
    EXPECT_EQ(m["list"].asValueVector()[0], Value(-3));
    EXPECT_EQ(m["list"].asValueVector()[1].asValueMap().at("k"), Value("v"));

    EXPECT_TRUE(mapFromBytes("not a property list").empty());
    // A key without a value makes the whole list unreadable; no partial map comes back.
    EXPECT_TRUE(mapFromBytes("<plist><dict><key>a</key></dict></plist>").empty());
    EXPECT_TRUE(mapFromBytes("<plist><array><integer>1</integer></array></plist>").empty());
}

TEST_F(FileUtilsTest, PythonBinaryPropertyListKinds)
{
    ValueMap m = mapFromBytes(fixture("python.bplist"));
    ASSERT_EQ(m.size(), 17u);
    EXPECT_EQ(m["int_small"], Value(7));
    EXPECT_EQ(m["int_negative"], Value(-42));
    EXPECT_EQ(m["int_wide"], Value(5));
    EXPECT_EQ(m["int_u64"], Value(9));
    EXPECT_EQ(m["real"], Value(0.5));
    EXPECT_EQ(m["real_whole"], Value(5.0));
    EXPECT_EQ(m["yes"], Value(true));
    EXPECT_EQ(m["no"], Value(false));
    EXPECT_EQ(m["ascii"], Value("hello"));
    // Binary lists store text outside ASCII as UTF-16. The last character needs a surrogate pair
    // there and must come out as a single four-byte UTF-8 sequence.
    EXPECT_EQ(m["unicode"], Value("caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80"));
    EXPECT_EQ(m["blob"].getType(), Type::NONE);
    EXPECT_EQ(m["when"].getType(), Type::NONE);
    // Lengths above 14 do not fit in the marker byte of a binary object, so 40 characters exercise
    // the separate count that follows it.
    EXPECT_EQ(m["long_text"], Value(std::string(40, 'x')));
    EXPECT_EQ(m["empty_list"], Value(ValueVector()));
    EXPECT_EQ(m["empty_dict"], Value(ValueMap()));
    ValueVector list{Value(1), Value("two"), Value(3.25), Value(ValueVector{Value(false)}), Value(ValueMap{{"k", Value("v")}})};
    EXPECT_EQ(m["list"], Value(list));
    EXPECT_EQ(m["nested"].asValueMap().at("inner").asValueMap().at("deep"), Value(1));

    std::string arrayPath = writable.write("array.bplist", fixture("python_array.bplist"));
    ValueVector v = fu->getValueVectorFromFile(arrayPath);
    EXPECT_EQ(v, (ValueVector{Value("a"), Value(1), Value(2.5), Value(true)}));
    // A readable list with the wrong root gives an empty vector, just as unreadable data does.
    EXPECT_TRUE(fu->getValueVectorFromFile(writable.write("dict.bplist", fixture("python.bplist"))).empty());
}

TEST_F(FileUtilsTest, XmlWriteAndReadBack)
{
    ValueMap nested{{"keep", Value(1)}, {"drop", Value()}};
    ValueMap m{{"f", Value(0.5f)}, {"d", Value(0.1)}, {"u", Value(4294967295u)}, {"b", Value(static_cast<unsigned char>(200))},
        {"s", Value("<&>\xE4\xB8\xAD")}, {"t", Value(true)}, {"blank", Value("  ")}, {"crlf", Value(" a\r\n b ")}, {"none", Value()}, {"nested", Value(nested)},
        {"v", Value(ValueVector{Value(1), Value("x"), Value(ValueVector{})})}};
    std::string path = writable.path() + "out.plist";
    // The map is passed as an lvalue because the write edits it: null entries are removed before
    // encoding. Of its 11 entries 10 remain, which is the count read back below.
    ASSERT_TRUE(fu->writeValueMapToFile(m, path));
    // Null entries were taken out of the caller's map, nested ones included.
    EXPECT_EQ(m.count("none"), 0u);
    // Uses count, since operator[] would insert the very key whose absence is checked.
    EXPECT_EQ(m["nested"].asValueMap().count("drop"), 0u);

    ValueMap back = fu->getValueMapFromFile(path);
    EXPECT_EQ(back.size(), 10u);
    EXPECT_EQ(back["blank"], Value("  "));
    // XML parsing normally turns a literal CR LF into a single LF, so this entry fails if the
    // carriage return is not preserved through the file.
    EXPECT_EQ(back["crlf"], Value(" a\r\n b "));
    EXPECT_EQ(back["f"], Value(0.5));                  // FLOAT comes back as DOUBLE
    EXPECT_EQ(back["d"], Value(0.1));
    // 4294967295 has all 32 bits set, which reads as -1 in a signed 32-bit integer.
    EXPECT_EQ(back["u"], Value(-1));                   // UNSIGNED above 2^31-1 comes back negative
    EXPECT_EQ(back["b"], Value(200));
    EXPECT_EQ(back["s"], m["s"]);
    EXPECT_EQ(back["t"], Value(true));
    EXPECT_EQ(back["nested"], Value(ValueMap{{"keep", Value(1)}}));
    EXPECT_EQ(back["v"], m["v"]);

    // The map read back already holds the types that XML can carry, so a second trip must change
    // nothing.
    ASSERT_TRUE(fu->writeToFile(back, path));
    EXPECT_EQ(fu->getValueMapFromFile(path), back);

    ValueVector list{Value(1), Value(2.5), Value("z")};
    ASSERT_TRUE(fu->writeValueVectorToFile(list, writable.path() + "list.plist"));
    EXPECT_EQ(fu->getValueVectorFromFile(writable.path() + "list.plist"), list);
}

TEST_F(FileUtilsTest, UnwritableValuesFailWithoutLeavingFiles)
{
    std::string path = writable.path() + "bad.plist";
    // Null is dropped from a map but not from a vector: here it makes the whole write fail.
    ValueVector withNull{Value(1), Value()};
    EXPECT_FALSE(fu->writeValueVectorToFile(withNull, path));
    EXPECT_FALSE(ios::FileManager::fileExistsAtPath(path));

    rook::ValueMapIntKey intKeys{{1, Value(2)}};
    // Property list dictionaries have string keys, so a map with integer keys cannot be written,
    // even nested inside a valid one.
    ValueMap withIntKeys{{"k", Value(intKeys)}};
    EXPECT_FALSE(fu->writeValueMapToFile(withIntKeys, path));
    EXPECT_FALSE(ios::FileManager::fileExistsAtPath(path));

    ValueMap fine{{"a", Value(1)}};
    EXPECT_FALSE(fu->writeValueMapToFile(fine, writable.path() + "no/dir/x.plist"));
}

TEST_F(FileUtilsTest, BinaryRoundTripKeepsFloatApartFromDouble)
{
    // The long string has 301 UTF-16 units, so its length needs more than one byte, and its final
    // character rules out the ASCII form.
    ValueMap m{{"f", Value(0.1f)}, {"d", Value(0.1)}, {"i", Value(-123456)}, {"big", Value(2000000000)},
        {"t", Value(false)}, {"s", Value(std::string(300, 'a') + "\xC3\xA9")},
        {"v", Value(ValueVector{Value(1.5f), Value(ValueMap{{"k", Value("v")}})})}};
    // The keys k0 to k299 alone are 300 different strings, while a one-byte reference reaches only
    // 256 objects.
    for (int i = 0; i < 300; ++i) // enough objects for two-byte references
        m["k" + std::to_string(i)] = Value(i);
    ios::PlistObject root;
    ASSERT_TRUE(rook::FileUtilsApple::convertValueToPlistObject(Value(m), root));
    std::string bytes;
    ASSERT_TRUE(ios::PropertyList::writeBinary(root, bytes));
    ASSERT_EQ(bytes.compare(0, 8, "bplist00"), 0);

    ValueMap back = mapFromBytes(bytes);
    EXPECT_EQ(back, m);
    // The binary encoding has four-byte and eight-byte reals, which is what lets FLOAT and DOUBLE
    // stay distinct.
    EXPECT_EQ(back["f"].getType(), Type::FLOAT);
    EXPECT_EQ(back["d"].getType(), Type::DOUBLE);

    // The same tree through the XML encoding and back through the binary one.
    std::string xml;
    ASSERT_TRUE(ios::PropertyList::writeXML(root, xml));
    ios::PlistObject fromXml;
    ASSERT_TRUE(ios::PropertyList::read(xml.data(), xml.size(), fromXml));
    ASSERT_TRUE(ios::PropertyList::writeBinary(fromXml, bytes));
    ValueMap viaXml = mapFromBytes(bytes);
    // XML has one kind of real, so the float returns as a double. It holds the widened value of
    // 0.1f, which is not equal to the double 0.1.
    EXPECT_EQ(viaXml["f"], Value(static_cast<double>(0.1f)));
    EXPECT_EQ(viaXml["s"], m["s"]);
    EXPECT_EQ(viaXml["k299"], Value(299));
}

namespace {

// A binary list of hand-placed objects: `objects` are encoded objects, the top object is 0.
std::string bplist(const std::vector<std::string>& objects, unsigned refSize = 1)
{
    // The layout is header, objects, offset table and a 32-byte trailer. For the single object 10
    // 01, the object is at offset 8, the table (00 08) at 10 and the trailer at 12, 44 bytes in
    // all.
    std::string out = "bplist00";
    std::vector<size_t> offsets;
    for (const auto& o : objects) {
        offsets.push_back(out.size());
        out += o;
    }
    size_t table = out.size();
    // Offsets are stored in two big-endian bytes, so the header and objects together must stay
    // below 65536 bytes.
    for (size_t off : offsets) {
        out += static_cast<char>((off >> 8) & 0xFF);
        out += static_cast<char>(off & 0xFF);
    }
    // Six zero bytes, the offset size, the reference size and then three eight-byte numbers:
    // object count, top object and table position.
    std::string trailer(6, '\0');
    trailer += '\x02';
    trailer += static_cast<char>(refSize);
    auto be64 = [&](uint64_t v) {
        for (int i = 7; i >= 0; --i)
            trailer += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    be64(objects.size());
    be64(0);
    be64(table);
    return out + trailer;
}

// Accepts either encoding, because read works out which one it was given. The parsed tree is
// discarded.
bool parses(const std::string& bytes)
{
    ios::PlistObject o;
    return ios::PropertyList::read(bytes.data(), bytes.size(), o);
}

} // namespace

// In these objects the high half of the first byte is the kind and the low half the count: A1 is
// an array of one, D1 a dictionary of one pair (key reference, then value reference), 51 a
// one-character string. 10 starts a one-byte integer. The s suffix keeps embedded zero bytes,
// which a plain C string would end at.
TEST_F(FileUtilsTest, HostileBinaryListsAreRejected)
{
    using namespace std::string_literals;
    // Sanity: a dictionary {"a": 1} built by hand parses.
    EXPECT_TRUE(parses(bplist({"\xD1\x01\x02"s, "\x51"s "a", "\x10\x01"s})));
    // An array that holds itself, directly or through a dictionary.
    EXPECT_FALSE(parses(bplist({"\xA1\x00"s})));
    // Object 0 is an array holding dictionary 1, whose key is object 2 and whose value is object 0
    // again.
    EXPECT_FALSE(parses(bplist({"\xA1\x01"s, "\xD1\x02\x00"s, "\x51"s "k"})));
    // Shared arrays that would expand exponentially: each level holds the next one twice.
    std::vector<std::string> chain;
    // Only 61 objects are stored, but following every reference would visit the final integer 2^60
    // times.
    for (int i = 0; i < 60; ++i)
        chain.push_back(std::string("\xA2", 1) + static_cast<char>(i + 1) + static_cast<char>(i + 1));
    chain.push_back("\x10\x01"s);
    EXPECT_FALSE(parses(bplist(chain)));
    // References, counts and offsets out of range.
    EXPECT_FALSE(parses(bplist({"\xA1\x07"s})));
    // The string's length is given as 2^63 - 1, so adding it to a position could overflow; the
    // bounds check has to hold without that sum.
    EXPECT_FALSE(parses(bplist({"\x5F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s})));
    // 255 UTF-16 units need 510 bytes, far more than this 45-byte list holds.
    EXPECT_FALSE(parses(bplist({"\x6F\x10\xFF"s})));
    // A non-string dictionary key.
    EXPECT_FALSE(parses(bplist({"\xD1\x01\x01"s, "\x10\x01"s})));
    // A truncated trailer.
    std::string whole = bplist({"\x10\x01"s});
    // The trailer is found by counting back from the end, so one lost byte shifts every field in
    // it.
    EXPECT_FALSE(parses(whole.substr(0, whole.size() - 1)));
}

TEST_F(FileUtilsTest, DeepNestingIsRejected)
{
    // The arrays are properly closed, so their depth is the only reason to refuse them.
    std::string deep = "<plist>";
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    for (int i = 0; i < 5000; ++i)
        deep += "</array>";
    deep += "</plist>";
    EXPECT_FALSE(parses(deep));

    // References here take two bytes, high byte first, because the chain has more than 256
    // objects. Object 300 refers to 301, stored as 01 2D.
    std::vector<std::string> chain;
    for (int i = 0; i < 2000; ++i) {
        std::string a = "\xA1";
        a += static_cast<char>(((i + 1) >> 8) & 0xFF);
        a += static_cast<char>((i + 1) & 0xFF);
        chain.push_back(a);
    }
    chain.push_back(std::string("\x10\x01", 2));
    EXPECT_FALSE(parses(bplist(chain, 2)));
}

namespace {

// Arrays nested `levels` deep around an integer, which then sits at depth `levels`.
ios::PlistObject nestedArrays(int levels)
{
    // Builds from the inside out, moving each tree into its new parent instead of copying it. Two
    // levels give [[7]], with the root at depth 0.
    ios::PlistObject o = ios::PlistObject::integer(7);
    for (int i = 0; i < levels; ++i) {
        ios::PlistObject a = ios::PlistObject::array();
        a.items().push_back(std::move(o));
        o = std::move(a);
    }
    return o;
}

} // namespace

TEST_F(FileUtilsTest, ReadersAndWritersShareOneDepthLimit)
{
    const int limit = ios::PropertyList::kMaxDepth;
    // At the limit: written and read back in both encodings.
    ios::PlistObject deepest = nestedArrays(limit);
    std::string xml, binary;
    ASSERT_TRUE(ios::PropertyList::writeXML(deepest, xml));
    ASSERT_TRUE(ios::PropertyList::writeBinary(deepest, binary));
    for (const std::string* bytes : {&xml, &binary}) {
        ios::PlistObject back;
        ASSERT_TRUE(ios::PropertyList::read(bytes->data(), bytes->size(), back));
        // Walks down by pointer into back, one array per level, so that the number of levels is
        // checked as well as the integer at the bottom.
        const ios::PlistObject* o = &back;
        for (int i = 0; i < limit; ++i) {
            ASSERT_EQ(ios::PlistObject::Kind::Array, o->kind());
            ASSERT_EQ(1u, o->items().size());
            o = &o->items()[0];
        }
        EXPECT_EQ(7, o->int64Value());
    }

    // One deeper: neither writer writes it and neither reader reads it.
    ios::PlistObject tooDeep = nestedArrays(limit + 1);
    EXPECT_FALSE(ios::PropertyList::writeXML(tooDeep, xml));
    EXPECT_FALSE(ios::PropertyList::writeBinary(tooDeep, binary));
    // The writers refuse anything past the limit, so text and bytes of that depth are put together
    // by hand to test the readers on their own.
    auto xmlArrays = [](int levels) {
        std::string text = "<plist>";
        for (int i = 0; i < levels; ++i)
            text += "<array>";
        text += "<integer>7</integer>";
        for (int i = 0; i < levels; ++i)
            text += "</array>";
        return text + "</plist>";
    };
    // Object i refers to object i + 1 in a single byte, so levels must not exceed 255.
    auto binaryArrays = [](int levels) {
        std::vector<std::string> chain;
        for (int i = 0; i < levels; ++i)
            chain.push_back(std::string("\xA1", 1) + static_cast<char>(i + 1));
        chain.push_back(std::string("\x10\x07", 2));
        return bplist(chain);
    };
    EXPECT_TRUE(parses(xmlArrays(limit)));
    EXPECT_TRUE(parses(binaryArrays(limit)));
    EXPECT_FALSE(parses(xmlArrays(limit + 1)));
    EXPECT_FALSE(parses(binaryArrays(limit + 1)));
}

TEST_F(FileUtilsTest, TextWithANulIsNotWrittenAsXml)
{
    using namespace std::string_literals;
    // XML 1.0 cannot express a NUL, not even as a character reference, so the writer has to refuse
    // it in values and in keys alike. The s suffix gives the strings their full lengths, 3 and 2.
    ios::PlistObject inString = ios::PlistObject::dictionary();
    inString.set("k", ios::PlistObject::string("a\0b"s));
    ios::PlistObject inKey = ios::PlistObject::dictionary();
    inKey.set("k\0"s, ios::PlistObject::string("v"));
    for (const ios::PlistObject* o : {&inString, &inKey}) {
        std::string xml;
        EXPECT_FALSE(ios::PropertyList::writeXML(*o, xml));
        // The binary encoding carries it intact.
        std::string binary;
        ASSERT_TRUE(ios::PropertyList::writeBinary(*o, binary));
        ios::PlistObject back;
        ASSERT_TRUE(ios::PropertyList::readBinary(binary.data(), binary.size(), back));
        // std::string comparison covers the whole length, so a copy cut at the NUL would differ.
        EXPECT_EQ(o->entries().front().first, back.entries().front().first);
        EXPECT_EQ(o->entries().front().second.text(), back.entries().front().second.text());
    }
}

// A property list that cannot be read says so, once, and why.
TEST_F(FileUtilsTest, UnreadablePropertyListsSayWhy)
{
    const std::string broken = writable.write("broken.plist", "<plist><dict><key>a</key>");
    const std::string list = writable.write("list.plist", "<plist><array><integer>1</integer></array></plist>");
    const std::string dict = writable.write("dict.plist", "<plist><dict/></plist>");
    // Pairs a read with the exact line it must log. The lambdas capture the paths by reference and
    // run while those locals are still alive.
    struct Case {
        std::function<bool()> read;  // true when nothing was read
        std::string line;
    } cases[] = {
        {[&] { return fu->getValueMapFromFile(broken).empty(); },
         "FileUtils: \"" + broken + "\" is not a property list (it does not parse); nothing read"},
        {[&] { return mapFromBytes("not a plist").empty(); },
         "FileUtils: data of 11 bytes is not a property list (it does not parse); nothing read"},
        {[&] { return fu->getValueMapFromFile(list).empty(); },
         "FileUtils: \"" + list + "\" is a property list whose root is not a dictionary; nothing read"},
        {[&] { return fu->getValueVectorFromFile(dict).empty(); },
         "FileUtils: \"" + dict + "\" is a property list whose root is not an array; nothing read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared before each read so that the count of one covers this read alone.
        rooktest::capturedLog().clear();
        EXPECT_TRUE(c.read());
        // Stops the test when nothing was logged, since the next line's message indexes the first
        // entry.
        ASSERT_EQ(rooktest::capturedLog().size(), 1u);
        EXPECT_TRUE(logged(c.line)) << rooktest::capturedLog()[0];
    }
}
