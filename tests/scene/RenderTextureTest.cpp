// Render textures on the real GL: drawing off-screen with and without clearing, reading the
// target back either way up, showing it through its sprite, auto draw, depth and stencil
// attachments, and saving PNG and JPEG files under the writable path (names that would leave
// it and directories that cannot be written are refused; write failures are reported).
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <limits>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/Image.h"
#include "rook/scene/RenderTexture.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"
#include "tests/scene/NodeDrawTest.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;

namespace {

const RGBA kRed{255, 0, 0, 255};
const RGBA kBlue{0, 0, 255, 255};
const RGBA kBlack{0, 0, 0, 255};
constexpr int kSize = 64;

RGBA pixelOf(const Image* image, int x, int row)
{
    const unsigned char* p = image->getData() + (static_cast<size_t>(row) * image->getWidth() + x) * 4;
    return RGBA{p[0], p[1], p[2], p[3]};
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class RenderTextureTest : public rooktest::NodeDrawTest {
protected:
    void SetUp() override
    {
        NodeDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        scene = show(Node::create());
        FileUtils::getInstance()->setWritablePath(dir.path());
    }

    // A target kept across frames, outside the scene.
    RenderTexture* makeTarget(GLuint depthStencilFormat = 0)
    {
        RenderTexture* target =
            RenderTexture::create(kSize, kSize, Texture2D::PixelFormat::RGBA8888, depthStencilFormat);
        EXPECT_NE(nullptr, target);
        if (target)
            scene->addChild(target, 0, "target");
        if (target)
            target->setVisible(false);
        return target;
    }

    // Blue everywhere, a red 16 x 16 square at the bottom-left corner; drawn at the next frame.
    void drawPicture(RenderTexture* target)
    {
        Node* square = rect(Color4B(255, 0, 0, 255), 0, 0, 16, 16);
        target->beginWithClear(0, 0, 1, 1);
        square->visit();
        target->end();
    }

    Scene* scene = nullptr;
    rooktest::TempDir dir;
};

} // namespace

TEST_F(RenderTextureTest, DrawsOffScreenAndReadsBackEitherWayUp)
{
    RenderTexture* target = makeTarget();
    drawPicture(target);
    frame();

    Image* topDown = target->newImage(true);
    ASSERT_NE(nullptr, topDown);
    EXPECT_EQ(kSize, topDown->getWidth());
    EXPECT_EQ(kSize, topDown->getHeight());
    expectNear(pixelOf(topDown, 8, kSize - 1 - 8), kRed);
    expectNear(pixelOf(topDown, 8, 8), kBlue);
    expectNear(pixelOf(topDown, 40, 40), kBlue);
    topDown->release();

    Image* bottomUp = target->newImage(false);
    ASSERT_NE(nullptr, bottomUp);
    expectNear(pixelOf(bottomUp, 8, 8), kRed);
    expectNear(pixelOf(bottomUp, 8, kSize - 1 - 8), kBlue);
    bottomUp->release();

    // The screen got none of it, and the clear colour is the renderer's again.
    expectNear(pixel(8, 8), kBlack);
    GLfloat clearColor[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    EXPECT_FLOAT_EQ(0.0f, clearColor[2]);
    EXPECT_FLOAT_EQ(1.0f, clearColor[3]);
}

TEST_F(RenderTextureTest, BeginWithoutClearKeepsWhatWasDrawn)
{
    RenderTexture* target = makeTarget();
    drawPicture(target);
    frame();

    Node* square = rect(Color4B(0, 255, 0, 255), 32, 32, 16, 16);
    target->begin();
    square->visit();
    target->end();
    frame();

    Image* image = target->newImage(false);
    expectNear(pixelOf(image, 8, 8), kRed);
    expectNear(pixelOf(image, 40, 40), RGBA{0, 255, 0, 255});
    expectNear(pixelOf(image, 56, 8), kBlue);
    image->release();

    // clear() replaces everything.
    target->clear(1, 0, 0, 1);
    frame();
    image = target->newImage(false);
    expectNear(pixelOf(image, 40, 40), kRed);
    image->release();
}

TEST_F(RenderTextureTest, SpriteShowsTheTargetTheRightWayUp)
{
    RenderTexture* target = makeTarget();
    drawPicture(target);
    target->setPosition(200, 200);
    target->setVisible(true);
    frame();

    // The sprite is centred on the node: the target spans 168 .. 232 on screen.
    expectNear(pixel(176, 176), kRed);
    expectNear(pixel(176, 220), kBlue);
    expectNear(pixel(220, 176), kBlue);
    expectNear(pixel(160, 160), kBlack);
}

TEST_F(RenderTextureTest, AutoDrawRedrawsChildrenEveryFrame)
{
    RenderTexture* target = makeTarget();
    target->setVisible(true);
    target->setAutoDraw(true);
    Node* square = rect(Color4B(255, 0, 0, 255), 0, 0, 8, 8);
    target->addChild(square);

    // Without clear flags the target accumulates.
    frame();
    square->setPosition(20, 0);
    frame();
    Image* image = target->newImage(false);
    expectNear(pixelOf(image, 4, 4), kRed);
    expectNear(pixelOf(image, 24, 4), kRed);
    expectNear(pixelOf(image, 44, 4), RGBA{0, 0, 0, 0});
    image->release();

    // With the colour flag every frame starts from the clear colour.
    target->setClearFlags(GL_COLOR_BUFFER_BIT);
    target->setClearColor(Color4F(0, 0, 1, 1));
    square->setPosition(40, 0);
    frame();
    image = target->newImage(false);
    expectNear(pixelOf(image, 4, 4), kBlue);
    expectNear(pixelOf(image, 24, 4), kBlue);
    expectNear(pixelOf(image, 44, 4), kRed);
    image->release();
}

TEST_F(RenderTextureTest, DepthAndStencilAttachments)
{
    struct Case {
        GLuint format;
        bool depth;
        bool stencil;
    };
    const Case cases[] = {{0, false, false}, {GL_DEPTH_COMPONENT16, true, false}, {GL_DEPTH24_STENCIL8_OES, true, true}};
    for (const Case& c : cases) {
        RenderTexture* target = makeTarget(c.format);
        ASSERT_NE(nullptr, target);
        EXPECT_EQ(c.format, target->getDepthStencilFormat());
        EXPECT_EQ(c.depth, target->getDepthRenderBufferName() != 0);

        GLint old = 0, depthBits = 0, stencilBits = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
        glBindFramebuffer(GL_FRAMEBUFFER, target->getFrameBufferName());
        EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        EXPECT_EQ(c.depth, depthBits > 0) << c.format;
        EXPECT_EQ(c.stencil, stencilBits > 0) << c.format;

        // Clearing the stencil at once leaves the clear value as it was.
        glClearStencil(3);
        target->clearStencil(7);
        GLint clearValue = 0;
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearValue);
        EXPECT_EQ(3, clearValue);
        glClearStencil(0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
    }

    // A depth clear through the queue restores the depth clear value.
    RenderTexture* target = makeTarget(GL_DEPTH24_STENCIL8_OES);
    target->clearDepth(0.25f);
    EXPECT_FLOAT_EQ(0.25f, target->getClearDepth());
    frame();
    GLfloat depthClear = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthClear);
    EXPECT_NE(0.25f, depthClear);
}

TEST_F(RenderTextureTest, SizesFollowTheContentScale)
{
    director->setContentScaleFactor(2);
    RenderTexture* target = RenderTexture::create(100, 50);
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(Rect(0, 0, 100, 50), target->getFullRect());
    EXPECT_EQ(Rect(0, 0, 200, 100), target->getFullViewport());
    EXPECT_EQ(Size(200, 100), target->getSprite()->getTexture()->getContentSizeInPixels());
    director->setContentScaleFactor(1);

    EXPECT_EQ(nullptr, RenderTexture::create(0, 10));
    EXPECT_EQ(nullptr, RenderTexture::create(10, -1));
    // Sizes at the end of int (where a script's huge number saturates), in pixels past it, are
    // refused as larger than any texture.
    const int last = std::numeric_limits<int>::max();
    EXPECT_EQ(nullptr, RenderTexture::create(last, last));

    // Giving the same sprite again keeps its count.
    Sprite* sprite = target->getSprite();
    const unsigned int count = sprite->getReferenceCount();
    target->setSprite(sprite);
    EXPECT_EQ(count, sprite->getReferenceCount());
}

TEST_F(RenderTextureTest, SavesAPngIntoTheWritablePathThatDecodesToTheDrawing)
{
    RenderTexture* target = makeTarget();
    drawPicture(target);
    std::string calledWith;
    EXPECT_TRUE(target->saveToFile("Shot.PNG", true, [&](RenderTexture* rt, const std::string& path) {
        EXPECT_EQ(target, rt);
        calledWith = path;
    }));
    EXPECT_EQ(RenderTexture::SaveResult::PENDING, target->getSaveResult());
    EXPECT_FALSE(exists(dir.path() + "Shot.PNG")); // written when the renderer gets there
    frame();

    EXPECT_EQ(dir.path() + "Shot.PNG", calledWith);
    EXPECT_EQ(RenderTexture::SaveResult::SUCCEEDED, target->getSaveResult());
    const std::string bytes = readFile(dir.path() + "Shot.PNG");
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ("\x89PNG", bytes.substr(0, 4));

    Image* decoded = new Image();
    ASSERT_TRUE(decoded->initWithImageFile(dir.path() + "Shot.PNG"));
    ASSERT_EQ(kSize, decoded->getWidth());
    ASSERT_EQ(kSize, decoded->getHeight());
    EXPECT_TRUE(decoded->hasAlpha());
    // Rows top-down: the red square is at the bottom-left.
    expectNear(pixelOf(decoded, 8, kSize - 1 - 8), kRed);
    expectNear(pixelOf(decoded, 8, 8), kBlue);
    expectNear(pixelOf(decoded, 60, kSize - 1 - 8), kBlue);
    decoded->release();
}

TEST_F(RenderTextureTest, OtherNamesAreWrittenAsJpegIntoSubDirectories)
{
    ASSERT_EQ(0, mkdir((dir.path() + "shots").c_str(), 0755));
    RenderTexture* target = makeTarget();
    drawPicture(target);
    int calls = 0;
    auto count = [&calls](RenderTexture*, const std::string&) { ++calls; };
    EXPECT_TRUE(target->saveToFile("shots/a.bmp", true, count));
    frame();
    EXPECT_EQ(1, calls);
    EXPECT_EQ(RenderTexture::SaveResult::SUCCEEDED, target->getSaveResult());
    EXPECT_EQ("\xFF\xD8\xFF", readFile(dir.path() + "shots/a.bmp").substr(0, 3));

    Image* decoded = new Image();
    ASSERT_TRUE(decoded->initWithImageFile(dir.path() + "shots/a.bmp"));
    EXPECT_FALSE(decoded->hasAlpha());
    decoded->release();
}

TEST_F(RenderTextureTest, RefusesNamesThatLeaveTheWritablePath)
{
    RenderTexture* target = makeTarget();
    int calls = 0;
    auto count = [&calls](RenderTexture*, const std::string&) { ++calls; };
    const char* refused[] = {"../escape.png", "/tmp/absolute.png", "a/../../escape.png", "..", "", "sub\\..\\..\\x.png"};
    for (const char* name : refused) {
        EXPECT_FALSE(target->saveToFile(name, true, count)) << name;
        EXPECT_EQ(RenderTexture::SaveResult::FAILED, target->getSaveResult()) << name;
    }
    frame();
    EXPECT_EQ(0, calls);
    EXPECT_FALSE(exists(dir.path() + "../escape.png"));
    EXPECT_FALSE(exists("/tmp/absolute.png"));
    EXPECT_TRUE(logged("refusing to save \"../escape.png\""));

    // Names with dots that stay inside are fine.
    EXPECT_TRUE(target->saveToFile("..shot..png", true, count));
    frame();
    EXPECT_EQ(1, calls);
    EXPECT_TRUE(exists(dir.path() + "..shot..png"));
}

TEST_F(RenderTextureTest, ReportsSavesThatCannotBeWritten)
{
    RenderTexture* target = makeTarget();
    drawPicture(target);
    int calls = 0;
    auto count = [&calls](RenderTexture*, const std::string&) { ++calls; };

    // A directory that does not exist, asked for by name or as the writable path itself.
    EXPECT_FALSE(target->saveToFile("missing/shot.png", true, count));
    EXPECT_EQ(RenderTexture::SaveResult::FAILED, target->getSaveResult());
    EXPECT_TRUE(logged("cannot save"));
    FileUtils::getInstance()->setWritablePath(dir.path() + "gone/");
    EXPECT_FALSE(target->saveToFile("shot.png", true, count));
    FileUtils::getInstance()->setWritablePath(dir.path());
    frame();
    EXPECT_EQ(0, calls);

    // A write that fails when it happens: the name is taken by a directory. The callback
    // still runs, and the result says what happened.
    ASSERT_EQ(0, mkdir((dir.path() + "taken.png").c_str(), 0755));
    EXPECT_TRUE(target->saveToFile("taken.png", true, count));
    frame();
    EXPECT_EQ(1, calls);
    EXPECT_EQ(RenderTexture::SaveResult::FAILED, target->getSaveResult());
    EXPECT_TRUE(logged("could not save the image"));
}

TEST_F(RenderTextureTest, WritablePathWithoutTrailingSlashStaysTheDirectory)
{
    std::string path = dir.path();
    path.pop_back();
    FileUtils::getInstance()->setWritablePath(path);
    RenderTexture* target = makeTarget();
    std::string calledWith;
    EXPECT_TRUE(target->saveToFile("x.png", true,
                                   [&](RenderTexture*, const std::string& full) { calledWith = full; }));
    frame();
    EXPECT_EQ(dir.path() + "x.png", calledWith);
    EXPECT_TRUE(exists(dir.path() + "x.png"));
}
