/*
 * Turns a sound file into one heap block of PCM with the size, OpenAL format and rate that
 * alBufferData needs. The extension alone picks the route: stored samples are copied out
 * unchanged, or the platform's converter produces 16-bit ones. Both routes accept at most two
 * channels, and on failure they free what they allocated and return null.
 */
#include "rook/audio/simple/RAOpenALSupport.h"

#include <AL/al.h>

#include <cctype>
#include <cstdlib>
#include <memory>

#include "ios/AudioFile.h"

namespace {

// The path's extension in lower case ("" when it has none).
std::string raPathExtension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory and a trailing dot has nothing after it:
    // "/a.b/c" and "c." both give "", while "c.WAV" gives "wav".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size())
        return std::string();
    std::string extension = path.substr(dot + 1);
    // tolower() is undefined for negative values, which a plain char can hold in a non-ASCII name,
    // hence the cast to unsigned char.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

} // namespace

void* RADecodeAudioFile(const std::string& path, uint32_t* outDataSize, int* outDataFormat, int* outSampleRate)
{
    const std::string extension = raPathExtension(path);
    if (!extension.empty() && extension != "wav")
        return RAConvertAudioFile(path, outDataSize, outDataFormat, outSampleRate);
    return RAReadPcmAudioFile(path, outDataSize, outDataFormat, outSampleRate);
}

void* RAReadPcmAudioFile(const std::string& path, uint32_t* outDataSize, int* outDataFormat, int* outSampleRate)
{
    std::unique_ptr<ios::AudioFile> file;
    if (ios::AudioFile::openForReading(path, file) != ios::kNoErr)
        return nullptr;
    ios::AudioStreamBasicDescription format;
    if (file->dataFormat(format) != ios::kNoErr)
        return nullptr;
    // The samples are handed on untouched, so only what the four OpenAL formats below can describe
    // passes: little-endian linear PCM, 8 or 16 bits, mono or stereo.
    if (format.mChannelsPerFrame > 2 || format.mFormatID != ios::kAudioFormatLinearPCM ||
        (format.mFormatFlags & ios::kAudioFormatFlagIsBigEndian) != 0 ||
        (format.mBitsPerChannel != 8 && format.mBitsPerChannel != 16))
        return nullptr;
    uint64_t byteCount = 0;
    if (file->audioDataByteCount(byteCount) != ios::kNoErr)
        return nullptr;
    uint32_t dataSize = static_cast<uint32_t>(byteCount);
    // At least one byte is requested, so that an empty file still gives a non-null block and is
    // not taken for a failure.
    void* data = calloc(dataSize ? dataSize : 1, 1);
    if (!data)
        return nullptr;
    if (file->readBytes(0, dataSize, data) != ios::kNoErr) {
        free(data);
        return nullptr;
    }
    *outDataSize = dataSize;
    if (format.mBitsPerChannel == 16)
        *outDataFormat = format.mChannelsPerFrame > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    else
        *outDataFormat = format.mChannelsPerFrame > 1 ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    *outSampleRate = static_cast<int>(format.mSampleRate);
    return data;
}

void* RAConvertAudioFile(const std::string& path, uint32_t* outDataSize, int* outDataFormat, int* outSampleRate)
{
    std::unique_ptr<ios::ExtAudioFile> file;
    if (ios::ExtAudioFile::openURL(path, file) != ios::kNoErr)
        return nullptr;
    ios::AudioStreamBasicDescription fileFormat;
    if (file->fileDataFormat(fileFormat) != ios::kNoErr || fileFormat.mChannelsPerFrame > 2)
        return nullptr;
    // The client format is what the converter delivers: the file's own rate and channel count, but
    // packed signed 16-bit samples. Without the big-endian flag they are little-endian.
    ios::AudioStreamBasicDescription client;
    client.mSampleRate = fileFormat.mSampleRate;
    client.mFormatID = ios::kAudioFormatLinearPCM;
    client.mFormatFlags = ios::kAudioFormatFlagIsSignedInteger | ios::kAudioFormatFlagIsPacked;
    // Two bytes per sample and one frame per packet make packet and frame equally large: 2 bytes
    // for mono, 4 for stereo.
    client.mBytesPerPacket = 2 * fileFormat.mChannelsPerFrame;
    client.mFramesPerPacket = 1;
    client.mBytesPerFrame = 2 * fileFormat.mChannelsPerFrame;
    client.mChannelsPerFrame = fileFormat.mChannelsPerFrame;
    client.mBitsPerChannel = 16;
    if (file->setClientDataFormat(client) != ios::kNoErr)
        return nullptr;
    int64_t fileLengthFrames = 0;
    if (file->fileLengthFrames(fileLengthFrames) != ios::kNoErr)
        return nullptr;
    const uint32_t dataSize = static_cast<uint32_t>(fileLengthFrames) * client.mBytesPerFrame;
    if (dataSize > kRAMaxDecodedBytes)
        return nullptr;
    // The block starts zeroed, so frames the read does not fill are silence in signed 16-bit
    // samples.
    void* data = calloc(dataSize ? dataSize : 1, 1);
    if (!data)
        return nullptr;
    uint32_t frames = static_cast<uint32_t>(fileLengthFrames);
    if (file->read(frames, data, dataSize) != ios::kNoErr) {
        free(data);
        return nullptr;
    }
    *outDataSize = dataSize;
    *outDataFormat = client.mChannelsPerFrame > 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    *outSampleRate = static_cast<int>(fileFormat.mSampleRate);
    return data;
}
