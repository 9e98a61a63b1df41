// Strict converters between UTF-8, UTF-16 and UTF-32. Ill-formed input (overlong forms,
// surrogate code points in UTF-8 or UTF-32, unpaired surrogates in UTF-16, values above
// U+10FFFF, truncated sequences) is rejected, never repaired.
#pragma once

namespace rook {

typedef unsigned char UTF8;
typedef char16_t UTF16;
typedef char32_t UTF32;

enum ConversionResult {
    conversionOK,    // the whole source was converted
    sourceExhausted, // the source ends inside a sequence
    targetExhausted, // not enough room in the target
    sourceIllegal    // an ill-formed sequence or code point
};

// Sequence length announced by a UTF-8 lead byte: 1 for 0x00-0xBF, 2 for 0xC0-0xDF,
// 3 for 0xE0-0xEF, 4 for 0xF0-0xF7, 5 for 0xF8-0xFB, 6 for 0xFC-0xFF. Lengths 5 and 6, and
// continuation bytes taken as lead bytes, are then refused by isLegalUTF8.
int getNumBytesForUTF8(UTF8 leadByte);

// True when the `length` bytes at `source` are exactly one well-formed UTF-8 sequence.
bool isLegalUTF8(const UTF8* source, int length);

// Character count of the zero-terminated UTF-8 text; 0 for an empty or ill-formed text, or
// one that ends inside a sequence.
int getUTF8StringLength(const UTF8* utf8);

// The converters below stop before the first sequence they cannot convert and leave
// *sourceStart and *targetStart just past what they converted.

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd);
// A surrogate stops the conversion; a value above U+10FFFF is written as U+FFFD and the
// conversion goes on, but ends with sourceIllegal.
ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd);
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd);
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd);

} // namespace rook
