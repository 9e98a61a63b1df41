#include "rook/foundation/ConvertUTF.h"

#include <cstring>

namespace rook {

namespace {

const UTF32 kReplacementChar = 0xFFFD;
const UTF32 kMaxCodePoint = 0x10FFFF;

bool isSurrogate(UTF32 ch) { return ch >= 0xD800 && ch <= 0xDFFF; }

// Decodes one sequence already known to be well-formed.
UTF32 decodeUTF8(const UTF8* s, int length)
{
    static const UTF8 leadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    UTF32 ch = s[0] & leadMask[length];
    for (int i = 1; i < length; ++i) {
        ch = (ch << 6) | (s[i] & 0x3F);
    }
    return ch;
}

int encodedLengthUTF8(UTF32 ch)
{
    if (ch < 0x80) {
        return 1;
    }
    if (ch < 0x800) {
        return 2;
    }
    if (ch < 0x10000) {
        return 3;
    }
    return 4;
}

void encodeUTF8(UTF32 ch, int length, UTF8* out)
{
    static const UTF8 leadMark[5] = {0, 0x00, 0xC0, 0xE0, 0xF0};
    for (int i = length - 1; i > 0; --i) {
        out[i] = static_cast<UTF8>(0x80 | (ch & 0x3F));
        ch >>= 6;
    }
    out[0] = static_cast<UTF8>(leadMark[length] | ch);
}

// Walks UTF-8 sequence by sequence; `store` writes one code point into the target and
// returns false when it has no room.
template <typename Unit, typename Store>
ConversionResult fromUTF8(const UTF8** sourceStart, const UTF8* sourceEnd, Unit** targetStart,
                          Unit* targetEnd, Store store)
{
    ConversionResult result = conversionOK;
    const UTF8* src = *sourceStart;
    Unit* tgt = *targetStart;
    while (src < sourceEnd) {
        int length = getNumBytesForUTF8(*src);
        if (length > sourceEnd - src) {
            result = sourceExhausted;
            break;
        }
        if (!isLegalUTF8(src, length)) {
            result = sourceIllegal;
            break;
        }
        if (!store(decodeUTF8(src, length), tgt, targetEnd)) {
            result = targetExhausted;
            break;
        }
        src += length;
    }
    *sourceStart = src;
    *targetStart = tgt;
    return result;
}

// Walks the source code point by code point; `read` decodes one, telling how many units it
// used, and returns conversionOK, sourceIllegal/sourceExhausted to stop, or sets `replaced`
// when it substituted U+FFFD for a value it could not write.
template <typename Unit, typename Read>
ConversionResult toUTF8(const Unit** sourceStart, const Unit* sourceEnd, UTF8** targetStart,
                        UTF8* targetEnd, Read read)
{
    ConversionResult result = conversionOK;
    const Unit* src = *sourceStart;
    UTF8* tgt = *targetStart;
    while (src < sourceEnd) {
        UTF32 ch = 0;
        int used = 1;
        bool replaced = false;
        ConversionResult step = read(src, sourceEnd, ch, used, replaced);
        if (step != conversionOK) {
            result = step;
            break;
        }
        int length = encodedLengthUTF8(ch);
        if (length > targetEnd - tgt) {
            result = targetExhausted;
            break;
        }
        if (replaced) {
            result = sourceIllegal;
        }
        encodeUTF8(ch, length, tgt);
        tgt += length;
        src += used;
    }
    *sourceStart = src;
    *targetStart = tgt;
    return result;
}

} // namespace

int getNumBytesForUTF8(UTF8 leadByte)
{
    if (leadByte < 0xC0) {
        return 1;
    }
    if (leadByte < 0xE0) {
        return 2;
    }
    if (leadByte < 0xF0) {
        return 3;
    }
    if (leadByte < 0xF8) {
        return 4;
    }
    if (leadByte < 0xFC) {
        return 5;
    }
    return 6;
}

bool isLegalUTF8(const UTF8* source, int length)
{
    if (source == nullptr || length < 1 || length > 4 || getNumBytesForUTF8(source[0]) != length) {
        return false;
    }
    const UTF8 lead = source[0];
    if (length == 1) {
        return lead < 0x80;
    }
    if (lead < 0xC2 || lead > 0xF4) {
        return false;
    }
    for (int i = 1; i < length; ++i) {
        if ((source[i] & 0xC0) != 0x80) {
            return false;
        }
    }
    const UTF8 second = source[1];
    switch (lead) {
    case 0xE0:
        return second >= 0xA0;
    case 0xED:
        return second < 0xA0;
    case 0xF0:
        return second >= 0x90;
    case 0xF4:
        return second < 0x90;
    default:
        return true;
    }
}

int getUTF8StringLength(const UTF8* utf8)
{
    if (utf8 == nullptr) {
        return 0;
    }
    const UTF8* end = utf8 + std::strlen(reinterpret_cast<const char*>(utf8));
    int count = 0;
    for (const UTF8* p = utf8; p < end; ++count) {
        int length = getNumBytesForUTF8(*p);
        if (length > end - p || !isLegalUTF8(p, length)) {
            return 0;
        }
        p += length;
    }
    return count;
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd)
{
    return fromUTF8(sourceStart, sourceEnd, targetStart, targetEnd,
                    [](UTF32 ch, UTF32*& tgt, UTF32* end) {
                        if (tgt >= end) {
                            return false;
                        }
                        *tgt++ = ch;
                        return true;
                    });
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd)
{
    return fromUTF8(sourceStart, sourceEnd, targetStart, targetEnd,
                    [](UTF32 ch, UTF16*& tgt, UTF16* end) {
                        if (ch < 0x10000) {
                            if (tgt >= end) {
                                return false;
                            }
                            *tgt++ = static_cast<UTF16>(ch);
                            return true;
                        }
                        if (end - tgt < 2) {
                            return false;
                        }
                        ch -= 0x10000;
                        *tgt++ = static_cast<UTF16>(0xD800 + (ch >> 10));
                        *tgt++ = static_cast<UTF16>(0xDC00 + (ch & 0x3FF));
                        return true;
                    });
}

ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd)
{
    return toUTF8(sourceStart, sourceEnd, targetStart, targetEnd,
                  [](const UTF32* src, const UTF32*, UTF32& ch, int&, bool& replaced) {
                      ch = *src;
                      if (isSurrogate(ch)) {
                          return sourceIllegal;
                      }
                      if (ch > kMaxCodePoint) {
                          ch = kReplacementChar;
                          replaced = true;
                      }
                      return conversionOK;
                  });
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd)
{
    return toUTF8(sourceStart, sourceEnd, targetStart, targetEnd,
                  [](const UTF16* src, const UTF16* end, UTF32& ch, int& used, bool&) {
                      ch = *src;
                      if (ch >= 0xDC00 && ch <= 0xDFFF) {
                          return sourceIllegal;
                      }
                      if (ch >= 0xD800 && ch <= 0xDBFF) {
                          if (end - src < 2) {
                              return sourceExhausted;
                          }
                          UTF32 low = src[1];
                          if (low < 0xDC00 || low > 0xDFFF) {
                              return sourceIllegal;
                          }
                          ch = ((ch - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
                          used = 2;
                      }
                      return conversionOK;
                  });
}

} // namespace rook
