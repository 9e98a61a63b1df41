// Byte-level helpers for tests that assemble files by hand: little/big-endian writers,
// zlib and gzip compression, and reading/writing whole files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rooktest {

using Bytes = std::vector<unsigned char>;

void putLE16(Bytes& out, uint16_t v);
void putLE32(Bytes& out, uint32_t v);
void putLE64(Bytes& out, uint64_t v);
void putBE16(Bytes& out, uint16_t v);
void putBE32(Bytes& out, uint32_t v);
void putText(Bytes& out, const char* text);  // without the terminating zero
void setLE32(Bytes& out, size_t offset, uint32_t v);

// A zlib stream (zlib header), a gzip member or a raw deflate stream (as zip entries hold
// it) of `data`.
Bytes zlibCompress(const Bytes& data);
Bytes gzipCompress(const Bytes& data);
Bytes rawDeflate(const Bytes& data);

// A "RKZ!" (or `signature`) buffer: 16-byte header in front of the zlib stream of `data`.
// declaredLength < 0 means the real length.
Bytes makeRKZ(const Bytes& data, const char* signature = "RKZ!", uint16_t compression = 0,
              uint16_t version = 0, int64_t declaredLength = -1);

Bytes readFile(const std::string& path);
bool writeFile(const std::string& path, const Bytes& data);

} // namespace rooktest
