// Base64 (standard alphabet, "=" padding) to bytes and back.
#pragma once

namespace rook {

// Decodes `inLength` bytes of base64 text into a buffer allocated with malloc and stored in
// *out; returns the number of decoded bytes. Characters outside the alphabet are skipped
// and the text ends at the first "=". A text that ends with a single dangling character
// before "=" is bad: *out is set to null and 0 returned. Otherwise the caller owns *out
// (also when 0 bytes were decoded) and frees it.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

// Encodes `inLength` bytes as base64 text with padding, zero-terminated, in a buffer
// allocated with malloc and stored in *out; returns the text length (without the zero).
// On allocation failure *out is null and 0 is returned.
int base64Encode(const unsigned char* in, unsigned int inLength, char** out);

} // namespace rook
