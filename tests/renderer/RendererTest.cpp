// The render queue: batching by material id, flushing at the shared-array limits, the order of
// the five groups, nested group queues and the GL state left after a pass. Checked by the
// renderer's draw counters and by reading the pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GroupCommand.h"
#include "rook/renderer/QuadCommand.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TrianglesCommand.h"
#include "tests/renderer/RenderTestSupport.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};
const RGBA kBlack{0, 0, 0, 255};

class RendererBatching : public rooktest::RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        if (HasFatalFailure()) return;
        red = rooktest::makeSolidTexture(Color4B(255, 0, 0, 255));
        green = rooktest::makeSolidTexture(Color4B(0, 255, 0, 255));
        state = rooktest::batchProgramState();
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override
    {
        if (red) red->release();
        if (green) green->release();
        RendererTest::TearDown();
    }

    void queueQuad(QuadCommand& cmd, SpriteQuad& quad, Texture2D* texture, float z = 0)
    {
        cmd.init(z, texture, state, BlendFunc::DISABLE, &quad, 1, Mat4::IDENTITY, 0);
        renderer->addCommand(&cmd);
    }

    Texture2D* red = nullptr;
    Texture2D* green = nullptr;
    GLProgramState* state = nullptr;
};

} // namespace

TEST_F(RendererBatching, QuadsOfOneMaterialDrawInOneCall)
{
    SpriteQuad q1 = rooktest::makeQuad(0, 0, 16, 16);
    SpriteQuad q2 = rooktest::makeQuad(32, 32, 16, 16);
    QuadCommand c1, c2;
    queueQuad(c1, q1, red);
    queueQuad(c2, q2, red);
    EXPECT_EQ(c1.getMaterialID(), c2.getMaterialID());

    renderer->render();

    EXPECT_EQ(1u, renderer->getDrawnBatches());
    EXPECT_EQ(12u, renderer->getDrawnVertices());
    EXPECT_EQ(kRed, readPixel(8, 8));
    EXPECT_EQ(kRed, readPixel(40, 40));
    EXPECT_EQ(kBlack, readPixel(24, 24));
}

TEST_F(RendererBatching, DifferentMaterialBreaksTheBatch)
{
    SpriteQuad q1 = rooktest::makeQuad(0, 0, 16, 16);
    SpriteQuad q2 = rooktest::makeQuad(16, 0, 16, 16);
    SpriteQuad q3 = rooktest::makeQuad(32, 0, 16, 16);
    QuadCommand c1, c2, c3;
    queueQuad(c1, q1, red);
    queueQuad(c2, q2, green);
    queueQuad(c3, q3, red);

    renderer->render();

    EXPECT_EQ(3u, renderer->getDrawnBatches());
    EXPECT_EQ(18u, renderer->getDrawnVertices());
    EXPECT_EQ(kRed, readPixel(8, 8));
    EXPECT_EQ(kGreen, readPixel(24, 8));
    EXPECT_EQ(kRed, readPixel(40, 8));
}

TEST_F(RendererBatching, CommandThatSkipsBatchingIsDrawnAlone)
{
    SpriteQuad q[3] = {rooktest::makeQuad(0, 0, 8, 8), rooktest::makeQuad(8, 0, 8, 8), rooktest::makeQuad(16, 0, 8, 8)};
    QuadCommand c[3];
    queueQuad(c[0], q[0], red);
    queueQuad(c[1], q[1], red);
    c[1].setSkipBatching(true);
    queueQuad(c[2], q[2], red);

    renderer->render();

    EXPECT_EQ(3u, renderer->getDrawnBatches());
    EXPECT_EQ(kRed, readPixel(20, 4));
}

TEST_F(RendererBatching, ProgramStateTakesPartByIdentity)
{
    SpriteQuad q1 = rooktest::makeQuad(0, 0, 8, 8);
    SpriteQuad q2 = rooktest::makeQuad(8, 0, 8, 8);
    GLProgramState* own = GLProgramState::create(state->getGLProgram());
    QuadCommand c1, c2;
    c1.init(0, red, state, BlendFunc::DISABLE, &q1, 1, Mat4::IDENTITY, 0);
    c2.init(0, red, own, BlendFunc::DISABLE, &q2, 1, Mat4::IDENTITY, 0);
    EXPECT_NE(c1.getMaterialID(), c2.getMaterialID());
    renderer->addCommand(&c1);
    renderer->addCommand(&c2);
    renderer->render();
    EXPECT_EQ(2u, renderer->getDrawnBatches());
}

TEST_F(RendererBatching, IncompleteTriangleIsDropped)
{
    SpriteQuad quad = rooktest::makeQuad(0, 0, 8, 8);
    unsigned short indices[7] = {0, 1, 2, 3, 2, 1, 0};
    TriangleData data{&quad.tl, indices, 4, 7};
    TrianglesCommand cmd;
    cmd.init(0, red->getName(), state, BlendFunc::DISABLE, data, Mat4::IDENTITY, 0);
    EXPECT_EQ(6, cmd.getIndexCount());
}

TEST_F(RendererBatching, CommandSetUpByTextureNameBindsNoAlphaTextureOfAnEarlierSetUp)
{
    SpriteQuad quad = rooktest::makeQuad(0, 0, 8, 8);
    unsigned short indices[6] = {0, 1, 2, 3, 2, 1};
    TriangleData data{&quad.tl, indices, 4, 6};
    TrianglesCommand cmd;
    cmd.init(0, red->getName(), 7u, state, BlendFunc::DISABLE, data, Mat4::IDENTITY, 0);
    EXPECT_EQ(7u, cmd.getAlphaTextureID());
    cmd.init(0, red->getName(), state, BlendFunc::DISABLE, data, Mat4::IDENTITY, 0);
    EXPECT_EQ(0u, cmd.getAlphaTextureID());
}

TEST_F(RendererBatching, ModelViewIsAppliedToBatchedVertices)
{
    SpriteQuad q = rooktest::makeQuad(0, 0, 8, 8);
    Mat4 mv;
    Mat4::createTranslation(40, 20, 0, &mv);
    QuadCommand c;
    c.init(0, red, state, BlendFunc::DISABLE, &q, 1, mv, 0);
    renderer->addCommand(&c);
    renderer->render();
    EXPECT_EQ(kRed, readPixel(44, 24));
    EXPECT_EQ(kBlack, readPixel(4, 4));
}

TEST_F(RendererBatching, IndicesOfEveryCountAreShiftedByTheVerticesBeforeThem)
{
    // A quad drawn from index lists of every length modulo four (the batch copies indices four,
    // two and one at a time), after 0, 4 or 40,000 vertices of another command: 40,000 sets the
    // top bit of every shifted index. The list's first triangle (tl, bl, tr) covers the
    // upper-left half of the quad, a second one (br, tr, bl) the lower-right half.
    const std::vector<unsigned short> lists[] = {
        {0, 1, 2}, {0, 1, 2, 3, 2, 1}, {0, 1, 2, 3, 2, 1, 0, 1, 2}, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1}};
    std::vector<VertexPosColorUV> filler(40000, VertexPosColorUV{Vec3(1, 1, 0), Color4B(255, 255, 255, 255), Tex2F()});
    unsigned short degenerate[3] = {0, 0, 0};
    for (int before : {0, 4, 40000}) {
        for (const auto& list : lists) {
            SCOPED_TRACE(testing::Message() << before << " vertices before, " << list.size() << " indices");
            TrianglesCommand first, quad;
            TriangleData fill{filler.data(), degenerate, before, 3};
            first.init(0, green->getName(), state, BlendFunc::DISABLE, fill, Mat4::IDENTITY, 0);
            if (before > 0) renderer->addCommand(&first);
            SpriteQuad q = rooktest::makeQuad(16, 16, 16, 16);
            TriangleData data{&q.tl, const_cast<unsigned short*>(list.data()), 4, static_cast<int>(list.size())};
            quad.init(0, red->getName(), state, BlendFunc::DISABLE, data, Mat4::IDENTITY, 0);
            renderer->addCommand(&quad);
            glClear(GL_COLOR_BUFFER_BIT);
            renderer->render();
            EXPECT_EQ(kRed, readPixel(19, 29));
            EXPECT_EQ(list.size() > 3 ? kRed : kBlack, readPixel(29, 19));
            EXPECT_EQ(kBlack, readPixel(8, 8));
        }
    }
}

TEST_F(RendererBatching, FlushesWhenTheSharedVertexArrayWouldOverflow)
{
    // Two commands of 32,768 vertices fill the array exactly: one upload, one draw call.
    std::vector<VertexPosColorUV> verts(32768, VertexPosColorUV{Vec3(1, 1, 0), Color4B(255, 255, 255, 255), Tex2F()});
    unsigned short indices[3] = {0, 1, 2};
    TriangleData data{verts.data(), indices, 32768, 3};
    TrianglesCommand a, b, c;
    a.init(0, red->getName(), state, BlendFunc::DISABLE, data, Mat4::IDENTITY, 0);
    b.init(0, red->getName(), state, BlendFunc::DISABLE, data, Mat4::IDENTITY, 0);
    renderer->addCommand(&a);
    renderer->addCommand(&b);
    renderer->render();
    EXPECT_EQ(1u, renderer->getDrawnBatches());

    // One vertex more makes the renderer draw what it holds before queuing the third.
    renderer->clearDrawStats();
    TriangleData one{verts.data(), indices, 3, 3};
    c.init(0, red->getName(), state, BlendFunc::DISABLE, one, Mat4::IDENTITY, 0);
    renderer->addCommand(&a);
    renderer->addCommand(&b);
    renderer->addCommand(&c);
    renderer->render();
    EXPECT_EQ(2u, renderer->getDrawnBatches());
}

TEST_F(RendererBatching, CommandTooLargeForTheSharedArraysAloneIsDroppedBetweenTheOthers)
{
    // Too many vertices or too many indices: what was queued before it is drawn, it is not
    // drawn at all (copying it would run past the arrays), and what comes after it is drawn.
    struct Case {
        const char* name;
        int vertices;
        int indices;
    };
    const Case cases[] = {
        {"vertices", Renderer::VBO_SIZE + 1, 3},
        {"indices", 3, Renderer::INDEX_VBO_SIZE + 3},
    };
    std::vector<VertexPosColorUV> verts(Renderer::VBO_SIZE + 1,
                                        VertexPosColorUV{Vec3(1, 1, 0), Color4B(255, 255, 255, 255), Tex2F()});
    std::vector<unsigned short> indices(Renderer::INDEX_VBO_SIZE + 3, 0);
    indices[1] = 1;
    indices[2] = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriangleData small{verts.data(), indices.data(), 3, 3};
        TriangleData large{verts.data(), indices.data(), c.vertices, c.indices};
        TrianglesCommand before, tooLarge, after;
        before.init(0, red->getName(), state, BlendFunc::DISABLE, small, Mat4::IDENTITY, 0);
        tooLarge.init(0, red->getName(), state, BlendFunc::DISABLE, large, Mat4::IDENTITY, 0);
        after.init(0, red->getName(), state, BlendFunc::DISABLE, small, Mat4::IDENTITY, 0);
        renderer->clearDrawStats();
        renderer->addCommand(&before);
        renderer->addCommand(&tooLarge);
        renderer->addCommand(&after);
        renderer->render();
        EXPECT_EQ(2u, renderer->getDrawnBatches());
        EXPECT_EQ(6u, renderer->getDrawnVertices());
    }
}

TEST_F(RendererBatching, FlushesWhenTheSharedIndexArrayWouldOverflow)
{
    // 10,922 quads = 65,532 indices; two such commands exceed 98,304 indices.
    std::vector<SpriteQuad> quads(QuadCommand::kMaxQuads, rooktest::makeQuad(0, 0, 1, 1));
    QuadCommand a, b;
    a.init(0, red, state, BlendFunc::DISABLE, quads.data(), QuadCommand::kMaxQuads, Mat4::IDENTITY, 0);
    b.init(0, red, state, BlendFunc::DISABLE, quads.data(), QuadCommand::kMaxQuads, Mat4::IDENTITY, 0);
    renderer->addCommand(&a);
    renderer->addCommand(&b);
    renderer->render();
    EXPECT_EQ(2u, renderer->getDrawnBatches());
    EXPECT_EQ(2u * 6 * QuadCommand::kMaxQuads, renderer->getDrawnVertices());
}

TEST_F(RendererBatching, CustomCommandFlushesPendingTriangles)
{
    SpriteQuad q1 = rooktest::makeQuad(0, 0, 8, 8);
    SpriteQuad q2 = rooktest::makeQuad(8, 0, 8, 8);
    QuadCommand c1, c2;
    CustomCommand empty;
    empty.init(0);
    queueQuad(c1, q1, red);
    renderer->addCommand(&empty);
    queueQuad(c2, q2, red);
    renderer->render();
    EXPECT_EQ(2u, renderer->getDrawnBatches());
}

TEST_F(RendererBatching, VertexBufferServesFramesOfEverySize)
{
    // Frames of very different sizes through the one vertex buffer: a small frame, a frame far
    // larger, then a small frame again, whose quads must not be mixed with what the large frame
    // left in the buffer.
    auto frame = [&](int quads, float x, Texture2D* texture) {
        std::vector<SpriteQuad> q(static_cast<size_t>(quads), rooktest::makeQuad(0, 0, 1, 1));
        q.back() = rooktest::makeQuad(x, 8, 8, 8);  // the last quad, drawn over the unit ones
        std::vector<QuadCommand> commands(q.size());
        for (size_t i = 0; i < q.size(); ++i) queueQuad(commands[i], q[i], texture);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->clearDrawStats();
        renderer->render();
        EXPECT_EQ(1u, renderer->getDrawnBatches());
        EXPECT_EQ(6u * static_cast<uint64_t>(quads), renderer->getDrawnVertices());
    };
    frame(2, 8, red);
    EXPECT_EQ(kRed, readPixel(12, 12));
    frame(3000, 24, green);
    EXPECT_EQ(kBlack, readPixel(12, 12));
    EXPECT_EQ(kGreen, readPixel(28, 12));
    EXPECT_EQ(kGreen, readPixel(0, 0));
    frame(1, 40, red);
    EXPECT_EQ(kBlack, readPixel(28, 12));
    EXPECT_EQ(kBlack, readPixel(0, 0));
    EXPECT_EQ(kRed, readPixel(44, 12));
}

namespace {

constexpr int kSurface = 64;  // the headless surface is kSurface x kSurface pixels

// The rectangle [x0, x1) x [y0, y1) of window pixels, clipped to the surface.
struct PixelRect {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Every pixel of the surface: red inside one of `rects`, black elsewhere.
void expectRedExactlyIn(const std::vector<PixelRect>& rects)
{
    const std::vector<RGBA> pixels = rooktest::readPixels(0, 0, kSurface, kSurface);
    int wrong = 0;
    for (int y = 0; y < kSurface; ++y)
        for (int x = 0; x < kSurface; ++x) {
            bool inside = false;
            for (const PixelRect& r : rects) inside = inside || r.contains(x, y);
            const RGBA& got = pixels[static_cast<size_t>(y * kSurface + x)];
            if (!(got == (inside ? kRed : kBlack)) && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << got;
        }
    EXPECT_EQ(0, wrong);
}

struct ViewportAndScissor {
    GLint viewport[4];
    GLboolean scissorTest;
    GLint scissorBox[4];
};

ViewportAndScissor currentViewportAndScissor()
{
    ViewportAndScissor v{};
    glGetIntegerv(GL_VIEWPORT, v.viewport);
    v.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, v.scissorBox);
    return v;
}

void expectSameViewportAndScissor(const ViewportAndScissor& a, const ViewportAndScissor& b)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.viewport[i], b.viewport[i]) << "viewport " << i;
        EXPECT_EQ(a.scissorBox[i], b.scissorBox[i]) << "scissor box " << i;
    }
    EXPECT_EQ(a.scissorTest, b.scissorTest);
}

} // namespace

TEST_F(RendererBatching, QuadsReachingPastTheSurfaceCoverExactlyTheirVisiblePart)
{
    // Quads cut by each edge and a corner, one covering far more than the surface's width, and
    // one wholly outside: drawn with the edges pushed outwards (the guard band), each must
    // cover exactly the pixels of its visible part, and the projection, viewport and scissor
    // state must come back as they were.
    const Mat4 projection = Director::getInstance()->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    const ViewportAndScissor before = currentViewportAndScissor();
    std::vector<SpriteQuad> quads = {
        rooktest::makeQuad(-10, -6, 20, 12),   // bottom-left corner
        rooktest::makeQuad(58, 20, 30, 3),     // right edge
        rooktest::makeQuad(20, 61, 5, 40),     // top edge
        rooktest::makeQuad(-200, 40, 500, 2),  // past both sides, beyond the pushed edges too
        rooktest::makeQuad(100, 100, 8, 8),    // outside
    };
    std::vector<QuadCommand> commands(quads.size());
    for (size_t i = 0; i < quads.size(); ++i) queueQuad(commands[i], quads[i], red);
    renderer->render();
    EXPECT_EQ(1u, renderer->getDrawnBatches());
    expectRedExactlyIn({{0, 0, 10, 6}, {58, 20, 64, 23}, {20, 61, 25, 64}, {0, 40, 64, 42}});
    EXPECT_EQ(projection, Director::getInstance()->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION));
    expectSameViewportAndScissor(before, currentViewportAndScissor());
}

TEST_F(RendererBatching, DrawingStaysInsideAViewportSmallerThanTheSurface)
{
    // A quad far larger than the scene fills the viewport and not a pixel beside it, with or
    // without a scissor rectangle of the caller's (which is kept), and with a viewport of odd
    // size (drawn without the guard band).
    struct Case {
        GLint viewport[4];
        bool scissor;
        GLint box[4];
        PixelRect filled;
    };
    const Case cases[] = {
        {{16, 16, 32, 32}, false, {0, 0, 0, 0}, {16, 16, 48, 48}},
        {{16, 16, 32, 32}, true, {0, 0, 24, 64}, {16, 16, 24, 48}},
        {{16, 16, 32, 32}, true, {40, 40, 100, 100}, {40, 40, 48, 48}},
        {{16, 16, 32, 32}, true, {0, 0, 8, 8}, {0, 0, 0, 0}},
        {{8, 4, 31, 33}, false, {0, 0, 0, 0}, {8, 4, 39, 37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "viewport " << c.viewport[2] << "x" << c.viewport[3] << " scissor "
                                        << c.scissor << " box " << c.box[0] << "," << c.box[1]);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
        glScissor(c.box[0], c.box[1], c.box[2], c.box[3]);
        if (c.scissor) glEnable(GL_SCISSOR_TEST);
        const ViewportAndScissor before = currentViewportAndScissor();
        SpriteQuad quad = rooktest::makeQuad(-64, -64, 192, 192);
        QuadCommand command;
        queueQuad(command, quad, red);
        renderer->render();
        expectSameViewportAndScissor(before, currentViewportAndScissor());
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, kWidth, kHeight);
        expectRedExactlyIn({c.filled});
    }
}

TEST_F(RendererBatching, ProgramsOfTheirOwnSeeThePlainProjection)
{
    // A program that derives a colour from its clip-space position, between two runs of the
    // built-in program: its red channel follows x across the surface as the plain projection
    // gives it, while the built-in runs before and after it are drawn where they belong.
    GLProgram* program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position; varying float v_x;\n"
        "void main() { gl_Position = RK_PMatrix * a_position; v_x = gl_Position.x * 0.5 + 0.5; }",
        "varying mediump float v_x; void main() { gl_FragColor = vec4(v_x, 0.0, 0.0, 1.0); }");
    ASSERT_NE(nullptr, program);
    GLProgramState* own = GLProgramState::create(program);
    ASSERT_NE(nullptr, own);
    SpriteQuad left = rooktest::makeQuad(-8, 0, 16, 8), band = rooktest::makeQuad(0, 16, 64, 8),
               right = rooktest::makeQuad(56, 0, 16, 8);
    QuadCommand first, middle, last;
    queueQuad(first, left, green);
    middle.init(0, red, own, BlendFunc::DISABLE, &band, 1, Mat4::IDENTITY, 0);
    renderer->addCommand(&middle);
    queueQuad(last, right, green);
    renderer->render();
    EXPECT_EQ(3u, renderer->getDrawnBatches());
    for (int x : {0, 16, 48, 63}) {
        const int expected = static_cast<int>(std::lround((x + 0.5) / kWidth * 255.0));
        EXPECT_TRUE(rooktest::near(RGBA{static_cast<uint8_t>(expected), 0, 0, 255}, readPixel(x, 20), 1))
            << x << ": " << readPixel(x, 20);
    }
    EXPECT_EQ(kGreen, readPixel(0, 4));
    EXPECT_EQ(kGreen, readPixel(7, 4));
    EXPECT_EQ(kBlack, readPixel(8, 4));
    EXPECT_EQ(kGreen, readPixel(63, 4));
    EXPECT_EQ(kBlack, readPixel(55, 4));
}

TEST_F(RendererBatching, NothingIsDrawnBeforeTheGLViewExists)
{
    Renderer fresh;
    SpriteQuad q = rooktest::makeQuad(0, 0, 8, 8);
    QuadCommand c;
    c.init(0, red, state, BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY, 0);
    fresh.addCommand(&c);
    fresh.render();
    EXPECT_EQ(0u, fresh.getDrawnBatches());
    EXPECT_EQ(kBlack, readPixel(4, 4));
}

namespace {

class RendererOrder : public rooktest::RendererTest {
protected:
    CustomCommand* make(float z, bool is3D, bool transparent, int tag)
    {
        auto cmd = std::make_unique<CustomCommand>();
        cmd->init(z, Mat4::IDENTITY, 0);
        cmd->set3D(is3D);
        cmd->setTransparent(transparent);
        cmd->func = [this, tag] { order.push_back(tag); };
        commands.push_back(std::move(cmd));
        return commands.back().get();
    }

    std::vector<std::unique_ptr<CustomCommand>> commands;
    std::vector<int> order;
};

} // namespace

TEST_F(RendererOrder, GroupsRunInTheirFixedOrder)
{
    renderer->addCommand(make(1, false, true, 5));
    renderer->addCommand(make(0, false, true, 4));
    renderer->addCommand(make(0, true, true, 3));
    renderer->addCommand(make(0, true, false, 2));
    renderer->addCommand(make(-1, false, true, 1));
    renderer->render();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), order);
}

TEST_F(RendererOrder, GlobalOrderSortsAndEqualOrdersKeepQueuingOrder)
{
    renderer->addCommand(make(3, false, true, 30));
    renderer->addCommand(make(2, false, true, 20));
    renderer->addCommand(make(2, false, true, 21));
    renderer->addCommand(make(-2, false, true, -20));
    renderer->addCommand(make(-5, false, true, -50));
    renderer->render();
    EXPECT_EQ((std::vector<int>{-50, -20, 20, 21, 30}), order);
}

TEST_F(RendererOrder, QueuesAreEmptyAfterRender)
{
    renderer->addCommand(make(0, false, true, 1));
    renderer->render();
    renderer->render();
    EXPECT_EQ((std::vector<int>{1}), order);
}

TEST_F(RendererOrder, GroupCommandRendersItsQueueInPlace)
{
    GroupCommand group(renderer.get());
    group.init(0);
    renderer->addCommand(make(0, false, true, 1));
    renderer->addCommand(&group);
    renderer->pushGroup(group.getRenderQueueID());
    renderer->addCommand(make(1, false, true, 3));
    renderer->addCommand(make(-1, false, true, 2));
    renderer->popGroup();
    renderer->addCommand(make(0, false, true, 4));
    renderer->render();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), order);
}

TEST_F(RendererOrder, GroupIdsAreReusedLastReleasedFirst)
{
    auto a = std::make_unique<GroupCommand>(renderer.get());
    GroupCommand b(renderer.get());
    const int idA = a->getRenderQueueID();
    EXPECT_NE(idA, b.getRenderQueueID());
    // Re-initialising every frame keeps the id.
    b.init(0);
    const int idB = b.getRenderQueueID();
    b.init(0);
    EXPECT_EQ(idB, b.getRenderQueueID());
    a.reset();
    GroupCommand c(renderer.get());
    EXPECT_EQ(idA, c.getRenderQueueID());
    EXPECT_EQ(3u, renderer->getRenderQueueCount());
}

TEST_F(RendererOrder, GLStateFoundAtTheStartIsRestored)
{
    glEnable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    renderer->addCommand(make(0, true, false, 1));  // opaque 3D: depth on, cull on
    renderer->addCommand(make(0, false, true, 2));  // 2D: cull off, depth writes off
    renderer->render();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(GL_TRUE, mask);

    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    renderer->addCommand(make(0, true, true, 3));
    renderer->render();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(GL_FALSE, mask);
}

TEST_F(RendererOrder, ThreeDCommandsGetTheirGLState)
{
    bool depthInOpaque = false, blendInOpaque = true, blendInTransparent = false;
    GLboolean writeInTransparent = GL_TRUE;
    auto* opaque = make(0, true, false, 1);
    opaque->func = [&] {
        depthInOpaque = glIsEnabled(GL_DEPTH_TEST);
        blendInOpaque = glIsEnabled(GL_BLEND);
    };
    auto* transparent = make(0, true, true, 2);
    transparent->func = [&] {
        blendInTransparent = glIsEnabled(GL_BLEND);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &writeInTransparent);
    };
    renderer->addCommand(transparent);
    renderer->addCommand(opaque);
    renderer->render();
    EXPECT_TRUE(depthInOpaque);
    EXPECT_FALSE(blendInOpaque);
    EXPECT_TRUE(blendInTransparent);
    EXPECT_EQ(GL_FALSE, writeInTransparent);
}

TEST_F(RendererOrder, ClearFrameUsesTheClearColour)
{
    renderer->setClearColor(Color4F(0, 0, 1, 1));
    renderer->clearFrame();
    EXPECT_EQ((RGBA{0, 0, 255, 255}), readPixel(10, 10));
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(GL_FALSE, mask);
}

TEST_F(RendererBatching, DrawsTheSameWithoutVertexArrayObjects)
{
    GL::setVertexArraysEnabled(0);
    Renderer plain;
    plain.initGLView();
    SpriteQuad q1 = rooktest::makeQuad(0, 0, 16, 16);
    SpriteQuad q2 = rooktest::makeQuad(32, 32, 16, 16);
    QuadCommand c1, c2;
    c1.init(0, red, state, BlendFunc::DISABLE, &q1, 1, Mat4::IDENTITY, 0);
    c2.init(0, green, state, BlendFunc::DISABLE, &q2, 1, Mat4::IDENTITY, 0);
    plain.addCommand(&c1);
    plain.addCommand(&c2);
    plain.render();
    GL::setVertexArraysEnabled(-1);
    EXPECT_EQ(2u, plain.getDrawnBatches());
    EXPECT_EQ(kRed, readPixel(8, 8));
    EXPECT_EQ(kGreen, readPixel(40, 40));
}

namespace {

Renderer::VisibleArea s_cullingArea;
bool cullingArea(Renderer::VisibleArea& area)
{
    area = s_cullingArea;
    return true;
}

// What the culling test stands for, step by step: the centre of the content, projected to the
// window when the camera projects (p), inside the visible rectangle grown on each side by half
// the content's extent along that axis (half).
void referenceCentre(const Renderer::VisibleArea& area, const Mat4& transform, const Size& size, Vec2& p,
                     Vec2& half)
{
    const float hx = size.width * 0.5f, hy = size.height * 0.5f;
    const float* m = transform.m;
    const float cx = hx * m[0] + hy * m[4] + m[12];
    const float cy = hx * m[1] + hy * m[5] + m[13];
    const float cz = hx * m[2] + hy * m[6] + m[14];
    p = Vec2(cx, cy);
    if (area.project) {
        const float* v = area.viewProjection.m;
        const float w = v[3] * cx + v[7] * cy + v[11] * cz + v[15];
        p.x = ((v[0] * cx + v[4] * cy + v[8] * cz + v[12]) / w + 1.0f) * 0.5f * area.viewport.width;
        p.y = ((v[1] * cx + v[5] * cy + v[9] * cz + v[13]) / w + 1.0f) * 0.5f * area.viewport.height;
    }
    half.x = std::max(std::fabs(hx * m[0] + hy * m[4]), std::fabs(hx * m[0] - hy * m[4]));
    half.y = std::max(std::fabs(hx * m[1] + hy * m[5]), std::fabs(hx * m[1] - hy * m[5]));
}

bool referenceVisible(const Renderer::VisibleArea& area, const Mat4& transform, const Size& size)
{
    Vec2 p, half;
    referenceCentre(area, transform, size, p, half);
    const float left = area.origin.x - half.x, bottom = area.origin.y - half.y;
    const float right = left + (area.size.width + half.x * 2), top = bottom + (area.size.height + half.y * 2);
    return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
}

} // namespace

// Sprites whose centre lands on one of the edges of the grown rectangle, then moved by a few
// hundred-thousandths of a point either way (about the spacing of the projected values there),
// turned, scaled and mirrored, under the director's perspective camera and without projection:
// the culling test decides exactly as the steps it stands for, also where rounding decides.
TEST(RendererCulling, DecidesExactlyAsTheProjectedCentreTestAtTheEdges)
{
    const Size window(960, 640);
    Mat4 perspective, lookAt;
    const float zeye = window.height / 1.1566f;
    Mat4::createPerspective(60, window.width / window.height, 10, zeye + window.height / 2, &perspective);
    Mat4::createLookAt(Vec3(window.width / 2, window.height / 2, zeye), Vec3(window.width / 2, window.height / 2, 0),
                       Vec3(0, 1, 0), &lookAt);
    Renderer::setVisibilityQuery(&cullingArea);

    uint32_t state = 2463534242u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state >> 8) / 16777216.0f;
    };
    int inside = 0, outside = 0;
    for (int project = 0; project < 2; ++project) {
        Renderer::VisibleArea& area = s_cullingArea;
        area = Renderer::VisibleArea();
        area.origin = Vec2(project ? 0.f : 16.f, project ? 0.f : -8.f);
        area.size = window;
        area.project = project != 0;
        area.viewProjection = perspective * lookAt;
        area.viewport = window;
        for (int i = 0; i < 4000; ++i) {
            const Size size(1 + 63 * next(), 1 + 63 * next());
            Mat4 transform;
            Mat4::createRotationZ((next() - 0.5f) * 7, &transform);
            transform.m[0] *= next() < 0.2f ? -1.f : 0.5f + next();
            transform.m[5] *= 0.5f + next();
            transform.m[12] = area.origin.x + window.width * next();
            transform.m[13] = area.origin.y + window.height * next();
            // Onto the edge: the centre moved along one axis until it lands there (the
            // projection is linear along each axis of the plane).
            const int edge = int(next() * 4) & 3;
            const int axis = edge < 2 ? 0 : 1;
            Vec2 p, half;
            referenceCentre(area, transform, size, p, half);
            const float target = edge == 0   ? area.origin.x - half.x
                                 : edge == 1 ? area.origin.x + window.width + half.x
                                 : edge == 2 ? area.origin.y - half.y
                                             : area.origin.y + window.height + half.y;
            for (int step = 0; step < 3; ++step) {
                referenceCentre(area, transform, size, p, half);
                Mat4 nudged = transform;
                nudged.m[12 + axis] += 1;
                Vec2 q;
                referenceCentre(area, nudged, size, q, half);
                const float slope = axis == 0 ? q.x - p.x : q.y - p.y;
                transform.m[12 + axis] += ((axis == 0 ? target - p.x : target - p.y)) / slope;
            }
            transform.m[12 + axis] += (int(next() * 9) - 4) * 1e-5f;

            Renderer renderer; // asks the query afresh
            const bool expected = referenceVisible(area, transform, size);
            ASSERT_EQ(renderer.checkVisibility(transform, size), expected) << "case " << i << ", project " << project;
            (expected ? inside : outside)++;
        }
    }
    // Both answers came up often: the cases straddle the edges.
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
    Renderer::setVisibilityQuery(nullptr);
}
