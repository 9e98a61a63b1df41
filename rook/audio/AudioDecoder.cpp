/*
 * Opens a sound file through ExtAudioFile, has it converted to packed 16-bit PCM and hands the
 * frames out in order or from a sought position. openFile has to succeed first; it fixes the frame
 * size that the reads then use for their byte counts and offsets. readExactFrames is a loop over
 * readFrames, which makes one platform read per call. closeFile serves the destructor and a failed
 * open alike. Failures come back as false or as zero frames.
 */
#include "rook/audio/AudioDecoder.h"

#include <cstring>

#include "rook/audio/AudioLog.h"

namespace rook {
namespace experimental {

namespace {
const char* const kDecoderTag = "AudioDecoder";
}

AudioDecoder::~AudioDecoder()
{
    closeFile();
}

bool AudioDecoder::openFile(const char* path)
{
    if (path == nullptr || strlen(path) == 0) {
        audioLog('E', kDecoderTag, 57, "(path == nullptr || strlen(path) == 0) failed, message: Invalid path!");
        return false;
    }
    // A local owner until the open succeeds: a path that cannot be opened leaves the file held so
    // far in place.
    std::unique_ptr<ios::ExtAudioFile> file;
    ios::OSStatus status = ios::ExtAudioFile::openURL(path, file);
    if (status != ios::kNoErr) {
        audioLog('E', kDecoderTag, 65, "(status != noErr) failed, message: ExtAudioFileOpenURL FAILED, Error = %d\n",
                 static_cast<int>(status));
        return false;
    }
    _fileRef = std::move(file);

    bool opened = false;
    do {
        ios::AudioStreamBasicDescription fileFormat;
        status = _fileRef->fileDataFormat(fileFormat);
        if (status != ios::kNoErr) {
            audioLog('E', kDecoderTag, 72,
                     "(status != noErr) failed, message: ExtAudioFileGetProperty(kExtAudioFileProperty_FileDataFormat) "
                     "FAILED, Error = %d\n",
                     static_cast<int>(status));
            break;
        }
        // Checked before the client format is built, so the frame size below comes to 2 bytes for
        // mono or 4 for stereo.
        if (fileFormat.mChannelsPerFrame > 2) {
            audioLog('E', kDecoderTag, 73,
                     "(fileFormat.mChannelsPerFrame > 2) failed, message: Unsupported Format, channel count is greater "
                     "than stereo!");
            break;
        }
        // The format the reader converts to. Rate and channel count are the file's own, so there
        // is no resampling and one frame in the file is one frame in the output.
        _clientFormat = ios::AudioStreamBasicDescription();
        _clientFormat.mSampleRate = fileFormat.mSampleRate;
        _clientFormat.mFormatID = ios::kAudioFormatLinearPCM;
        _clientFormat.mFormatFlags = ios::kAudioFormatFlagIsSignedInteger | ios::kAudioFormatFlagIsPacked;
        _clientFormat.mChannelsPerFrame = fileFormat.mChannelsPerFrame;
        _clientFormat.mBitsPerChannel = 16;
        // Two bytes per sample: stereo gives 2 * 2 = 4 bytes per frame. PCM has one frame per
        // packet, so the packet size is the same.
        _clientFormat.mBytesPerFrame = 2 * fileFormat.mChannelsPerFrame;
        _clientFormat.mBytesPerPacket = _clientFormat.mBytesPerFrame;
        _clientFormat.mFramesPerPacket = 1;
        _sampleRate = static_cast<uint32_t>(fileFormat.mSampleRate);
        _channelCount = fileFormat.mChannelsPerFrame;
        _bytesPerFrame = 2 * fileFormat.mChannelsPerFrame;
        status = _fileRef->setClientDataFormat(_clientFormat);
        if (status != ios::kNoErr) {
            audioLog('E', kDecoderTag, 92, "(status != noErr) failed, message: ExtAudioFileSetProperty FAILED, Error = %d\n",
                     static_cast<int>(status));
            break;
        }
        int64_t totalFrames = 0;
        status = _fileRef->fileLengthFrames(totalFrames);
        if (status != ios::kNoErr) {
            audioLog('E', kDecoderTag, 98,
                     "(status != noErr) failed, message: ExtAudioFileGetProperty(kExtAudioFileProperty_FileLengthFrames) "
                     "FAILED, Error = %d\n",
                     static_cast<int>(status));
            break;
        }
        if (totalFrames <= 0) {
            audioLog('E', kDecoderTag, 99,
                     "(totalFrames <= 0) failed, message: Total frames is 0, it's an invalid audio file: %s\n", path);
            break;
        }
        _totalFrames = static_cast<uint32_t>(totalFrames);
        opened = true;
    } while (false);

    // Every failure after the open comes here by break. Closing drops the file and zeroes the
    // counts that may have been set already.
    if (!opened) {
        closeFile();
        return false;
    }
    _isOpened = true;
    return true;
}

uint32_t AudioDecoder::readFrames(uint32_t framesToRead, char* pcmBuf)
{
    if (!isOpened()) {
        audioLog('E', kDecoderTag, 136, "(!isOpened()) failed, message: decoder isn't openned");
        return 0;
    }
    if (framesToRead == 0) {
        audioLog('E', kDecoderTag, 138, "(framesToRead == 0) failed, message: frameToRead is 0");
        return 0;
    }
    if (framesToRead == INVALID_FRAME_INDEX) {
        audioLog('E', kDecoderTag, 137, "(framesToRead == INVALID_FRAME_INDEX) failed, message: frameToRead is INVALID_FRAME_INDEX");
        return 0;
    }
    if (pcmBuf == nullptr) {
        audioLog('E', kDecoderTag, 139, "(pcmBuf == nullptr) failed, message: pcmBuf is nullptr");
        return 0;
    }
    // Needed besides the flag check: closeFile drops the file but leaves the flag set.
    if (!_fileRef)
        return 0;
    // In and out: holds the frames wanted before the read and the frames delivered after it.
    uint32_t frames = framesToRead;
    // The buffer's byte size as the platform reader takes it: 32 bits.
    const uint32_t byteSize = framesToRead * _bytesPerFrame;
    if (_fileRef->read(frames, pcmBuf, byteSize) != ios::kNoErr)
        return 0;
    return frames;
}

// One read may deliver less than was asked, so this asks again for the remainder until it is
// complete or a read gives 0. For 2205 frames, a first read of 2000 is followed by a request for
// 205, written behind the first 2000.
uint32_t AudioDecoder::readExactFrames(uint32_t framesToRead, char* pcmBuf)
{
    uint32_t framesRead = 0;
    while (framesRead < framesToRead) {
        const uint32_t n = readFrames(framesToRead - framesRead, pcmBuf + static_cast<size_t>(framesRead) * _bytesPerFrame);
        if (n == 0)
            break;
        framesRead += n;
    }
    // With stereo, 100 frames asked and 60 read, this clears 40 * 4 = 160 bytes from offset 240. A
    // null buffer makes readFrames return 0 and must not reach memset.
    if (framesRead < framesToRead && pcmBuf != nullptr)
        memset(pcmBuf + static_cast<size_t>(framesRead) * _bytesPerFrame, 0,
               static_cast<size_t>(framesToRead - framesRead) * _bytesPerFrame);
    return framesRead;
}

bool AudioDecoder::seek(uint32_t frameOffset)
{
    if (!isOpened()) {
        audioLog('E', kDecoderTag, 179, "(!isOpened()) failed, message: decoder isn't openned");
        return false;
    }
    if (frameOffset == INVALID_FRAME_INDEX) {
        audioLog('E', kDecoderTag, 180, "(frameOffset == INVALID_FRAME_INDEX) failed, message: frameIndex is INVALID_FRAME_INDEX");
        return false;
    }
    // The offset counts frames, not bytes; the next read starts there.
    return _fileRef && _fileRef->seek(frameOffset) == ios::kNoErr;
}

void AudioDecoder::closeFile()
{
    _fileRef.reset();
    _totalFrames = 0;
    _bytesPerFrame = 0;
    _sampleRate = 0;
    _channelCount = 0;
}

} // namespace experimental
} // namespace rook
