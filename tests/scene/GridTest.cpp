// Grids on a real director and headless view: the subtree of a NodeGrid captured into the
// grid's texture and drawn back through the mesh, read back from the view; and the mesh
// bookkeeping of both grid kinds.
#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/Scene.h"
#include "rook/scene/grid/Grid3D.h"
#include "rook/scene/grid/GridBase.h"
#include "rook/scene/grid/NodeGrid.h"
#include "rook/scene/grid/TiledGrid3D.h"
#include "tests/support/DirectorFixture.h"

using namespace rook;
using rooktest::RGBA;

namespace {

const RGBA kBlack{0, 0, 0, 255};
const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};

class GridTest : public rooktest::DirectorFixture {
protected:
    // A NodeGrid holding a red left half and a green right half of the 960 x 640 window.
    NodeGrid* makePicture(const Rect& gridRect = Rect::ZERO)
    {
        NodeGrid* node = NodeGrid::create(gridRect);
        LayerColor* left = LayerColor::create(Color4B(255, 0, 0, 255), 480, 640);
        LayerColor* right = LayerColor::create(Color4B(0, 255, 0, 255), 480, 640);
        right->setPosition(480, 0);
        node->addChild(left);
        node->addChild(right);
        return node;
    }

    void show(Node* node)
    {
        Scene* scene = Scene::create();
        scene->addChild(node);
        director->runWithScene(scene);
        frame();
        frame();
    }

    void expectPixel(int x, int y, RGBA expected)
    {
        const RGBA actual = pixel(x, y);
        EXPECT_TRUE(rooktest::near(actual, expected, 2)) << "(" << x << ", " << y << ") " << actual << " expected "
                                                         << expected;
    }

    // The picture as drawn without any deformation.
    void expectWholePicture()
    {
        expectPixel(20, 20, kRed);
        expectPixel(470, 630, kRed);
        expectPixel(490, 10, kGreen);
        expectPixel(940, 620, kGreen);
    }
};

// Records the order in which nodes are visited.
class RecordingNode : public Node {
public:
    static RecordingNode* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* node = new RecordingNode();
        node->init();
        node->autorelease();
        node->_log = log;
        node->setName(name);
        return node;
    }
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override
    {
        _log->push_back(getName());
        Node::visit(renderer, parentTransform, parentFlags);
    }

private:
    std::vector<std::string>* _log = nullptr;
};

} // namespace

TEST_F(GridTest, CaptureTextureIsTheWindowRaisedToPowersOfTwo)
{
    Grid3D* grid = Grid3D::create(Size(4, 2));
    ASSERT_NE(grid, nullptr);
    Texture2D* texture = grid->getTexture();
    EXPECT_EQ(texture->getPixelsWide(), 1024);
    EXPECT_EQ(texture->getPixelsHigh(), 1024);
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(1024, 1024));
    EXPECT_EQ(grid->getGridRect(), Rect(0, 0, 1024, 1024));
    EXPECT_EQ(grid->getStep(), Vec2(256, 512));
    EXPECT_FALSE(grid->isActive());
    EXPECT_EQ(grid->getReuseGrid(), 0);

    Grid3D* partial = Grid3D::create(Size(2, 2), Rect(10, 20, 100, 50));
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->getStep(), Vec2(50, 25));
    EXPECT_EQ(partial->baseVertexAt(Vec2(1, 1)), Vec3(60, 45, 0));
}

TEST_F(GridTest, Grid3DPointsRunByColumnAndCellsByRow)
{
    Grid3D* grid = Grid3D::create(Size(2, 1));
    ASSERT_NE(grid, nullptr);
    const GLushort expected[] = {0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3};
    EXPECT_EQ(std::vector<GLushort>(grid->getIndexArray(), grid->getIndexArray() + 12),
              std::vector<GLushort>(std::begin(expected), std::end(expected)));
    // Point (1, 1) is index 3: x = 512, y = 1024.
    const GLfloat* v = grid->getVertexArray();
    EXPECT_EQ(Vec3(v[9], v[10], v[11]), Vec3(512, 1024, 0));
    EXPECT_EQ(grid->baseVertexAt(Vec2(1, 1)), Vec3(512, 1024, 0));
    const GLfloat* t = grid->getTexCoordArray();
    EXPECT_FLOAT_EQ(t[6], 0.5f);
    EXPECT_FLOAT_EQ(t[7], 1.0f);

    // Flipping measures v down from the content height; the same value rebuilds nothing.
    const GLfloat* before = grid->getTexCoordArray();
    grid->setTextureFlipped(false);
    EXPECT_EQ(grid->getTexCoordArray(), before);
    grid->setTextureFlipped(true);
    EXPECT_FLOAT_EQ(grid->getTexCoordArray()[7], 0.0f);
    EXPECT_FLOAT_EQ(grid->getTexCoordArray()[1], 1.0f);
}

TEST_F(GridTest, TiledGridTilesRunByColumn)
{
    TiledGrid3D* grid = TiledGrid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    const GLushort* indices = grid->getIndexArray();
    EXPECT_EQ(std::vector<GLushort>(indices + 12, indices + 18), (std::vector<GLushort>{8, 9, 10, 9, 10, 11}));
    const TileQuad tile = grid->baseTileAt(Vec2(1, 0));
    EXPECT_EQ(tile.bl, Vec3(512, 0, 0));
    EXPECT_EQ(tile.br, Vec3(1024, 0, 0));
    EXPECT_EQ(tile.tl, Vec3(512, 512, 0));
    EXPECT_EQ(tile.tr, Vec3(1024, 512, 0));
    // Tile 2's corners carry their own texture coordinates.
    const GLfloat* t = grid->getTexCoordArray() + 2 * 8;
    EXPECT_EQ(std::vector<GLfloat>(t, t + 8), (std::vector<GLfloat>{0.5f, 0, 1, 0, 0.5f, 0.5f, 1, 0.5f}));
}

TEST_F(GridTest, ReuseKeepsTheDeformedMeshOnlyWhileCounted)
{
    Grid3D* grid = Grid3D::create(Size(2, 2));
    TiledGrid3D* tiles = TiledGrid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(tiles, nullptr);
    grid->setVertexAt(Vec2(1, 1), Vec3(1, 2, 3));
    TileQuad moved = tiles->baseTileAt(Vec2(1, 1));
    moved.bl.x += 7;
    tiles->setTileAt(Vec2(1, 1), moved);

    grid->reuse();
    tiles->reuse();
    EXPECT_EQ(grid->baseVertexAt(Vec2(1, 1)), Vec3(512, 512, 0));
    EXPECT_EQ(tiles->baseTileAt(Vec2(1, 1)).bl, Vec3(512, 512, 0));

    grid->setReuseGrid(2);
    tiles->setReuseGrid(2);
    grid->reuse();
    tiles->reuse();
    EXPECT_EQ(grid->baseVertexAt(Vec2(1, 1)), Vec3(1, 2, 3));
    EXPECT_EQ(tiles->baseTileAt(Vec2(1, 1)).bl, Vec3(519, 512, 0));
    EXPECT_EQ(grid->getReuseGrid(), 1);
    EXPECT_EQ(tiles->getReuseGrid(), 1);
}

TEST_F(GridTest, PositionsOffTheGridAndUnusableSizesAreRefused)
{
    Grid3D* grid = Grid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->baseVertexAt(Vec2(3, 0)), Vec3());
    EXPECT_EQ(grid->baseVertexAt(Vec2(-1, 0)), Vec3());
    grid->setVertexAt(Vec2(0, 3), Vec3(9, 9, 9)); // ignored, nothing past the arrays written
    EXPECT_EQ(grid->vertexAt(Vec2(2, 2)), Vec3(1024, 1024, 0));

    TiledGrid3D* tiles = TiledGrid3D::create(Size(2, 2));
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->baseTileAt(Vec2(2, 0)).tr, Vec3());
    tiles->setTileAt(Vec2(0, 2), TileQuad{});

    // 16-bit indices: 256 x 255 cells have 257 * 256 points, one column too many.
    EXPECT_NE(Grid3D::create(Size(255, 255)), nullptr);
    EXPECT_EQ(Grid3D::create(Size(256, 255)), nullptr);
    EXPECT_NE(TiledGrid3D::create(Size(128, 128)), nullptr);
    EXPECT_EQ(TiledGrid3D::create(Size(129, 128)), nullptr);
    EXPECT_EQ(Grid3D::create(Size(-1, 2)), nullptr);

    // No cell at all: made, but it draws nothing.
    Grid3D* empty = Grid3D::create(Size(0, 3));
    ASSERT_NE(empty, nullptr);
    NodeGrid* node = makePicture();
    empty->setActive(true);
    node->setGrid(empty);
    show(node);
    expectPixel(20, 20, kBlack);
}

// The grid size alone may change after the mesh was made (it takes effect when the vertex points
// are calculated again): vertices and tiles are read, written and drawn within the mesh there is,
// and a size past the index range leaves no mesh.
TEST_F(GridTest, ResizedGridsKeepToTheMeshTheyHave)
{
    Grid3D* grid = Grid3D::create(Size(2, 2));
    TiledGrid3D* tiles = TiledGrid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(tiles, nullptr);
    grid->setGridSize(Size(50, 50));
    tiles->setGridSize(Size(50, 50));
    grid->setVertexAt(Vec2(40, 40), Vec3(9, 9, 9)); // past the mesh: ignored
    tiles->setTileAt(Vec2(40, 40), TileQuad{});
    EXPECT_EQ(grid->vertexAt(Vec2(40, 40)), Vec3());
    EXPECT_EQ(grid->vertexAt(Vec2(2, 2)), Vec3(1024, 1024, 0));
    EXPECT_EQ(tiles->tileAt(Vec2(1, 1)).tr, Vec3(1024, 1024, 0));

    NodeGrid* node = makePicture();
    grid->setActive(true);
    node->setGrid(grid);
    show(node);
    expectPixel(20, 20, kRed);

    grid->setGridSize(Size(1000, 1000));
    grid->calculateVertexPoints();
    EXPECT_EQ(grid->getVertexArray(), nullptr);
    EXPECT_EQ(grid->vertexAt(Vec2(1, 1)), Vec3());
    show(node);
    expectPixel(20, 20, kBlack);

    // A bare grid has no mesh to reuse and keeps its count; a constructed one has no texture to
    // map and calculates no mesh.
    GridBase* bare = GridBase::create(Size(2, 2));
    ASSERT_NE(bare, nullptr);
    bare->setReuseGrid(2);
    bare->reuse();
    EXPECT_EQ(bare->getReuseGrid(), 2);
    auto* unset = new Grid3D();
    unset->setGridSize(Size(2, 2));
    unset->calculateVertexPoints();
    unset->setTextureFlipped(true);
    EXPECT_EQ(unset->getVertexArray(), nullptr);
    unset->release();
}

TEST_F(GridTest, InactiveGridLeavesTheSubtreeDrawnAsUsual)
{
    NodeGrid* node = makePicture();
    node->setGrid(Grid3D::create(Size(4, 4)));
    show(node);
    expectWholePicture();
}

TEST_F(GridTest, IdentityGridsReproduceTheCapturedPicture)
{
    for (int tiled : {0, 1}) {
        SCOPED_TRACE(tiled);
        NodeGrid* node = makePicture();
        GridBase* grid = tiled ? static_cast<GridBase*>(TiledGrid3D::create(Size(8, 6)))
                               : static_cast<GridBase*>(Grid3D::create(Size(8, 6)));
        ASSERT_NE(grid, nullptr);
        grid->setActive(true);
        node->setGrid(grid);
        show(node);
        expectWholePicture();
        // The boundary between the halves stays where it was.
        expectPixel(478, 320, kRed);
        expectPixel(482, 320, kGreen);
    }
}

TEST_F(GridTest, MovedGridVerticesMoveThePicture)
{
    NodeGrid* node = makePicture();
    Grid3D* grid = Grid3D::create(Size(4, 4));
    ASSERT_NE(grid, nullptr);
    for (int x = 0; x <= 4; ++x) {
        for (int y = 0; y <= 4; ++y) {
            const Vec2 pos(static_cast<float>(x), static_cast<float>(y));
            grid->setVertexAt(pos, grid->baseVertexAt(pos) + Vec3(100, 0, 0));
        }
    }
    grid->setActive(true);
    node->setGrid(grid);
    show(node);

    expectPixel(50, 300, kBlack);   // left of the moved mesh: nothing drawn
    expectPixel(150, 300, kRed);
    expectPixel(560, 300, kRed);    // was green before the move
    expectPixel(600, 300, kGreen);
}

TEST_F(GridTest, MovedTileCarriesItsPieceOfThePicture)
{
    NodeGrid* node = makePicture();
    TiledGrid3D* grid = TiledGrid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    // Tile (0, 0) covers (0, 0)-(512, 512): red up to 480, green beyond. Shift it right by 100.
    TileQuad tile = grid->baseTileAt(Vec2(0, 0));
    for (Vec3* corner : {&tile.bl, &tile.br, &tile.tl, &tile.tr})
        corner->x += 100;
    grid->setTileAt(Vec2(0, 0), tile);
    grid->setActive(true);
    node->setGrid(grid);
    show(node);

    expectPixel(50, 100, kBlack);   // the tile left its place
    expectPixel(500, 100, kRed);    // its red part, which used to end at 480
    expectPixel(500, 600, kGreen);  // the tile above stays
    expectPixel(700, 300, kGreen);
}

TEST_F(GridTest, GridRectLimitsTheMeshToThatRectangle)
{
    NodeGrid* node = makePicture(Rect(0, 0, 600, 320));
    EXPECT_EQ(node->getGridRect(), Rect(0, 0, 600, 320));
    Grid3D* grid = Grid3D::create(Size(3, 2), node->getGridRect());
    ASSERT_NE(grid, nullptr);
    grid->setActive(true);
    node->setGrid(grid);
    show(node);

    expectPixel(100, 100, kRed);
    expectPixel(550, 100, kGreen);
    expectPixel(100, 400, kBlack);  // captured, but outside the mesh
    expectPixel(700, 100, kBlack);
}

TEST_F(GridTest, TargetIsVisitedBeforeEveryChild)
{
    std::vector<std::string> order;
    NodeGrid* node = NodeGrid::create();
    node->addChild(RecordingNode::create(&order, "back"), -1);
    node->addChild(RecordingNode::create(&order, "front"), 1);
    node->setTarget(RecordingNode::create(&order, "target"));
    show(node);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3),
              (std::vector<std::string>{"target", "back", "front"}));

    order.clear();
    node->setVisible(false);
    frame();
    EXPECT_TRUE(order.empty());
}

TEST_F(GridTest, DeactivatingReappliesTheDirectorProjection)
{
    Grid3D* grid = Grid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    director->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    grid->setActive(true);
    EXPECT_EQ(director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION), Mat4::IDENTITY);
    grid->setActive(false);
    EXPECT_NE(director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION), Mat4::IDENTITY);
}

TEST_F(GridTest, NodeGridHoldsItsGridAndTarget)
{
    NodeGrid* node = NodeGrid::create();
    Grid3D* grid = Grid3D::create(Size(1, 1));
    Node* target = Node::create();
    node->retain();
    grid->retain();
    target->retain();
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    const unsigned int gridRefs = grid->getReferenceCount();
    node->setGrid(grid);
    node->setGrid(grid); // the same grid again stays alive
    node->setTarget(target);
    EXPECT_EQ(grid->getReferenceCount(), gridRefs + 1);
    EXPECT_EQ(node->getGrid(), grid);
    node->release();
    EXPECT_EQ(grid->getReferenceCount(), gridRefs);
    grid->release();
    target->release();
}

TEST_F(GridTest, DepthTestForBlitIsSwitchedOnAroundTheBlitOnly)
{
    Grid3D* grid = Grid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    grid->beforeBlit(); // flag off: nothing changes
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    grid->setNeedDepthTestForBlit(true);
    EXPECT_TRUE(grid->getNeedDepthTestForBlit());
    grid->beforeBlit();
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(mask, GL_TRUE);
    grid->afterBlit();
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(mask, GL_FALSE);
}
