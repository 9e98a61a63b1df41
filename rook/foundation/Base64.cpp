#include "rook/foundation/Base64.h"

#include <cstdio>
#include <cstdlib>

namespace rook {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each alphabet character, -1 for every other byte.
struct DecodeTable {
    signed char value[256];
    DecodeTable()
    {
        for (int i = 0; i < 256; ++i) {
            value[i] = -1;
        }
        for (int i = 0; i < 64; ++i) {
            value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
        }
    }
};

const DecodeTable kDecode;

} // namespace

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    if (out == nullptr) {
        return 0;
    }
    const size_t capacity = static_cast<size_t>(inLength / 4) * 3 + 1;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    *out = buffer;
    if (buffer == nullptr) {
        return 0;
    }
    size_t written = 0;
    unsigned int group = 0;
    int pending = 0;
    bool sawPad = false;
    for (unsigned int i = 0; in != nullptr && i < inLength; ++i) {
        if (in[i] == '=') {
            sawPad = true;
            break;
        }
        int v = kDecode.value[in[i]];
        if (v < 0) {
            continue;
        }
        group = (group << 6) | static_cast<unsigned int>(v);
        if (++pending == 4) {
            buffer[written++] = static_cast<unsigned char>(group >> 16);
            buffer[written++] = static_cast<unsigned char>(group >> 8);
            buffer[written++] = static_cast<unsigned char>(group);
            group = 0;
            pending = 0;
        }
    }
    if (sawPad) {
        if (pending == 1) {
            std::fputs("base64Decode: encoding incomplete: at least 2 bits missing", stderr);
            std::fputs("Base64Utils: error decoding", stdout);
            std::free(buffer);
            *out = nullptr;
            return 0;
        }
        if (pending == 2) {
            buffer[written++] = static_cast<unsigned char>(group >> 4);
        } else if (pending == 3) {
            buffer[written++] = static_cast<unsigned char>(group >> 10);
            buffer[written++] = static_cast<unsigned char>(group >> 2);
        }
    }
    return static_cast<int>(written);
}

int base64Encode(const unsigned char* in, unsigned int inLength, char** out)
{
    if (out == nullptr) {
        return 0;
    }
    const size_t length = (static_cast<size_t>(inLength) + 2) / 3 * 4;
    char* text = static_cast<char*>(std::malloc(length + 1));
    *out = text;
    if (text == nullptr) {
        return 0;
    }
    size_t o = 0;
    for (unsigned int i = 0; i < inLength; i += 3) {
        unsigned int remaining = inLength - i;
        unsigned int group = static_cast<unsigned int>(in[i]) << 16;
        if (remaining > 1) {
            group |= static_cast<unsigned int>(in[i + 1]) << 8;
        }
        if (remaining > 2) {
            group |= in[i + 2];
        }
        text[o++] = kAlphabet[(group >> 18) & 63];
        text[o++] = kAlphabet[(group >> 12) & 63];
        text[o++] = remaining > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        text[o++] = remaining > 2 ? kAlphabet[group & 63] : '=';
    }
    text[o] = '\0';
    return static_cast<int>(o);
}

} // namespace rook
