// Fuzz entry points for sound files: the audio engine's decoder front (open, read every frame
// in chunks, seek and read again), and the simple audio engine's effect decoding (read as
// stored or converted, chosen by the file's extension).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "rook/audio/AudioDecoder.h"
#include "rook/audio/simple/RAOpenALSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzFiles.h"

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

int fuzzSoundEffectFile(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Byte 0 picks the name the file goes by, and with it the decoding path.
    static const char* const names[] = {"effect.wav", "effect", "effect.ogg", "effect.mp3"};
    const char* name = names[data[0] % 4];
    const std::string target = audioFuzzFile(data + 1, size - 1);
    if (target.empty())
        return 0;
    // The names, as links to the input, in a directory of the run that goes with the process.
    static FuzzDirectory directory("rook-audio-fuzz");
    if (directory.path().empty())
        return 0;
    const std::string link = directory.path() + name;
    std::error_code error;
    if (!std::filesystem::is_symlink(link, error))
        std::filesystem::create_symlink(target, link, error);
    uint32_t bytes = 0;
    int format = 0;
    int rate = 0;
    void* block = RADecodeAudioFile(link, &bytes, &format, &rate);
    if (block) {
        // Touch the whole block: a size that does not match it shows here.
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; i < bytes; i += 4096)
            sink = sink ^ static_cast<const uint8_t*>(block)[i];
        (void)sink;
        free(block);
    }
    return 0;
}
