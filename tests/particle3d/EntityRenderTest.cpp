// The quad, box and sphere renders: the geometry each writes for the active particles (corners
// by billboard type and origin, texture cells and turns, box corners, sphere tessellation), the
// buffers sized once by the quota, drawn in windows of what 16-bit vertex numbers reach, and what
// is drawn on the GL.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/foundation/Director.h"
#include "rook/particle3d/pu/renders/PUParticle3DEntityRender.h"
#include "rook/renderer/IndexBuffer.h"
#include "rook/renderer/MeshCommand.h"
#include "rook/renderer/VertexBuffer.h"
#include "tests/particle3d/RenderKit.h"
#include "tests/support/InkCounter.h"

using namespace rook;
using Quad = PUParticle3DQuadRender;

namespace {

void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
}

class EntityRenderTest : public rooktest::RenderFixture {
protected:
    // Installs the render in the technique and lets it write its geometry (no camera visits:
    // right, up and backward are the axes).
    template <class Render>
    Render* drawn(Render* render, PUParticleSystem3D* technique)
    {
        technique->setRender(render);
        render->render(renderer.get(), Mat4::IDENTITY, technique);
        renderer->clean();
        return render;
    }
    // Draws one frame of the technique in the scene through the render, every active particle
    // 0.7 across and green, drawn over what lies behind.
    void drawInGreen(PUParticleSystem3D* technique, PUParticle3DEntityRender* render)
    {
        for (Particle3D* p : technique->getParticlePool().activeList()) {
            p->width = p->height = p->depth = 0.7f;
            p->color = Vec4(0, 1, 0, 1);
        }
        technique->setBlendFunc(BlendFunc{GL_ONE, GL_ZERO});
        technique->setRender(render);
        scene->addChild(technique);
        draw();
    }
};

} // namespace

TEST_F(EntityRenderTest, QuadCornersFollowTheBillboardTypeAndOrigin)
{
    // The particle is 2 wide and 4 high at (1, 2, 3); corners 0..3 relative to it.
    struct Case {
        const char* name;
        Quad::Type type;
        int origin;
        Vec3 direction;
        Quaternion orientation;
        Vec3 corners[4];
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {"point, centre", Quad::POINT, Quad::CENTER, {}, {}, {{-1, -2, 0}, {1, -2, 0}, {-1, 2, 0}, {1, 2, 0}}},
        {"point, top left", Quad::POINT, Quad::TOP_LEFT, {}, {}, {{0, -4, 0}, {2, -4, 0}, {0, 0, 0}, {2, 0, 0}}},
        {"point, bottom right", Quad::POINT, Quad::BOTTOM_RIGHT, {}, {}, {{-2, 0, 0}, {0, 0, 0}, {-2, 4, 0}, {0, 4, 0}}},
        {"point, centre right", Quad::POINT, Quad::CENTER_RIGHT, {}, {}, {{-2, -2, 0}, {0, -2, 0}, {-2, 2, 0}, {0, 2, 0}}},
        {"point, top centre", Quad::POINT, Quad::TOP_CENTER, {}, {}, {{-1, -4, 0}, {1, -4, 0}, {-1, 0, 0}, {1, 0, 0}}},
        {"origin outside the list is the top left", Quad::POINT, 42, {}, {},
         {{0, -4, 0}, {2, -4, 0}, {0, 0, 0}, {2, 0, 0}}},
        // Up along the common direction (1, 0, 0), right = up x backward = (0, -1, 0).
        {"oriented common", Quad::ORIENTED_COMMON, Quad::CENTER, {}, {}, {{-2, 1, 0}, {-2, -1, 0}, {2, 1, 0}, {2, -1, 0}}},
        {"oriented self", Quad::ORIENTED_SELF, Quad::CENTER, {3, 0, 0}, {}, {{-2, 1, 0}, {-2, -1, 0}, {2, 1, 0}, {2, -1, 0}}},
        {"oriented self, no direction: degenerate", Quad::ORIENTED_SELF, Quad::CENTER, {0, 0, 0}, {}, {{}, {}, {}, {}}},
        // The orientation's axis part (a quarter turn about x) is up.
        {"oriented shape", Quad::ORIENTED_SHAPE, Quad::CENTER, {}, Quaternion(h, 0, 0, h),
         {{-2, 1, 0}, {-2, -1, 0}, {2, 1, 0}, {2, -1, 0}}},
        // Up = common up (0, 0, 1), right = up x common direction (0, 1, 0) = (-1, 0, 0).
        {"perpendicular common", Quad::PERPENDICULAR_COMMON, Quad::CENTER, {}, {},
         {{1, 0, -2}, {-1, 0, -2}, {1, 0, 2}, {-1, 0, 2}}},
        {"perpendicular self", Quad::PERPENDICULAR_SELF, Quad::CENTER, {0, 2, 0}, {},
         {{1, 0, -2}, {-1, 0, -2}, {1, 0, 2}, {-1, 0, 2}}},
    };
    for (const Case& c : cases) {
        PUParticleSystem3D* technique = techniqueWithParticles(4, 1, {{1, 2, 3}});
        PUParticle3D* p = particle(technique, 0);
        p->direction = c.direction;
        p->orientation = c.orientation;
        Quad* render = Quad::create();
        render->setType(c.type);
        render->setOrigin(static_cast<Quad::Origin>(c.origin));
        render->setCommonDirection(c.type == Quad::PERPENDICULAR_COMMON ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
        render->setCommonUp(Vec3(0, 0, 1));
        drawn(render, technique);
        ASSERT_EQ(render->getVertices().size(), 4u) << c.name;
        for (int k = 0; k < 4; ++k)
            expectNear(render->getVertices()[k].position - Vec3(1, 2, 3), c.corners[k],
                       std::string(c.name) + ", corner " + std::to_string(k));
    }
}

TEST_F(EntityRenderTest, QuadTurnsItsVerticesOrItsTexture)
{
    const float quarter = static_cast<float>(M_PI / 2);
    PUParticleSystem3D* technique = techniqueWithParticles(4, 1);
    particle(technique, 0)->zRotation = quarter;

    // The vertices turn by -zRotation about the backward axis: (x, y) -> (y, -x).
    Quad* vertex = Quad::create();
    vertex->setRotateType(Quad::VERTEX);
    drawn(vertex, technique);
    const Vec3 turned[4] = {{-2, 1, 0}, {-2, -1, 0}, {2, 1, 0}, {2, -1, 0}};
    const Vec2 plainUV[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        expectNear(vertex->getVertices()[k].position, turned[k], "turned vertex " + std::to_string(k));
        expectNear(vertex->getVertices()[k].uv, plainUV[k], "uv of a turned vertex " + std::to_string(k));
    }

    // The texture turns by -zRotation about the cell's centre; the quad stays.
    Quad* texture = Quad::create();
    drawn(texture, technique);
    const Vec3 plain[4] = {{-1, -2, 0}, {1, -2, 0}, {-1, 2, 0}, {1, 2, 0}};
    const Vec2 turnedUV[4] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
        expectNear(texture->getVertices()[k].position, plain[k], "vertex " + std::to_string(k));
        expectNear(texture->getVertices()[k].uv, turnedUV[k], "turned uv " + std::to_string(k));
    }
}

TEST_F(EntityRenderTest, QuadTakesTheParticlesCellOfTheTextureAtlas)
{
    struct Case {
        uint16_t rows, columns, cell;
        Vec2 leftBottom, rightTop;
    };
    const Case cases[] = {
        {1, 1, 5, {0.25f, 0.5f}, {0.75f, 0.625f}},   // one cell: the particle's own rectangle stays
        {2, 2, 0, {0, 0.5f}, {0.5f, 1}},              // cell 0 is the top left
        {2, 2, 1, {0.5f, 0.5f}, {1, 1}},
        {2, 2, 3, {0.5f, 0}, {1, 0.5f}},
        {2, 4, 6, {0.5f, 0}, {0.75f, 0.5f}},
        {4, 1, 1, {0, 0.5f}, {1, 0.75f}},
        // Past the last cell the row counted from the bottom wraps as a 16-bit number.
        {2, 2, 4, {0, 65535 * 0.5f}, {0.5f, 65535 * 0.5f + 0.5f}},
    };
    for (const Case& c : cases) {
        PUParticleSystem3D* technique = techniqueWithParticles(4, 1);
        PUParticle3D* p = particle(technique, 0);
        p->uvLeftBottom = Vec2(0.25f, 0.5f);
        p->uvRightTop = Vec2(0.75f, 0.625f);
        p->textureCoordsCurrent = c.cell;
        Quad* render = Quad::create();
        render->setTextureCoordsRows(c.rows);
        render->setTextureCoordsColumns(c.columns);
        drawn(render, technique);
        const std::string what =
            std::to_string(c.rows) + "x" + std::to_string(c.columns) + " cell " + std::to_string(c.cell);
        expectNear(p->uvLeftBottom, c.leftBottom, what + " left bottom");
        expectNear(p->uvRightTop, c.rightTop, what + " right top");
        expectNear(render->getVertices()[0].uv, c.leftBottom, what + " first vertex");
        expectNear(render->getVertices()[3].uv, c.rightTop, what + " last vertex");
    }
}

TEST_F(EntityRenderTest, QuadWritesTwoTrianglesPerParticleInTheOrderOfTheActiveList)
{
    PUParticleSystem3D* technique = techniqueWithParticles(5, 2, {{0, 0, 0}, {10, 0, 0}});
    particle(technique, 0)->color = Vec4(1, 0, 0, 1);
    particle(technique, 1)->color = Vec4(0, 0, 1, 0.5f);
    Quad* render = drawn(Quad::create(), technique);

    EXPECT_EQ(render->getIndices(), (std::vector<uint16_t>{0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6}));
    ASSERT_EQ(render->getVertices().size(), 8u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(render->getVertices()[k].color, Vec4(1, 0, 0, 1));
        EXPECT_EQ(render->getVertices()[4 + k].color, Vec4(0, 0, 1, 0.5f));
    }
    expectNear(render->getVertices()[4].position, Vec3(9, -2, 0), "second particle's first corner");
    // Buffers for the quota at the first draw: four vertices and six indices a particle.
    ASSERT_NE(render->getVertexBuffer(), nullptr);
    EXPECT_EQ(render->getVertexBuffer()->getVertexNumber(), 20);
    EXPECT_EQ(render->getIndexBuffer()->getIndexNumber(), 30);
    EXPECT_EQ(render->getMeshCommand()->getVertexBuffer(), render->getVertexBuffer()->getVBO());

    // One particle left: the vectors shrink to it, the buffers stay.
    technique->getParticlePool().first();
    technique->getParticlePool().releaseCurrent();
    drawn(render, technique);
    EXPECT_EQ(render->getVertices().size(), 4u);
    EXPECT_EQ(render->getIndices().size(), 6u);
    EXPECT_EQ(render->getVertexBuffer()->getVertexNumber(), 20);
}

TEST_F(EntityRenderTest, NothingActiveOrHiddenMakesNoBuffersAndNoCommand)
{
    for (bool hidden : {false, true}) {
        PUParticleSystem3D* technique = techniqueWithParticles(4, hidden ? 1 : 0);
        for (PUParticle3DEntityRender* render :
             std::vector<PUParticle3DEntityRender*>{Quad::create(), PUParticle3DBoxRender::create(), PUSphereRender::create()}) {
            if (hidden)
                render->notifyStop();
            drawn(render, technique);
            EXPECT_EQ(render->getVertexBuffer(), nullptr) << hidden;
            EXPECT_EQ(render->getIndexBuffer(), nullptr) << hidden;
            EXPECT_EQ(render->getMeshCommand()->getVertexBuffer(), 0u) << hidden;
        }
    }
}

TEST_F(EntityRenderTest, PerpendicularQuadsDrawBothFacesOnceTheTypeIsSet)
{
    Quad* render = Quad::create();
    // The set-up culls back faces whatever the type.
    EXPECT_TRUE(render->getMeshStateBlock()->getCullFace());
    const std::pair<Quad::Type, bool> cases[] = {
        {Quad::PERPENDICULAR_SELF, false}, {Quad::POINT, true},          {Quad::PERPENDICULAR_COMMON, false},
        {Quad::ORIENTED_SELF, true},       {Quad::ORIENTED_SHAPE, true}, {Quad::ORIENTED_COMMON, true},
    };
    for (const auto& c : cases) {
        render->setType(c.first);
        EXPECT_EQ(render->getMeshStateBlock()->getCullFace(), c.second) << c.first;
    }
    // The mesh state block takes the render's depth flags at its set-up only.
    render->setDepthTest(false);
    render->setDepthWrite(true);
    EXPECT_TRUE(render->getMeshStateBlock()->getDepthTest());
    EXPECT_FALSE(render->getMeshStateBlock()->getDepthWrite());
    render->reset();
    EXPECT_FALSE(render->getMeshStateBlock()->getDepthTest());
    EXPECT_TRUE(render->getMeshStateBlock()->getDepthWrite());
    EXPECT_TRUE(render->getMeshStateBlock()->getCullFace());
}

TEST_F(EntityRenderTest, BoxesStayAxisAlignedAndTurnTheirTexture)
{
    PUParticleSystem3D* technique = techniqueWithParticles(3, 2, {{0, 0, 0}, {5, 5, 5}});
    particle(technique, 1)->zRotation = static_cast<float>(M_PI / 2);
    PUParticle3DBoxRender* render = drawn(PUParticle3DBoxRender::create(), technique);

    // Half sizes 1, 2, 3.
    const Vec3 corners[8] = {{-1, -2, 3}, {1, -2, 3}, {1, 2, 3}, {-1, 2, 3}, {1, -2, -3}, {-1, -2, -3}, {-1, 2, -3}, {1, 2, -3}};
    const Vec2 uvs[8] = {{0, 0.75f}, {0, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.75f}, {0, 0}, {0, 1}, {0.5f, 1}, {0.5f, 0}};
    ASSERT_EQ(render->getVertices().size(), 24u);   // the quota's boxes
    for (int k = 0; k < 8; ++k) {
        expectNear(render->getVertices()[k].position, corners[k], "corner " + std::to_string(k));
        expectNear(render->getVertices()[k].uv, uvs[k], "uv " + std::to_string(k));
        // The second box: the same corners about (5, 5, 5), uvs turned a quarter: (u, v) -> (-v, u).
        expectNear(render->getVertices()[8 + k].position, corners[k] + Vec3(5, 5, 5), "turned corner " + std::to_string(k));
        expectNear(render->getVertices()[8 + k].uv, Vec2(-uvs[k].y, uvs[k].x), "turned uv " + std::to_string(k));
    }
    const std::vector<uint16_t> pattern = {0, 2, 3, 0, 1, 2, 1, 7, 2, 1, 4, 7, 4, 6, 7, 4, 5, 6,
                                           5, 3, 6, 5, 0, 3, 3, 7, 6, 3, 2, 7, 5, 1, 0, 5, 4, 1};
    ASSERT_EQ(render->getIndices().size(), 108u);
    for (size_t b = 0; b < 3; ++b)
        for (size_t k = 0; k < 36; ++k)
            ASSERT_EQ(render->getIndices()[36 * b + k], 8 * b + pattern[k]) << "box " << b << " index " << k;
}

TEST_F(EntityRenderTest, SpheresAreTessellatedOnceAndSizedByTheWidth)
{
    PUParticleSystem3D* technique = techniqueWithParticles(2, 1, {{1, 1, 1}});
    PUSphereRender* render = drawn(PUSphereRender::create(), technique);
    EXPECT_EQ(render->verticesPerSphere(), 289u);
    EXPECT_EQ(render->indicesPerSphere(), 1632u);
    ASSERT_EQ(render->getVertices().size(), 2 * 289u);
    ASSERT_EQ(render->getIndices().size(), 2 * 1632u);
    // The width of 2 gives a unit radius; the height (4) and depth (6) do not count.
    for (size_t k = 0; k < 289; ++k)
        ASSERT_NEAR((render->getVertices()[k].position - Vec3(1, 1, 1)).length(), 1.0f, 1e-4) << k;
    expectNear(render->getVertices()[0].position, Vec3(1, 2, 1), "the first ring is the top pole");
    expectNear(render->getVertices()[0].uv, Vec2(0, 1), "top pole uv");
    expectNear(render->getVertices()[288].position, Vec3(1, 0, 1), "the last ring is the bottom pole");
    // The first quad of ring 0, and the second sphere's indices shifted by its vertices.
    EXPECT_EQ(std::vector<uint16_t>(render->getIndices().begin(), render->getIndices().begin() + 6),
              (std::vector<uint16_t>{17, 0, 16, 17, 1, 0}));
    EXPECT_EQ(render->getIndices()[1632], 17 + 289);

    // A turned particle turns the sphere.
    particle(technique, 0)->orientation = Quaternion(Vec3(0, 0, 1), static_cast<float>(M_PI / 2));
    render->setNumberOfRings(4);
    render->setNumberOfSlices(4);
    drawn(render, technique);
    EXPECT_EQ(render->getVertices().size(), 2 * 25u);
    expectNear(render->getVertices()[0].position, Vec3(0, 1, 1), "the pole turned a quarter about z");
}

// Past what one draw reaches with 16-bit indices, the vertex buffer still holds every particle,
// and the index pattern is that of one window, numbered from the window's first vertex.
TEST_F(EntityRenderTest, BuffersHoldEveryParticleAndTheIndicesOfOneWindow)
{
    struct Case {
        const char* name;
        PUParticle3DEntityRender* render;
        size_t verticesPer;
        size_t perWindow;
    };
    const Case cases[] = {
        {"quads", Quad::create(), 4, 16384},
        {"boxes", PUParticle3DBoxRender::create(), 8, 8192},
        {"spheres", PUSphereRender::create(), 289, 226},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PUParticle3DEntityRender::particlesPerWindow(c.verticesPer), c.perWindow) << c.name;
        PUParticleSystem3D* technique = techniqueWithParticles(20000, c.perWindow + 1);
        drawn(c.render, technique);
        EXPECT_EQ(c.render->getCapacity(), 20000u) << c.name;
        EXPECT_EQ(static_cast<size_t>(c.render->getVertexBuffer()->getVertexNumber()), c.verticesPer * 20000)
            << c.name;
        EXPECT_EQ(c.render->getVertices().size(), c.verticesPer * (c.name[0] == 'q' ? c.perWindow + 1 : 20000))
            << c.name;
        uint16_t highest = 0;
        for (uint16_t index : c.render->getIndices())
            highest = std::max(highest, index);
        EXPECT_EQ(highest, c.verticesPer * c.perWindow - 1) << c.name;
    }
}

// Particles past what one draw reaches with 16-bit indices are drawn where they are: one in the
// second window of vertices, one in the third, the others in the first.
TEST_F(EntityRenderTest, ParticlesPastOneDrawsVerticesAreDrawnWhereTheyAre)
{
    struct Case {
        const char* name;
        PUParticle3DEntityRender* render;
        size_t perWindow;
    };
    const Case cases[] = {
        {"quads", Quad::create(), 16384},
        {"boxes", PUParticle3DBoxRender::create(), 8192},
        {"spheres", PUSphereRender::create(), 226},
    };
    const auto green = [](const rooktest::RGBA& p) { return p.g > 200 && p.r < 50 && p.b < 50; };
    for (const Case& c : cases) {
        // Particles 0.7 across: the first window's at the left, the second window's up right,
        // the third's down right. Seen from (0, 0, 3) with 60 degrees across 64 pixels, x = 0.6
        // is pixel 43 and y = +-0.6 rows 43 and 21.
        const size_t count = 2 * c.perWindow + 2;
        std::vector<Vec3> positions(count, Vec3(-0.6f, 0, 0));
        positions[c.perWindow + 1] = Vec3(0.6f, 0.6f, 0);
        positions[count - 1] = Vec3(0.6f, -0.6f, 0);
        PUParticleSystem3D* technique = techniqueWithParticles(static_cast<uint32_t>(count), count, positions);
        drawInGreen(technique, c.render);
        EXPECT_GT(rooktest::inkIn(0, 24, 32, 16, green).count, 20) << c.name << ": the first window";
        EXPECT_GT(rooktest::inkIn(36, 38, 16, 10, green).count, 20) << c.name << ": the second window";
        EXPECT_GT(rooktest::inkIn(36, 16, 16, 10, green).count, 20) << c.name << ": the third window";
        EXPECT_EQ(rooktest::inkIn(36, 30, 28, 4).count, 0) << c.name << ": nothing between them";
        EXPECT_EQ(rooktest::inkIn(0, 0, 64, 8).count, 0) << c.name << ": nothing at the bottom";
        technique->removeFromParent();
    }
}

TEST_F(EntityRenderTest, ClonesCopyTheirSettingsAndShareTheStateBlock)
{
    Quad* quad = Quad::create();
    quad->setType(Quad::PERPENDICULAR_SELF);
    quad->setOrigin(Quad::BOTTOM_CENTER);
    quad->setRotateType(Quad::VERTEX);
    quad->setCommonDirection(Vec3(0, 2, 0));
    quad->setCommonUp(Vec3(3, 0, 0));
    quad->setTextureCoordsRows(4);
    quad->setTextureCoordsColumns(8);
    quad->renderType = "Billboard";
    quad->setDepthWrite(true);
    Quad* copy = quad->clone();
    EXPECT_EQ(copy->getType(), Quad::PERPENDICULAR_SELF);
    EXPECT_EQ(copy->getOrigin(), Quad::BOTTOM_CENTER);
    EXPECT_EQ(copy->getRotateType(), Quad::VERTEX);
    EXPECT_EQ(copy->getCommonDirection(), Vec3(0, 2, 0));
    EXPECT_EQ(copy->getCommonUp(), Vec3(3, 0, 0));
    EXPECT_EQ(copy->getTextureCoordsRows(), 4);
    EXPECT_EQ(copy->getTextureCoordsColumns(), 8);
    EXPECT_EQ(copy->renderType, "Billboard");
    EXPECT_TRUE(copy->isDepthWrite());
    EXPECT_EQ(copy->getStateBlock(), quad->getStateBlock());
    EXPECT_FALSE(copy->autoRotate);
    // The settings were copied as values: no setter ran, so the copy's mesh still culls.
    EXPECT_TRUE(copy->getMeshStateBlock()->getCullFace());

    PUSphereRender* sphere = PUSphereRender::create();
    sphere->setNumberOfRings(3);
    sphere->setNumberOfSlices(5);
    PUSphereRender* sphereCopy = sphere->clone();
    EXPECT_EQ(sphereCopy->getNumberOfRings(), 3);
    EXPECT_EQ(sphereCopy->getNumberOfSlices(), 5);
    EXPECT_NE(PUParticle3DBoxRender::create()->clone(), nullptr);
}

TEST_F(EntityRenderTest, EachKindDrawsItsParticlesInColourWhereTheyAre)
{
    // Seen from (0, 0, 3) with 60 degrees across 64 pixels: a particle 1.4 wide at x = -0.6
    // covers the left half's middle, none of the right edge.
    struct Case {
        const char* name;
        PUParticle3DEntityRender* render;
    };
    const Case cases[] = {
        {"quad", Quad::create()},
        {"box", PUParticle3DBoxRender::create()},
        {"sphere", PUSphereRender::create()},
    };
    for (const Case& c : cases) {
        PUParticleSystem3D* technique = techniqueWithParticles(4, 1, {{-0.6f, 0, 0}});
        drawInGreen(technique, c.render);
        const rooktest::Ink left = rooktest::inkIn(0, 0, 32, 64);
        const rooktest::Ink right = rooktest::inkIn(44, 0, 20, 64);
        EXPECT_GT(left.count, 20) << c.name;
        EXPECT_EQ(right.count, 0) << c.name;
        EXPECT_EQ(rooktest::readPixel(left.minX + (left.maxX - left.minX) / 2, 32), (rooktest::RGBA{0, 255, 0, 255}))
            << c.name;
        technique->removeFromParent();
    }
}

// Indices are written and uploaded once per quad place: quads that join after the first draw,
// and those left when others go, are drawn where they are.
TEST_F(EntityRenderTest, QuadsJoiningOrLeftAfterTheFirstDrawAreDrawn)
{
    PUParticleSystem3D* technique = techniqueWithParticles(4, 1, {{-0.6f, 0, 0}});
    auto colour = [&](size_t i) {
        PUParticle3D* p = particle(technique, i);
        p->width = p->height = p->depth = 0.7f;
        p->color = Vec4(0, 1, 0, 1);
    };
    colour(0);
    technique->setBlendFunc(BlendFunc{GL_ONE, GL_ZERO});
    technique->setRender(Quad::create());
    scene->addChild(technique);
    draw();
    EXPECT_GT(rooktest::inkIn(0, 0, 32, 64).count, 20);
    EXPECT_EQ(rooktest::inkIn(32, 0, 32, 64).count, 0);

    auto* joining = new PUParticle3D();
    joining->position = Vec3(0.6f, 0, 0);
    technique->getParticlePool().addFree(joining);
    technique->getParticlePool().takeFree();
    colour(1);
    draw();
    EXPECT_GT(rooktest::inkIn(0, 0, 32, 64).count, 20);
    EXPECT_GT(rooktest::inkIn(32, 0, 32, 64).count, 20);

    technique->getParticlePool().first();
    technique->getParticlePool().releaseCurrent();
    draw();
    EXPECT_EQ(rooktest::inkIn(0, 0, 32, 64).count, 0);
    EXPECT_GT(rooktest::inkIn(32, 0, 32, 64).count, 20);
    technique->removeFromParent();
}

// The director's restart (a script may ask for it) releases the texture cache the render took
// its texture from: a render in a scene the game keeps draws on with that texture.
TEST_F(EntityRenderTest, ARenderKeepsItsTextureAcrossTheDirectorsRestart)
{
    const std::string texture = writeTexture("textures/red.png", Vec4(1, 0, 0, 1));
    PUParticleSystem3D* technique = techniqueWithParticles(4, 1, {{-0.6f, 0, 0}});
    PUParticle3D* p = particle(technique, 0);
    p->width = p->height = p->depth = 0.7f;
    p->color = Vec4(1, 1, 1, 1);
    technique->setBlendFunc(BlendFunc{GL_ONE, GL_ZERO});
    technique->setRender(Quad::create(texture));
    scene->addChild(technique);
    auto expectRed = [&](const char* when) {
        draw();
        const rooktest::Ink left = rooktest::inkIn(0, 0, 32, 64);
        ASSERT_GT(left.count, 20) << when;
        EXPECT_EQ(rooktest::readPixel(left.minX + (left.maxX - left.minX) / 2, 32), (rooktest::RGBA{255, 0, 0, 255}))
            << when;
    };
    expectRed("before the restart");

    // The game keeps its scene and runs it again.
    Director* director = Director::getInstance();
    scene->retain();
    director->restart();
    director->mainLoop();
    director->runWithScene(scene);
    director->setNextScene();
    scene->release();
    expectRed("after the restart");
    technique->removeFromParent();
}
