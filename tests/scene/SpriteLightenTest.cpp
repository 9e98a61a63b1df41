// Lighten sprites drawn by the director on the real GL and read back: each one brightens by its
// own colour offset, and each starts a draw call of its own.
#include <gtest/gtest.h>

#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"
#include "rook/scene/SpriteLighten.h"
#include "tests/support/DirectorFixture.h"

using namespace rook;
using rooktest::RGBA;

namespace {

const RGBA kGrey{100, 100, 100, 255};

class SpriteLightenTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        scene = Scene::create();
        director->setClearColor(Color4F(0, 0, 0, 1));
        director->runWithScene(scene);

        const std::vector<RGBA> texels(4, kGrey);
        grey = new Texture2D();
        ASSERT_TRUE(grey->initWithData(texels.data(), static_cast<ssize_t>(texels.size() * 4),
                                       Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
        grey->autorelease();
    }


    // A 40 x 40 point grey lighten sprite centred at x, 100.
    SpriteLighten* lighten(float x)
    {
        SpriteLighten* sprite =
            SpriteLighten::createWithSpriteFrame(SpriteFrame::createWithTexture(grey, Rect(0, 0, 2, 2)));
        EXPECT_NE(sprite, nullptr);
        sprite->setScale(20);
        sprite->setPosition(Vec2(x, 100));
        scene->addChild(sprite);
        return sprite;
    }

    void expectColour(float x, const RGBA& expected, const char* what)
    {
        // The offset is added in the fragment stage: allow a step of rounding either way.
        const RGBA got = pixel(static_cast<int>(x), 100);
        EXPECT_TRUE(rooktest::near(got, expected, 3)) << what << ": " << got << " expected " << expected;
    }

    Scene* scene = nullptr;
    Texture2D* grey = nullptr;
};

} // namespace

TEST_F(SpriteLightenTest, NewSpriteHasNoOffsetAndItsOwnLightenState)
{
    SpriteLighten* a = lighten(100);
    SpriteLighten* b = lighten(200);
    EXPECT_EQ(a->getColorOffset(), Color4F(0, 0, 0, 0));
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_LIGHTEN_NO_MVP);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(a->getGLProgram(), program);
    EXPECT_EQ(b->getGLProgram(), program);
    EXPECT_NE(a->getGLProgramState(), b->getGLProgramState());
    EXPECT_NE(a->getGLProgramState(), GLProgramState::getOrCreateWithGLProgram(program));

    a->setColorOffset(Color4F(0.25f, -0.5f, 1.5f, 0.75f));
    EXPECT_EQ(a->getColorOffset(), Color4F(0.25f, -0.5f, 1.5f, 0.75f));

    // A later texture leaves the lighten program in place.
    a->setTexture(nullptr);
    EXPECT_EQ(a->getGLProgram(), program);
}

TEST_F(SpriteLightenTest, EachSpriteDrawsItsOwnColourOffset)
{
    SpriteLighten* red = lighten(100);
    SpriteLighten* blue = lighten(200);
    SpriteLighten* none = lighten(300);
    red->setColorOffset(Color4F(0.4f, 0, 0, 0));
    blue->setColorOffset(Color4F(0, 0, 0.4f, 0));
    frame();
    // 0.4 of full scale is 102 added to the grey's 100.
    expectColour(100, RGBA{202, 100, 100, 255}, "red offset");
    expectColour(200, RGBA{100, 100, 202, 255}, "blue offset");
    expectColour(300, kGrey, "no offset");
    // Lighten sprites are never drawn together, even with the same texture and program.
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 3u);

    // Darkening with a negative offset; the other sprites keep theirs.
    red->setColorOffset(Color4F(-0.2f, -0.2f, -0.2f, 0));
    frame();
    expectColour(100, RGBA{49, 49, 49, 255}, "darkened");
    expectColour(200, RGBA{100, 100, 202, 255}, "blue offset kept");

    // Setting the uniform through the sprite's program state shows on that sprite alone.
    none->getGLProgramState()->setUniformVec4("u_colorOffset", Vec4(0, 0.4f, 0, 0));
    frame();
    expectColour(300, RGBA{100, 202, 100, 255}, "offset set through the program state");
    expectColour(200, RGBA{100, 100, 202, 255}, "neighbour unchanged");
}

TEST_F(SpriteLightenTest, MadeFromACachedFrameName)
{
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(grey, Rect(0, 0, 2, 2)), "grey.png");
    SpriteLighten* sprite = SpriteLighten::createWithSpriteFrameName("grey.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), grey);
    EXPECT_EQ(SpriteLighten::createWithSpriteFrameName("missing.png"), nullptr);
}
