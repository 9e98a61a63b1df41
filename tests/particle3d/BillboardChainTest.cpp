// The billboard chain: rings of element slots per chain, strips facing the eye written only
// when something changed, drawn in windows of what 16-bit vertex numbers reach; and the two
// renders drawn through it: beams from the technique to its particles and ribbon trails behind
// them.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/attributes/PUSimpleSpline.h"
#include "rook/particle3d/pu/renders/PUBeamRender.h"
#include "rook/particle3d/pu/renders/PUBillboardChain.h"
#include "rook/particle3d/pu/renders/PURibbonTrail.h"
#include "rook/particle3d/pu/renders/PURibbonTrailRender.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Node.h"
#include "tests/particle3d/RenderKit.h"
#include "tests/support/InkCounter.h"

using namespace rook;
using rooktest::ScriptObject;
using Element = PUBillboardChain::Element;

namespace {

Element at(const Vec3& position, float width = 1.0f, float texCoord = 0.0f, const Vec4& colour = Vec4(1, 1, 1, 1))
{
    return Element(position, width, texCoord, colour, Quaternion::identity());
}

// Compares each component within an absolute 1e-4, which suits the small coordinates used here. A
// component that is not a number fails, since no difference from it is within the tolerance.
void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

// The x coordinates of a chain's elements, newest first.
std::vector<float> xsOf(const PUBillboardChain& chain, size_t index)
{
    std::vector<float> xs;
    // This check has to come before the loop. An empty chain still counts 1 element, so without it
    // the loop would read an element that is not there instead of giving an empty list.
    if (chain.getChainSegment(index).head == PUBillboardChain::SEGMENT_EMPTY)
        return xs;
    for (size_t k = 0; k < chain.getNumChainElements(index); ++k)
        xs.push_back(chain.getChainElement(index, k).position.x);
    return xs;
}

// The matrix is a pure translation: it places the eye without turning it, so the side a strip
// spreads to depends on the position alone.
Mat4 eyeAt(const Vec3& eye)
{
    Mat4 m;
    Mat4::createTranslation(eye, &m);
    return m;
}

using BillboardChainTest = rooktest::RenderFixture;

} // namespace

// The slots of a chain are reused in a circle. With 3 slots and 4 elements added, the fourth takes
// the place of the first and 4, 3, 2 remain. With 4 slots, 6 added and 3 removed, the ring holds
// 6, 5, 4, 3 and then loses 3, 4 and 5, leaving 6.
TEST_F(BillboardChainTest, EachChainIsARingThatKeepsItsNewestElements)
{
    struct Case {
        size_t slots;
        int added;
        int removed;
        std::vector<float> newestFirst;
    };
    const Case cases[] = {
        {3, 1, 0, {1}},
        {3, 3, 0, {3, 2, 1}},
        {3, 4, 0, {4, 3, 2}},        // one more than the slots: the oldest goes
        {3, 7, 0, {7, 6, 5}},
        {1, 3, 0, {3}},              // one slot: every element replaces the last
        {3, 3, 1, {3, 2}},           // removing drops the oldest
        {3, 2, 2, {}},
        {4, 6, 3, {6}},
    };
    for (const Case& c : cases) {
        // There are two chains and only the second is filled. If a ring wrapped past its own slots
        // it would reach into the first, which has to stay empty.
        PUBillboardChain chain("", c.slots, 2);
        for (int i = 1; i <= c.added; ++i)
            chain.addChainElement(1, at(Vec3(static_cast<float>(i), 0, 0)));
        for (int i = 0; i < c.removed; ++i)
            chain.removeChainElement(1);
        const std::string what = std::to_string(c.slots) + " slots, " + std::to_string(c.added) + " added, " +
                                 std::to_string(c.removed) + " removed";
        EXPECT_EQ(xsOf(chain, 1), c.newestFirst) << what;
        EXPECT_EQ(xsOf(chain, 0), std::vector<float>{}) << what;
    }
    // The count of an empty chain reads 1 (head and tail both mark it empty).
    PUBillboardChain chain("", 5, 1);
    // Callers cannot tell an empty chain from a chain of one element by this count. They have to
    // look at the head, as xsOf does.
    EXPECT_EQ(chain.getNumChainElements(0), 1u);
    chain.addChainElement(0, at(Vec3(1, 0, 0)));
    chain.addChainElement(0, at(Vec3(2, 0, 0)));
    chain.clearChain(0);
    EXPECT_EQ(chain.getChainSegment(0).head, PUBillboardChain::SEGMENT_EMPTY);
    // Chains past the count are not there.
    chain.addChainElement(3, at(Vec3(1, 0, 0)));
    // A missing chain counts 0 where an empty one counts 1, so the element given to chain 3 was
    // ignored rather than stored somewhere.
    EXPECT_EQ(chain.getNumChainElements(3), 0u);
}

// The three elements have widths 2, 4 and 6, so their sides lie 1, 2 and 3 from the chain. Slot 0
// holds the last one added, at x = 2, and its two vertices are expected at (2, -3, 0) and (2, 3,
// 0).
TEST_F(BillboardChainTest, StripsFaceTheEyeWithTheElementsWidthsColoursAndTextureCoordinates)
{
    struct Case {
        const char* name;
        bool texCoords, colours;
        PUBillboardChain::TexCoordDirection direction;
    };
    const Case cases[] = {
        {"u along the chain", true, true, PUBillboardChain::TCD_U},
        {"v along the chain", true, true, PUBillboardChain::TCD_V},
        {"no texture coordinates", false, true, PUBillboardChain::TCD_U},
        {"no colours", true, false, PUBillboardChain::TCD_V},
    };
    for (const Case& c : cases) {
        PUBillboardChain chain("", 3, 1, c.texCoords, c.colours);
        chain.setTextureCoordDirection(c.direction);
        // The range differs from 0 to 1 on purpose: the values 0.25 and 0.75 show up in the
        // coordinate that runs across the strip and cannot be mistaken for the elements' own 0,
        // 0.1 and 0.2.
        chain.setOtherTextureCoordRange(0.25f, 0.75f);
        // Along +x, oldest first; slots fill downwards from the last, so the newest is slot 0.
        for (int i = 0; i < 3; ++i)
            chain.addChainElement(0, at(Vec3(static_cast<float>(i), 0, 0), 2.0f * (i + 1), 0.1f * i,
                                        Vec4(0.5f, 0, static_cast<float>(i) / 2, 1)));
        chain.updateBuffers(eyeAt(Vec3(0, 0, 10)));
        ASSERT_EQ(chain.getVertices().size(), 6u) << c.name;
        for (int slot = 0; slot < 3; ++slot) {
            const int i = 2 - slot;   // the element in the slot
            // Half of the width 2 * (i + 1) given above.
            const float half = static_cast<float>(i + 1);
            const PUVertexInfo& first = chain.getVertices()[2 * slot];
            const PUVertexInfo& second = chain.getVertices()[2 * slot + 1];
            const std::string what = std::string(c.name) + ", slot " + std::to_string(slot);
            // Across the chain and across the view: along y.
            expectNear(first.position, Vec3(static_cast<float>(i), -half, 0), what + " first side");
            expectNear(second.position, Vec3(static_cast<float>(i), half, 0), what + " second side");
            // Without vertex colours the vertices are expected to be plain white, so the colours
            // passed to the elements must leave no trace.
            const Vec4 colour = c.colours ? Vec4(0.5f, 0, static_cast<float>(i) / 2, 1) : Vec4(1, 1, 1, 1);
            EXPECT_EQ(first.color, colour) << what;
            EXPECT_EQ(second.color, colour) << what;
            const float t = 0.1f * i;
            // These keep their default values when the chain has no texture coordinates, and that
            // is what the vertices must then hold too.
            Vec2 uvFirst, uvSecond;
            if (c.texCoords) {
                // The element's own coordinate runs along the chain and the other range across it.
                // For slot 0, t is 0.2: along u the pair is (0.2, 0.25) and (0.2, 0.75), along v
                // it is (0.25, 0.2) and (0.75, 0.2).
                uvFirst = c.direction == PUBillboardChain::TCD_U ? Vec2(t, 0.25f) : Vec2(0.25f, t);
                uvSecond = c.direction == PUBillboardChain::TCD_U ? Vec2(t, 0.75f) : Vec2(0.75f, t);
            }
            EXPECT_NEAR(first.uv.x, uvFirst.x, 1e-6) << what;
            EXPECT_NEAR(first.uv.y, uvFirst.y, 1e-6) << what;
            EXPECT_NEAR(second.uv.x, uvSecond.x, 1e-6) << what;
            EXPECT_NEAR(second.uv.y, uvSecond.y, 1e-6) << what;
        }
        // Six indices are reserved per slot, 18 in all, but three elements are joined by only two
        // quads. The last six stay 0, and triangles whose corners are all vertex 0 have no area,
        // so they draw nothing.
        EXPECT_EQ(chain.getIndices(),
                  (std::vector<uint16_t>{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4, 0, 0, 0, 0, 0, 0}))
            << c.name;
    }
}

// Vertices and indices have separate dirty marks. Indices depend only on which slots are in use,
// vertices also on what the elements hold, so a change of contents alone must leave the index mark
// clear.
TEST_F(BillboardChainTest, ContentsAreRewrittenOnlyWhenSomethingChanged)
{
    PUBillboardChain chain("", 4, 2);
    chain.addChainElement(0, at(Vec3(0, 0, 0)));
    chain.addChainElement(0, at(Vec3(1, 0, 0)));
    chain.addChainElement(1, at(Vec3(5, 5, 5)));   // one element: nothing drawn
    chain.updateBuffers(eyeAt(Vec3(0, 0, 10)));
    EXPECT_FALSE(chain.isVertexContentDirty());
    EXPECT_FALSE(chain.isIndexContentDirty());
    // Two chains of 4 slots with 2 vertices a slot. Vertices 8 to 15 belong to the second chain,
    // whose single element makes no strip, so they hold only the origin and white.
    ASSERT_EQ(chain.getVertices().size(), 16u);
    for (size_t v = 8; v < 16; ++v) {
        EXPECT_EQ(chain.getVertices()[v].position, Vec3()) << v;
        EXPECT_EQ(chain.getVertices()[v].color, Vec4(1, 1, 1, 1)) << v;
    }
    // There are 2 * 4 * 6 = 48 indices. The two elements of the first chain sit in slots 3 and 2,
    // so their one quad uses vertices 4 to 7. None of its six indices is 0, which is why counting
    // zeros gives exactly 48 - 6.
    EXPECT_EQ(std::count(chain.getIndices().begin(), chain.getIndices().end(), 0), 48 - 6);

    struct Step {
        const char* name;
        std::function<void()> change;
        bool vertices, indices;
    };
    // The steps run in this order on the same chain, each on what the one before left. The first
    // chain goes from 2 elements to 3 and back to 2. Clearing the second chain sets both marks
    // although its single element was never drawn.
    const Step steps[] = {
        {"an element updated", [&] { chain.updateChainElement(0, 0, at(Vec3(2, 0, 0))); }, true, false},
        {"an element added", [&] { chain.addChainElement(0, at(Vec3(3, 0, 0))); }, true, true},
        {"an element removed", [&] { chain.removeChainElement(0); }, true, true},
        {"the direction", [&] { chain.setTextureCoordDirection(PUBillboardChain::TCD_V); }, true, false},
        {"the other range", [&] { chain.setOtherTextureCoordRange(0, 0.5f); }, true, false},
        {"the colours", [&] { chain.setUseVertexColours(false); }, true, true},
        {"a chain cleared", [&] { chain.clearChain(1); }, true, true},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(chain.isVertexContentDirty(), step.vertices) << step.name;
        EXPECT_EQ(chain.isIndexContentDirty(), step.indices) << step.name;
        // Writing the buffers clears both marks. Without this call a mark set by one step would
        // still be set in the next, and the false entries of the table could not be checked.
        chain.updateBuffers(eyeAt(Vec3(0, 0, 10)));
    }
    // A new element count remakes the slots and the buffers.
    chain.setMaxChainElements(6);
    // The elements do not survive the new count, so a caller has to add them again. The sizes
    // checked next follow from 2 chains of 6 slots: 2 * 6 * 2 = 24 vertices and 2 * 6 * 6 = 72
    // indices.
    EXPECT_EQ(xsOf(chain, 0), std::vector<float>{});
    chain.updateBuffers(eyeAt(Vec3(0, 0, 10)));
    EXPECT_EQ(chain.getVertices().size(), 24u);
    EXPECT_EQ(chain.getIndices().size(), 72u);
}

// Chains past what one draw reaches with 16-bit vertex numbers are drawn in windows of whole
// chains, each numbering its vertices from its first; a chain longer than a window is kept but
// not drawn, with a line in the log.
TEST_F(BillboardChainTest, ChainsPastSixteenBitVertexNumbersAreDrawnInWindowsOfWholeChains)
{
    // A chain of 20000 elements takes 40000 vertices. Two of them would need 80000 numbers where
    // 16 bits give 65536, so a window holds one chain and three chains make three windows.
    PUBillboardChain chain("", 20000, 3);
    EXPECT_EQ(chain.getChainsPerWindow(), 1u);
    EXPECT_EQ(chain.getWindowCount(), 3u);
    for (size_t c = 0; c < 3; ++c) {
        chain.addChainElement(c, at(Vec3(0, 0, 0)));
        chain.addChainElement(c, at(Vec3(1 + float(c), 0, 0)));
    }
    chain.updateBuffers(eyeAt(Vec3(0, 0, 10)));
    ASSERT_EQ(chain.getVertices().size(), 120000u);
    ASSERT_EQ(chain.getIndices().size(), 360000u);
    // Each chain's newest elements take its last two slots: the strip between them is the first
    // quad of the chain's window, numbered from the window's first vertex.
    for (size_t c = 0; c < 3; ++c) {
        // Six indices per slot put the window of chain c at 120000 * c in the shared index buffer.
        const auto* quad = &chain.getIndices()[6 * 20000 * c];
        // Slots 19998 and 19999 own vertices 39996 to 39999 of their chain. All three chains show
        // the same numbers because each window counts from its own start. Counted from the start
        // of the buffer, chain 1 would begin this quad at 79996, which does not fit in 16 bits.
        EXPECT_EQ(std::vector<uint16_t>(quad, quad + 6), (std::vector<uint16_t>{39996, 39997, 39998, 39997, 39999, 39998}))
            << "chain " << c;
        // The vertex buffer itself is not windowed, so here the offset of the chain is added. For
        // chain 1 this is vertex 2 * 39998 = 79996, at x = 2, and half of the width 1 gives the y
        // of -0.5.
        EXPECT_EQ(chain.getVertices()[2 * (20000 * c + 19998)].position, Vec3(1 + float(c), -0.5f, 0)) << "chain " << c;
    }

    PUBillboardChain tooLong("", 40000, 1);
    tooLong.addChainElement(0, at(Vec3(0, 0, 0)));
    tooLong.addChainElement(0, at(Vec3(1, 0, 0)));
    testing::internal::CaptureStdout();
    tooLong.updateBuffers(eyeAt(Vec3(0, 0, 10)));
    // The second update repeats the first on purpose: the expected output holds the line once, so
    // it must not be logged on every frame.
    tooLong.updateBuffers(eyeAt(Vec3(0, 0, 10)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PUBillboardChain: chains of 40000 elements pass the 32768 that one draw reaches; they are not drawn\n");
    EXPECT_EQ(tooLong.getWindowCount(), 0u);
    EXPECT_TRUE(tooLong.getVertices().empty());
    // Only the drawing is given up. The ring still works as usual, so code that reads or moves the
    // elements sees no difference.
    EXPECT_EQ(xsOf(tooLong, 0), (std::vector<float>{1, 0}));
}

// With no chains the render has to leave early. The vertex mark is still set afterwards, which
// shows that it left before the buffers were written and not after writing nothing.
TEST_F(BillboardChainTest, AnObjectWithoutChainsDrawsNothing)
{
    PUBillboardChain chain("", 10, 0);
    PUParticleSystem3D* technique = techniqueWithParticles(1, 1);
    chain.render(renderer.get(), Mat4::IDENTITY, technique);
    EXPECT_TRUE(chain.getVertices().empty());
    EXPECT_TRUE(chain.isVertexContentDirty());
}

// The director's restart (a script may ask for it) releases the texture cache the chain took
// its texture from. A chain kept across it that draws first goes untextured, as the cache holds
// nothing under its file; one that draws only after the file was loaded into the new cache draws
// on with the texture it held, which lives on.
TEST_F(BillboardChainTest, AChainKeptAcrossTheDirectorsRestartDrawsOnlyWithATextureThatLives)
{
    const std::string texture = writeTexture("textures/red.png", Vec4(1, 0, 0, 1));
    Director* director = Director::getInstance();
    // The two turns differ only in what happens between the restart and the first time the chain
    // is asked for its texture: nothing, or the same file being loaded into the new cache.
    for (const bool loadedAgainFirst : {false, true}) {
        SCOPED_TRACE(loadedAgainFirst ? "the file loaded again before the chain draws" : "the chain draws first");
        PUBillboardChain chain(texture, 3, 1);
        // The name is kept outside the chain so that the texture can still be looked up with it
        // after the restart.
        const GLuint name = chain.getTextureName();
        ASSERT_NE(name, 0u);
        ASSERT_NE(chain.getTexture(), nullptr);
        EXPECT_EQ(chain.getTexture()->getName(), name);

        director->restart();
        // The restart gets one turn of the main loop before the cache or the chain is looked at
        // again.
        director->mainLoop();
        if (loadedAgainFirst) {
            Texture2D* loaded = director->getTextureCache()->addImage(texture);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(chain.getTextureName(), name);
            // Equal names alone would not prove much, as the chain could be repeating a stale
            // number. OpenGL confirms that a texture still exists under it.
            EXPECT_EQ(glIsTexture(name), GL_TRUE);
        } else {
            // The answer goes from 0 here to the name of the loaded texture a few lines below,
            // with no call on the chain in between. The chain therefore checks its texture when
            // asked, and not once when it is made.
            EXPECT_EQ(chain.getTextureName(), 0u);
            EXPECT_EQ(chain.getTexture(), nullptr);
            // Loaded again later, the file is the chain's texture again.
            Texture2D* loaded = director->getTextureCache()->addImage(texture);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(chain.getTextureName(), loaded->getName());
        }
        // The next turn builds a new chain from the same file, so the image loaded in this one
        // must not still be waiting in the cache.
        director->getTextureCache()->removeAllTextures();
    }
}

// ---- beams ----

namespace {

// Helpers that play the technique's part by hand: they prepare a render, announce emission and
// expiry to the listeners, and read back the chain. The tests can then choose position, type and
// moment of a particle without an emitter.
class BeamTest : public rooktest::RenderFixture {
protected:
    // A prepared technique of the quota drawing through a beam render.
    PUBeamRender* prepared(uint32_t quota, PUParticleSystem3D** out, const std::function<void(PUBeamRender*)>& set = {})
    {
        PUParticleSystem3D* technique = PUParticleSystem3D::create();
        technique->setParticleQuota(quota);
        // This width turns up again as the 3 expected for a beam in use, and as the 6 in the test
        // that scales by 2.
        technique->setDefaultWidth(3);
        PUBeamRender* render = PUBeamRender::create();
        // The settings go in before the technique gets the render, because preparing builds the
        // chain from them: its element count, for instance, fixes the slots.
        if (set)
            set(render);
        technique->setRender(render);
        // An update of no time is enough to prepare the render. The chain and the visual data
        // exist from here on, and no clock has moved.
        technique->forceUpdate(0);
        *out = technique;
        return render;
    }
    // Takes a free record and announces its emission at the position.
    static PUParticle3D* emit(PUParticleSystem3D* technique, const Vec3& position,
                              PUParticle3D::ParticleType type = PUParticle3D::VISUAL)
    {
        auto* p = static_cast<PUParticle3D*>(technique->getParticlePool().takeFree());
        // The type has to be set before the listeners are told, since the render decides by it
        // whether the particle gets a beam.
        p->particleType = type;
        p->position = position;
        for (PUListener* listener : technique->getListeners())
            listener->particleEmitted(technique, p);
        return p;
    }
    // Only announces the expiry. The record is not given back to the pool, so a test can go on
    // reading it afterwards.
    static void expire(PUParticleSystem3D* technique, PUParticle3D* p)
    {
        for (PUListener* listener : technique->getListeners())
            listener->particleExpired(technique, p);
    }
    // The frame shows a beam from x = 0 (pixel 32) towards x = -1 (pixel 13.5): a band about the
    // middle row, nothing below it.
    static void expectBeamToTheLeft()
    {
        // One unit is about 18.5 pixels, so a beam one unit long and 0.2 wide covers some 68
        // pixels. The limit of 40 leaves room for a beam that ends short of its particle, and the
        // limits on x leave a pixel or so at either end.
        const rooktest::Ink band = rooktest::inkIn(0, 28, 64, 8);
        EXPECT_GT(band.count, 40);
        EXPECT_GE(band.minX, 12);
        EXPECT_LE(band.maxX, 33);
        EXPECT_EQ(rooktest::inkIn(0, 0, 64, 24).count, 0);
    }
    // The render must be prepared, or there is no chain to read. The loop runs over all slots and
    // not over a count, because a beam's chain is filled when it is made and stays full, also
    // while it is hidden.
    static std::vector<float> widths(const PUBeamRender* render, size_t chain)
    {
        std::vector<float> result;
        for (size_t k = 0; k < render->getMaxChainElements(); ++k)
            result.push_back(render->getBillboardChain()->getChainElement(chain, k).width);
        return result;
    }
};

} // namespace

TEST_F(BeamTest, PreparingMakesAFullChainAndAVisualDataPerUnitOfQuota)
{
    PUParticleSystem3D* technique = nullptr;
    PUBeamRender* render = prepared(3, &technique, [](PUBeamRender* r) {
        r->setMaxChainElements(4);
        r->notifyRescaled(Vec3(2, 1, 1));
    });
    PUBillboardChain* chain = render->getBillboardChain();
    ASSERT_NE(chain, nullptr);
    EXPECT_TRUE(render->autoRotate);
    EXPECT_EQ(chain->getNumberOfChains(), 3u);
    EXPECT_EQ(chain->getMaxChainElements(), 4u);
    EXPECT_EQ(chain->getTextureCoordDirection(), PUBillboardChain::TCD_V);
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(chain->getNumChainElements(c), 4u);
        EXPECT_EQ(widths(render, c), (std::vector<float>(4, 6.0f)));   // scale x 2 times the default width 3
        // At this point no particle has a beam, so the elements are only placeholders at the
        // origin that later updates move.
        EXPECT_EQ(chain->getChainElement(c, 0).position, Vec3());
    }
    EXPECT_EQ(render->getAllVisualData().size(), 3u);
    // The data are all free until particles are emitted. Each emission of a visual particle takes
    // one from this list.
    EXPECT_EQ(render->getFreeVisualData().size(), 3u);
    ASSERT_EQ(technique->getListeners().size(), 1u);
    // A beam uses colours or texture coordinates, never both.
    EXPECT_TRUE(chain->getUseTextureCoords());
    EXPECT_FALSE(chain->getUseVertexColours());
    // The switch is made on a render that is already prepared and must reach the chain it made,
    // not just the next one.
    render->setUseVertexColours(true);
    EXPECT_FALSE(chain->getUseTextureCoords());
    EXPECT_TRUE(chain->getUseVertexColours());
}

TEST_F(BeamTest, VisualParticlesTakeABeamAtEmissionAndGiveItBackAtExpiry)
{
    PUParticleSystem3D* technique = nullptr;
    PUBeamRender* render = prepared(4, &technique, [](PUBeamRender* r) { r->setMaxChainElements(2); });
    PUParticle3D* first = emit(technique, Vec3(1, 0, 0));
    auto* data = dynamic_cast<PUParticle3DBeamVisualData*>(first->visualData);
    ASSERT_NE(data, nullptr);
    // Four beams are numbered 0 to 3 and are handed out from the back of the free list, hence 3.
    EXPECT_EQ(data->chainIndex, 3u);   // the last free one
    EXPECT_EQ(widths(render, 3), (std::vector<float>{3, 3}));
    EXPECT_EQ(render->getFreeVisualData().size(), 3u);

    // The record is taken from the pool all the same, but a particle that emits rather than shows
    // must not use up a beam.
    EXPECT_EQ(emit(technique, Vec3(), PUParticle3D::EMITTER)->visualData, nullptr);   // not visual
    PUParticle3D* second = emit(technique, Vec3(2, 0, 0));
    EXPECT_NE(second->visualData, nullptr);

    expire(technique, first);
    EXPECT_EQ(first->visualData, nullptr);
    EXPECT_EQ(widths(render, 3), (std::vector<float>{0, 0}));   // a hidden beam has no width
    // Two of the four beams were taken and one has come back. Had the emitter particle taken one
    // as well, this would read 2.
    EXPECT_EQ(render->getFreeVisualData().size(), 3u);
    // The data given back goes to the next emission.
    PUParticle3D* third = emit(technique, Vec3(3, 0, 0));
    // A returned beam goes to the back of the free list, where the next is taken, so the very same
    // object comes round again and not one of the two that were never used.
    EXPECT_EQ(third->visualData, data);
}

TEST_F(BeamTest, MoreParticlesThanBeamsLeaveTheRestWithout)
{
    PUParticleSystem3D* technique = nullptr;
    prepared(2, &technique);
    PUParticle3D* a = emit(technique, Vec3(1, 0, 0));
    PUParticle3D* b = emit(technique, Vec3(1, 0, 0));
    // The quota of 2 sizes both the pool and the beams, so a third emission would run out of
    // records first. One more record in the pool makes it run out of beams instead.
    auto* extra = new PUParticle3D();
    technique->getParticlePool().addFree(extra);
    PUParticle3D* c = emit(technique, Vec3(1, 0, 0));
    EXPECT_NE(a->visualData, nullptr);
    EXPECT_NE(b->visualData, nullptr);
    // A particle without a beam is an ordinary case, so code that reads visualData has to expect
    // null.
    EXPECT_EQ(c->visualData, nullptr);
}

TEST_F(BeamTest, InnerPointsJumpOrGlideToTargetsPushedSidewaysEveryInterval)
{
    // The same sequence is run in both modes. They share the targets and the timing and differ
    // only in how an inner point gets to its target: at once, or by a part of the remaining way in
    // each call.
    for (bool jump : {true, false}) {
        PUParticleSystem3D* technique = nullptr;
        PUBeamRender* render = prepared(1, &technique, [jump](PUBeamRender* r) {
            r->setJump(jump);
            // Three inner points divide the 8 units to the particle into four parts of 2, so the
            // undisturbed points lie at x = 2, 4 and 6.
            r->setNumberOfSegments(3);
            r->setDeviation(2);
            r->setUpdateInterval(0.5f);
        });
        PUParticle3D* p = emit(technique, Vec3(8, 0, 0));
        auto* data = static_cast<PUParticle3DBeamVisualData*>(p->visualData);
        // The sideways directions are random. A fixed seed makes them the same in every run.
        std::srand(7);
        render->updateRender(p, 0.25f, true);   // a new beam draws targets at once
        EXPECT_FLOAT_EQ(data->timeSinceLastUpdate, 0.25f);
        for (size_t i = 0; i < 3; ++i) {
            const Vec3 along(2.0f * (i + 1), 0, 0);   // a quarter of the way per point
            // What is left after taking off the undisturbed point is the push alone. It must be as
            // long as the deviation and at right angles to the beam, which runs along x.
            const Vec3 aside = data->destinationHalf[i] - along;
            EXPECT_NEAR(aside.length(), 2.0f, 1e-4) << jump << " point " << i;
            EXPECT_NEAR(aside.x, 0.0f, 1e-5) << "sideways, point " << i;
            // A gliding point moves by the elapsed time as a fraction of the way left. It starts
            // at zero, so after 0.25 s it has covered a quarter of the way to its target.
            const Vec3 expected = jump ? data->destinationHalf[i] : data->destinationHalf[i] * 0.25f;
            expectNear(data->half[i], expected, "after the first call, point " + std::to_string(i));
        }
        const Vec3 target = data->destinationHalf[0];
        const Vec3 before = data->half[0];
        render->updateRender(p, 0.2f, false);   // 0.05 s left: the same targets
        EXPECT_EQ(data->destinationHalf[0], target);
        // The same rule from a start that is not zero: 0.2 s covers a fifth of what still
        // separates the point from its target.
        expectNear(data->half[0], jump ? target : before + (target - before) * 0.2f, "second call");
        render->updateRender(p, 0.1f, false);   // past the interval: new targets
        // The field counts down, whatever its name suggests. From 0.25 the call before took 0.2
        // and left 0.05. This one takes 0.1, which gives -0.05, and adding the interval of 0.5
        // makes 0.45. A clock counting up could not arrive at that number.
        EXPECT_FLOAT_EQ(data->timeSinceLastUpdate, 0.45f);
        EXPECT_NE(data->destinationHalf[0], target);
    }
}

TEST_F(BeamTest, BeamsRunAlongTheSplineFromTheTechniqueShortOfTheParticle)
{
    struct Case {
        const char* name;
        Vec3 particle;
        size_t segments;
    };
    const Case cases[] = {
        {"no inner points: a straight beam", Vec3(6, 3, 0), 0},
        {"at the technique: all at its position", Vec3(2, 1, 0), 2},
    };
    for (const Case& c : cases) {
        PUParticleSystem3D* technique = nullptr;
        PUBeamRender* render = prepared(1, &technique, [&c](PUBeamRender* r) {
            r->setMaxChainElements(4);
            r->setNumberOfSegments(c.segments);
        });
        // With the technique away from the origin, a beam written in world coordinates would be
        // off by (2, 1, 0) and fail.
        technique->setPosition3D(Vec3(2, 1, 0));
        PUParticle3D* p = emit(technique, c.particle);
        p->color = Vec4(0, 1, 0, 1);
        // The order matters: the update works out the points of the beam, and the render call
        // after it fills the chain that is read below.
        render->updateRender(p, 0.1f, true);
        render->render(renderer.get(), Mat4::IDENTITY, technique);
        // Only the contents of the chain are wanted, so the queued drawing is dropped before the
        // next case.
        renderer->clean();
        // Relative to the technique; the last element at three quarters of the spline.
        const Vec3 end = c.particle - Vec3(2, 1, 0);
        PUSimpleSpline spline;
        spline.addPoint(Vec3());
        for (size_t i = 0; i < c.segments; ++i)
            spline.addPoint(Vec3());
        spline.addPoint(end);
        // Starts below 0 because the first element lies at the technique itself, where t is 0, and
        // still has to count as further along.
        float along = -1;
        for (size_t k = 0; k < 4; ++k) {
            const Element& e = render->getBillboardChain()->getChainElement(0, k);
            // Four elements stand at 0, 0.25, 0.5 and 0.75 of the spline. The count is the
            // divisor, not the count less one, so 1 is not reached and the beam stops before the
            // particle.
            expectNear(e.position, spline.interpolate(static_cast<float>(k) / 4),
                       std::string(c.name) + ", element " + std::to_string(k));
            EXPECT_EQ(e.color, Vec4(0, 1, 0, 1)) << c.name;
            // The comparison above uses the same spline class as a reference. These checks hold
            // without it: the cross product is zero on the line, and t, the projection on it, must
            // grow and stay below 1.
            if (c.segments == 0) {
                // On the straight line, each further along than the one before, short of the end.
                Vec3 cross;
                Vec3::cross(e.position, end, &cross);
                EXPECT_NEAR(cross.length(), 0.0f, 1e-4) << k;
                const float t = e.position.dot(end) / end.lengthSquared();
                EXPECT_GT(t, along) << k;
                EXPECT_LT(t, 1.0f) << k;
                along = t;
            }
        }
    }
}

// Too large a number is cut to 100 and not refused, so the getter may return less than a script
// asked for. Both sides of the limit are tried: 100 stays, 101 becomes 100.
TEST_F(BeamTest, SegmentsAreCappedByThePointsABeamHolds)
{
    PUBeamRender* render = PUBeamRender::create();
    const std::pair<size_t, size_t> cases[] = {{0, 0}, {2, 2}, {100, 100}, {101, 100}, {100000, 100}};
    for (const auto& c : cases) {
        render->setNumberOfSegments(c.first);
        EXPECT_EQ(render->getNumberOfSegments(), c.second) << c.first;
    }
}

TEST_F(BeamTest, UnpreparingFreesTheBeamsAndTheRecordsForgetThem)
{
    PUParticleSystem3D* technique = nullptr;
    PUBeamRender* render = prepared(2, &technique);
    PUParticle3D* p = emit(technique, Vec3(1, 0, 0));
    ASSERT_NE(p->visualData, nullptr);
    // Replacing the render of a prepared technique unprepares the old one.
    render->retain();
    PUBeamRender* next = PUBeamRender::create();
    technique->setRender(next);
    EXPECT_EQ(render->getBillboardChain(), nullptr);
    EXPECT_TRUE(render->getAllVisualData().empty());
    // The particle outlives the render. Its pointer must be cleared when the visual data are
    // freed, or the new render would find one that leads nowhere.
    EXPECT_EQ(p->visualData, nullptr);
    // The old render must be gone from the list and the new one there once, or later emissions
    // would reach a render without beams.
    EXPECT_EQ(technique->getListeners(), (std::vector<PUListener*>{next}));
    EXPECT_NE(next->getBillboardChain(), nullptr);   // the new one prepared at once
    render->release();

    // A copy takes over the settings but not the chain or the beams, which belong to the render
    // that prepared them. It has to be prepared by its own technique.
    PUBeamRender* copy = next->clone();
    EXPECT_EQ(copy->getBillboardChain(), nullptr);
    EXPECT_EQ(copy->getMaxChainElements(), next->getMaxChainElements());
}

TEST_F(BeamTest, ABeamIsDrawnFromTheSystemToTheParticleInAScript)
{
    // The emitter stands at x = -1 and gives no velocity, so the particles stay there, and with no
    // deviation the beam is a straight band on the middle row. Any bend or drift would put ink
    // outside the expected rows.
    PUParticleSystem3D* system = makeSystem(
        "beam", {ScriptObject("system", {"beams"})
                     .object(ScriptObject("technique", {"t"})
                                 .property("visual_particle_quota", "4")
                                 .property("default_particle_width", "0.2")
                                 .object(ScriptObject("emitter", {"Point"})
                                             .property("position", "-1 0 0")
                                             .property("velocity", "0")
                                             .property("emission_rate", "10")
                                             .property("time_to_live", "100"))
                                 .object(ScriptObject("renderer", {"Beam"})
                                             .property("beam_deviation", "0")
                                             .property("beam_vertex_colours", "true")))});
    ASSERT_NE(system, nullptr);
    // With these factors the drawn colour replaces what is in the frame, so the ink that is
    // counted does not depend on alpha or on the background.
    system->setBlendFunc(BlendFunc{GL_ONE, GL_ZERO});
    technique(system)->setBlendFunc(BlendFunc{GL_ONE, GL_ZERO});
    scene->addChild(system);
    system->startParticleSystem();
    // Techniques update on their own (as the scheduler would run them).
    for (int i = 0; i < 5; ++i)
        technique(system)->update(0.1f);
    // Without this check, a script that emitted nothing would fail only at the pixels and look
    // like a fault in drawing.
    ASSERT_GT(technique(system)->getAliveParticleCount(), 0);
    draw();
    expectBeamToTheLeft();
}

// A beam whose chain lies past what one draw reaches (two beams of 20,000 elements: the first
// particle takes the second) is drawn from the technique to its particle.
TEST_F(BeamTest, ABeamPastOneDrawsVerticesIsDrawn)
{
    // The second chain uses vertices 40000 to 79999 of the buffer, partly past 65535. Drawn with
    // 16-bit numbers from the start of the buffer it would come out in the wrong place, which the
    // pixels would show.
    PUParticleSystem3D* technique = nullptr;
    PUBeamRender* render = prepared(2, &technique, [](PUBeamRender* r) {
        r->setMaxChainElements(20000);
        r->setUseVertexColours(true);
    });
    ASSERT_EQ(render->getBillboardChain()->getWindowCount(), 2u);
    PUParticle3D* p = emit(technique, Vec3(-1, 0, 0));
    auto* data = dynamic_cast<PUParticle3DBeamVisualData*>(p->visualData);
    ASSERT_NE(data, nullptr);
    // Were the first chain handed out instead, the test would pass without touching the second
    // window at all.
    ASSERT_EQ(data->chainIndex, 1u);
    // Overrides the technique's default width of 3. A beam that wide would be about 55 pixels high
    // and spill into the rows that have to stay empty.
    p->setOwnDimensions(0.2f, 0.2f, 0.2f);
    p->color = Vec4(0, 1, 0, 1);
    technique->setBlendFunc(BlendFunc{GL_ONE, GL_ZERO});
    scene->addChild(technique);
    draw();
    expectBeamToTheLeft();
    technique->removeFromParent();
}

// ---- ribbon trails ----

namespace {

class RibbonTrailTest : public rooktest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // The fade clock is shared by all trails and would carry on from one test to the next. The
        // fading test needs it to begin at 0, whichever tests ran before.
        PURibbonTrail::resetFadeClock();
    }
    // The node has no parent, so the position given here is also its position in the world, which
    // is what a trail follows.
    static Node* nodeAt(const Vec3& position)
    {
        Node* node = Node::create();
        node->setPosition3D(position);
        return node;
    }
};

} // namespace

TEST_F(RibbonTrailTest, ChainsAreGivenFromTheEndOfTheFreeList)
{
    PURibbonTrail trail("", 10, 1);
    EXPECT_EQ(trail.getFreeChains(), (std::vector<size_t>{0}));
    // The list is in falling order so that taking from its end gives the lowest number first: node
    // a gets chain 0 and node b chain 1, which leaves 3, 2.
    trail.setNumberOfChains(4);
    EXPECT_EQ(trail.getFreeChains(), (std::vector<size_t>{3, 2, 1, 0}));
    Node* a = nodeAt(Vec3(1, 0, 0));
    Node* b = nodeAt(Vec3(2, 0, 0));
    trail.addNode(a);
    trail.addNode(b);
    EXPECT_EQ(trail.getChainIndexForNode(a), 0u);
    EXPECT_EQ(trail.getChainIndexForNode(b), 1u);
    EXPECT_EQ(trail.getChainIndexForNode(nodeAt(Vec3())), PUBillboardChain::SEGMENT_EMPTY);
    // A new chain starts with two elements at the node.
    EXPECT_EQ(xsOf(trail, 1), (std::vector<float>{2, 2}));

    trail.removeNode(a);
    EXPECT_EQ(xsOf(trail, 0), std::vector<float>{});
    // The chain given back goes to the end of the list, so it is the next to be handed out. That
    // is why node a gets chain 0 again below.
    EXPECT_EQ(trail.getFreeChains(), (std::vector<size_t>{3, 2, 0}));
    trail.addNode(b);   // already followed: nothing
    trail.addNode(a);
    EXPECT_EQ(trail.getChainIndexForNode(a), 0u);
    // Shrinking drops the free chains past the count.
    trail.setNumberOfChains(3);
    // Chains 0 and 1 are in use and 2 and 3 were free. With a count of 3 only number 2 remains to
    // be given. Leaving 3 in the list would hand out a chain that no longer exists.
    EXPECT_EQ(trail.getFreeChains(), (std::vector<size_t>{2}));
    // Nothing free: a node is not followed.
    trail.setNumberOfChains(2);
    Node* c = nodeAt(Vec3());
    trail.addNode(c);
    EXPECT_EQ(trail.getChainIndexForNode(c), PUBillboardChain::SEGMENT_EMPTY);
    // Node a comes after b because it was removed and added again. Node c is missing, and the
    // second adding of b has left no double entry.
    EXPECT_EQ(trail.getNodeList(), (std::vector<Node*>{b, a}));
}

TEST_F(RibbonTrailTest, AMovingNodeAddsAnElementEveryElementLength)
{
    struct Case {
        const char* name;
        std::vector<float> moves;
        std::vector<float> newestFirst;
    };
    // Trail length 100 over 10 elements: one element per 10 units.
    const Case cases[] = {
        {"within one length the head follows", {5}, {5, 0}},
        {"one length adds one", {10}, {10, 10, 0}},
        {"several lengths at once", {25}, {25, 20, 10, 0}},
        {"step by step", {4, 8, 12, 16, 30}, {30, 20, 10, 0}},
        {"back again", {25, 0}, {0, 10, 20, 10, 0}},
    };
    // The head follows the node until it is a full length from the element behind it. It is then
    // fixed at that length and a new head is put at the node. Going to 25 fixes 10 and 20 and
    // leaves the head at 25. Going back to 0 from there, the head is fixed at 10, on the way from
    // 20, and the new one lands on 0.
    for (const Case& c : cases) {
        // The longest result has 5 elements, so the 10 slots do not fill up and the oldest end
        // stays at its starting place.
        PURibbonTrail trail("", 10, 1);
        Node* node = nodeAt(Vec3());
        trail.addNode(node);
        EXPECT_FLOAT_EQ(trail.getElementLength(), 10.0f);
        // The moves are places and not distances: each one sets x anew and is followed by one
        // update.
        for (float x : c.moves) {
            node->setPosition3D(Vec3(x, 0, 0));
            trail.update(0.1f);
        }
        const std::vector<float> xs = xsOf(trail, 0);
        ASSERT_EQ(xs.size(), c.newestFirst.size()) << c.name;
        for (size_t k = 0; k < xs.size(); ++k)
            EXPECT_NEAR(xs[k], c.newestFirst[k], 1e-4) << c.name << ", element " << k;
    }
}

TEST_F(RibbonTrailTest, AFullChainShortensItsOldestSegmentAsTheNewestGrows)
{
    PURibbonTrail trail("", 3, 1);
    trail.setTrailLength(30);   // 10 a segment
    Node* node = nodeAt(Vec3());
    trail.addNode(node);
    node->setPosition3D(Vec3(10, 0, 0));
    trail.update(0.1f);
    // The node stands exactly one length from the start, so the head has just been fixed and the
    // new one lies on top of it. All three slots are now taken, and the newest segment has length
    // 0.
    EXPECT_EQ(xsOf(trail, 0), (std::vector<float>{10, 10, 0}));
    node->setPosition3D(Vec3(14, 0, 0));
    trail.update(0.1f);
    const std::vector<float> xs = xsOf(trail, 0);
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], 14, 1e-4);
    EXPECT_NEAR(xs[1], 10, 1e-4);
    // The oldest segment is left with the element length less that of the newest, 10 - 4 = 6,
    // measured from the element at 10. The trail is 4 + 6 = 10 long, as it was before the move, so
    // it slides along without a jump at its end.
    EXPECT_NEAR(xs[2], 4, 1e-4);   // 4 shorter, as the newest grew by 4
}

TEST_F(RibbonTrailTest, NodesThatJumpFarOrAZeroLengthDoNotStallTheWalk)
{
    struct Case {
        const char* name;
        float length;
        float x;
    };
    const Case cases[] = {
        {"far jump", 100, 1e9f},
        {"zero length", 0, 5},
        {"not a number", 100, NAN},
    };
    for (const Case& c : cases) {
        PURibbonTrail trail("", 10, 1);
        trail.setTrailLength(c.length);
        Node* node = nodeAt(Vec3());
        trail.addNode(node);
        // Walked in steps of 10, a jump of 1e9 would take a hundred million elements to keep ten
        // of them. With a length of zero no step gets any nearer, and with a position that is not
        // a number no comparison of distances comes out true. In all three cases the update has to
        // return.
        node->setPosition3D(Vec3(c.x, 0, 0));
        trail.update(0.1f);
        const std::vector<float> xs = xsOf(trail, 0);
        ASSERT_FALSE(xs.empty()) << c.name;
        // A value that is not a number is not even equal to itself, so for that case only the
        // number of elements can be checked.
        if (!std::isnan(c.x)) {
            EXPECT_EQ(xs[0], c.x) << c.name;
        }
        EXPECT_LE(xs.size(), 10u) << c.name;
    }
}

TEST_F(RibbonTrailTest, OlderElementsNarrowAndFadeAboutEveryHalfSecond)
{
    PURibbonTrail trail("", 10, 2);
    Node* node = nodeAt(Vec3());
    trail.addNode(node);
    // A trail with no change of width or colour needs no work as time passes. Setting a change
    // turns that on, and setting it back to zero at the end turns it off again.
    EXPECT_FALSE(trail.needsTimeUpdate());
    trail.setInitialWidth(0, 4);
    trail.setInitialColour(0, 0.5f, 1, 1, 1);
    trail.setWidthChange(0, 2);
    trail.setColourChange(0, 0.25f, -1, 0, 0.5f);
    EXPECT_TRUE(trail.needsTimeUpdate());
    // The node was added before the initial width and colour were set, so its first two elements
    // carry the older values. The reset lays them down again with the new ones.
    trail.resetAllTrails();
    node->setPosition3D(Vec3(15, 0, 0));
    trail.update(0.1f);   // clock 0 -> 0.1: no fade; elements at 15, 10, 0
    const Element newest = trail.getChainElement(0, 0);
    EXPECT_EQ(trail.getChainElement(0, 1).width, 4);

    struct Step {
        float dt;
        bool fades;
    };
    // With the 0.1 s already passed, the clock reads 0.4, 0.6, 1.0 and 1.1 after these steps. Half
    // a second is crossed in the second step, yet the fade comes with the third.
    const Step steps[] = {{0.3f, false}, {0.2f, false}, {0.4f, true}, {0.1f, false}};
    float width = 4;
    Vec4 colour(0.5f, 1, 1, 1);
    for (const Step& step : steps) {
        trail.update(step.dt);
        if (step.fades) {
            // The fade uses only the length of the step it happens in, not the time since the last
            // one: 4 - 2 * 0.4 = 3.2. The time of the steps between is not made up for.
            width = std::max(width - 2 * step.dt, 0.0f);
            // The change is taken off, so red goes from 0.5 to 0.4 and alpha from 1 to 0.8. The
            // change of -1 for green would raise it, but it is at its upper limit already.
            colour = Vec4(std::max(colour.x - 0.25f * step.dt, 0.0f), 1, 1, std::max(colour.w - 0.5f * step.dt, 0.0f));
        }
        // Starts at 1 because the newest element moves with the node and keeps the initial width.
        // It is checked separately below.
        for (size_t k = 1; k < 3; ++k) {
            EXPECT_NEAR(trail.getChainElement(0, k).width, width, 1e-5) << step.dt << " element " << k;
            EXPECT_NEAR(trail.getChainElement(0, k).color.x, colour.x, 1e-5);
            EXPECT_NEAR(trail.getChainElement(0, k).color.y, 1, 1e-5);   // held at 1
            EXPECT_NEAR(trail.getChainElement(0, k).color.w, colour.w, 1e-5);
        }
        EXPECT_EQ(trail.getChainElement(0, 0).width, newest.width) << "the newest does not fade";
    }
    trail.setWidthChange(0, 0);
    trail.setColourChange(0, Vec4());
    EXPECT_FALSE(trail.needsTimeUpdate());
}

TEST_F(RibbonTrailTest, AlongVTheSidesTakeTheOtherRange)
{
    PURibbonTrail trail("", 4, 1);
    EXPECT_EQ(trail.getTextureCoordDirection(), PUBillboardChain::TCD_V);
    Node* node = nodeAt(Vec3());
    trail.addNode(node);
    // With 100 over 4 elements a segment is 25 long, so 30 gives elements at 30, 25 and 0. One of
    // the four slots stays undrawn, which the loop below has to pass over.
    node->setPosition3D(Vec3(30, 0, 0));
    trail.update(0.1f);
    trail.updateBuffers(eyeAt(Vec3(0, 0, 10)));
    const auto& vertices = trail.getVertices();
    for (size_t v = 0; v < vertices.size(); v += 2) {
        // An element at the origin that is drawn has its two sides apart by its width. Both
        // vertices being at the origin therefore marks the unused slot.
        if (vertices[v].position == Vec3() && vertices[v + 1].position == Vec3())
            continue;   // a slot not drawn
        // The elements of a trail carry 0 as their own coordinate, so v is 0 everywhere and only u
        // changes, from 0 on one side to 1 on the other.
        EXPECT_EQ(vertices[v].uv, Vec2(0, 0)) << v;
        EXPECT_EQ(vertices[v + 1].uv, Vec2(1, 0)) << v;
    }
}

// The trail's length scales with y and its width with x. From the defaults of the technique that
// gives 3 * 7 = 21 and 2 * 5 = 10, from values set on the render 3 * 40 = 120 and 2 * 0.5 = 1.
TEST_F(RibbonTrailTest, PreparingNeedsTheTechniquesParentAndGivesEachUnitOfQuotaANode)
{
    struct Case {
        const char* name;
        bool setLength, setWidth, randomColour;
        float trailLength, chainWidth;
    };
    // Scale (2, 3, 1); the technique's default width 5 and height 7.
    const Case cases[] = {
        {"defaults of the technique", false, false, true, 21, 10},
        {"set length and width", true, true, false, 3 * 40, 2 * 0.5f},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        PUParticleSystem3D* technique = PUParticleSystem3D::create();
        technique->setParticleQuota(3);
        technique->setDefaultWidth(5);
        technique->setDefaultHeight(7);
        // The technique must have its parent before it is prepared, because the node that holds
        // the trail's nodes is added beside it, under that same parent.
        parent->addChild(technique);
        PURibbonTrailRender* render = PURibbonTrailRender::create();
        render->notifyRescaled(Vec3(2, 3, 1));
        render->setMaxChainElements(4);
        if (c.setLength)
            render->setTrailLength(40);
        if (c.setWidth)
            render->setTrailWidth(0.5f);
        render->setRandomInitialColour(c.randomColour);
        render->setInitialColour(Vec4(0, 1, 0, 1));
        render->setColourChange(Vec4(0.1f, 0.1f, 0.1f, 0.1f));
        technique->setRender(render);
        technique->forceUpdate(0);

        PURibbonTrail* trail = render->getTrail();
        ASSERT_NE(trail, nullptr) << c.name;
        EXPECT_EQ(trail->getNumberOfChains(), 3u);
        EXPECT_EQ(trail->getMaxChainElements(), 4u);
        EXPECT_FLOAT_EQ(trail->getTrailLength(), c.trailLength) << c.name;
        ASSERT_NE(render->getChildNode(), nullptr);
        EXPECT_EQ(render->getChildNode()->getParent(), parent);
        EXPECT_EQ(render->getChildNode()->getChildrenCount(), 3u);
        EXPECT_EQ(trail->getParentNode(), render->getChildNode());
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(trail->getInitialWidth(i), c.chainWidth) << c.name;
            const Vec4& colour = trail->getInitialColour(i);
            if (c.randomColour) {
                // Random colours leave alpha alone: a trail with a random alpha could start out
                // nearly invisible.
                EXPECT_EQ(colour.w, 1);
                EXPECT_TRUE(colour.x >= 0 && colour.x < 1 && colour.y >= 0 && colour.y < 1);
            } else {
                EXPECT_EQ(colour, Vec4(0, 1, 0, 1));
            }
            EXPECT_EQ(trail->getColourChange(i), Vec4(0.1f, 0.1f, 0.1f, 0.1f));
        }
        EXPECT_EQ(render->getAllVisualData().size(), 3u);

        // Unpreparing takes the holder node away again.
        Node* holder = render->getChildNode();
        technique->setRender(nullptr);
        EXPECT_EQ(holder->getParent(), nullptr);
        // Only the technique is left. A holder that stayed behind would pile up with every change
        // of render.
        EXPECT_EQ(parent->getChildrenCount(), 1u);
        EXPECT_TRUE(technique->getListeners().empty());
    }

    // Without a parent nothing is made, and the technique does not keep the render listening.
    PUParticleSystem3D* lone = PUParticleSystem3D::create();
    lone->setParticleQuota(2);
    PURibbonTrailRender* render = PURibbonTrailRender::create();
    lone->setRender(render);
    lone->forceUpdate(0);
    EXPECT_EQ(render->getTrail(), nullptr);
    // Rendering without a trail must simply do nothing, since a technique without a parent still
    // calls its render.
    render->render(renderer.get(), Mat4::IDENTITY, lone);
    lone->setRender(nullptr);
    EXPECT_TRUE(lone->getListeners().empty());
}

TEST_F(RibbonTrailTest, AnExpiredParticlesTrailGoesAndStartsAgainWhereItComesBack)
{
    Node* parent = Node::create();
    PUParticleSystem3D* technique = PUParticleSystem3D::create();
    technique->setParticleQuota(2);
    parent->addChild(technique);
    PURibbonTrailRender* render = PURibbonTrailRender::create();
    render->setTrailLength(100);
    render->setMaxChainElements(10);
    technique->setRender(render);
    technique->forceUpdate(0);
    // The record is taken without announcing an emission. A ribbon's visual data reach the
    // particle in the render call, unlike a beam's, which come with the emission.
    auto* p = static_cast<PUParticle3D*>(technique->getParticlePool().takeFree());
    p->position = Vec3(0, 0, 0);
    render->render(renderer.get(), Mat4::IDENTITY, technique);
    auto* data = dynamic_cast<PURibbonTrailVisualData*>(p->visualData);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->addedToTrail);
    // The number is read while the node is still followed, as it cannot be asked for once the
    // particle has expired.
    const size_t chain = render->getTrail()->getChainIndexForNode(data->trailNode);
    p->position = Vec3(35, 0, 0);
    render->render(renderer.get(), Mat4::IDENTITY, technique);
    render->updateRender(p, 0.1f, true);
    // The trail is 100 long over 10 elements, so going from 0 to 35 leaves elements at 10, 20 and
    // 30 with the head at 35.
    EXPECT_EQ(xsOf(*render->getTrail(), chain), (std::vector<float>{35, 30, 20, 10, 0}));

    technique->getListeners()[0]->particleExpired(technique, p);
    EXPECT_FALSE(data->addedToTrail);
    EXPECT_EQ(p->visualData, data);   // kept by the record
    EXPECT_EQ(xsOf(*render->getTrail(), chain), std::vector<float>{});

    p->position = Vec3(-5, 0, 0);
    render->render(renderer.get(), Mat4::IDENTITY, technique);
    EXPECT_TRUE(data->addedToTrail);
    // The chain is asked for again because the node gave its old one back. Both elements lie at
    // -5, so the node was moved before it was followed again. In the other order the ribbon would
    // start at 35 and stretch across the gap.
    EXPECT_EQ(xsOf(*render->getTrail(), render->getTrail()->getChainIndexForNode(data->trailNode)),
              (std::vector<float>{-5, -5}));
    renderer->clean();
}

TEST_F(RibbonTrailTest, ARibbonIsDrawnBehindAMovingParticleInAScript)
{
    PUParticleSystem3D* system = makeSystem(
        "ribbon", {ScriptObject("system", {"ribbons"})
                       .object(ScriptObject("technique", {"t"})
                                   .property("visual_particle_quota", "1")
                                   .object(ScriptObject("emitter", {"Point"})
                                               .property("direction", "1 0 0")
                                               // Straight along x, whatever the random draws.
                                               .property("angle", "0")
                                               .property("velocity", "1")
                                               .property("emission_rate", "100")
                                               .property("time_to_live", "100"))
                                   .object(ScriptObject("renderer", {"RibbonTrail"})
                                               .property("max_elements", "10")
                                               .property("ribbontrail_length", "2")
                                               .property("ribbontrail_width", "0.2")
                                               .property("random_initial_colour", "false")
                                               .property("initial_colour", "0 1 0 1")
                                               .property("colour_change", "0 0 0 0")))});
    ASSERT_NE(system, nullptr);
    technique(system)->setBlendFunc(BlendFunc{GL_ONE, GL_ZERO});
    scene->addChild(system);
    system->startParticleSystem();
    // The trail's node is put in place during the render call, so each update needs its own draw
    // for the ribbon to follow. Twelve steps of 0.1 s at speed 1 take the particle to about x =
    // 1.2. Ten elements over a length of 2 reach 1.8, so the start of the ribbon is still at 0.
    for (int i = 0; i < 12; ++i) {
        technique(system)->update(0.1f);
        draw();
    }
    // From x = 0 (pixel 32) to about x = 1.2 (pixel 54), on the middle rows.
    const auto green = [](const rooktest::RGBA& p) { return p.g > 200 && p.r < 40; };
    // The filter accepts only the green set in the script, so a ribbon drawn in another colour
    // counts as no ink at all.
    const rooktest::Ink band = rooktest::inkIn(0, 28, 64, 8, green);
    EXPECT_GT(band.count, 40);
    EXPECT_GE(band.minX, 30);
    // Pixel 48 is about x = 0.86. The slack allows for a particle that was emitted a little after
    // the start.
    EXPECT_GE(band.maxX, 48);
    EXPECT_EQ(rooktest::inkIn(0, 0, 24, 64).count, 0);
}
