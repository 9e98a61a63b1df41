/*
 * Turns one stored buffer into an inflated body held by the loader, then answers questions about
 * its node records by offset arithmetic inside that body. loadBuffer bounds the header numbers,
 * copies or inflates the body into place and lets checkTree walk it from the root; the root
 * pointer is set only when that walk succeeds. The node accessors do no bounds checks of their own
 * and lean on that walk, so a new way of reading a record needs a matching check there.
 */
#include "rook/editor-support/formats/RookLoader.h"

#include <zlib.h>

#include <cstring>

#include "rook/foundation/Log.h"

namespace rookstudio {

namespace {

constexpr size_t kDescriptorSize = 12;
constexpr size_t kAttributeSize = 8;
constexpr size_t kNodeSize = sizeof(stExpRookNode);
// Editor documents are far smaller; the bound keeps a forged header from asking for more.
constexpr uint64_t kMaxBodySize = 256u << 20;
// zlib cannot inflate one byte into more than about 1032; a claim beyond that is a lie.
constexpr uint64_t kMaxInflateRatio = 1040;
// Deeper trees than any editor writes are refused, so that the readers' recursion is bounded.
constexpr int kMaxDepth = 256;

// Assembles the number byte by byte, so neither the pointer's alignment nor the machine's byte
// order matters: the bytes 10 27 00 00 (hex) give 10000.
uint32_t readU32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool isPlainValueInArray(const stExpRookNode& node) { return node.objectIndex < 0 && node.attributeIndex >= 0; }

} // namespace

// ---- loading ----

bool RookLoader::loadBuffer(const unsigned char* buffer, size_t size)
{
    if (_root != nullptr)
        return true;
    if (buffer == nullptr || size < kHeaderSize) {
        rook::log("rookstudio: compact binary document refused: %zu bytes, shorter than its header", buffer ? size : 0);
        return false;
    }
    const uint64_t bodySize = readU32(buffer + 64);
    const uint64_t compressedSize = readU32(buffer + 68);
    const uint32_t attributeArea = readU32(buffer + 76);
    const uint32_t nodeArea = readU32(buffer + 80);
    const uint32_t stringPool = readU32(buffer + 84);
    const uint64_t stored = compressedSize == 0 ? bodySize : compressedSize;
    if (stored > size - kHeaderSize) {
        rook::log("rookstudio: compact binary document refused: its body needs %llu bytes, %zu follow the header",
                  (unsigned long long)stored, size - kHeaderSize);
        return false;
    }
    // Runs before the allocation below, which is sized by the header's claim. The product is
    // 64-bit and cannot overflow: 100 stored bytes may claim at most 100 * 1040 + 64 = 104064.
    if (bodySize > kMaxBodySize || (compressedSize != 0 && bodySize > compressedSize * kMaxInflateRatio + 64)) {
        rook::log("rookstudio: compact binary document refused: body size %llu is out of bounds", (unsigned long long)bodySize);
        return false;
    }
    // The order matters: bodySize - nodeArea is unsigned and must not be evaluated before nodeArea
    // is known to fit. The last test demands room for the root record, so an empty body ends here.
    if (nodeArea > bodySize || attributeArea > bodySize || stringPool > bodySize || bodySize - nodeArea < kNodeSize) {
        rook::log("rookstudio: compact binary document refused: an area lies outside its %llu-byte body",
                  (unsigned long long)bodySize);
        return false;
    }

    std::vector<unsigned char> body(size_t(bodySize) + 1, 0);
    if (compressedSize == 0) {
        memcpy(body.data(), buffer + kHeaderSize, size_t(bodySize));
    } else {
        // uncompress is given bodySize as its room, one less than the block, which keeps the
        // closing NUL intact. It writes back the length it produced, so a stream that ends short
        // is refused too.
        uLongf produced = uLongf(bodySize);
        const int result = uncompress(body.data(), &produced, buffer + kHeaderSize, uLong(compressedSize));
        if (result != Z_OK || produced != bodySize) {
            rook::log("rookstudio: compact binary document refused: its zlib body did not inflate to %llu bytes (zlib %d)",
                      (unsigned long long)bodySize, result);
            return false;
        }
    }

    // The members are filled before checkTree because it reads the body and the areas through
    // them. On failure the body is dropped and _root stays null, so the same loader can take
    // another buffer.
    _body.swap(body);
    _bodySize = size_t(bodySize);
    _attributeArea = attributeArea;
    _nodeArea = nodeArea;
    _stringPool = stringPool;
    if (!checkTree("compact binary document")) {
        _body.clear();
        _bodySize = 0;
        return false;
    }
    _root = reinterpret_cast<stExpRookNode*>(_body.data() + _nodeArea);
    return true;
}

const unsigned char* RookLoader::attribute(int objectIndex, int attributeIndex) const
{
    // The descriptor's third word is the byte offset of its first attribute inside the attribute
    // area. With the area at 24, a first attribute at 16 and index 1, the record lies at 24 + 16 +
    // 8 = 48 in the body.
    return _body.data() + _attributeArea + readU32(descriptor(objectIndex) + 8) + kAttributeSize * size_t(attributeIndex);
}

// Every record reachable from the root is checked once before any reader sees the document:
// in the body and 4-byte aligned, with its strings, descriptor and attribute record inside the
// body, a known type code, and reached by exactly one parent (so the records form a tree).
bool RookLoader::checkTree(const char* what)
{
    const uint64_t size = _bodySize;
    auto fail = [what](const char* problem, uint64_t at) {
        rook::log("rookstudio: %s refused: %s (body offset %llu)", what, problem, (unsigned long long)at);
        return false;
    };
    // A string may start exactly at size: it lands on the extra NUL and reads as empty text. The
    // sum is made in 64 bits, so two large 32-bit offsets cannot wrap around.
    auto stringInBody = [this, size](uint64_t offset) { return uint64_t(_stringPool) + offset <= size; };
    auto recordInBody = [size](uint64_t at, uint64_t length) { return at % 4 == 0 && at <= size && size - at >= length; };

    std::vector<uint8_t> seen(size_t(size / 4 + 1), 0);
    struct Pending {
        uint64_t at;
        int depth;
    };
    std::vector<Pending> pending{{_nodeArea, 0}};
    while (!pending.empty()) {
        const Pending item = pending.back();
        pending.pop_back();
        if (!recordInBody(item.at, kNodeSize))
            return fail("a node record lies outside the body or is misaligned", item.at);
        if (seen[size_t(item.at / 4)] != 0)
            return fail("a node record is reached twice", item.at);
        seen[size_t(item.at / 4)] = 1;
        if (item.depth > kMaxDepth)
            return fail("the tree is nested too deeply", item.at);

        stExpRookNode node;
        memcpy(&node, _body.data() + item.at, kNodeSize);
        if (!stringInBody(node.value))
            return fail("a value text lies outside the body", item.at);
        if (node.objectIndex >= 0) {
            const uint64_t desc = kDescriptorSize * uint64_t(node.objectIndex);
            if (!recordInBody(desc, kDescriptorSize))
                return fail("an object index names no descriptor", item.at);
            if (!stringInBody(readU32(_body.data() + desc + 4)))
                return fail("a descriptor's name lies outside the body", desc);
            if (node.attributeIndex >= 0) {
                const uint64_t attr = uint64_t(_attributeArea) + readU32(_body.data() + desc + 8) +
                                      kAttributeSize * uint64_t(node.attributeIndex);
                if (!recordInBody(attr, kAttributeSize))
                    return fail("an attribute index names no attribute record", item.at);
                const unsigned char code = _body[size_t(attr)];
                if (code < 'N' || code > 'N' + kRookNumber)
                    return fail("an attribute has an unknown type code", attr);
                if (!stringInBody(readU32(_body.data() + attr + 4)))
                    return fail("a key name lies outside the body", attr);
            }
        } else if (node.attributeIndex >= 0) {
            // A plain value inside an array: its count byte is its type, its children field
            // the offset of its name.
            if (node.childCount > kRookNumber)
                return fail("a value inside an array has an unknown type", item.at);
            if (!stringInBody(node.children))
                return fail("a name lies outside the body", item.at);
            continue;
        }
        if (node.childCount == 0)
            continue;
        const uint64_t first = uint64_t(_nodeArea) + node.children;
        if (!recordInBody(first, kNodeSize * uint64_t(node.childCount)))
            return fail("a node's children lie outside the body or are misaligned", item.at);
        // Pushed last to first, so that the stack hands the children out in document order. The
        // marks let a record expand only once, which keeps the walk finite even when records point
        // back at their ancestors.
        for (uint64_t i = node.childCount; i-- > 0;)
            pending.push_back({first + kNodeSize * i, item.depth + 1});
    }
    return true;
}

// ---- nodes ----

int stExpRookNode::getType(RookLoader* loader) const
{
    // An attribute code is 'N' plus the type, so 'S' gives 5, a string, and 'T' gives 6, a number.
    // Without an attribute index, an object index decides between object and array.
    int type;
    if (objectIndex >= 0)
        type = attributeIndex < 0 ? kRookObject : int(*loader->attribute(objectIndex, attributeIndex)) - 'N';
    else
        type = attributeIndex < 0 ? kRookArray : int(childCount);
    if (type == kRookFalse || type == kRookTrue)
        type = loader->text(value)[0] == '0' ? kRookFalse : kRookTrue;
    return type;
}

char* stExpRookNode::getValue(RookLoader* loader)
{
    char* text = loader->text(value);
    // The text is compared first, so getType runs just for this one spelling. The blanking is
    // written into the body and lasts; a member of type null keeps its text.
    if (strcmp(text, "null") == 0 && getType(loader) == kRookString)
        text[0] = '\0';
    return text;
}

char* stExpRookNode::getName(RookLoader* loader)
{
    if (objectIndex >= 0) {
        if (attributeIndex >= 0)
            return loader->text(readU32(loader->attribute(objectIndex, attributeIndex) + 4));
        char* own = getValue(loader);
        return own[0] != '\0' ? own : loader->text(readU32(loader->descriptor(objectIndex) + 4));
    }
    if (attributeIndex >= 0)
        return loader->text(children);
    return getValue(loader);
}

int stExpRookNode::getChildCount() const { return isPlainValueInArray(*this) ? 0 : int(childCount); }

stExpRookNode* stExpRookNode::getChildRecords(RookLoader* loader)
{
    // Meaningful only while getChildCount is above 0: a plain value keeps a name offset in this
    // field, and checkTree does not look at the field of a childless node. The pointer goes into
    // the body and lives no longer than the loader.
    return reinterpret_cast<stExpRookNode*>(loader->_body.data() + loader->_nodeArea + children);
}

} // namespace rookstudio
