// MD5 message digest (RFC 1321) over a byte stream: md5StateInit, any number of
// md5StateAppend, then md5StateFinish.
#pragma once

#include <cstdint>

struct Md5State {
    uint32_t bitCount[2]; // message bits so far, low word first (modulo 2^64)
    uint32_t chain[4];    // A, B, C, D
    uint8_t block[64];    // bytes of the current incomplete block
};

void md5StateInit(Md5State* state);
// A count of 0 or less changes nothing.
void md5StateAppend(Md5State* state, const uint8_t* data, int32_t count);
// Pads, appends the length and writes the 16-byte digest (A, B, C, D, low byte first).
void md5StateFinish(Md5State* state, uint8_t digest[16]);
