// Particle systems drawn by the director on the real GL and read back: particles where their
// closed form puts them, tinted by their colour, blended additively, faded with the node; the
// eleven preset effects with their particle counts; and batch nodes drawing several systems in
// one call, through additions, removals, reordering and count changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rook/foundation/Director.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/particles/ParticleBatchNode.h"
#include "rook/scene/particles/ParticlePresets.h"
#include "rook/scene/particles/ParticleSystemQuad.h"
#include "tests/scene/particles/ParticleTestKit.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/InkCounter.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::solidTexture;
using rooktest::steadySystem;

namespace {

const RGBA kBlack{0, 0, 0, 255};
const RGBA kWhite{255, 255, 255, 255};

class ParticleRenderTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        scene = Scene::create();
        director->setClearColor(Color4F(0, 0, 0, 1));
        director->runWithScene(scene);
        frame();
    }

    // One still particle of the given size and colour at position, in a system drawn by itself.
    ParticleSystemQuad* stillParticle(const Vec2& position, float size, const Color4F& colour, Texture2D* texture)
    {
        ParticleSystemQuad* system = steadySystem(1, texture);
        system->setStartSize(size);
        system->setStartColor(colour);
        system->setEndColor(colour);
        system->setPosition(position);
        system->addParticles(1);
        return system;
    }

    // Compares the colour channels only: the frame buffer's alpha depends on the blending.
    void expectPixel(int x, int y, const RGBA& expected, int tolerance, const char* what)
    {
        RGBA got = pixel(x, y);
        got.a = expected.a;
        EXPECT_TRUE(rooktest::near(got, expected, tolerance))
            << what << " at " << x << "," << y << ": " << got << " expected " << expected;
    }

    uint64_t drawCalls() const { return director->getRenderer()->getDrawnBatches(); }

    Scene* scene = nullptr;
};

TEST_F(ParticleRenderTest, ParticleIsDrawnWhereItsClosedFormPutsIt)
{
    // A particle leaving (200, 200) at 90 degrees, 60 points per second, under no gravity: after
    // 1 s of frames it is a 20-point square centred on (200, 260).
    ParticleSystemQuad* system = stillParticle(Vec2(200, 200), 20, Color4F(1, 0, 0, 1), solidTexture(kWhite));
    system->setSpeed(60);
    system->setAngle(90);
    system->resetSystem(); // kills the particle made by stillParticle at the next step
    system->update(0);
    system->addParticles(1);
    system->update(1);
    scene->addChild(system);
    system->unscheduleUpdate(); // the frame only draws
    frame();
    expectPixel(200, 260, RGBA{255, 0, 0, 255}, 2, "centre");
    expectPixel(191, 251, RGBA{255, 0, 0, 255}, 2, "inside the bottom-left corner");
    expectPixel(211, 260, kBlack, 2, "right of it");
    expectPixel(200, 248, kBlack, 2, "below it");
    expectPixel(200, 200, kBlack, 2, "where it was born");
}

TEST_F(ParticleRenderTest, ColourOpacityAndAdditiveBlending)
{
    struct Case {
        const char* name;
        Color4F colour;
        int overlapping;
        bool additive;
        uint8_t nodeOpacity;
        RGBA expected;
    };
    const Case cases[] = {
        {"tinted by the particle colour", Color4F(0.2f, 0.6f, 1, 1), 1, false, 255, RGBA{51, 153, 255, 255}},
        {"half transparent over black", Color4F(1, 1, 1, 0.5f), 1, false, 255, RGBA{128, 128, 128, 255}},
        {"faded with the node", Color4F(1, 1, 1, 1), 1, false, 64, RGBA{64, 64, 64, 255}},
        {"two additive halves add up", Color4F(0.5f, 0.25f, 0, 1), 2, true, 255, RGBA{255, 128, 0, 255}},
        {"two normal halves do not", Color4F(0.5f, 0.25f, 0, 1), 2, false, 255, RGBA{128, 64, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystemQuad* system = steadySystem(2, solidTexture(kWhite));
        system->setStartColor(c.colour);
        system->setEndColor(c.colour);
        system->setStartSize(30);
        system->setPosition(Vec2(300, 300));
        system->setBlendAdditive(c.additive);
        system->setOpacity(c.nodeOpacity);
        system->addParticles(c.overlapping);
        scene->addChild(system);
        frame();
        expectPixel(300, 300, c.expected, 3, c.name);
        scene->removeChild(system);
    }
}

TEST_F(ParticleRenderTest, TextureAndTextureRectangleShowThrough)
{
    // A texture of two halves (left yellow, right blue) shows through the particle quad.
    Texture2D* texture = nullptr;
    {
        std::vector<RGBA> texels;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                texels.push_back(x == 0 ? RGBA{255, 255, 0, 255} : RGBA{0, 0, 255, 255});
        texture = new Texture2D();
        texture->initWithData(texels.data(), 16, Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
        texture->setAliasTexParameters();
        texture->autorelease();
    }
    ParticleSystemQuad* system = stillParticle(Vec2(400, 200), 40, Color4F(1, 1, 1, 1), texture);
    scene->addChild(system);
    frame();
    expectPixel(390, 200, RGBA{255, 255, 0, 255}, 2, "left half");
    expectPixel(410, 200, RGBA{0, 0, 255, 255}, 2, "right half");

    // A frame of the texture: only its right column.
    system->setTextureWithRect(texture, Rect(1, 0, 1, 2));
    frame();
    expectPixel(390, 200, RGBA{0, 0, 255, 255}, 2, "rectangle of the texture");
}

// ---------------------------------------------------------------------------
// Presets

TEST_F(ParticleRenderTest, PresetsHaveTheirParticleCountsAndShowUp)
{
    struct Preset {
        const char* name;
        std::function<ParticleSystemQuad*()> create;
        std::function<ParticleSystemQuad*(int)> createWith;
        int count;
    };
#define RK_TEST_PRESET(Name, Count) \
    {#Name, [] { return Name::create(); }, [](int n) { return Name::createWithTotalParticles(n); }, Count}
    const Preset presets[] = {
        RK_TEST_PRESET(ParticleFire, 250),      RK_TEST_PRESET(ParticleFireworks, 1500),
        RK_TEST_PRESET(ParticleSun, 350),       RK_TEST_PRESET(ParticleGalaxy, 200),
        RK_TEST_PRESET(ParticleFlower, 250),    RK_TEST_PRESET(ParticleMeteor, 150),
        RK_TEST_PRESET(ParticleSpiral, 500),    RK_TEST_PRESET(ParticleExplosion, 700),
        RK_TEST_PRESET(ParticleSmoke, 200),     RK_TEST_PRESET(ParticleSnow, 700),
        RK_TEST_PRESET(ParticleRain, 1000),
    };
#undef RK_TEST_PRESET
    for (const Preset& preset : presets) {
        SCOPED_TRACE(preset.name);
        ParticleSystemQuad* system = preset.create();
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTotalParticles(), preset.count);
        EXPECT_NE(system->getTexture(), nullptr);
        EXPECT_TRUE(system->isActive());
        EXPECT_GT(system->getEmissionRate(), 0);
        ParticleSystemQuad* custom = preset.createWith(42);
        ASSERT_NE(custom, nullptr);
        EXPECT_EQ(custom->getTotalParticles(), 42);
        EXPECT_EQ(preset.createWith(0), nullptr);

        // Half a second in a scene leaves particles on screen (snow and rain fall from above it).
        system->setPosition(Vec2(kViewWidth / 2, kViewHeight / 2));
        scene->addChild(system);
        for (int i = 0; i < 30; ++i)
            frame();
        EXPECT_GT(system->getParticleCount(), 0);
        pixel(0, 0);
        EXPECT_GT(rooktest::inkIn(0, 0, kViewWidth, kViewHeight).count, 0);
        scene->removeChild(system);
    }
    // init on a new preset uses the preset's count.
    auto* sun = new ParticleSun();
    EXPECT_TRUE(sun->init());
    EXPECT_EQ(sun->getTotalParticles(), 350);
    sun->release();
}

// ---------------------------------------------------------------------------
// Batch node

class ParticleBatchTest : public ParticleRenderTest {
protected:
    void SetUp() override
    {
        ParticleRenderTest::SetUp();
        texture = solidTexture(kWhite);
        batch = ParticleBatchNode::createWithTexture(texture);
        ASSERT_NE(batch, nullptr);
        scene->addChild(batch);
    }

    // A system of `particles` still particles in a row from its origin, 30 points apart, in
    // one colour.
    ParticleSystemQuad* row(const Vec2& position, int particles, const Color4F& colour)
    {
        ParticleSystemQuad* system = steadySystem(particles, texture);
        system->setStartColor(colour);
        system->setEndColor(colour);
        system->setStartSize(12);
        system->setPosition(position);
        system->setSpeed(30);
        system->setAngle(0);
        for (int i = 0; i < particles; ++i) {
            system->addParticles(1);
            system->update(1);
        }
        system->setSpeed(0);
        system->unscheduleUpdate();
        return system;
    }

    // Atlas blocks follow the children: each starts where the previous ended.
    void expectBlocksInChildOrder()
    {
        int next = 0;
        for (Node* child : batch->getChildren()) {
            auto* system = static_cast<ParticleSystem*>(child);
            EXPECT_EQ(system->getAtlasIndex(), next);
            EXPECT_EQ(system->getBatchNode(), batch);
            next += system->getTotalParticles();
        }
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), next);
    }

    Texture2D* texture = nullptr;
    ParticleBatchNode* batch = nullptr;
};

TEST_F(ParticleBatchTest, SeveralSystemsAreDrawnInOneCall)
{
    ParticleSystemQuad* red = row(Vec2(100, 100), 3, Color4F(1, 0, 0, 1));
    ParticleSystemQuad* green = row(Vec2(100, 200), 2, Color4F(0, 1, 0, 1));
    ParticleSystemQuad* blue = row(Vec2(100, 300), 4, Color4F(0, 0, 1, 1));
    batch->addChild(red);
    batch->addChild(green);
    batch->addChild(blue);
    batch->setPosition(Vec2(50, 0));
    frame();
    EXPECT_EQ(drawCalls(), 1u);
    expectBlocksInChildOrder();
    // Particle k of each row is at x = 100 + 30 (k + 1) in its system, shifted by the batch.
    for (int k = 0; k < 3; ++k)
        expectPixel(150 + 30 * (3 - k), 100, RGBA{255, 0, 0, 255}, 2, "red row");
    for (int k = 0; k < 2; ++k)
        expectPixel(150 + 30 * (2 - k), 200, RGBA{0, 255, 0, 255}, 2, "green row");
    for (int k = 0; k < 4; ++k)
        expectPixel(150 + 30 * (4 - k), 300, RGBA{0, 0, 255, 255}, 2, "blue row");
    expectPixel(150 + 30 * 4, 100, kBlack, 2, "after the red row");

    // Systems drawn by themselves take one command each; the renderer may merge them, but
    // never into fewer than the batch's one call.
    green->retain(); // the batch node held the last reference
    batch->removeChild(green);
    scene->addChild(green);
    green->release();
    frame();
    expectPixel(150 + 30 * 2 - 50, 200, RGBA{0, 255, 0, 255}, 2, "green row on its own");
    expectBlocksInChildOrder();
}

TEST_F(ParticleBatchTest, ChildrenKeepConsecutiveBlocksThroughChanges)
{
    ParticleSystemQuad* a = row(Vec2(100, 100), 3, Color4F(1, 0, 0, 1));
    ParticleSystemQuad* b = row(Vec2(100, 200), 2, Color4F(0, 1, 0, 1));
    ParticleSystemQuad* c = row(Vec2(100, 300), 4, Color4F(0, 0, 1, 1));
    batch->addChild(a, 0);
    batch->addChild(b, 0);
    batch->addChild(c, 0);
    expectBlocksInChildOrder();

    batch->reorderChild(a, 5); // a goes last
    frame();
    ASSERT_EQ(batch->getChildren().back(), a);
    expectBlocksInChildOrder();

    b->setTotalParticles(600); // beyond the atlas capacity of 500
    expectBlocksInChildOrder();
    EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 607);

    auto* d = row(Vec2(100, 400), 1, Color4F(1, 1, 0, 1));
    batch->insertChild(d, 0);
    EXPECT_EQ(batch->getChildren().front(), d);
    expectBlocksInChildOrder();
    frame();
    expectPixel(130, 400, RGBA{255, 255, 0, 255}, 2, "inserted system");

    batch->removeChildAtIndex(0, true);
    batch->removeChildAtIndex(7, true); // out of range: nothing
    EXPECT_EQ(batch->getChildrenCount(), 3u);
    expectBlocksInChildOrder();

    // A cleared quad draws nothing until its system writes it again.
    batch->disableParticle(0);
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[0].tl.vertices, Vec3(0, 0, 0));
    batch->disableParticle(-1);
    batch->disableParticle(100000);

    a->retain(); // watched after the batch node let it go
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    EXPECT_EQ(a->getBatchNode(), nullptr);
    a->release();
}

TEST_F(ParticleBatchTest, OnlySystemsOfItsTextureJoin)
{
    ParticleSystemQuad* other = steadySystem(3, solidTexture(kWhite));
    batch->addChild(other);
    EXPECT_EQ(other->getParent(), nullptr);
    batch->addChild(Sprite::createWithTexture(texture));
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    batch->addChild(nullptr);
    EXPECT_EQ(batch->getChildrenCount(), 0u);

    // The first system's blending becomes the batch node's.
    ParticleSystemQuad* additive = steadySystem(3, texture);
    additive->setBlendAdditive(true);
    batch->addChild(additive);
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ADDITIVE);
    batch->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);

    EXPECT_EQ(ParticleBatchNode::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(ParticleBatchNode::create("no-such-image.png"), nullptr);
    ParticleBatchNode* small = ParticleBatchNode::createWithTexture(texture, 20);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getTextureAtlas()->getCapacity(), 20);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), ParticleBatchNode::DEFAULT_CAPACITY);
}

TEST_F(ParticleBatchTest, HiddenSystemDrawsNothingAndReturnsWhenShown)
{
    ParticleSystemQuad* red = row(Vec2(100, 100), 2, Color4F(1, 0, 0, 1));
    batch->addChild(red);
    frame();
    expectPixel(130, 100, RGBA{255, 0, 0, 255}, 2, "shown");
    red->setVisible(false);
    frame();
    expectPixel(130, 100, kBlack, 2, "hidden");
    red->setVisible(true);
    frame();
    expectPixel(130, 100, RGBA{255, 0, 0, 255}, 2, "shown again");
}

} // namespace
