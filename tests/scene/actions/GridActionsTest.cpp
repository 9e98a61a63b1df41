// Grid actions on a NodeGrid shown by a real director: the vertices of each effect against its
// formula worked out here, pictures read back from the view (identity, a flip, tiles moved
// whole), the grid that each start installs or reuses, and the tile orders of the shuffles.
#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Vector.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/Scene.h"
#include "rook/scene/actions/ActionInterval.h"
#include "rook/scene/actions/grid/Grid3DActions.h"
#include "rook/scene/actions/grid/PageTurn3D.h"
#include "rook/scene/actions/grid/TiledGridActions.h"
#include "rook/scene/grid/Grid3D.h"
#include "rook/scene/grid/NodeGrid.h"
#include "rook/scene/grid/TiledGrid3D.h"
#include "tests/scene/NodeDrawTest.h"

using namespace rook;
using rooktest::RGBA;

namespace {

const double kPi = 3.14159265358979323846;
const RGBA kStripeColours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
const RGBA kBlack{0, 0, 0, 255};
const Rect kWindow(0, 0, 960, 640);

class GridActionsTest : public rooktest::NodeDrawTest {
protected:
    void TearDown() override
    {
        held.clear();
        NodeDrawTest::TearDown();
    }

    // Keeps an action alive past the frames that follow (the pool empties after each).
    template <class A>
    A* keep(A* action)
    {
        held.pushBack(action);
        return action;
    }

    Vector<Action*> held;

    // A NodeGrid over the window holding four upright stripes, 240 points wide, in the colours
    // above from left to right.
    NodeGrid* stripes()
    {
        NodeGrid* node = NodeGrid::create(kWindow);
        for (int i = 0; i < 4; ++i) {
            const RGBA& c = kStripeColours[i];
            LayerColor* stripe = LayerColor::create(Color4B(c.r, c.g, c.b, c.a), 240, 640);
            stripe->setPosition(240.f * static_cast<float>(i), 0);
            node->addChild(stripe);
        }
        return node;
    }

    // Runs action on node to its end on the director's clock.
    void runToEnd(Node* node, Action* action)
    {
        node->runAction(action);
        for (int i = 0; i < 200 && node->getNumberOfRunningActions() > 0; ++i)
            frame(0.1);
        frame();
    }

    void expectPixel(int x, int y, const RGBA& expected) { expectNear(pixel(x, y), expected); }
};

// sin(pi t) in single precision, as the flips compute it: at t = 1 it is -8.742278e-8, not 0,
// so the flipped corners end one unit off the plane.
double floatSinPiT(double t)
{
    return std::sin(3.1415927f * static_cast<float>(t));
}

Vec3 fromDouble(double x, double y, double z)
{
    return Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// An effect, and where its formula puts the grid point (i, j) of base vertex v at time t.
struct EffectCase {
    std::string name;
    std::function<Grid3DAction*()> make;
    std::function<Vec3(const Vec3& v, int i, int j, double t)> expected;
};

std::vector<EffectCase> effectCases()
{
    const double px = 480, py = 320;
    return {
        {"Waves3D", [] { return Waves3D::create(1, Size(8, 6), 2, 10); },
         [](const Vec3& v, int, int, double t) {
             return fromDouble(v.x, v.y, v.z + 10 * std::sin((v.x + v.y) * 0.01 + t * kPi * 2 * 2));
         }},
        {"Ripple3D", [] { return Ripple3D::create(1, Size(8, 6), Vec2(480, 320), 300, 2, 20); },
         [=](const Vec3& v, int, int, double t) {
             const double d = std::hypot(v.x - px, v.y - py);
             if (d >= 300)
                 return v;
             const double k = 300 - d;
             return fromDouble(v.x, v.y, v.z + (k / 300) * (k / 300) * 20 * std::sin(k * 0.1 + t * kPi * 2 * 2));
         }},
        {"Liquid", [] { return Liquid::create(1, Size(8, 6), 2, 5); },
         [](const Vec3& v, int i, int j, double t) {
             if (i == 0 || j == 0 || i == 8 || j == 6)
                 return v;
             const double phase = t * kPi * 2 * 2;
             return fromDouble(v.x + 5 * std::sin(v.x * 0.01 + phase), v.y + 5 * std::sin(v.y * 0.01 + phase), v.z);
         }},
        {"Waves", [] { return Waves::create(1, Size(8, 6), 2, 8, true, true); },
         [](const Vec3& v, int, int, double t) {
             const double phase = t * kPi * 2 * 2;
             const double x = v.x + 8 * std::sin(v.y * 0.01 + phase);
             return fromDouble(x, v.y + 8 * std::sin(x * 0.01 + phase), v.z);
         }},
        {"Twirl", [] { return Twirl::create(1, Size(8, 6), Vec2(480, 320), 1, 2); },
         [=](const Vec3& v, int i, int j, double t) {
             const double e = std::hypot(i - 4.0, j - 3.0);
             const double a = 2 * 0.1 * (e * std::cos(t * kPi * 2 + kPi / 2));
             const double dx = v.x - px, dy = v.y - py;
             return fromDouble(px + dy * std::sin(a) + dx * std::cos(a), py + dy * std::cos(a) - dx * std::sin(a), v.z);
         }},
        {"Lens3D", [] { return Lens3D::create(1, Size(8, 6), Vec2(480, 320), 200); },
         [=](const Vec3& v, int, int, double) {
             const double d = std::hypot(v.x - px, v.y - py);
             if (d <= 0 || d >= 200)
                 return v;
             return fromDouble(v.x, v.y, v.z + 0.7 * 200 * std::pow((200 - d) / 200, 0.7));
         }},
        {"FlipX3D", [] { return FlipX3D::create(1); },
         [](const Vec3& v, int i, int, double t) {
             const double x = 960;
             const double dx = x - x * std::cos(kPi * t / 2);
             const double dz = std::fabs(std::floor(x * floatSinPiT(t) / 4));
             return i == 0 ? fromDouble(dx, v.y, v.z + dz) : fromDouble(v.x - dx, v.y, v.z - dz);
         }},
        {"FlipY3D", [] { return FlipY3D::create(1); },
         [](const Vec3& v, int, int j, double t) {
             const double y = 640;
             const double dy = y - y * std::cos(kPi * t / 2);
             const double dz = std::fabs(std::floor(y * floatSinPiT(t) / 4));
             return j == 0 ? fromDouble(v.x, dy, v.z + dz) : fromDouble(v.x, v.y - dy, v.z - dz);
         }},
        {"PageTurn3D", [] { return PageTurn3D::create(1, Size(8, 6)); },
         [](const Vec3& v, int, int, double t) {
             const double tt = std::max(0.0, t - 0.25);
             const double ay = -100 - 500 * tt * tt;
             const double s = std::sqrt(t);
             const double theta = (s > 0.5 ? s : 1 - s) * kPi / 2;
             const double rho = (2 - t) * kPi;
             const double bigR = std::hypot(v.x, v.y - ay);
             const double r = bigR * std::sin(theta);
             const double beta = std::asin(v.x / bigR) / std::sin(theta);
             const double x1 = beta <= kPi ? r * std::sin(beta) : 0;
             const double y = bigR + ay - r * (1 - std::cos(beta)) * std::sin(theta);
             const double z0 = r * (1 - std::cos(beta)) * std::cos(theta);
             const double x = z0 * std::sin(rho) + x1 * std::cos(rho);
             const double z = std::max(0.5, (z0 * std::cos(rho) - x * std::sin(rho)) / 7);
             return fromDouble(x, y, z);
         }},
    };
}

// The tile order of the shuffles, from the generator as reseeded: drawn the same way here.
std::vector<unsigned int> expectedOrder(unsigned int seed, unsigned int count)
{
    std::srand(seed);
    std::vector<unsigned int> order(count);
    for (unsigned int k = 0; k < count; ++k)
        order[k] = k;
    for (int k = static_cast<int>(count) - 1; k >= 0; --k)
        std::swap(order[static_cast<size_t>(k)], order[static_cast<size_t>(std::rand() % (k + 1))]);
    return order;
}

} // namespace

// Each effect, run to its end by the director and stepped to t = 0.3 by hand, puts the grid
// points where its formula says.
TEST_F(GridActionsTest, EffectsFollowTheirFormulas)
{
    NodeGrid* node = stripes();
    show(node);
    for (const EffectCase& c : effectCases()) {
        SCOPED_TRACE(c.name);
        Grid3DAction* action = keep(c.make());
        ASSERT_NE(action, nullptr);
        runToEnd(node, action);
        auto* grid = dynamic_cast<Grid3D*>(node->getGrid());
        ASSERT_NE(grid, nullptr);
        EXPECT_TRUE(grid->isActive()); // the last frame stays
        const int columns = static_cast<int>(action->getGridSize().width);
        const int rows = static_cast<int>(action->getGridSize().height);
        for (double t : {1.0, 0.3}) {
            if (t != 1.0) {
                Grid3DAction* fresh = c.make();
                fresh->startWithTarget(node);
                fresh->update(static_cast<float>(t));
                grid = dynamic_cast<Grid3D*>(node->getGrid());
            }
            for (int i = 0; i <= columns; ++i) {
                for (int j = 0; j <= rows; ++j) {
                    const Vec2 p(static_cast<float>(i), static_cast<float>(j));
                    const Vec3 expected = c.expected(grid->baseVertexAt(p), i, j, t);
                    const Vec3 actual = grid->vertexAt(p);
                    EXPECT_NEAR(actual.x, expected.x, 2e-2) << "t " << t << " point " << i << ", " << j;
                    EXPECT_NEAR(actual.y, expected.y, 2e-2) << "t " << t << " point " << i << ", " << j;
                    EXPECT_NEAR(actual.z, expected.z, 2e-2) << "t " << t << " point " << i << ", " << j;
                }
            }
        }
    }
}

// Shakes of range 0 leave the grid as it is (and divide by nothing): the picture comes back
// unchanged. Turned over about its middle, the stripes come back mirrored.
TEST_F(GridActionsTest, IdentityAndFlipPicturesReadBack)
{
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        NodeGrid* node = stripes();
        show(node);
        Action* still = kind == 0   ? static_cast<Action*>(Shaky3D::create(0.5f, Size(8, 6), 0, true))
                        : kind == 1 ? static_cast<Action*>(ShakyTiles3D::create(0.5f, Size(8, 6), 0, true))
                                    : static_cast<Action*>(ShatteredTiles3D::create(0.5f, Size(8, 6), 0, true));
        ASSERT_NE(still, nullptr);
        runToEnd(node, still);
        ASSERT_NE(node->getGrid(), nullptr);
        EXPECT_TRUE(node->getGrid()->isActive());
        for (int i = 0; i < 4; ++i) {
            expectPixel(240 * i + 10, 20, kStripeColours[i]);
            expectPixel(240 * i + 230, 620, kStripeColours[i]);
        }
    }

    NodeGrid* node = stripes();
    show(node);
    runToEnd(node, FlipX3D::create(0.5f));
    for (int i = 0; i < 4; ++i)
        expectPixel(240 * i + 120, 320, kStripeColours[3 - i]);
    // StopGrid switches the grid off: the stripes are drawn as they are again.
    runToEnd(node, StopGrid::create());
    EXPECT_FALSE(node->getGrid()->isActive());
    expectPixel(120, 320, kStripeColours[0]);
}

// Shuffled, turned off or split, tiles move whole: each carries its stripe to its new place.
TEST_F(GridActionsTest, TiledEffectsMoveWholeTiles)
{
    // Four tiles, one a stripe; at the end tile k sits where the shuffled order puts it.
    NodeGrid* node = stripes();
    show(node);
    ShuffleTiles* shuffle = keep(ShuffleTiles::create(0.5f, Size(4, 1), 7));
    runToEnd(node, shuffle);
    const std::vector<unsigned int> order = expectedOrder(7, 4);
    for (int i = 0; i < 4; ++i) {
        const int target = static_cast<int>(order[static_cast<size_t>(i)]);
        EXPECT_EQ(shuffle->getDelta(Size(static_cast<float>(i), 0)), Size(static_cast<float>(target - i), 0));
        expectPixel(240 * target + 5, 320, kStripeColours[i]);
        expectPixel(240 * target + 235, 320, kStripeColours[i]);
    }
    EXPECT_EQ(shuffle->getDelta(Size(9, 0)), Size::ZERO); // off the grid: nothing read

    // Turned off halfway: the first two tiles of the order are gone, the others stay.
    node = stripes();
    show(node);
    TurnOffTiles* off = keep(TurnOffTiles::create(1.f, Size(4, 1), 11));
    off->startWithTarget(node);
    off->update(0.5f);
    frame();
    const std::vector<unsigned int> offOrder = expectedOrder(11, 4);
    for (size_t n = 0; n < 4; ++n) {
        const int tile = static_cast<int>(offOrder[n]);
        expectPixel(240 * tile + 120, 320, n < 2 ? kBlack : kStripeColours[tile]);
    }
    off->update(1.f);
    frame();
    for (int i = 0; i < 4; ++i)
        expectPixel(240 * i + 120, 320, kBlack);

    // Two columns split: at half time the left one has moved down and the right one up by a
    // quarter of the window height.
    node = stripes();
    show(node);
    SplitCols* split = keep(SplitCols::create(1.f, 2));
    split->startWithTarget(node);
    split->update(0.5f);
    frame();
    expectPixel(120, 5, kStripeColours[0]);
    expectPixel(120, 330, kBlack); // above the lowered left half
    expectPixel(600, 630, kStripeColours[2]);
    expectPixel(600, 310, kBlack); // below the raised right half
    auto* tiles = dynamic_cast<TiledGrid3D*>(node->getGrid());
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->tileAt(Vec2(0, 0)).bl, Vec3(0, -320, 0));
    EXPECT_EQ(tiles->tileAt(Vec2(1, 0)).tr, Vec3(960, 960, 0));
}

// Which grid a start installs: a grid marked for reuse is continued only when it is on, of the
// action's size and of its kind; any other grid is replaced, never written out of its bounds.
TEST_F(GridActionsTest, StartsReuseOrReplaceTheNodesGrid)
{
    NodeGrid* node = stripes();
    show(node);

    Grid3D* kept = Grid3D::create(Size(10, 10), kWindow);
    ASSERT_NE(kept, nullptr);
    kept->setActive(true);
    kept->setReuseGrid(1);
    kept->setVertexAt(Vec2(1, 1), Vec3(1, 2, 3));
    node->setGrid(kept);
    keep(Waves3D::create(1, Size(10, 10), 1, 5))->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), kept);
    EXPECT_EQ(kept->getReuseGrid(), 0);
    EXPECT_EQ(kept->baseVertexAt(Vec2(1, 1)), Vec3(1, 2, 3)); // the deformed mesh is the new base

    // Not marked, of another size, switched off or of the other kind: replaced.
    struct Case {
        const char* name;
        GridBase* grid;
        bool active;
    } cases[] = {
        {"not marked", Grid3D::create(Size(10, 10), kWindow), true},
        {"other size", Grid3D::create(Size(4, 4), kWindow), true},
        {"switched off", Grid3D::create(Size(10, 10), kWindow), false},
        {"tiles", TiledGrid3D::create(Size(10, 10), kWindow), true},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.grid, nullptr) << c.name;
        c.grid->setActive(c.active);
        c.grid->setReuseGrid(std::string(c.name) == "not marked" ? 0 : 1);
        node->setGrid(c.grid);
        Waves3D* waves = keep(Waves3D::create(1, Size(10, 10), 1, 5));
        waves->startWithTarget(node);
        EXPECT_NE(node->getGrid(), c.grid) << c.name;
        EXPECT_FALSE(c.grid->isActive()) << c.name;
        ASSERT_NE(dynamic_cast<Grid3D*>(node->getGrid()), nullptr) << c.name;
        EXPECT_EQ(node->getGrid()->getGridSize(), Size(10, 10)) << c.name;
        EXPECT_TRUE(node->getGrid()->isActive()) << c.name;
        waves->update(0.5f); // within the new grid
    }

    // ReuseGrid counts up only on a grid that is on; StopGrid switches it off.
    GridBase* current = node->getGrid();
    keep(ReuseGrid::create(2))->startWithTarget(node);
    EXPECT_EQ(current->getReuseGrid(), 2);
    keep(StopGrid::create())->startWithTarget(node);
    EXPECT_FALSE(current->isActive());
    keep(ReuseGrid::create(2))->startWithTarget(node);
    EXPECT_EQ(current->getReuseGrid(), 2);
    NodeGrid* bare = NodeGrid::create();
    keep(ReuseGrid::create(1))->startWithTarget(bare);
    keep(StopGrid::create())->startWithTarget(bare);
    EXPECT_EQ(bare->getGrid(), nullptr);

    // A node that hosts no grid is left alone.
    Node* plain = Node::create();
    Waves3D* loose = keep(Waves3D::create(1, Size(4, 4), 1, 5));
    loose->startWithTarget(plain);
    loose->update(0.5f);
    EXPECT_EQ(loose->baseVertexAt(Vec2(1, 1)), Vec3());
}

TEST_F(GridActionsTest, CreationCloneAndReverse)
{
    NodeGrid* node = stripes();
    show(node);

    // Grid sizes must be whole, non-negative numbers the grids can hold.
    for (const Size& bad : {Size(-1, 2), Size(2.5f, 3), Size(NAN, 1), Size(70000, 1)}) {
        EXPECT_EQ(Waves3D::create(1, bad, 1, 1), nullptr) << bad.width << " x " << bad.height;
        EXPECT_EQ(ShuffleTiles::create(1, bad, 1), nullptr) << bad.width << " x " << bad.height;
    }
    auto* flip = new FlipX3D();
    EXPECT_FALSE(flip->initWithSize(Size(2, 1), 1));
    EXPECT_TRUE(flip->initWithSize(Size(1, 1), 1));
    flip->release();
    EXPECT_EQ(FlipY3D::create(2)->getGridSize(), Size(1, 1));

    // A clone is a fresh copy; the reverse plays the effect from its end.
    Lens3D* lens = keep(Lens3D::create(2, Size(8, 6), Vec2(480, 320), 200));
    lens->setLensEffect(0.2f);
    Lens3D* copy = lens->clone();
    EXPECT_FLOAT_EQ(copy->getLensEffect(), 0.7f);
    EXPECT_EQ(copy->getDuration(), 2.f);
    Waves3D* waves = keep(Waves3D::create(1, Size(8, 6), 2, 10));
    waves->setAmplitudeRate(0.5f);
    EXPECT_FLOAT_EQ(waves->clone()->getAmplitudeRate(), 1.f);
    ActionInterval* back = keep(waves->reverse());
    ASSERT_NE(dynamic_cast<ReverseTime*>(back), nullptr);
    back->startWithTarget(node);
    back->update(0.f);
    auto* grid = dynamic_cast<Grid3D*>(node->getGrid());
    ASSERT_NE(grid, nullptr);
    const Vec3 v = grid->baseVertexAt(Vec2(2, 2));
    EXPECT_NEAR(grid->vertexAt(Vec2(2, 2)).z, 10 * std::sin((v.x + v.y) * 0.01 + 2 * kPi * 2), 1e-3);

    // The lens is drawn once per position: a new lens effect shows only after a move.
    lens->startWithTarget(node);
    lens->update(0.1f);
    grid = dynamic_cast<Grid3D*>(node->getGrid());
    const float bulge = grid->vertexAt(Vec2(3, 3)).z;
    EXPECT_GT(bulge, 0.f);
    EXPECT_EQ(grid->vertexAt(Vec2(4, 3)).z, 0.f); // right under the centre: no bulge
    lens->setLensEffect(0.9f);
    lens->setPosition(Vec2(480, 320));
    lens->update(0.2f);
    EXPECT_EQ(grid->vertexAt(Vec2(3, 3)).z, bulge);
    lens->setConcave(true);
    lens->setPosition(Vec2(470, 320));
    lens->update(0.3f);
    EXPECT_LT(grid->vertexAt(Vec2(3, 3)).z, 0.f);

    // The page curl asks for the depth test and never sinks below z = 0.5.
    PageTurn3D* page = keep(PageTurn3D::create(1, Size(8, 6)));
    page->startWithTarget(node);
    auto* curled = dynamic_cast<Grid3D*>(node->getGrid());
    ASSERT_NE(curled, nullptr);
    EXPECT_TRUE(curled->getNeedDepthTestForBlit());
    for (float t : {0.f, 0.25f, 0.6f, 1.f}) {
        page->update(t);
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 6; ++j)
                EXPECT_GE(curled->vertexAt(Vec2(static_cast<float>(i), static_cast<float>(j))).z, 0.5f);
        }
    }
}

// The tile numbers a shuffle uses: 4 x 4 shuffled and turned-off tiles after the same seed
// come in the same order; TurnOffTiles made without a seed uses 0 each start; a seed of all
// ones continues the generator's sequence.
TEST_F(GridActionsTest, ShuffledOrdersFollowTheSeed)
{
    NodeGrid* node = NodeGrid::create(kWindow);
    show(node);
    const std::vector<unsigned int> expected = expectedOrder(3, 16);

    ShuffleTiles* shuffle = keep(ShuffleTiles::create(1, Size(4, 4), 3));
    shuffle->startWithTarget(node);
    for (unsigned int k = 0; k < 16; ++k) {
        const Size delta = shuffle->getDelta(Size(static_cast<float>(k / 4), static_cast<float>(k % 4)));
        const unsigned int target = expected[k];
        EXPECT_EQ(delta, Size(static_cast<float>(static_cast<int>(target / 4) - static_cast<int>(k / 4)),
                              static_cast<float>(static_cast<int>(target % 4) - static_cast<int>(k % 4))));
    }

    // Turning off tile by tile reveals the order: after n + 1 sixteenths, tiles order[0] to
    // order[n] are off and the next one is still on.
    std::srand(3);
    TurnOffTiles* off = keep(TurnOffTiles::create(1, Size(4, 4), 0xFFFFFFFFu));
    off->startWithTarget(node);
    auto* tiles = dynamic_cast<TiledGrid3D*>(node->getGrid());
    ASSERT_NE(tiles, nullptr);
    for (unsigned int n = 0; n < 16; ++n) {
        off->update((static_cast<float>(n) + 1.5f) / 16.f);
        const unsigned int k = expected[n];
        const Vec2 pos(static_cast<float>(k / 4), static_cast<float>(k % 4));
        EXPECT_EQ(tiles->tileAt(pos).tr, Vec3()) << n;
        if (n + 1 < 16) {
            const unsigned int next = expected[n + 1];
            EXPECT_NE(tiles->tileAt(Vec2(static_cast<float>(next / 4), static_cast<float>(next % 4))).tr, Vec3());
        }
    }
    off->update(0.01f); // below one sixteenth: every tile on
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(tiles->tileAt(Vec2(static_cast<float>(i), 0)).tr, Vec3());

    // Without a seed: seed 0, the same order on every start.
    const std::vector<unsigned int> fromZero = expectedOrder(0, 16);
    TurnOffTiles* plain = keep(TurnOffTiles::create(1, Size(4, 4)));
    for (int run = 0; run < 2; ++run) {
        std::srand(99);
        plain->startWithTarget(node);
        plain->update(1.5f / 16.f);
        const unsigned int k = fromZero[0];
        EXPECT_EQ(dynamic_cast<TiledGrid3D*>(node->getGrid())->tileAt(Vec2(static_cast<float>(k / 4),
                                                                           static_cast<float>(k % 4))).tr,
                  Vec3());
    }

    // One tile: one number drawn, and the tile stays where it is.
    std::srand(5);
    const int first = std::rand();
    const int second = std::rand();
    (void)first;
    std::srand(5);
    ShuffleTiles* single = keep(ShuffleTiles::create(1, Size(1, 1), 0xFFFFFFFFu));
    single->startWithTarget(node);
    EXPECT_EQ(std::rand(), second);
    EXPECT_EQ(single->getDelta(Size(0, 0)), Size::ZERO);
}

// The fade-out tiles, the lifts and the splits, tile by tile on a 4 x 4 grid of 240 x 160.
TEST_F(GridActionsTest, FadesLiftsAndSplitsOfTiles)
{
    NodeGrid* node = NodeGrid::create(kWindow);
    show(node);

    struct FadeCase {
        const char* name;
        FadeOutTRTiles* action;
        float t;
        Size tile;
        float expected; // the test function's value
    } cases[] = {
        {"TR at 0", FadeOutTRTiles::create(1, Size(4, 4)), 0.f, Size(3, 3), 1.f},
        {"TR corner", FadeOutTRTiles::create(1, Size(4, 4)), 0.01f, Size(0, 0), 0.f},
        {"TR middle", FadeOutTRTiles::create(1, Size(4, 4)), 0.5f, Size(1, 1), std::pow(2.f / 4.f, 6.f)},
        {"BL origin", FadeOutBLTiles::create(1, Size(4, 4)), 0.5f, Size(0, 0), 1.f},
        {"BL far", FadeOutBLTiles::create(1, Size(4, 4)), 0.5f, Size(3, 2), std::pow(4.f / 5.f, 6.f)},
        {"Up row 1", FadeOutUpTiles::create(1, Size(4, 4)), 0.5f, Size(2, 1), std::pow(1.f / 2.f, 6.f)},
        {"Up at 0", FadeOutUpTiles::create(1, Size(4, 4)), 0.f, Size(2, 1), 1.f},
        {"Down row 0", FadeOutDownTiles::create(1, Size(4, 4)), 0.5f, Size(1, 0), std::pow(2.f / 0.1f, 6.f)},
        {"Down row 3", FadeOutDownTiles::create(1, Size(4, 4)), 0.5f, Size(1, 3), std::pow(2.f / 3.f, 6.f)},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        keep(c.action)->startWithTarget(node);
        EXPECT_NEAR(c.action->testFunc(c.tile, c.t), c.expected, c.expected * 1e-5);
        c.action->update(c.t);
        auto* tiles = dynamic_cast<TiledGrid3D*>(node->getGrid());
        ASSERT_NE(tiles, nullptr);
        const Vec2 pos(c.tile.width, c.tile.height);
        const TileQuad base = tiles->baseTileAt(pos), now = tiles->tileAt(pos);
        if (c.expected == 0.f) {
            EXPECT_EQ(now.bl, Vec3());
            EXPECT_EQ(now.tr, Vec3());
        } else if (c.expected >= 1.f) {
            EXPECT_EQ(now.bl, base.bl);
            EXPECT_EQ(now.tr, base.tr);
        } else {
            // Shrunk about its middle: in both directions, or for the row fades in height only.
            const bool rows = dynamic_cast<FadeOutUpTiles*>(c.action) != nullptr;
            const float dx = rows ? 0.f : 120.f * (1.f - c.expected);
            const float dy = 80.f * (1.f - c.expected);
            EXPECT_NEAR(now.bl.x, base.bl.x + dx, 1e-3);
            EXPECT_NEAR(now.bl.y, base.bl.y + dy, 1e-3);
            EXPECT_NEAR(now.tr.x, base.tr.x - dx, 1e-3);
            EXPECT_NEAR(now.tr.y, base.tr.y - dy, 1e-3);
            EXPECT_NEAR(now.br.x, base.br.x - dx, 1e-3);
            EXPECT_NEAR(now.tl.y, base.tl.y - dy, 1e-3);
        }
    }

    // Jumps at t = 0: even tiles stay, odd ones dip by the float sine of pi.
    JumpTiles3D* jump = keep(JumpTiles3D::create(1, Size(4, 4), 2, 30));
    jump->startWithTarget(node);
    jump->update(0.f);
    auto* tiles = dynamic_cast<TiledGrid3D*>(node->getGrid());
    EXPECT_EQ(tiles->tileAt(Vec2(1, 1)).tl.z, 0.f);
    EXPECT_FLOAT_EQ(tiles->tileAt(Vec2(1, 2)).tl.z, 30.f * std::sin(3.1415927f));
    EXPECT_LT(tiles->tileAt(Vec2(1, 2)).tl.z, 0.f);
    jump->update(0.125f); // a quarter of the first jump
    EXPECT_NEAR(tiles->tileAt(Vec2(0, 0)).br.z, 30.f, 1e-3);
    EXPECT_NEAR(tiles->tileAt(Vec2(0, 1)).br.z, -30.f, 1e-3);

    // Waves set the height of all four corners from the bottom-left one.
    WavesTiles3D* waves = keep(WavesTiles3D::create(1, Size(4, 4), 1, 12));
    waves->startWithTarget(node);
    waves->update(0.3f);
    tiles = dynamic_cast<TiledGrid3D*>(node->getGrid());
    const TileQuad base = tiles->baseTileAt(Vec2(2, 1));
    const float h = static_cast<float>(12 * std::sin(0.3 * kPi * 2 + (base.bl.x + base.bl.y) * 0.01));
    for (const Vec3& corner : {tiles->tileAt(Vec2(2, 1)).bl, tiles->tileAt(Vec2(2, 1)).tr})
        EXPECT_NEAR(corner.z, h, 1e-3);

    // Three rows split at half time: rows 0 and 2 half a window (in pixels) left, row 1 right.
    SplitRows* rows = keep(SplitRows::create(1, 3));
    rows->startWithTarget(node);
    rows->update(0.5f);
    tiles = dynamic_cast<TiledGrid3D*>(node->getGrid());
    const float shifts[] = {-480.f, 480.f, -480.f};
    for (int j = 0; j < 3; ++j) {
        const Vec2 pos(0, static_cast<float>(j));
        EXPECT_FLOAT_EQ(tiles->tileAt(pos).bl.x, tiles->baseTileAt(pos).bl.x + shifts[j]);
        EXPECT_FLOAT_EQ(tiles->tileAt(pos).tr.x, tiles->baseTileAt(pos).tr.x + shifts[j]);
        EXPECT_FLOAT_EQ(tiles->tileAt(pos).tr.y, tiles->baseTileAt(pos).tr.y);
    }
}
