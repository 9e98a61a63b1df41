// The model render: one model sprite per unit of quota made at the first draw, each particle
// drawn as a sprite sized by the model's extent and tinted by the particle; a render whose
// sprites cannot be made turns itself off until started again.
#include <gtest/gtest.h>

#include <cmath>

#include "rook/3d/Sprite3D.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/renders/PUParticle3DModelRender.h"
#include "tests/particle3d/RenderKit.h"
#include "tests/support/InkCounter.h"

using namespace rook;

namespace {

// Draws small techniques through a model render and checks the sprites it makes, their size and
// tint, and how it gives them up or goes without. The tests first set up a technique and its
// particles, then pass it to shown(), which attaches a new render, puts the technique in the scene
// and draws once. Because sprites are made in that draw, the render it returns has either filled
// its list or turned itself off. Particle values must therefore be set before shown() is called to
// be seen in it.
class ModelRenderTest : public rooktest::RenderFixture {
protected:
    PUParticle3DModelRender* shown(PUParticleSystem3D* technique, const std::string& model, const std::string& texture)
    {
        PUParticle3DModelRender* render = PUParticle3DModelRender::create(model, texture);
        technique->setRender(render);
        scene->addChild(technique);
        draw();
        return render;
    }
};

} // namespace

TEST_F(ModelRenderTest, EachParticleIsAModelSpriteWhereItIs)
{
    // Two particles on the left half, 0.5 across; three units of quota.
    PUParticleSystem3D* technique = techniqueWithParticles(3, 2, {{-0.8f, -0.5f, 0}, {-0.8f, 0.5f, 0}});
    // The model measures 1 on each axis, as checked below, so a particle size of 0.5 draws it at
    // half its own size.
    for (size_t i = 0; i < 2; ++i) {
        PUParticle3D* p = particle(technique, i);
        p->width = p->height = p->depth = 0.5f;
    }
    PUParticle3DModelRender* render = shown(technique, plainPath, dir.path() + "models/red.png");
    EXPECT_TRUE(render->autoRotate);
    // The list follows the quota of three, not the two live particles, so one sprite has no
    // particle to show.
    ASSERT_EQ(render->getSprites().size(), 3u);
    EXPECT_NEAR(render->getSpriteSize().x, 1.0f, 1e-4);
    EXPECT_NEAR(render->getSpriteSize().y, 1.0f, 1e-4);
    EXPECT_NEAR(render->getSpriteSize().z, 1.0f, 1e-4);

    const auto red = [](const rooktest::RGBA& p) { return p.r > 200 && p.g < 40 && p.b < 40; };
    const rooktest::Ink below = rooktest::inkIn(0, 0, 32, 32, red);
    const rooktest::Ink above = rooktest::inkIn(0, 32, 32, 32, red);
    EXPECT_GT(below.count, 20);
    EXPECT_GT(above.count, 20);
    // The right half is counted without the red filter, so a stray sprite of another colour would
    // fail here too.
    EXPECT_EQ(rooktest::inkIn(32, 0, 32, 64).count, 0);
}

TEST_F(ModelRenderTest, SpritesTakeTheParticlesColourHeldToItsRange)
{
    struct Case {
        Vec4 colour;
        Color3B rgb;
        uint8_t opacity;
    };
    // Channels are cut, not rounded: 0.5 x 255 = 127.5 gives 127 and 0.25 x 255 = 63.75 gives 63.
    // NAN ends at 0, like a value below the range.
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, {255, 127, 0}, 255},
        {{0.25f, 1, 1, 0.5f}, {63, 255, 255}, 127},
        {{-1, 2, NAN, 1.5f}, {0, 255, 0}, 255},   // outside 0..1: held at the ends
    };
    for (const Case& c : cases) {
        PUParticleSystem3D* technique = techniqueWithParticles(1, 1);
        particle(technique, 0)->color = c.colour;
        PUParticle3DModelRender* render = shown(technique, plainPath, "");
        ASSERT_EQ(render->getSprites().size(), 1u);
        EXPECT_EQ(render->getSprites()[0]->getColor(), c.rgb);
        EXPECT_EQ(render->getSprites()[0]->getOpacity(), c.opacity);
        // The scene is shared by the cases, so each technique leaves it before the next one is
        // drawn.
        technique->removeFromParent();
    }
}

TEST_F(ModelRenderTest, WithoutSpritesTheRenderTurnsItselfOffUntilStarted)
{
    struct Case {
        const char* name;
        uint32_t quota;
        std::string model;
    };
    const Case cases[] = {
        {"quota 0", 0, plainPath},
        {"missing model", 2, dir.path() + "models/none.r3b"},
    };
    for (const Case& c : cases) {
        PUParticleSystem3D* technique = techniqueWithParticles(c.quota, 1);
        PUParticle3DModelRender* render = shown(technique, c.model, "");
        EXPECT_FALSE(render->isVisible()) << c.name;
        EXPECT_TRUE(render->getSprites().empty()) << c.name;
        // Starting brings back visibility alone; no draw follows, so no new attempt to make
        // sprites is part of this check.
        render->notifyStart();
        EXPECT_TRUE(render->isVisible()) << c.name;
        technique->removeFromParent();
    }
}

TEST_F(ModelRenderTest, ResetGivesUpTheSpritesAndTheNextDrawMakesThemAgain)
{
    PUParticleSystem3D* technique = techniqueWithParticles(2, 1);
    PUParticle3DModelRender* render = shown(technique, plainPath, "");
    ASSERT_EQ(render->getSprites().size(), 2u);
    // The extra reference keeps the sprite valid after the reset, so that its count can still be
    // read. A drop of exactly one shows that the render released the reference it held and did not
    // merely empty its list.
    Sprite3D* first = render->getSprites()[0];
    first->retain();
    const unsigned before = first->getReferenceCount();
    render->reset();
    EXPECT_TRUE(render->getSprites().empty());
    EXPECT_EQ(first->getReferenceCount(), before - 1);
    first->release();
    draw();
    EXPECT_EQ(render->getSprites().size(), 2u);

    // The copy is taken while the render holds two sprites: it gets the file name but has to make
    // sprites of its own.
    PUParticle3DModelRender* copy = render->clone();
    EXPECT_EQ(copy->getModelFile(), plainPath);
    EXPECT_TRUE(copy->getSprites().empty());
}
