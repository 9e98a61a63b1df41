// fastlz: the FastLZ block format, written from its published description.
//
// A block is a sequence of instructions; the top three bits of an instruction's first byte
// say what it is. 0: a literal run of (low five bits + 1) bytes that follow. Otherwise a back
// reference that copies bytes already produced (a copy may overlap what it writes, which
// repeats a short pattern). The top three bits of the block's first byte, which is always a
// literal run, hold the level less one.
//   Level 1: length code L = top bits (1..6: length L + 2; 7: a byte follows, length
//            byte + 9), then the distance: low five bits of the first byte as the high part and
//            one more byte; the copy starts distance + 1 bytes back (at most 8192).
//   Level 2: as level 1, but a length code 7 is followed by bytes that each add their value
//            while they are 255; and a distance of 31·256 + 255 is followed by two bytes
//            (big-endian) of a far distance, which starts 8191 + far + 1 bytes back (at most
//            65535 + 8192).
//
// compress picks level 1 below 64 KiB of input and level 2 from there; decompress takes both
// and checks every run and reference against the ends of its input and output.
#pragma once

#include <cstddef>

namespace fastlz {

// The output room that compress never exceeds for n input bytes: one marker per 32 literals
// and one more.
size_t maxCompressedSize(size_t n);

// Compresses n bytes into out (room for outCapacity bytes). Answers the compressed size; 0 for
// an empty input; -1 when the result would not fit in outCapacity (out may be partly written).
long compress(const unsigned char* in, size_t n, unsigned char* out, size_t outCapacity);
// The same with the level given (1 or 2; anything else answers -1).
long compressLevel(int level, const unsigned char* in, size_t n, unsigned char* out, size_t outCapacity);

// Decompresses a block into out (room for outCapacity bytes). Answers the size produced; 0 for
// an empty block; -1 for a damaged one (an unknown level, a run or reference reaching outside
// the input or output, a reference before the start of the output).
long decompress(const unsigned char* in, size_t n, unsigned char* out, size_t outCapacity);

} // namespace fastlz
