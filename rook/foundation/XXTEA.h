// XXTEA (corrected block TEA) over byte buffers, with the engine's framing: a 16-byte key
// (shorter keys padded with zero bytes, longer ones cut), little-endian words, and a
// trailing length word enciphered together with the data.
#pragma once

#include <cstdint>

// Encrypts `dataLength` bytes; returns a malloc'ed buffer of *resultLength bytes (a multiple
// of 4) followed by one zero byte, or null. An empty input gives four zero bytes.
unsigned char* xxtea_encrypt(const unsigned char* data, uint32_t dataLength,
                             const unsigned char* key, uint32_t keyLength,
                             uint32_t* resultLength);

// Decrypts what xxtea_encrypt produced; returns a malloc'ed buffer of the *resultLength
// plaintext bytes followed by one zero byte, or null (with *resultLength 0) when the input
// is shorter than 5 bytes or its hidden length word does not fit its size (wrong key,
// damaged or never-encrypted data). There is no integrity check beyond that.
unsigned char* xxtea_decrypt(const unsigned char* data, uint32_t dataLength,
                             const unsigned char* key, uint32_t keyLength,
                             uint32_t* resultLength);
