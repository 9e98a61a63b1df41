// The video player on a running director: a small generated MP4 file is timed from its movie
// header and played on the fixed-step frame clock, with the playing, paused, stopped and
// completed events, looping, leaving and re-entering the scene, and the native view's frame.
#include <gtest/gtest.h>

#include <fstream>

#include "ios/MoviePlayer.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/scene/Node.h"
#include "rook/widgets/native/UIVideoViewWrapperIos.h"
#include "rook/widgets/native/VideoPlayer.h"
#include "tests/widgets/WidgetScene.h"

using namespace rook;
using rook::experimental::ui::VideoPlayer;
using rooktest::Trace;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 32 bits with the highest byte first, as MP4 files store numbers: 2500 becomes 0,
// 0, 9, 196. Higher bits are dropped.
void put32(Bytes& b, uint64_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<uint8_t>(v >> shift));
}

// The high half goes first, which keeps the whole number in the same byte order as put32.
void put64(Bytes& b, uint64_t v)
{
    put32(b, v >> 32);
    put32(b, v & 0xFFFFFFFFu);
}

// A box of that type around the payload (size 0 leaves the size field 0: "to the end").
Bytes box(const char* type, const Bytes& payload, bool sizeToEnd = false, bool largeSize = false)
{
    Bytes b;
    // The size counts the 8 bytes of size and type too, so a payload of 8 gives 16. The value 1
    // says that the real size follows the type as a 64-bit number.
    put32(b, sizeToEnd ? 0 : largeSize ? 1 : 8 + payload.size());
    // Exactly four characters are copied, without the string's closing zero; the type must have at
    // least that many.
    b.insert(b.end(), type, type + 4);
    // The extra field makes the box's head 16 bytes long, and that is what its size has to
    // include.
    if (largeSize)
        put64(b, 16 + payload.size());
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// The movie header: version 0 (32-bit times) or 1 (64-bit times).
Bytes movieHeader(int version, uint32_t timescale, uint64_t duration)
{
    // The version byte is followed by three bytes of flags, all zero.
    Bytes p = {static_cast<uint8_t>(version), 0, 0, 0};
    if (version == 1) {
        // Two times, of creation and of last change, come before the time scale. Their width
        // depends on the version, so a reader has to know it to find the fields behind them.
        put64(p, 0);
        put64(p, 0);
        put32(p, timescale);
        put64(p, duration);
    } else {
        // Here the same fields take 4 bytes each, and a duration above 32 bits would lose its
        // upper part.
        put32(p, 0);
        put32(p, 0);
        put32(p, timescale);
        put32(p, duration);
    }
    p.resize(p.size() + 80, 0); // rate, volume, matrix and the rest, unread
    return p;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A small but complete file whose length is duration / timescale in seconds: 2500 / 1000 gives
// 2.5. The track is empty and the media data is zeros, as only the header is used for timing.
Bytes movie(uint32_t timescale, uint64_t duration)
{
    return concat({box("ftyp", {'i', 's', 'o', 'm', 0, 0, 2, 0}),
                   box("moov", concat({box("mvhd", movieHeader(0, timescale, duration)), box("trak", {})})),
                   box("mdat", Bytes(64, 0))});
}

class VideoPlayerTest : public rooktest::WidgetScene {
protected:
    std::string writeMovie(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir.path() + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before the path is handed out.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    // A player of a 2.5 s movie in the scene, recording its events.
    VideoPlayer* makePlayer()
    {
        VideoPlayer* player = VideoPlayer::create();
        player->setContentSize(Size(320, 180));
        player->setPosition(Vec2(480, 320));
        player->setFileName(writeMovie("clip.mp4", movie(1000, 2500)));
        player->addEventListener([this](Ref*, VideoPlayer::EventType e) {
            // The order must match the numbers of EventType, which serve as the index: 0 playing,
            // 1 paused, 2 stopped, 3 completed.
            static const char* const names[] = {"playing", "paused", "stopped", "completed"};
            events.push_back(names[static_cast<int>(e)]);
        });
        add(player);
        return player;
    }
    // Null until a source has been set. Setting a new source makes a new movie player, so fetch it
    // again after that.
    static ios::MoviePlayerController* movieOf(VideoPlayer* player) { return player->getNativeView()->moviePlayer(); }
    void seconds(double s)
    {
        // The frame clock runs at 60 frames a second. Adding 0.5 rounds to the nearest frame, so a
        // product just below a whole number does not lose one.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i)
            frame();
    }

    Trace events;
};

} // namespace

// Feeds whole and damaged files to the duration reader, from memory and from disk. Whatever gives
// no usable length has to come back as -1.
TEST(MovieDuration, ReadsTheMovieHeaderOfEachLayout)
{
    struct Case {
        const char* name;
        Bytes bytes;
        double seconds;
    };
    // 1500 units at 600 a second make 2.5 seconds.
    const Bytes header = box("mvhd", movieHeader(0, 600, 1500));
    // In the version 1 case 90000 * 7 units at 90000 a second are 7 seconds. A 32-bit duration
    // with all bits set means that the length is not known. The oversized box claims 256 bytes in
    // a file of 10, so its contents must not be read.
    const Case cases[] = {
        {"version 0", movie(1000, 2500), 2.5},
        {"version 1", box("moov", box("mvhd", movieHeader(1, 90000, 90000ull * 7))), 7.0},
        {"64-bit box size", concat({box("free", {}, false, true), box("moov", header, false, true)}), 2.5},
        {"movie box to the end of the file", concat({box("ftyp", {}), box("moov", header, true)}), 2.5},
        {"no movie box", box("mdat", Bytes(16, 0)), -1},
        {"no movie header", box("moov", box("trak", {})), -1},
        {"time scale 0", box("moov", box("mvhd", movieHeader(0, 0, 100))), -1},
        {"unknown length", box("moov", box("mvhd", movieHeader(0, 600, 0xFFFFFFFFu))), -1},
        {"header cut short", box("moov", box("mvhd", Bytes{0, 0, 0, 0, 1, 2})), -1},
        {"box larger than the file", Bytes{0, 0, 1, 0, 'm', 'o', 'o', 'v', 0, 0}, -1},
        {"empty", {}, -1},
    };
    rooktest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the empty case the length is 0 and data() may be null, so the reader has to look at
        // the length first.
        EXPECT_DOUBLE_EQ(ios::movieDurationFromBytes(c.bytes.data(), c.bytes.size()), c.seconds);
        const std::string path = dir.path() + "/m.mp4";
        // All cases share one path; without truncation the rest of a longer earlier file could
        // stay behind a shorter one.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
        EXPECT_DOUBLE_EQ(ios::readMovieDuration(path), c.seconds);
    }
    EXPECT_LT(ios::readMovieDuration(dir.path() + "/missing.mp4"), 0);
}

// Checks the defaults, then both kinds of source and the settings, all on a player that is never
// added to the scene.
TEST_F(VideoPlayerTest, ANewPlayerAndItsSources)
{
    VideoPlayer* player = VideoPlayer::create();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->isLooping());
    EXPECT_TRUE(player->isUserInputEnabled());
    EXPECT_FALSE(player->isKeepAspectRatioEnabled());
    EXPECT_FALSE(player->isFullScreenEnabled());
    // Nothing to play: no events, no movie.
    player->play();
    EXPECT_EQ(movieOf(player), nullptr);

    const std::string path = writeMovie("a.mp4", movie(1, 3));
    player->setFileName(path);
    EXPECT_EQ(player->getURL(), path);
    EXPECT_EQ(movieOf(player)->movieSourceType(), ios::MovieSourceType::File);
    EXPECT_DOUBLE_EQ(movieOf(player)->duration(), 3);
    // The native view is attached as soon as there is a source, without waiting for the node to
    // enter a scene.
    EXPECT_EQ(movieOf(player)->view().superview(), view) << "over the GL view at once";

    player->setURL("http://127.0.0.1:1/stream.m3u8");
    // Both getters return the same stored source, whichever setter it came through.
    EXPECT_EQ(player->getFileName(), "http://127.0.0.1:1/stream.m3u8");
    EXPECT_EQ(movieOf(player)->movieSourceType(), ios::MovieSourceType::Streaming);
    // A stream has no header to read a length from here, so its duration stays negative.
    EXPECT_LT(movieOf(player)->duration(), 0);

    // Settings made before a source reach the next movie player.
    player->setStyle(1);
    player->setKeepAspectRatioEnabled(true);
    player->setUserInputEnabled(false);
    // Setting even the same file again builds a new movie player, which then takes up the three
    // settings above.
    player->setFileName(path);
    EXPECT_EQ(movieOf(player)->controlStyle(), ios::MovieControlStyle::None);
    EXPECT_EQ(movieOf(player)->scalingMode(), ios::MovieScalingMode::AspectFit);
    EXPECT_FALSE(movieOf(player)->view().isUserInteractionEnabled());
    EXPECT_FALSE(movieOf(player)->allowsAirPlay());
    player->setStyle(2);
    // Style 2 leaves the running movie as it was, so the None seen here is still the one from
    // style 1.
    EXPECT_EQ(movieOf(player)->controlStyle(), ios::MovieControlStyle::None) << "only stored";
    player->setStyle(0);
    EXPECT_EQ(movieOf(player)->controlStyle(), ios::MovieControlStyle::Embedded);
    player->setKeepAspectRatioEnabled(false);
    EXPECT_EQ(movieOf(player)->scalingMode(), ios::MovieScalingMode::Fill);
    player->setFullScreenEnabled(true);
    EXPECT_TRUE(player->isFullScreenEnabled());

    // A script may report an event itself: the flag follows, the movie does not.
    player->onPlayEvent(0);
    EXPECT_TRUE(player->isPlaying());
    // onPlayEvent only passes on a report: isPlaying() now says true while the native movie has
    // not started.
    EXPECT_EQ(movieOf(player)->playbackState(), ios::MoviePlaybackState::Stopped);

    player->setFileName("no/such/file.mp4");
    // A file that cannot be found clears the stored name, so the earlier source is not kept
    // either.
    EXPECT_EQ(player->getFileName(), "");
}

TEST_F(VideoPlayerTest, PlaysItsTimelineOnTheFrameClockWithItsEvents)
{
    VideoPlayer* player = makePlayer();
    ios::MoviePlayerController* movie = movieOf(player);
    player->play();
    EXPECT_EQ(events, (Trace{"playing"}));
    EXPECT_TRUE(player->isPlaying());
    // 60 frames of 1/60 second each; the small tolerance allows for the rounding in adding them
    // up.
    seconds(1);
    EXPECT_NEAR(movie->currentPlaybackTime(), 1.0, 1e-3);

    player->pause();
    seconds(0.5);
    EXPECT_NEAR(movie->currentPlaybackTime(), 1.0, 1e-3) << "paused time stands still";
    player->resume();
    // The second call finds the movie playing already and must send no further event.
    player->resume();
    EXPECT_EQ(events, (Trace{"playing", "paused", "playing"})) << "resume only continues a paused movie";

    // From 2.0 there is half a second left of 2.5. After 0.4 s the movie is at 2.4 and still
    // running; the next 0.2 s take it past the end.
    player->seekTo(2.0f);
    seconds(0.4);
    EXPECT_EQ(events.size(), 3u);
    seconds(0.2);
    // Reaching the end sends two events, the completion first and then the stop.
    EXPECT_EQ(events, (Trace{"playing", "paused", "playing", "completed", "stopped"}));
    EXPECT_FALSE(player->isPlaying());

    // Playing again starts over; stopping reports only the stop.
    events.clear();
    player->play();
    seconds(0.5);
    EXPECT_NEAR(movie->currentPlaybackTime(), 0.5, 1e-3);
    player->stop();
    // Stopping a stopped movie reports nothing, so the trace below holds a single "stopped".
    player->stop();
    EXPECT_EQ(events, (Trace{"playing", "stopped"}));
    // Three seconds are longer than the whole movie: if the clock still ran, a completion would
    // turn up.
    seconds(3);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(VideoPlayerTest, ALoopingMovieNeverCompletes)
{
    VideoPlayer* player = VideoPlayer::create();
    // Looping is set before there is a movie, so it has to be kept and given to the movie player
    // made by the next line.
    player->setLooping(true);
    player->setFileName(writeMovie("loop.mp4", movie(1000, 2500)));
    // The events are recorded as bare numbers here: 0 is playing, 2 stopped and 3 completed.
    player->addEventListener([this](Ref*, VideoPlayer::EventType e) { events.push_back(std::to_string(int(e))); });
    add(player);
    player->play();
    seconds(3);
    EXPECT_EQ(events, (Trace{"0"}));
    // 3 seconds are one full pass of 2.5 and 0.5 of the next, and passing the end sends no event.
    EXPECT_NEAR(movieOf(player)->currentPlaybackTime(), 0.5, 1e-3);
    EXPECT_EQ(movieOf(player)->repeatMode(), ios::MovieRepeatMode::One);

    // A file that is no movie plays as an empty one.
    events.clear();
    // Read as a box, these bytes claim a size far beyond the 40 that exist, so no length is found
    // and the movie ends in its first frame.
    player->setFileName(writeMovie("bad.mp4", Bytes(40, 7)));
    player->setLooping(false);
    player->play();
    frame();
    EXPECT_EQ(events, (Trace{"0", "3", "2"}));
}

TEST_F(VideoPlayerTest, LeavingTheScenePausesAndHidesAndComingBackContinues)
{
    VideoPlayer* player = makePlayer();
    // The test's own reference keeps the player alive while it has no parent and frames go on
    // running.
    player->retain();
    player->play();
    seconds(0.5);
    player->removeFromParent();
    EXPECT_EQ(events, (Trace{"playing", "paused"}));
    EXPECT_TRUE(movieOf(player)->view().isHidden());
    seconds(0.5);
    // Becoming visible outside the scene must not bring the native view back over the GL view.
    player->setVisible(true);
    EXPECT_TRUE(movieOf(player)->view().isHidden()) << "shown only in the scene";

    add(player);
    // The scene holds the player again, so the test's reference is no longer needed.
    player->release();
    EXPECT_EQ(events, (Trace{"playing", "paused", "playing"}));
    EXPECT_FALSE(movieOf(player)->view().isHidden());
    // The half second outside the scene does not count. The one extra frame is the time the movie
    // has already played by the end of add().
    EXPECT_NEAR(movieOf(player)->currentPlaybackTime(), 0.5 + 1.0 / 60, 1e-3);
    player->setVisible(false);
    EXPECT_TRUE(movieOf(player)->view().isHidden());
}

TEST_F(VideoPlayerTest, TheNativeViewFollowsTheNodeInWholePoints)
{
    Node* parent = Node::create();
    add(parent);
    VideoPlayer* player = VideoPlayer::create();
    player->setFileName(writeMovie("f.mp4", movie(1, 1)));
    // With the anchor at the corner, the position is the lower left corner of the video and the
    // sums below need no half sizes.
    player->setAnchorPoint(Vec2::ZERO);
    player->setContentSize(Size(200.6f, 100.8f));
    player->setPosition(Vec2(100.5f, 50.25f));
    parent->addChild(player);
    frame();
    const ios::Rect at = movieOf(player)->view().frame();
    // Fractions are cut off, not rounded: 100.5 gives 100, and likewise 200.6 gives 200 and 100.8
    // gives 100.
    EXPECT_EQ(at.x, 100);
    EXPECT_EQ(at.y, 488) << "640 - (50.25 + 100.8), truncated";
    EXPECT_EQ(at.width, 200);
    EXPECT_EQ(at.height, 100);

    parent->setPosition(Vec2(10, 20));
    // Moving a parent does not touch the native view; the view is brought in line once the frame
    // runs.
    EXPECT_EQ(movieOf(player)->view().frame().x, 100) << "not before the next frame";
    frame();
    EXPECT_EQ(movieOf(player)->view().frame().x, 110);
    // The parent's 20 units up are 20 down from the native top: 640 - (20 + 50.25 + 100.8) =
    // 468.95, cut to 468.
    EXPECT_EQ(movieOf(player)->view().frame().y, 468);
}
