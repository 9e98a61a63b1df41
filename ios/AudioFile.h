// Stand-in for the audio file services of AudioToolbox: the audio file reader (AudioFile) and
// the extended audio file reader (ExtAudioFile).
//
// On iOS the audio file reader opens a sound file, describes its stored format and hands out
// its stored bytes; the extended reader adds a converter, so that a caller asks for a client
// format (for the client here: interleaved signed 16-bit samples) and reads decoded frames
// whatever the file holds. Here both read through libsndfile, which opens WAV, AIFF, CAF,
// FLAC, Ogg Vorbis and MP3 among others. The stored bytes of the plain reader are libsndfile's
// raw data; the extended reader decodes integer encodings through libsndfile's 16-bit reads
// and floating-point and lossy encodings through its double reads, rounded to 16 bits and
// clipped. Left out: writing files, sample-rate and channel conversion (the client format
// must keep the file's rate and channel count), client formats other than 16-bit integers,
// packet tables, metadata and the property-listener machinery.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ios {

using OSStatus = int32_t;

constexpr OSStatus kNoErr = 0;
// A file that does not open or is no sound file this reader knows.
constexpr OSStatus kAudioFileUnspecifiedError = 0x7768743F;      // 'wht?'
constexpr OSStatus kAudioFileUnsupportedFileTypeError = 0x7479703F; // 'typ?'
constexpr OSStatus kAudioFileNotOpenError = -38;
constexpr OSStatus kAudioFileInvalidPacketOffsetError = 0x70636B3F; // 'pck?'
// The extended reader cannot produce the client format that was asked for.
constexpr OSStatus kAudioConverterErr_FormatNotSupported = 0x666D743F; // 'fmt?'
// A read asked before a client format was set.
constexpr OSStatus kExtAudioFileError_InvalidOperationOrder = -66559;
constexpr OSStatus kExtAudioFileError_InvalidSeek = -66566;

constexpr uint32_t kAudioFormatLinearPCM = 0x6C70636D; // 'lpcm'
constexpr uint32_t kAudioFormatFLAC = 0x666C6163;      // 'flac'
constexpr uint32_t kAudioFormatVorbis = 0x766F7262;    // 'vorb'
constexpr uint32_t kAudioFormatMPEGLayer3 = 0x2E6D7033; // '.mp3'
constexpr uint32_t kAudioFormatULaw = 0x756C6177;      // 'ulaw'
constexpr uint32_t kAudioFormatALaw = 0x616C6177;      // 'alaw'
constexpr uint32_t kAudioFormatOther = 0x3F3F3F3F;     // '????': any other encoding

constexpr uint32_t kAudioFormatFlagIsFloat = 1u << 0;
constexpr uint32_t kAudioFormatFlagIsBigEndian = 1u << 1;
constexpr uint32_t kAudioFormatFlagIsSignedInteger = 1u << 2;
constexpr uint32_t kAudioFormatFlagIsPacked = 1u << 3;

// The 40-byte stream description of the audio services.
struct AudioStreamBasicDescription {
    double mSampleRate = 0;
    uint32_t mFormatID = 0;
    uint32_t mFormatFlags = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
    uint32_t mReserved = 0;
};
static_assert(sizeof(AudioStreamBasicDescription) == 40, "the stream description is 40 bytes");

struct AudioFileHandle; // the open libsndfile handle

// The plain reader: the file's stored format and its stored audio bytes.
class AudioFile {
public:
    // Opens the file for reading (no file-type hint); an error status when it does not open.
    static OSStatus openForReading(const std::string& path, std::unique_ptr<AudioFile>& file);
    ~AudioFile();

    // The stored data format ('dfmt'). PCM encodings are linear PCM with their bit depth,
    // float, signedness and byte-order flags; other encodings carry their own format id.
    OSStatus dataFormat(AudioStreamBasicDescription& format) const;
    // Bytes of stored audio data ('bcnt').
    OSStatus audioDataByteCount(uint64_t& count) const;
    // Reads up to `byteCount` stored bytes from `offset` (in the audio data) into `buffer`;
    // `byteCount` becomes the number delivered.
    OSStatus readBytes(int64_t offset, uint32_t& byteCount, void* buffer);

    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

private:
    AudioFile() = default;
    std::unique_ptr<AudioFileHandle> _handle;
};

// The extended reader: decoded frames in a client format.
class ExtAudioFile {
public:
    static OSStatus openURL(const std::string& path, std::unique_ptr<ExtAudioFile>& file);
    ~ExtAudioFile();

    // The file's data format ('ffmt').
    OSStatus fileDataFormat(AudioStreamBasicDescription& format) const;
    // Sets the client data format ('cfmt'): interleaved, packed, signed 16-bit integers in the
    // machine's byte order at the file's rate and channel count; anything else is refused.
    OSStatus setClientDataFormat(const AudioStreamBasicDescription& format);
    // The file's length in frames ('#frm').
    OSStatus fileLengthFrames(int64_t& frames) const;
    // Reads up to `frames` frames into one buffer of `byteCapacity` bytes; `frames` becomes the
    // number delivered (0 at the end of the file).
    OSStatus read(uint32_t& frames, void* buffer, uint32_t byteCapacity);
    // Moves the read position to the frame.
    OSStatus seek(int64_t frame);

    ExtAudioFile(const ExtAudioFile&) = delete;
    ExtAudioFile& operator=(const ExtAudioFile&) = delete;

private:
    ExtAudioFile() = default;
    std::unique_ptr<AudioFileHandle> _handle;
    bool _clientSet = false;
    bool _readAsDouble = false;
};

} // namespace ios
