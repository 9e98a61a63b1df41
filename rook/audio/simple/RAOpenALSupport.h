// Sound files to blocks of PCM for OpenAL buffers. WAV files (and files without an extension)
// are read as they are stored; every other file is converted to 16-bit samples. Each returns
// a heap block the caller frees with free(), or null; the out values (size in bytes, OpenAL
// format, rate in Hz) are written only on success.
#pragma once

#include <cstdint>
#include <string>

// Converted blocks beyond this size are refused: an effect is held in memory whole, and a
// small file can announce any length.
constexpr uint32_t kRAMaxDecodedBytes = 64u * 1024u * 1024u;

void* RADecodeAudioFile(const std::string& path, uint32_t* outDataSize, int* outDataFormat, int* outSampleRate);
void* RAReadPcmAudioFile(const std::string& path, uint32_t* outDataSize, int* outDataFormat, int* outSampleRate);
void* RAConvertAudioFile(const std::string& path, uint32_t* outDataSize, int* outDataFormat, int* outSampleRate);
