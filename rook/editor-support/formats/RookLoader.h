// rookstudio::RookLoader and rookstudio::stExpRookNode: the compact binary form of the editors'
// JSON documents. The JSON tree is flattened into fixed-size records (object descriptors,
// attribute records naming each member key, node records), every key and value kept as text in
// one string pool, the body optionally one zlib stream. A loader owns one document's body; a
// node is a view of one record inside it, and every accessor takes the owning loader.
//
// File layout (little-endian): an 88-byte header (64 reserved bytes, then body size, compressed
// size or 0, one unused word, and the body offsets of the attribute area, the node area and the
// string pool), then the stored body. The body starts with the 12-byte object descriptors
// (attribute count, padding, name, first attribute); attribute records are 8 bytes (type code
// 'N' + JSON type, padding, key name); node records are 16 bytes (object index, attribute index,
// child count, padding, value, first child). The root is the first record of the node area.
//
// A buffer is checked as a whole when it loads: the header, the inflated size, every record,
// area and string offset against the body, record alignment, type codes, and that the records
// form a tree of bounded depth. A buffer that fails any check is refused with a log line, so
// the accessors never read outside the body and a walk of the tree always ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rookstudio {

class RookLoader;

// JSON type numbers as every reader compares them.
enum RookJsonType { kRookNull = 0, kRookFalse = 1, kRookTrue = 2, kRookObject = 3, kRookArray = 4, kRookString = 5, kRookNumber = 6 };

struct stExpRookNode {
    // JSON type number (0 null ... 6 number); booleans are decided by the value text.
    int getType(RookLoader* loader) const;
    // The value text, pointing into the loader's body. A string member whose text is exactly
    // "null" reads as the empty text from the first call on.
    char* getValue(RookLoader* loader);
    // The key of a member, the name of an object (its value text, else its descriptor's name),
    // the name of a plain value inside an array, or an array's value text.
    char* getName(RookLoader* loader);
    // Number of child records; 0 for a plain value inside an array (whose count byte holds its
    // type, not a count).
    int getChildCount() const;
    // The first child record; child i is the i-th record after it.
    stExpRookNode* getChildRecords(RookLoader* loader);

    int16_t objectIndex;
    int16_t attributeIndex;
    uint8_t childCount;
    uint8_t padding[3];
    uint32_t value;
    uint32_t children;
};
static_assert(sizeof(stExpRookNode) == 16, "node records are 16 bytes");

class RookLoader {
public:
    static constexpr size_t kHeaderSize = 88;

    RookLoader() = default;
    ~RookLoader() = default;

    // Loads the document held in the buffer (header and stored body); the buffer may be freed
    // afterwards. A loader that holds a document keeps it: a second call returns true at once.
    // Returns false, with a log line, for a buffer that does not hold a sound document.
    bool loadBuffer(const unsigned char* buffer, size_t size);
    // The root node, null until a document has loaded.
    stExpRookNode* getRootNode() { return _root; }

    RookLoader(const RookLoader&) = delete;
    RookLoader& operator=(const RookLoader&) = delete;

private:
    friend struct stExpRookNode;

    bool checkTree(const char* what);
    char* text(uint32_t offset) { return reinterpret_cast<char*>(_body.data()) + _stringPool + offset; }
    const unsigned char* attribute(int objectIndex, int attributeIndex) const;
    const unsigned char* descriptor(int objectIndex) const { return _body.data() + 12 * size_t(objectIndex); }

    // The body after inflation, with one NUL byte after its end so that every string that
    // starts inside the body ends inside the block.
    std::vector<unsigned char> _body;
    size_t _bodySize = 0;
    uint32_t _attributeArea = 0;
    uint32_t _nodeArea = 0;
    uint32_t _stringPool = 0;
    stExpRookNode* _root = nullptr;
};

} // namespace rookstudio
