/*
 * Reads sound files through libsndfile behind two interfaces that share one kind of handle.
 * AudioFile gives the stored bytes of linear PCM files, addressed by byte offset; ExtAudioFile
 * gives frames converted to 16-bit integers, addressed by frame. Both open through
 * audioFileOpenHandle and describe the file with audioFileDescribe. An ExtAudioFile must have
 * accepted a client format before read delivers anything, and each read continues from where the
 * last read or seek left the file.
 */
#include "ios/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ios {

// Owns the open libsndfile file and closes it on destruction. info starts zeroed because sf_open
// expects a format of 0 when it opens a file for reading.
struct AudioFileHandle {
    SNDFILE* file = nullptr;
    SF_INFO info{};

    ~AudioFileHandle()
    {
        if (file)
            sf_close(file);
    }
};

namespace {

// Sets handle only on success. From then on the channel count and sample rate are above zero,
// which the later divisions by frame size and channel count rely on.
OSStatus audioFileOpenHandle(const std::string& path, std::unique_ptr<AudioFileHandle>& handle)
{
    auto opened = std::make_unique<AudioFileHandle>();
    opened->file = sf_open(path.c_str(), SFM_READ, &opened->info);
    // A failed open leaves no file to ask, so the error is fetched with a null one.
    if (!opened->file) {
        // libsndfile tells a file it cannot open from one it does not recognise.
        const int error = sf_error(nullptr);
        return error == SF_ERR_UNRECOGNISED_FORMAT ? kAudioFileUnsupportedFileTypeError
                                                   : kAudioFileUnspecifiedError;
    }
    if (opened->info.channels <= 0 || opened->info.samplerate <= 0)
        return kAudioFileUnsupportedFileTypeError;
    handle = std::move(opened);
    return kNoErr;
}

// Bits per sample of the PCM encodings; 0 for every other one.
uint32_t audioFilePcmBits(int subtype)
{
    // Floating-point samples count too, since they are stored uncompressed. audioFileDescribe
    // takes 0 to mean that the encoding is not linear PCM.
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 0;
    }
}

// Encodings that libsndfile decodes to floating point: read as doubles, as its own converter
// does, so that the 16-bit result matches its conversion of the same file.
bool audioFileDecodesToFloat(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return true;
    default:
        return false;
    }
}

AudioStreamBasicDescription audioFileDescribe(const AudioFileHandle& handle)
{
    AudioStreamBasicDescription format;
    const int major = handle.info.format & SF_FORMAT_TYPEMASK;
    const int subtype = handle.info.format & SF_FORMAT_SUBMASK;
    format.mSampleRate = handle.info.samplerate;
    format.mChannelsPerFrame = static_cast<uint32_t>(handle.info.channels);
    const uint32_t bits = audioFilePcmBits(subtype);
    // The container is tested before the sample size because FLAC files carry PCM subtypes: a
    // 16-bit FLAC has bits == 16 and would otherwise be described as linear PCM.
    if (major == SF_FORMAT_FLAC) {
        format.mFormatID = kAudioFormatFLAC;
    } else if (major == SF_FORMAT_OGG && subtype == SF_FORMAT_VORBIS) {
        format.mFormatID = kAudioFormatVorbis;
    } else if (major == SF_FORMAT_MPEG) {
        format.mFormatID = kAudioFormatMPEGLayer3;
    } else if (subtype == SF_FORMAT_ULAW) {
        format.mFormatID = kAudioFormatULaw;
    } else if (subtype == SF_FORMAT_ALAW) {
        format.mFormatID = kAudioFormatALaw;
    } else if (bits != 0) {
        format.mFormatID = kAudioFormatLinearPCM;
        format.mBitsPerChannel = bits;
        format.mFramesPerPacket = 1;
        // 16-bit stereo gives 16 / 8 * 2 = 4 bytes per frame, and the same per packet, as a packet
        // is one frame.
        format.mBytesPerFrame = bits / 8 * format.mChannelsPerFrame;
        format.mBytesPerPacket = format.mBytesPerFrame;
        format.mFormatFlags = kAudioFormatFlagIsPacked;
        // Unsigned 8-bit is the one encoding in this branch that gets neither the float nor the
        // signed flag.
        if (subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE)
            format.mFormatFlags |= kAudioFormatFlagIsFloat;
        else if (subtype != SF_FORMAT_PCM_U8)
            format.mFormatFlags |= kAudioFormatFlagIsSignedInteger;
        // Stored bytes that a little-endian machine has to swap are big-endian.
        if (bits > 8 && sf_command(handle.file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE)
            format.mFormatFlags |= kAudioFormatFlagIsBigEndian;
    } else {
        format.mFormatID = kAudioFormatOther;
    }
    return format;
}

} // namespace

// ---- AudioFile ----

OSStatus AudioFile::openForReading(const std::string& path, std::unique_ptr<AudioFile>& file)
{
    std::unique_ptr<AudioFileHandle> handle;
    const OSStatus status = audioFileOpenHandle(path, handle);
    if (status != kNoErr)
        return status;
    file.reset(new AudioFile);
    file->_handle = std::move(handle);
    return kNoErr;
}

// Defaulted here, where AudioFileHandle is a complete type, so that destroying the handle runs its
// destructor and closes the file.
AudioFile::~AudioFile() = default;

OSStatus AudioFile::dataFormat(AudioStreamBasicDescription& format) const
{
    format = audioFileDescribe(*_handle);
    return kNoErr;
}

OSStatus AudioFile::audioDataByteCount(uint64_t& count) const
{
    const AudioStreamBasicDescription format = audioFileDescribe(*_handle);
    if (format.mFormatID != kAudioFormatLinearPCM)
        return kAudioFileUnsupportedFileTypeError; // left out: sizes of encoded data
    // 1000 frames of 16-bit stereo give 1000 * 4 = 4000 bytes.
    count = static_cast<uint64_t>(_handle->info.frames) * format.mBytesPerFrame;
    return kNoErr;
}

// byteCount is the wanted size on entry and the size read on return; an error leaves it unchanged.
// The bytes keep the file's own order, which dataFormat reports through the big-endian flag.
OSStatus AudioFile::readBytes(int64_t offset, uint32_t& byteCount, void* buffer)
{
    const AudioStreamBasicDescription format = audioFileDescribe(*_handle);
    // The format test has to come first: audioFileDescribe fills in mBytesPerFrame only for linear
    // PCM, and the remainder needs a nonzero divisor.
    if (format.mFormatID != kAudioFormatLinearPCM || offset < 0 || offset % format.mBytesPerFrame != 0)
        return kAudioFileInvalidPacketOffsetError;
    if (sf_seek(_handle->file, offset / format.mBytesPerFrame, SEEK_SET) < 0)
        return kAudioFileInvalidPacketOffsetError;
    // sf_read_raw takes whole frames only, so the count is rounded down: with 4-byte frames 10
    // becomes 8, and 3 becomes 0, which skips the read.
    const sf_count_t whole = byteCount - byteCount % format.mBytesPerFrame;
    const sf_count_t got = whole > 0 ? sf_read_raw(_handle->file, buffer, whole) : 0;
    byteCount = got > 0 ? static_cast<uint32_t>(got) : 0;
    return kNoErr;
}

// ---- ExtAudioFile ----

OSStatus ExtAudioFile::openURL(const std::string& path, std::unique_ptr<ExtAudioFile>& file)
{
    std::unique_ptr<AudioFileHandle> handle;
    const OSStatus status = audioFileOpenHandle(path, handle);
    if (status != kNoErr)
        return status;
    file.reset(new ExtAudioFile);
    // Has to be worked out before the next line moves the handle away and leaves the local pointer
    // null.
    file->_readAsDouble = audioFileDecodesToFloat(handle->info.format & SF_FORMAT_SUBMASK);
    file->_handle = std::move(handle);
    return kNoErr;
}

ExtAudioFile::~ExtAudioFile() = default;

OSStatus ExtAudioFile::fileDataFormat(AudioStreamBasicDescription& format) const
{
    format = audioFileDescribe(*_handle);
    return kNoErr;
}

// Accepts a single layout, packed signed 16-bit at the file's own channel count and rate, since
// read neither mixes channels nor resamples. For a stereo file that means 4 bytes per frame and
// per packet. The flags must match exactly, so an added big-endian flag is refused.
OSStatus ExtAudioFile::setClientDataFormat(const AudioStreamBasicDescription& format)
{
    const uint32_t channels = static_cast<uint32_t>(_handle->info.channels);
    const uint32_t wanted = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    const bool supported = format.mFormatID == kAudioFormatLinearPCM && format.mFormatFlags == wanted &&
                           format.mBitsPerChannel == 16 && format.mChannelsPerFrame == channels &&
                           format.mBytesPerFrame == 2 * channels && format.mBytesPerPacket == 2 * channels &&
                           format.mFramesPerPacket == 1 &&
                           static_cast<int>(format.mSampleRate) == _handle->info.samplerate;
    if (!supported)
        return kAudioConverterErr_FormatNotSupported;
    _clientSet = true;
    return kNoErr;
}

OSStatus ExtAudioFile::fileLengthFrames(int64_t& frames) const
{
    frames = _handle->info.frames;
    return kNoErr;
}

// frames is the wanted count on entry and the delivered count on return; at the end of the data it
// becomes 0 and the result is still kNoErr.
OSStatus ExtAudioFile::read(uint32_t& frames, void* buffer, uint32_t byteCapacity)
{
    if (!_clientSet) {
        frames = 0;
        return kExtAudioFileError_InvalidOperationOrder;
    }
    const uint32_t channels = static_cast<uint32_t>(_handle->info.channels);
    // A frame takes 2 bytes per channel, so a 4096-byte buffer holds at most 4096 / 4 = 1024
    // stereo frames.
    const uint32_t wanted = std::min(frames, byteCapacity / (2 * channels));
    auto* out = static_cast<int16_t*>(buffer);
    sf_count_t got = 0;
    if (!_readAsDouble) {
        got = sf_readf_short(_handle->file, out, wanted);
    } else {
        // In blocks, so that a large read needs no large scratch area.
        constexpr uint32_t kBlockFrames = 4096;
        std::vector<double> samples(static_cast<size_t>(std::min(wanted, kBlockFrames)) * channels);
        // A request for 10000 frames is read as blocks of 4096, 4096 and 1808.
        while (static_cast<uint32_t>(got) < wanted) {
            const uint32_t block = std::min(wanted - static_cast<uint32_t>(got), kBlockFrames);
            const sf_count_t n = sf_readf_double(_handle->file, samples.data(), block);
            if (n <= 0)
                break;
            int16_t* into = out + static_cast<size_t>(got) * channels;
            for (size_t i = 0; i < static_cast<size_t>(n) * channels; ++i) {
                // Full scale is 1.0, so 0.25 gives 8191.75 and rounds to 8192. Lossy decoders can
                // overshoot: 1.2 gives 39320, which is limited to 32767. The limit has to come
                // before the cast, because converting an out-of-range double to int16_t is
                // undefined.
                double value = std::nearbyint(samples[i] * 32767.0);
                value = std::max(-32768.0, std::min(32767.0, value));
                into[i] = static_cast<int16_t>(value);
            }
            got += n;
            // A block that comes back short means the data has ended, so no further read is tried.
            if (static_cast<uint32_t>(n) < block)
                break;
        }
    }
    frames = got > 0 ? static_cast<uint32_t>(got) : 0;
    return kNoErr;
}

// Sets the frame at which the next read starts; it needs no client format.
OSStatus ExtAudioFile::seek(int64_t frame)
{
    // A seek that lands elsewhere (libsndfile's Vorbis reader can) counts as failed.
    if (frame < 0 || sf_seek(_handle->file, frame, SEEK_SET) != frame)
        return kExtAudioFileError_InvalidSeek;
    return kNoErr;
}

} // namespace ios
