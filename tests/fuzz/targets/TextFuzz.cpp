// Fuzz entry points for the text formats: property files, XML through both SAX parsers,
// UTF-8/16/32 conversion with base64, and the XXTEA decryption of script chunks.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "rook/foundation/Base64.h"
#include "rook/foundation/Data.h"
#include "rook/foundation/Properties.h"
#include "rook/foundation/StringUtils.h"
#include "rook/foundation/XXTEA.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/platform-ios/SAXParser.h"
#include "tests/fuzz/FuzzTargets.h"

using rook::Properties;

namespace {

// Reads every value of the tree through every getter.
void walk(Properties* p, int depth)
{
    // Bounds the recursion on deeply nested input: the root is depth 0, so levels 0 to 64 are read
    // and anything deeper is skipped.
    if (depth > 64) {
        return;
    }
    // Iteration state lives in the object itself, so it is reset before the properties are stepped
    // through. The getters called without a name, or with null, read the property the loop stands
    // on.
    p->rewind();
    while (const char* name = p->getNextProperty()) {
        // volatile keeps the length reads from being optimised away, so a string without its
        // terminator is really run over.
        volatile size_t sink = std::strlen(name);
        const char* value = p->getString();
        sink = sink + (value ? std::strlen(value) : 0);
        (void)sink;
        p->getType();
        p->getBool();
        p->getInt();
        p->getLong();
        p->getFloat();
        rook::Mat4 m;
        p->getMat4(nullptr, &m);
        rook::Vec4 v;
        p->getVec4(nullptr, &v);
        p->getColor(nullptr, &v);
        rook::Quaternion q;
        p->getQuaternionFromAxisAngle(nullptr, &q);
        p->getVariable(name);
    }
    while (Properties* child = p->getNextNamespace()) {
        walk(child, depth + 1);
    }
}

class CountingDelegator : public rook::SAXDelegator {
public:
    size_t events = 0;
    void startElement(void*, const char* name, const char** atts) override
    {
        events += std::strlen(name);
        // Names and values alternate in one array that ends with a null pointer, so this loop
        // touches both.
        for (const char** a = atts; *a; ++a) {
            events += std::strlen(*a);
        }
    }
    void endElement(void*, const char* name) override { events += std::strlen(name); }
    void characters(void*, const char* s, size_t len) override
    {
        // The text comes with a length and need not end in NUL, so only its last byte is read.
        // With len 0, the index len - 1 would wrap around.
        if (len > 0) {
            events += static_cast<unsigned char>(s[len - 1]);
        }
    }
};

} // namespace

int fuzzProperties(const uint8_t* data, size_t size)
{
    rook::Data bytes;
    bytes.copy(data, static_cast<int64_t>(size));
    std::unique_ptr<Properties> root(Properties::createNonRefCountedFromData(bytes));
    if (root) {
        walk(root.get(), 0);
        // walk left the root's iteration at its end, and without the rewind getNextNamespace would
        // find no first child.
        root->rewind();
        if (Properties* first = root->getNextNamespace()) {
            // Selecting a namespace by path clones it.
            std::unique_ptr<Properties> selected(
                Properties::createNonRefCountedFromData(bytes, std::string(first->getId()) + "/x"));
        }
    }
    return 0;
}

int fuzzSaxParser(const uint8_t* data, size_t size)
{
    CountingDelegator delegator;
    rook::SAXParser parser;
    parser.setDelegator(&delegator);
    parser.parse(reinterpret_cast<const char*>(data), size);
    // The in-place parser needs a writable copy with a NUL after it.
    std::vector<char> buffer(data, data + size);
    // The buffer is one byte longer than the size given to parseIntrusive, so the NUL lies just
    // past the counted text.
    buffer.push_back('\0');
    parser.parseIntrusive(buffer.data(), size);
    return 0;
}

int fuzzUtf8Text(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::u32string u32;
    // Text the converter accepts must come back byte for byte, while refused text is only required
    // to return. The UTF-16 check below works the same way.
    if (rook::StringUtils::UTF8ToUTF32(text, u32)) {
        std::string back;
        if (!rook::StringUtils::UTF32ToUTF8(u32, back) || back != text) {
            abort();
        }
    }
    std::u16string u16;
    if (rook::StringUtils::UTF8ToUTF16(text, u16)) {
        std::string back;
        if (!rook::StringUtils::UTF16ToUTF8(u16, back) || back != text) {
            abort();
        }
    }
    // The same bytes read as UTF-16 and UTF-32 units.
    std::u16string units16(size / 2, u'\0');
    // Copied because the input need not be aligned for wider units. Leftover bytes are dropped: 7
    // bytes give three UTF-16 units and one UTF-32 unit. The units may be invalid, such as lone
    // surrogates, so the results are not checked.
    std::memcpy(&units16[0], data, units16.size() * 2);
    std::string out;
    rook::StringUtils::UTF16ToUTF8(units16, out);
    std::u32string units32(size / 4, U'\0');
    std::memcpy(&units32[0], data, units32.size() * 4);
    rook::StringUtils::UTF32ToUTF8(units32, out);
    rook::StringUtils::StringUTF8 chars(text);
    chars.insert(chars.length() / 2, text);
    chars.getAsCharSequence(1, 3);
    rook::StringUtils::getCharacterCountInUTF8String(text);

    unsigned char* decoded = nullptr;
    int n = rook::base64Decode(data, static_cast<unsigned int>(size), &decoded);
    if (n > 0) {
        volatile unsigned char last = decoded[n - 1];
        (void)last;
    }
    // decoded starts as null, so this holds even if the decoder allocates nothing.
    free(decoded);
    return 0;
}

int fuzzXxtea(const uint8_t* data, size_t size)
{
    // Byte 0 is the key length (0 to 31); the key follows, then the ciphertext.
    if (size < 1) {
        return 0;
    }
    size_t keyLength = data[0] & 31;
    // Keeps the key inside the input and stops cipherLength from wrapping below zero. With 4 bytes
    // and a first byte of 37, 37 & 31 asks for 5 key bytes, gets 3, and leaves an empty
    // ciphertext.
    if (keyLength > size - 1) {
        keyLength = size - 1;
    }
    const uint8_t* key = data + 1;
    const uint8_t* cipher = key + keyLength;
    const uint32_t cipherLength = static_cast<uint32_t>(size - 1 - keyLength);
    uint32_t n = 0;
    unsigned char* plain = xxtea_decrypt(cipher, cipherLength, key, static_cast<uint32_t>(keyLength), &n);
    if (plain != nullptr) {
        // Index n is the byte after the plaintext, so the returned buffer must hold at least n + 1
        // bytes.
        volatile unsigned char last = plain[n];
        (void)last;
        free(plain);
    }
    // The same bytes now serve as plaintext for a round trip. n becomes the encrypted length and m
    // the length recovered from it.
    unsigned char* again = xxtea_encrypt(cipher, cipherLength, key, static_cast<uint32_t>(keyLength), &n);
    uint32_t m = 0;
    unsigned char* back = xxtea_decrypt(again, n, key, static_cast<uint32_t>(keyLength), &m);
    // Null and length are tested before memcmp, which would otherwise read a missing or shorter
    // buffer. Empty input carries no demand.
    if (cipherLength > 0 && (back == nullptr || m != cipherLength || std::memcmp(back, cipher, m) != 0)) {
        abort();
    }
    free(again);
    free(back);
    return 0;
}
