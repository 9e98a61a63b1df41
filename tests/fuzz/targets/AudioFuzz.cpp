// Fuzz entry points for sound files: the audio engine's decoder front (open, read every frame
// in chunks, seek and read again).
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "rook/audio/AudioDecoder.h"
#include "tests/fuzz/FuzzTargets.h"

namespace {

// Enough frames to pass every buffer boundary of small inputs; compressed input can announce
// or unpack far more, and reading on would only spend time.
constexpr uint32_t kAudioFuzzMaxFrames = 1u << 20;

// The input as a file the decoders open by path: an in-memory file of this process.
std::string audioFuzzFile(const uint8_t* data, size_t size)
{
    static int fd = memfd_create("rook-audio-fuzz", 0);
    if (fd < 0)
        return std::string();
    if (ftruncate(fd, 0) != 0)
        return std::string();
    size_t written = 0;
    while (written < size) {
        const ssize_t n = pwrite(fd, data + written, size - written, static_cast<off_t>(written));
        if (n <= 0)
            return std::string();
        written += static_cast<size_t>(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

int fuzzAudioDecoder(const uint8_t* data, size_t size)
{
    const std::string path = audioFuzzFile(data, size);
    if (path.empty())
        return 0;
    rook::experimental::AudioDecoder decoder;
    if (!decoder.openFile(path.c_str()))
        return 0;
    const uint32_t chunk = 1024;
    std::vector<char> buffer(static_cast<size_t>(chunk) * decoder.getBytesPerFrame());
    uint32_t total = 0;
    while (total < kAudioFuzzMaxFrames) {
        const uint32_t n = decoder.readFrames(chunk, buffer.data());
        if (n == 0)
            break;
        total += n;
    }
    if (decoder.seek(decoder.getTotalFrames() / 2))
        decoder.readExactFrames(chunk, buffer.data());
    if (decoder.seek(0))
        decoder.readExactFrames(chunk, buffer.data());
    decoder.seek(decoder.getTotalFrames());
    decoder.readFrames(chunk, buffer.data());
    return 0;
}
