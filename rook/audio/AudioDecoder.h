// Opens a sound file through the platform's extended audio file reader and reads it as
// interleaved signed 16-bit frames at the file's own rate and channel count (one or two
// channels).
#pragma once

#include <cstdint>
#include <memory>

#include "ios/AudioFile.h"

namespace rook {
namespace experimental {

class AudioDecoder {
public:
    static constexpr uint32_t INVALID_FRAME_INDEX = 0xFFFFFFFF;

    AudioDecoder() = default;
    ~AudioDecoder();

    bool openFile(const char* path);
    // One read of at most `framesToRead` frames into `pcmBuf`; the frames read (0 at the end
    // or on a failure).
    uint32_t readFrames(uint32_t framesToRead, char* pcmBuf);
    // Reads until `framesToRead` frames are in `pcmBuf` or the file ends, and fills the rest of
    // them with silence; the frames actually read.
    uint32_t readExactFrames(uint32_t framesToRead, char* pcmBuf);
    bool seek(uint32_t frameOffset);
    // Closes the file and resets the counts; the opened flag stays.
    void closeFile();
    bool isOpened() const { return _isOpened; }

    uint32_t getTotalFrames() const { return _totalFrames; }
    uint32_t getBytesPerFrame() const { return _bytesPerFrame; }
    uint32_t getSampleRate() const { return _sampleRate; }
    uint32_t getChannelCount() const { return _channelCount; }

    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

private:
    bool _isOpened = false;
    std::unique_ptr<ios::ExtAudioFile> _fileRef;
    uint32_t _totalFrames = 0;
    uint32_t _bytesPerFrame = 0;
    uint32_t _sampleRate = 0;
    uint32_t _channelCount = 0;
    ios::AudioStreamBasicDescription _clientFormat;
};

} // namespace experimental
} // namespace rook
