// A writer of the editors' compact binary JSON documents, made from the format's description:
// the JSON tree flattened into object descriptors (one per kind of object: the same keys with
// the same JSON types), 8-byte attribute records, 16-byte node records (the root first, the
// children of a node consecutive) and one string pool, behind an 88-byte header; the body is
// optionally one zlib stream. Tests write their compact binary fixtures with it.
#pragma once

#include <rapidjson/fwd.h>

#include "tests/support/Bytes.h"

namespace rooktest {

struct CompactJsonLayout {
    uint32_t bodySize = 0;
    uint32_t attributeArea = 0;
    uint32_t nodeArea = 0;
    uint32_t stringPool = 0;
};

// The document holding `json` (its root an object or an array); `layout`, when given, receives
// where the body's areas start.
Bytes encodeCompactJson(const rapidjson::Value& json, bool compress = false, CompactJsonLayout* layout = nullptr);
// The same from JSON text (which must parse).
Bytes encodeCompactJson(const char* jsonText, bool compress = false, CompactJsonLayout* layout = nullptr);

} // namespace rooktest
