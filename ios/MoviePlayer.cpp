/*
 * Works out how long a movie lasts by walking the size-prefixed boxes of its file, and runs a
 * player whose clock is moved by its caller. `setContentURL` fixes the length that `play`,
 * `advance` and `setCurrentPlaybackTime` then measure against; a negative length means unknown and
 * switches the end checks off. Later state changes go through `setState`, which posts
 * synchronously, so observers run in the middle of `stop` and `advance` and may destroy the player
 * there.
 */
#include "ios/MoviePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ios/NotificationCenter.h"

namespace ios {

const char* const kMoviePlayerPlaybackStateDidChangeNotification = "MPMoviePlayerPlaybackStateDidChangeNotification";
const char* const kMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const kMoviePlayerPlaybackDidFinishReasonUserInfoKey = "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";

namespace {

constexpr int kReasonEnded = 0;
constexpr int kReasonError = 1;
constexpr int kReasonUserExited = 2;
// A movie box read whole to find its header; larger ones are not movies we can time.
constexpr uint64_t kMaxMovieBox = 64ull << 20;

// The first byte is the most significant: 00 00 01 02 gives 258. The caller must have checked that
// `bytes` bytes are there, and more than 8 would shift the first ones out.
uint64_t bigEndian(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// One box of a sequence: its type, where its payload starts and how long it is. False when the
// header does not fit or names a size the data cannot hold.
struct Box {
    char type[4];
    size_t payload;
    uint64_t payloadSize;
};

// Needs `at` <= `size`, because the unsigned `size - at` would otherwise wrap. Walks keep this: an
// accepted box ends at or before `size`, and at exactly `size` nothing remains, so the walk stops.
bool readBox(const uint8_t* data, size_t size, size_t at, Box* box)
{
    if (size - at < 8)
        return false;
    uint64_t boxSize = bigEndian(data + at, 4);
    size_t header = 8;
    // A size of 1 announces a 64-bit size after the type; 0 means the box runs to the end of the
    // data.
    if (boxSize == 1) {
        if (size - at < 16)
            return false;
        boxSize = bigEndian(data + at + 8, 8);
        header = 16;
    } else if (boxSize == 0) {
        boxSize = size - at;
    }
    // The lower bound keeps `payloadSize` from wrapping and makes every walk move on by at least 8
    // bytes. The upper one compares with what remains, since `at + boxSize` could overflow.
    if (boxSize < header || boxSize > size - at)
        return false;
    for (int i = 0; i < 4; ++i)
        box->type[i] = static_cast<char>(data[at + 4 + i]);
    box->payload = at + header;
    box->payloadSize = boxSize - header;
    return true;
}

// `box.type` has no terminating zero, so exactly four characters are compared; `type` must have at
// least four.
bool isType(const Box& box, const char* type) { return std::equal(box.type, box.type + 4, type); }

double durationFromHeader(const uint8_t* p, uint64_t size)
{
    if (size < 4)
        return -1;
    const int version = p[0];
    uint64_t timescale, duration;
    bool unknown;
    // Version 1 stores the two times before the timescale, and the duration, in 64 bits. That
    // moves the timescale from offset 12 to 20 and the duration from 16 to 24.
    if (version == 1) {
        if (size < 4 + 8 + 8 + 4 + 8)
            return -1;
        timescale = bigEndian(p + 20, 4);
        duration = bigEndian(p + 24, 8);
        unknown = duration == ~0ull;
    } else {
        if (size < 4 + 4 + 4 + 4 + 4)
            return -1;
        timescale = bigEndian(p + 12, 4);
        duration = bigEndian(p + 16, 4);
        unknown = duration == 0xFFFFFFFFull;
    }
    // All bits set marks an unknown duration, and a zero timescale cannot be divided by. Otherwise
    // 90000 units at 600 per second give 150 seconds.
    if (timescale == 0 || unknown)
        return -1;
    return static_cast<double>(duration) / static_cast<double>(timescale);
}

} // namespace

double movieDurationFromBytes(const uint8_t* data, size_t size)
{
    Box box;
    for (size_t at = 0; readBox(data, size, at, &box); at = box.payload + box.payloadSize) {
        if (!isType(box, "moov"))
            continue;
        const uint8_t* moov = data + box.payload;
        const size_t moovSize = static_cast<size_t>(box.payloadSize);
        Box inner;
        // Offsets here count from the start of the movie box's payload, so no inner box can reach
        // beyond its parent.
        for (size_t in = 0; readBox(moov, moovSize, in, &inner); in = inner.payload + inner.payloadSize) {
            if (isType(inner, "mvhd"))
                return durationFromHeader(moov + inner.payload, inner.payloadSize);
        }
        return -1;
    }
    return -1;
}

double readMovieDuration(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return -1;
    double result = -1;
    // Top-level boxes are skipped by their headers until the movie box, which is read whole.
    uint64_t at = 0;
    for (;;) {
        uint8_t header[16];
        // Seeking beyond the end of a file can succeed; the short read that follows is what ends
        // the loop there.
        if (fseeko(file, static_cast<off_t>(at), SEEK_SET) != 0 || fread(header, 1, 8, file) != 8)
            break;
        uint64_t boxSize = bigEndian(header, 4);
        uint64_t headerSize = 8;
        if (boxSize == 1) {
            if (fread(header + 8, 1, 8, file) != 8)
                break;
            boxSize = bigEndian(header + 8, 8);
            headerSize = 16;
        }
        const bool isMoov = std::equal(header + 4, header + 8, "moov");
        if (isMoov) {
            if (boxSize == 0) {
                fseeko(file, 0, SEEK_END);
                boxSize = static_cast<uint64_t>(ftello(file)) - at;
            }
            // The size comes from the file, so it is bounded before it decides how much memory to
            // allocate.
            if (boxSize < headerSize || boxSize > kMaxMovieBox)
                break;
            std::vector<uint8_t> bytes(static_cast<size_t>(boxSize));
            if (fseeko(file, static_cast<off_t>(at), SEEK_SET) != 0 ||
                fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
                break;
            // The buffer starts with the movie box's own header, so the byte walk finds it as its
            // first box.
            result = movieDurationFromBytes(bytes.data(), bytes.size());
            break;
        }
        // This also catches size 0: such a box fills the rest of the file and no movie box can
        // follow.
        if (boxSize < headerSize)
            break;
        at += boxSize;
    }
    fclose(file);
    return result;
}

MoviePlayerController::MoviePlayerController()
    : _view(std::make_unique<View>(Rect{})), _background(std::make_unique<View>(Rect{}))
{
}

MoviePlayerController::MoviePlayerController(const std::string& contentURL) : MoviePlayerController()
{
    setContentURL(contentURL);
}

MoviePlayerController::~MoviePlayerController() { *_alive = false; }

void MoviePlayerController::setContentURL(const std::string& url)
{
    // The state is assigned directly, not through `setState`, so a new source posts nothing even
    // while playing.
    _url = url;
    _state = MoviePlaybackState::Stopped;
    _time = 0;
    _unreadable = false;
    _duration = -1;
    const std::string scheme = "file://";
    const bool isFile = url.compare(0, scheme.size(), scheme) == 0 || url.find("://") == std::string::npos;
    if (isFile) {
        _duration = readMovieDuration(url.compare(0, scheme.size(), scheme) == 0 ? url.substr(scheme.size()) : url);
        if (_duration < 0) {
            // Length 0 makes the first `advance` after `play` finish with the error reason,
            // whereas -1 would let it run on like a stream.
            _duration = 0;
            _unreadable = true;
        }
    }
}

void MoviePlayerController::setCurrentPlaybackTime(double seconds)
{
    // Written as a negation so that NaN becomes 0 too.
    if (!(seconds > 0))
        seconds = 0;
    if (_duration >= 0 && seconds > _duration)
        seconds = _duration;
    _time = seconds;
}

void MoviePlayerController::setState(MoviePlaybackState state)
{
    if (state == _state)
        return;
    // Stored before posting, so observers already read the new state. The player may be gone when
    // `post` returns, so no member may be touched after it.
    _state = state;
    Notification n;
    n.name = kMoviePlayerPlaybackStateDidChangeNotification;
    n.object = this;
    NotificationCenter::defaultCenter().post(n);
}

void MoviePlayerController::postFinished(int reason)
{
    Notification n;
    n.name = kMoviePlayerPlaybackDidFinishNotification;
    n.object = this;
    n.userInfo[kMoviePlayerPlaybackDidFinishReasonUserInfoKey] = std::to_string(reason);
    NotificationCenter::defaultCenter().post(n);
}

void MoviePlayerController::play()
{
    if (_state == MoviePlaybackState::Playing)
        return;
    // Without the rewind, a movie left at its end would finish again on the next `advance`.
    if (_duration >= 0 && _time >= _duration)
        _time = 0;
    setState(MoviePlaybackState::Playing);
}

void MoviePlayerController::pause()
{
    if (_state == MoviePlaybackState::Stopped || _state == MoviePlaybackState::Paused)
        return;
    setState(MoviePlaybackState::Paused);
}

void MoviePlayerController::stop()
{
    if (_state == MoviePlaybackState::Stopped)
        return;
    _time = 0;
    // The local copy keeps the flag readable after an observer has destroyed the player and with
    // it `_alive`.
    auto alive = _alive;
    setState(MoviePlaybackState::Stopped);
    if (*alive)
        postFinished(kReasonUserExited);
}

void MoviePlayerController::advance(double seconds)
{
    if (_state != MoviePlaybackState::Playing || !(seconds > 0))
        return;
    _time += seconds;
    if (_duration < 0 || _time < _duration)
        return;
    if (_repeatMode == MovieRepeatMode::One && _duration > 0) {
        // The remainder carries the overshoot into the next round: a 10 second movie at 9.5
        // advanced by 1 continues at 0.5. Length 0 is excluded above because `fmod` would give
        // NaN.
        _time = std::fmod(_time, _duration);
        return;
    }
    _time = _duration;
    auto alive = _alive;
    postFinished(_unreadable ? kReasonError : kReasonEnded);
    // An observer may have destroyed or stopped the player. A bare `play` from it has no effect,
    // as the state is still Playing, and the player stops here.
    if (*alive && _state == MoviePlaybackState::Playing)
        setState(MoviePlaybackState::Stopped);
}

} // namespace ios
