#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <utility>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/EventCustom.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/Types.h"
#include "rook/foundation/Utils.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/Image.h"
#include "rook/platform-ios/RKEAGLView.h"
#include "rook/platform-ios/RKES2Renderer.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Scene.h"
#include "ios/GLContext.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

using Result = std::pair<bool, std::string>;

// Paints the top rows of the screen red with its own GL calls.
class TopBand : public Node {
public:
    static constexpr int kRows = 8;
    static constexpr int kWidth = 960, kHeight = 640; // the fixture's view
    static TopBand* create()
    {
        auto* band = new TopBand();
        band->autorelease();
        return band;
    }
    void draw(Renderer* renderer, const Mat4&, uint32_t) override
    {
        _command.init(0);
        _command.func = [] {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, kHeight - kRows, kWidth, kRows);
            glClearColor(1, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        };
        renderer->addCommand(&_command);
    }

private:
    CustomCommand _command;
};

// Clear colour of the captured frames and the bytes it becomes in an 8-bit buffer.
const Color4F kClear(0.2f, 0.4f, 0.6f, 1.0f);
constexpr unsigned char kR = 51, kG = 102, kB = 153;

class ScreenCaptureTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        FileUtils::getInstance()->setWritablePath(dir.path());
        director->setClearColor(kClear);
        scene = Scene::create();
        director->runWithScene(scene);
    }

    std::function<void(bool, const std::string&)> recorder()
    {
        return [this](bool ok, const std::string& path) { results.emplace_back(ok, path); };
    }

    // Runs frames until `count` results have arrived. The saves run on the task pool's I/O
    // thread and report at a later frame; the bound only keeps a broken save from hanging.
    void framesUntil(size_t count)
    {
        const double deadline = utils::gettime() + 20.0;
        while (results.size() < count && utils::gettime() < deadline)
            frame();
    }

    // The saved PNG has the view's size and the clear colour everywhere that is sampled.
    void expectClearColourImage(const std::string& path)
    {
        Image* image = new Image();
        ASSERT_TRUE(image->initWithImageFile(path)) << path;
        EXPECT_EQ(image->getWidth(), kViewWidth);
        EXPECT_EQ(image->getHeight(), kViewHeight);
        const int channels = image->hasAlpha() ? 4 : 3;
        ASSERT_EQ(image->getDataLen(), static_cast<ssize_t>(kViewWidth) * kViewHeight * channels);
        const unsigned char* data = image->getData();
        const int samples[][2] = {{0, 0}, {kViewWidth - 1, 0}, {kViewWidth / 2, kViewHeight / 2},
                                  {0, kViewHeight - 1}, {kViewWidth - 1, kViewHeight - 1}};
        for (const auto& s : samples) {
            const unsigned char* p = data + (static_cast<size_t>(s[1]) * kViewWidth + s[0]) * channels;
            // One step of rounding between the float clear colour and the 8-bit buffer.
            EXPECT_NEAR(p[0], kR, 1) << s[0] << "," << s[1];
            EXPECT_NEAR(p[1], kG, 1);
            EXPECT_NEAR(p[2], kB, 1);
        }
        image->release();
    }

    rooktest::TempDir dir;
    std::vector<Result> results;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(ScreenCaptureTest, FrameClearedToAColourIsSavedAsThatColourUnderTheWritablePath)
{
    utils::captureScreen(recorder(), "shot.png");
    EXPECT_TRUE(results.empty()) << "nothing happens before the next frame is drawn";
    framesUntil(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].first);
    EXPECT_EQ(results[0].second, dir.path() + "shot.png");
    expectClearColourImage(results[0].second);

    // The capture is idle again: an absolute path is reported as given.
    const std::string absolute = dir.path() + "again.png";
    utils::captureScreen(recorder(), absolute);
    framesUntil(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], Result(true, absolute));
    expectClearColourImage(absolute);
}

TEST_F(ScreenCaptureTest, FirstRowOfTheSavedImageIsTheTopOfTheScreen)
{
    scene->addChild(TopBand::create());
    frame();
    EXPECT_EQ(pixel(5, kViewHeight - 1), (rooktest::RGBA{255, 0, 0, 255})) << "band drawn at the top";
    utils::captureScreen(recorder(), "band.png");
    framesUntil(1);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].first);
    Image* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(results[0].second));
    const int channels = image->hasAlpha() ? 4 : 3;
    auto at = [&](int x, int row) { return image->getData() + (static_cast<size_t>(row) * kViewWidth + x) * channels; };
    for (int row : {0, TopBand::kRows - 1}) {
        EXPECT_EQ(at(5, row)[0], 255) << row;
        EXPECT_EQ(at(5, row)[2], 0) << row;
    }
    for (int row : {TopBand::kRows, kViewHeight - 1}) {
        EXPECT_NEAR(at(5, row)[0], kR, 1) << row;
        EXPECT_NEAR(at(5, row)[2], kB, 1) << row;
    }
    image->release();
}

TEST_F(ScreenCaptureTest, SecondRequestInTheSameFrameIsSavedAndReportedToo)
{
    utils::captureScreen(recorder(), "first.png");
    utils::captureScreen(recorder(), "second.png");
    framesUntil(2);
    ASSERT_EQ(results.size(), 2u);
    std::vector<Result> expected = {{true, dir.path() + "first.png"}, {true, dir.path() + "second.png"}};
    EXPECT_EQ(results, expected);
    expectClearColourImage(dir.path() + "first.png");
    expectClearColourImage(dir.path() + "second.png");
}

TEST_F(ScreenCaptureTest, CaptureWhileASaveIsRunningFailsAtOnceWithTheNameAsGiven)
{
    utils::captureScreen(recorder(), "slow.png");
    frame(); // pixels read, save queued; its report needs a later frame's scheduler pass
    utils::captureScreen(recorder(), "refused.png");
    // The director's after-draw event, without a frame in between in which the first save
    // could report.
    view->context()->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, view->renderer()->defaultFrameBuffer());
    EventCustom afterDraw(Director::EVENT_AFTER_DRAW);
    director->getEventDispatcher()->dispatchEvent(&afterDraw);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], Result(false, "refused.png"));

    framesUntil(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], Result(true, dir.path() + "slow.png"));
}

TEST_F(ScreenCaptureTest, FailedSaveReportsFalseWithTheOutputPath)
{
    const std::string unwritable = dir.path() + "no-such-dir/shot.png";
    utils::captureScreen(recorder(), unwritable);
    framesUntil(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], Result(false, unwritable));

    // An empty callback is allowed and the capture recovers for the next request.
    utils::captureScreen(nullptr, "ignored.png");
    utils::captureScreen(recorder(), "after.png");
    framesUntil(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], Result(true, dir.path() + "after.png"));
}
