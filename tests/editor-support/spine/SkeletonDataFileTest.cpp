// Skeleton nodes from data files in either form: the hero's JSON and binary files, loaded by
// the form's own call or told apart by their content, draw the same frame; a file read as the
// other form is refused and logged.
#include <string>

#include <gtest/gtest.h>

#include "rook/editor-support/spine/SkeletonAnimation.h"
#include "rook/platform-ios/FileUtils.h"
#include "tests/support/InkCounter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SpineFiles.h"
#include "tests/support/TempDir.h"
#include "third_party/spine/Skeleton.h"

namespace {

// Gives each test its own temporary directory holding the hero's files, so both tests load from
// the same freshly written set.
class SkeletonDataFile : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        rooktest::writeSpineHero(dir, "spine/");
        // Lets the relative "spine/..." names in the tests resolve inside the temporary directory.
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    }

    rooktest::TempDir dir;
};

// The limits leave room for rounding but keep mixtures out: yellow (255, 255, 0) fails both this
// test and the green one.
bool reddish(const rooktest::RGBA& c) { return c.r > 200 && c.g < 40 && c.b < 40; }
bool greenish(const rooktest::RGBA& c) { return c.g > 200 && c.r < 40 && c.b < 40; }

} // namespace

TEST_F(SkeletonDataFile, EitherFormDrawsTheHero)
{
    using Create = spine::SkeletonRenderer* (*)();
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas must capture nothing and return exactly this
        // pointer type; hence the casts where a SkeletonAnimation is created.
        Create create;
    } cases[] = {
        {"JSON", [] { return static_cast<spine::SkeletonRenderer*>(spine::SkeletonAnimation::createWithJsonFile("spine/hero.json", "spine/hero.atlas")); }},
        {"binary", [] { return static_cast<spine::SkeletonRenderer*>(spine::SkeletonAnimation::createWithBinaryFile("spine/hero.skel", "spine/hero.atlas")); }},
        {"binary by content", [] { return spine::SkeletonRenderer::createWithFile("spine/hero.skel", "spine/hero.atlas"); }},
        {"JSON by content", [] { return spine::SkeletonRenderer::createWithFile("spine/hero.json", "spine/hero.atlas"); }},
    };
    for (const Case& c : cases) {
        spine::SkeletonRenderer* node = c.create();
        ASSERT_NE(node, nullptr) << c.what;
        // Checked apart from the node, because a refused file still yields a node, only without a
        // skeleton; the lines below dereference it.
        ASSERT_NE(node->getSkeleton(), nullptr) << c.what;
        node->setPosition(480, 320);
        show(node);
        EXPECT_TRUE(reddish(pixel(480, 320))) << c.what;
        EXPECT_TRUE(greenish(pixel(480, 360))) << c.what;
        // The body covers x 464 to 496, y 304 to 336, and the head sits 40 higher, so the two 32 x
        // 32 squares never overlap: 2048 pixels.
        EXPECT_EQ(ink(440, 290, 80, 110).count, 2 * 32 * 32) << c.what;
        // The setup pose would look right even if the animations were lost, so one is looked up by
        // name.
        EXPECT_NE(node->getSkeleton()->getData().findAnimation("walk"), nullptr) << c.what;
    }
}

TEST_F(SkeletonDataFile, AFileOfTheOtherFormIsRefused)
{
    // Must exist before the loads, whose messages it checks.
    rooktest::LogCapture log;
    auto* binaryAsJson = spine::SkeletonAnimation::createWithJsonFile("spine/hero.skel", "spine/hero.atlas");
    ASSERT_NE(binaryAsJson, nullptr);
    EXPECT_EQ(binaryAsJson->getSkeleton(), nullptr);
    // Offset 0 means the JSON reader gave up at the very first byte.
    EXPECT_TRUE(log.contains("spine: skeleton data file 'spine/hero.skel': JSON error at offset 0"));
    auto* jsonAsBinary = spine::SkeletonAnimation::createWithBinaryFile("spine/hero.json", "spine/hero.atlas");
    ASSERT_NE(jsonAsBinary, nullptr);
    EXPECT_EQ(jsonAsBinary->getSkeleton(), nullptr);
    EXPECT_TRUE(log.contains("spine: skeleton data file 'spine/hero.json': skeleton data in the JSON form, not the binary one"));
}
