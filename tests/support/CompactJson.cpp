/*
 * Flattens a RapidJSON tree into one body of descriptors, attributes, nodes and strings, and puts
 * a header in front of it. Encoder.build walks the tree breadth first with its own list of records
 * as the queue, while recordFor, descriptorOf and intern fill the shared descriptor list and
 * string pool. The areas are written only after the walk, since their offsets depend on the final
 * counts. Records point into the JSON values, so the tree must stay alive and unchanged until
 * build returns.
 */
#include "tests/support/CompactJson.h"

#include <rapidjson/document.h>
#include <zlib.h>

#include <cstdio>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace rooktest {

namespace {

// These codes are written in two places: added to 'N' as an attribute's type (a string gives 'N' +
// 5 = 'S'), and unchanged in the count field of a plain array element.
int typeOf(const rapidjson::Value& v)
{
    switch (v.GetType()) {
    case rapidjson::kNullType: return 0;
    case rapidjson::kFalseType: return 1;
    case rapidjson::kTrueType: return 2;
    case rapidjson::kObjectType: return 3;
    case rapidjson::kArrayType: return 4;
    case rapidjson::kStringType: return 5;
    default: return 6;
    }
}

std::string textOf(const rapidjson::Value& v)
{
    char buffer[64];
    switch (v.GetType()) {
    case rapidjson::kFalseType: return "0";
    case rapidjson::kTrueType: return "1";
    case rapidjson::kStringType: return std::string(v.GetString(), v.GetStringLength());
    case rapidjson::kNumberType:
        // Integers that fit a signed 64-bit type keep all their digits; other numbers are rounded
        // to nine significant ones, so 0.1 gives "0.1" and 2.0 gives "2".
        if (v.IsInt64())
            snprintf(buffer, sizeof buffer, "%lld", (long long)v.GetInt64());
        else
            snprintf(buffer, sizeof buffer, "%.9g", v.GetDouble());
        return buffer;
    default: return "";
    }
}

struct Encoder {
    struct Descriptor {
        uint32_t name;
        std::vector<std::pair<int, uint32_t>> attributes; // type, key
        uint32_t firstAttribute = 0;
    };
    struct Record {
        int16_t objectIndex = -1;
        int16_t attributeIndex = -1;
        uint8_t count = 0;
        uint32_t value = 0;
        uint32_t children = 0;
        const rapidjson::Value* json = nullptr; // whose members or elements are the children
        int childDescriptor = -1;               // descriptor of an object's members
    };

    // The braces make a string of one NUL byte, so the first new string lands at offset 1.
    std::string pool{'\0'};
    std::map<std::string, uint32_t> strings{{"", 0}};
    std::vector<Descriptor> descriptors;
    std::map<std::vector<std::pair<int, uint32_t>>, int> descriptorIndex;
    std::vector<Record> records;

    uint32_t intern(const std::string& s)
    {
        auto it = strings.find(s);
        if (it != strings.end())
            return it->second;
        const uint32_t at = uint32_t(pool.size());
        pool += s;
        pool += '\0';
        strings[s] = at;
        return at;
    }

    // The descriptor of an object's kind: its keys with their JSON types.
    int descriptorOf(const rapidjson::Value& object, const std::string& name)
    {
        std::vector<std::pair<int, uint32_t>> attributes;
        for (auto& m : object.GetObject())
            attributes.emplace_back(typeOf(m.value), intern(m.name.GetString()));
        // Only the ordered (type, key) pairs are compared: {"a":1} and {"a":2} share a descriptor,
        // which keeps the name of the first object met, while {"a":"x"} gets another.
        auto it = descriptorIndex.find(attributes);
        if (it != descriptorIndex.end())
            return it->second;
        descriptors.push_back({intern(name), attributes});
        descriptorIndex[attributes] = int(descriptors.size() - 1);
        return int(descriptors.size() - 1);
    }

    Record recordFor(const rapidjson::Value& v, int objectIndex, int attributeIndex, const std::string& name)
    {
        Record r;
        r.objectIndex = int16_t(objectIndex);
        r.attributeIndex = int16_t(attributeIndex);
        r.value = intern(textOf(v));
        if (v.IsObject()) {
            r.json = &v;
            // Kept apart from objectIndex, which build overwrites with the parent's descriptor
            // when this object is a member.
            r.childDescriptor = descriptorOf(v, name);
            r.count = uint8_t(v.MemberCount());
            if (objectIndex < 0)  // an object inside an array (or the root)
                r.objectIndex = int16_t(r.childDescriptor);
        } else if (v.IsArray()) {
            r.json = &v;
            r.count = uint8_t(v.Size());
        } else if (objectIndex < 0) {
            // A plain value inside an array: the count byte holds its type, the children
            // field the offset of its (empty) name.
            r.attributeIndex = 0;
            r.count = uint8_t(typeOf(v));
            r.children = intern("");
        }
        // The counts above are already cut to eight bits, where 256 children would become 0;
        // throwing here keeps such a record from being used.
        if ((v.IsObject() && v.MemberCount() > 255) || (v.IsArray() && v.Size() > 255))
            throw std::runtime_error("compact binary JSON holds at most 255 children per node");
        return r;
    }

    void build(const rapidjson::Value& root)
    {
        records.push_back(recordFor(root, -1, -1, "root"));
        // The list grows during the loop, so size() is read afresh. For {"a":1,"b":[2,3]} the root
        // is record 0, a and b are 1 and 2, the elements 3 and 4; the root's children field
        // becomes 1 * 16 = 16 and b's 3 * 16 = 48.
        for (size_t i = 0; i < records.size(); ++i) {
            if (records[i].json == nullptr || records[i].count == 0)
                continue;
            const uint32_t first = uint32_t(records.size());
            const Record parent = records[i];
            std::vector<Record> block;
            if (parent.json->IsObject()) {
                int index = 0;
                for (auto& m : parent.json->GetObject()) {
                    Record member = recordFor(m.value, -1, -1, m.name.GetString());
                    member.objectIndex = int16_t(parent.childDescriptor);
                    member.attributeIndex = int16_t(index++);
                    // Given -1, recordFor treated this plain value as an array element and stored
                    // its type and a name offset. A member has both in its descriptor's attribute,
                    // so the two fields go back to zero.
                    if (!m.value.IsObject() && !m.value.IsArray()) {
                        member.count = 0;
                        member.children = 0;
                    }
                    block.push_back(member);
                }
            } else {
                for (auto& e : parent.json->GetArray())
                    block.push_back(recordFor(e, -1, -1, "element"));
            }
            records[i].children = first * 16;
            for (Record& r : block)
                records.push_back(r);
        }
    }
};

} // namespace

Bytes encodeCompactJson(const rapidjson::Value& json, bool compress, CompactJsonLayout* layout)
{
    Encoder e;
    e.build(json);

    Bytes body;
    for (auto& d : e.descriptors) {
        putLE32(body, uint32_t(d.attributes.size()) & 0xFF);
        putLE32(body, d.name);
        putLE32(body, 0); // first attribute, set below
    }
    const uint32_t attributeArea = uint32_t(body.size());
    for (size_t i = 0; i < e.descriptors.size(); ++i) {
        // Counted in bytes from the start of the attribute area, 8 per attribute: after a first
        // descriptor with two attributes, the second gets 16.
        setLE32(body, 12 * i + 8, uint32_t(body.size()) - attributeArea);
        for (auto& a : e.descriptors[i].attributes) {
            putLE32(body, uint32_t('N' + a.first));
            putLE32(body, a.second);
        }
    }
    const uint32_t nodeArea = uint32_t(body.size());
    for (auto& r : e.records) {
        putLE16(body, uint16_t(r.objectIndex));
        putLE16(body, uint16_t(r.attributeIndex));
        putLE32(body, r.count);
        putLE32(body, r.value);
        putLE32(body, r.children);
    }
    const uint32_t stringPool = uint32_t(body.size());
    body.insert(body.end(), e.pool.begin(), e.pool.end());

    // 64 zero bytes and the six 4-byte fields below make the 88-byte header. The area offsets
    // count from the start of the uncompressed body, not of the output.
    Bytes out(64, 0);
    const Bytes stored = compress ? zlibCompress(body) : body;
    putLE32(out, uint32_t(body.size()));
    putLE32(out, compress ? uint32_t(stored.size()) : 0);
    putLE32(out, 0);
    putLE32(out, attributeArea);
    putLE32(out, nodeArea);
    putLE32(out, stringPool);
    out.insert(out.end(), stored.begin(), stored.end());
    if (layout != nullptr)
        *layout = {uint32_t(body.size()), attributeArea, nodeArea, stringPool};
    return out;
}

Bytes encodeCompactJson(const char* jsonText, bool compress, CompactJsonLayout* layout)
{
    rapidjson::Document document;
    document.Parse(jsonText);
    if (document.HasParseError())
        throw std::runtime_error("fixture JSON does not parse");
    return encodeCompactJson(document, compress, layout);
}

} // namespace rooktest
