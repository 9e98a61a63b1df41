/*
 * Builds byte buffers by hand and packs them with zlib. The put functions append at the end of a
 * buffer, while setLE32 overwrites bytes already in it. The three compressors share deflateWith
 * and differ just in the window bits they pass, and makeRKZ combines the big-endian writers with
 * the zlib one.
 */
#include "tests/support/Bytes.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace rooktest {

void putLE16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void putLE32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void putLE64(Bytes& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void putBE16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void putBE32(Bytes& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void putText(Bytes& out, const char* text)
{
    out.insert(out.end(), text, text + strlen(text));
}

// Neither grows the buffer nor checks the range, so offset + 3 must already lie inside it.
void setLE32(Bytes& out, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = uint8_t(v >> (8 * i));
}

static Bytes deflateWith(const Bytes& data, int windowBits)
{
    z_stream s;
    // Null allocator fields make zlib use its default allocator; deflateInit2 reads them.
    memset(&s, 0, sizeof(s));
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Asked after the init because the bound depends on the stream's settings. With that much
    // room, one Z_FINISH call can write the whole stream.
    Bytes out(deflateBound(&s, data.size()) + 32);
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = uInt(data.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

Bytes zlibCompress(const Bytes& data)
{
    return deflateWith(data, 15);
}

Bytes gzipCompress(const Bytes& data)
{
    // Adding 16 to the window bits makes zlib write a gzip header and trailer.
    return deflateWith(data, 15 + 16);
}

Bytes rawDeflate(const Bytes& data)
{
    // Negative window bits leave out header and checksum.
    return deflateWith(data, -15);
}

Bytes makeRKZ(const Bytes& data, const char* signature, uint16_t compression, uint16_t version,
              int64_t declaredLength)
{
    Bytes out;
    putText(out, signature);
    putBE16(out, compression);
    putBE16(out, version);
    putBE32(out, 0);
    // Any negative length is replaced by data.size(), so 300 bytes give 00 00 01 2C; a declared 0
    // stays 0.
    putBE32(out, uint32_t(declaredLength < 0 ? int64_t(data.size()) : declaredLength));
    Bytes z = zlibCompress(data);
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

Bytes readFile(const std::string& path)
{
    // A file that can't be opened gives an empty result, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const Bytes& data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return bool(out);
}

} // namespace rooktest
