// Sprite batch nodes drawn by the director on the real GL and read back: many sprites of one
// texture in one draw call, the atlas kept in drawing order through reorders and removals,
// sprites with sprite children, and texture rect, flip, colour and visibility changes of
// batched sprites.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/SpriteBatchNode.h"
#include "rook/scene/SpriteFrame.h"
#include "tests/support/DirectorFixture.h"

using namespace rook;
using rooktest::RGBA;

namespace {

const RGBA kBlack{0, 0, 0, 255};

// Every texel drawn as a kCell x kCell square.
constexpr float kCell = 20.0f;

// The 16 colours of the 4 x 4 palette texture, row by row from the top.
RGBA paletteColour(int k)
{
    return RGBA{static_cast<uint8_t>(40 + 13 * k), static_cast<uint8_t>(255 - 15 * k),
                static_cast<uint8_t>((k * 97) % 256), 255};
}

// The texture rect (in texels) showing palette colour k.
Rect texel(int k) { return Rect(static_cast<float>(k % 4), static_cast<float>(k / 4), 1, 1); }

class SpriteBatchNodeTest : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        scene = Scene::create();
        director->setClearColor(Color4F(0, 0, 0, 1));
        director->runWithScene(scene);
        palette = makePalette();
    }


    static Texture2D* makePalette()
    {
        std::vector<RGBA> texels;
        for (int k = 0; k < 16; ++k)
            texels.push_back(paletteColour(k));
        auto* texture = new Texture2D();
        EXPECT_TRUE(texture->initWithData(texels.data(), static_cast<ssize_t>(texels.size() * 4),
                                          Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4)));
        texture->setAliasTexParameters();
        texture->autorelease();
        return texture;
    }

    // A sprite of one palette texel, kCell points wide, centred at position.
    Sprite* cellSprite(int colour, const Vec2& position)
    {
        Sprite* sprite = Sprite::createWithTexture(palette, texel(colour));
        sprite->setScale(kCell);
        sprite->setPosition(position);
        return sprite;
    }

    SpriteBatchNode* addBatch()
    {
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(palette);
        EXPECT_NE(batch, nullptr);
        scene->addChild(batch);
        return batch;
    }

    uint64_t drawCalls() const { return director->getRenderer()->getDrawnBatches(); }

    RGBA at(const Vec2& p) { return pixel(static_cast<int>(p.x), static_cast<int>(p.y)); }

    void expectColour(const Vec2& p, const RGBA& expected, const char* what)
    {
        // Nearest sampling of opaque texels: only rounding in the blend stage may differ.
        const RGBA got = at(p);
        EXPECT_TRUE(rooktest::near(got, expected, 2)) << what << " at " << p.x << "," << p.y << ": " << got
                                                      << " expected " << expected;
    }

    // The sprites of the batch in the order a scene-graph walk draws them: children with a
    // negative z before their parent, the others after it.
    static std::vector<Sprite*> drawingOrder(SpriteBatchNode* batch)
    {
        std::vector<Sprite*> order;
        std::function<void(Node*)> walk = [&](Node* node) {
            node->sortAllChildren();
            auto& children = node->getChildren();
            size_t i = 0;
            for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
                walk(children[i]);
            if (auto* sprite = dynamic_cast<Sprite*>(node))
                order.push_back(sprite);
            for (; i < children.size(); ++i)
                walk(children[i]);
        };
        walk(batch);
        return order;
    }

    // Descendant i has atlas index i, holds quad i of the atlas, and the descendants follow the
    // drawing order.
    static void expectAtlasInOrder(SpriteBatchNode* batch)
    {
        const std::vector<Sprite*>& descendants = batch->getDescendants();
        TextureAtlas* atlas = batch->getTextureAtlas();
        ASSERT_EQ(atlas->getTotalQuads(), static_cast<int64_t>(descendants.size()));
        const SpriteQuad* quads = atlas->getQuads();
        for (size_t i = 0; i < descendants.size(); ++i) {
            EXPECT_EQ(descendants[i]->getAtlasIndex(), static_cast<int64_t>(i));
            EXPECT_EQ(std::memcmp(&quads[i], &descendants[i]->getQuad(), sizeof(SpriteQuad)), 0) << "quad " << i;
            EXPECT_EQ(descendants[i]->getBatchNode(), batch);
        }
        EXPECT_EQ(descendants, drawingOrder(batch));
    }

    Scene* scene = nullptr;
    Texture2D* palette = nullptr;
};

// The centre of cell i of a 10 x 10 grid with 40-point spacing.
Vec2 gridCentre(int i)
{
    return Vec2(50.0f + 40.0f * static_cast<float>(i % 10), 50.0f + 40.0f * static_cast<float>(i / 10));
}

} // namespace

TEST_F(SpriteBatchNodeTest, HundredSpritesDrawInOneCallAndKeepTheirIndicesThroughReorders)
{
    SpriteBatchNode* batch = addBatch();
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), SpriteBatchNode::DEFAULT_CAPACITY);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 100; ++i) {
        sprites.push_back(cellSprite(i % 16, gridCentre(i)));
        batch->addChild(sprites.back());
        if (i == 29) {
            EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40) << "the 30th sprite grows 29 to 40";
        }
    }
    // Sprite 1 overlaps the right half of sprite 0; the later one is drawn on top.
    const Vec2 overlap = gridCentre(0) + Vec2(5, 0);
    sprites[1]->setPosition(gridCentre(0) + Vec2(kCell / 2, 0));

    frame();
    EXPECT_EQ(drawCalls(), 1u);
    expectAtlasInOrder(batch);
    for (int i = 2; i < 100; ++i)
        expectColour(gridCentre(i), paletteColour(i % 16), "grid cell");
    expectColour(gridCentre(0) - Vec2(5, 0), paletteColour(0), "sprite 0 uncovered");
    expectColour(overlap, paletteColour(1), "sprite 1 over sprite 0");

    // reorderChild brings sprite 0 to the front.
    batch->reorderChild(sprites[0], 1);
    frame();
    EXPECT_EQ(drawCalls(), 1u);
    expectAtlasInOrder(batch);
    EXPECT_EQ(batch->getDescendants().back(), sprites[0]);
    expectColour(overlap, paletteColour(0), "sprite 0 reordered over sprite 1");

    // A z change of the child itself goes through the batch node too.
    sprites[1]->setLocalZOrder(2);
    frame();
    expectAtlasInOrder(batch);
    expectColour(overlap, paletteColour(1), "sprite 1 raised by its z order");

    // Removing a sprite from the middle shifts every later index down by one at once.
    const std::vector<Sprite*> before = batch->getDescendants();
    const auto removedAt = static_cast<size_t>(sprites[50]->getAtlasIndex());
    sprites[50]->retain();
    batch->removeChild(sprites[50], true);
    EXPECT_EQ(sprites[50]->getAtlasIndex(), -1);
    EXPECT_EQ(sprites[50]->getBatchNode(), nullptr);
    sprites[50]->release();
    for (size_t i = removedAt + 1; i < before.size(); ++i)
        EXPECT_EQ(before[i]->getAtlasIndex(), static_cast<int64_t>(i - 1));
    frame();
    EXPECT_EQ(drawCalls(), 1u);
    EXPECT_EQ(batch->getDescendants().size(), 99u);
    expectAtlasInOrder(batch);
    expectColour(gridCentre(50), kBlack, "removed sprite");
    for (int i : {49, 51, 99})
        expectColour(gridCentre(i), paletteColour(i % 16), "neighbour of the removed sprite");
    expectColour(overlap, paletteColour(1), "overlap after removal");
}

TEST_F(SpriteBatchNodeTest, ChildrenOfBatchedSpritesFollowTheirParent)
{
    SpriteBatchNode* batch = addBatch();
    // The parent's content is one texel: children are placed in texel units.
    Sprite* parent = cellSprite(0, Vec2(200, 200));
    auto child = [&](int colour, const Vec2& position) {
        Sprite* sprite = Sprite::createWithTexture(palette, texel(colour));
        sprite->setPosition(position);
        return sprite;
    };
    Sprite* right = child(1, Vec2(1.5f, 0.5f));       // the cell right of the parent
    Sprite* under = child(3, Vec2(0.5f, 0.25f));      // the parent covers its top half
    Sprite* grandchild = child(2, Vec2(1.5f, 0.5f));  // right of `right`
    right->addChild(grandchild);
    parent->addChild(right, 1);
    parent->addChild(under, -1);
    // A subtree added at once joins the atlas parent first.
    batch->addChild(parent);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{parent, right, grandchild, under}));

    frame();
    EXPECT_EQ(drawCalls(), 1u);
    expectAtlasInOrder(batch);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{under, parent, right, grandchild}));
    expectColour(Vec2(200, 200), paletteColour(0), "parent");
    expectColour(Vec2(200, 198), paletteColour(0), "parent over its negative child");
    expectColour(Vec2(200, 187), paletteColour(3), "negative child below the parent");
    expectColour(Vec2(220, 200), paletteColour(1), "child");
    expectColour(Vec2(240, 200), paletteColour(2), "grandchild");

    // Moving and turning the parent carries the whole subtree.
    parent->setPosition(Vec2(300, 300));
    parent->setRotation(180);
    frame();
    expectAtlasInOrder(batch);
    expectColour(Vec2(200, 200), kBlack, "old place");
    expectColour(Vec2(300, 300), paletteColour(0), "turned parent");
    expectColour(Vec2(280, 300), paletteColour(1), "child on the left of the turned parent");
    expectColour(Vec2(260, 300), paletteColour(2), "grandchild further left");

    // Reordering the negative child above its parent.
    parent->setRotation(0);
    parent->reorderChild(under, 2);
    frame();
    expectAtlasInOrder(batch);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{parent, right, grandchild, under}));
    expectColour(Vec2(300, 298), paletteColour(3), "raised child over the parent");
    expectColour(Vec2(300, 308), paletteColour(0), "parent above it");

    // Hiding a sprite hides its batched subtree; showing it brings it back.
    right->setVisible(false);
    frame();
    expectColour(Vec2(300, 308), paletteColour(0), "parent stays");
    expectColour(Vec2(320, 300), kBlack, "hidden child");
    expectColour(Vec2(340, 300), kBlack, "grandchild of a hidden child");
    right->setVisible(true);
    frame();
    expectColour(Vec2(320, 300), paletteColour(1), "child shown again");
    expectColour(Vec2(340, 300), paletteColour(2), "grandchild shown again");

    // A child added to a batched sprite later joins the atlas.
    Sprite* late = child(5, Vec2(0.5f, 1.5f));
    parent->addChild(late, 3);
    frame();
    EXPECT_EQ(drawCalls(), 1u);
    expectAtlasInOrder(batch);
    expectColour(Vec2(300, 320), paletteColour(5), "child added later");

    // Removing a sprite from the middle of the subtree keeps the rest in order.
    grandchild->retain();
    right->removeChild(grandchild, true);
    EXPECT_EQ(grandchild->getBatchNode(), nullptr);
    EXPECT_EQ(grandchild->getAtlasIndex(), -1);
    grandchild->release();
    frame();
    expectAtlasInOrder(batch);
    expectColour(Vec2(340, 300), kBlack, "removed grandchild");

    // Taking the parent out empties the batch: nothing is drawn, and it draws by itself again.
    parent->retain();
    batch->removeChild(parent, false);
    EXPECT_TRUE(batch->getDescendants().empty());
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    for (Sprite* s : {parent, right, under, late}) {
        EXPECT_EQ(s->getBatchNode(), nullptr);
        EXPECT_EQ(s->getAtlasIndex(), -1);
        EXPECT_EQ(s->getRenderMode(), Sprite::RenderMode::QUAD);
    }
    frame();
    EXPECT_EQ(drawCalls(), 0u) << "an empty batch node queues nothing";
    scene->addChild(parent);
    parent->release();
    frame();
    expectColour(Vec2(300, 308), paletteColour(0), "parent drawing by itself");
    expectColour(Vec2(300, 298), paletteColour(3), "its raised child drawing by itself");
    expectColour(Vec2(320, 300), paletteColour(1), "its child drawing by itself");
}

TEST_F(SpriteBatchNodeTest, BatchedSpritesShowRectFlipAndColourChanges)
{
    SpriteBatchNode* batch = addBatch();
    // Two texels wide: colours 0 and 1 side by side.
    Sprite* sprite = Sprite::createWithTexture(palette, Rect(0, 0, 2, 1));
    sprite->setScale(kCell);
    sprite->setPosition(Vec2(400, 300));
    batch->addChild(sprite);
    const Vec2 left(390, 300), right(410, 300);
    frame();
    expectColour(left, paletteColour(0), "left");
    expectColour(right, paletteColour(1), "right");

    sprite->setFlippedX(true);
    frame();
    expectColour(left, paletteColour(1), "flipped left");
    expectColour(right, paletteColour(0), "flipped right");

    sprite->setTextureRect(Rect(2, 1, 2, 1));
    frame();
    expectColour(left, paletteColour(7), "new rect, flipped left");
    expectColour(right, paletteColour(6), "new rect, flipped right");

    // The colour goes straight into the atlas quad.
    sprite->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[sprite->getAtlasIndex()].tl.colors, Color4B(255, 0, 0, 255));
    frame();
    EXPECT_EQ(drawCalls(), 1u);
    expectColour(left, RGBA{paletteColour(7).r, 0, 0, 255}, "tinted");

    // The quads are in the batch node's space: moving the batch node moves them all.
    batch->setPosition(Vec2(0, 100));
    frame();
    expectColour(left, kBlack, "old place after the batch node moved");
    expectColour(left + Vec2(0, 100), RGBA{paletteColour(7).r, 0, 0, 255}, "moved with the batch node");

    // A batched sprite shows the atlas texture whatever texture it is given.
    Texture2D* other = makePalette();
    Texture2D* own = sprite->getTexture();
    sprite->setTexture(other);
    EXPECT_EQ(sprite->getTexture(), own);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "<Sprite | Tag = %d, TextureID = %u>", sprite->getTag(),
                  static_cast<unsigned>(batch->getTexture()->getName()));
    EXPECT_EQ(sprite->getDescription(), expected);
    EXPECT_EQ(batch->getDescription(), "<SpriteBatchNode | tag = -1>");
}

TEST_F(SpriteBatchNodeTest, IndexPlacementHelpers)
{
    SpriteBatchNode* batch = addBatch();
    Sprite* first = cellSprite(0, Vec2(100, 100));
    batch->addChild(first);
    EXPECT_EQ(batch->atlasIndexForChild(first, 0), 0);

    Sprite* inner = Sprite::createWithTexture(palette, texel(1));
    first->addChild(inner, 1);
    EXPECT_EQ(batch->atlasIndexForChild(inner, 1), first->getAtlasIndex() + 1);
    EXPECT_EQ(batch->atlasIndexForChild(inner, -1), first->getAtlasIndex());
    EXPECT_EQ(batch->highestAtlasIndexInChild(first), inner->getAtlasIndex());
    EXPECT_EQ(batch->lowestAtlasIndexInChild(first), inner->getAtlasIndex());

    Sprite* second = cellSprite(2, Vec2(140, 100));
    batch->addChild(second);
    EXPECT_EQ(batch->atlasIndexForChild(second, 0), batch->highestAtlasIndexInChild(first) + 1);
    EXPECT_EQ(batch->rebuildIndexInOrder(batch, 0), 3);
    EXPECT_EQ(first->getAtlasIndex(), 0);
    EXPECT_EQ(inner->getAtlasIndex(), 1);
    EXPECT_EQ(second->getAtlasIndex(), 2);

    // Without a quad: inserted before the first descendant whose index is at least z.
    Sprite* placed = Sprite::createWithTexture(palette, texel(3));
    placed->setBatchNode(batch);
    batch->addSpriteWithoutQuad(placed, 1, 7);
    EXPECT_EQ(placed->getAtlasIndex(), 1);
    EXPECT_EQ(placed->getTag(), 7);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{first, placed, inner, second}));

    // Capacity: reserved ahead, grown by a third.
    batch->reserveCapacity(100);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 100);
    batch->reserveCapacity(50);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 100);
    batch->increaseAtlasCapacity();
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 134);

    // Children must be sprites; a sprite that already has a parent is refused whole.
    Node* plain = Node::create();
    batch->addChild(plain);
    EXPECT_EQ(plain->getParent(), nullptr);
    const size_t count = batch->getDescendants().size();
    batch->addChild(second);
    EXPECT_EQ(batch->getDescendants().size(), count);

    // A null texture makes no batch node.
    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteBatchNodeTest, BatchedTrimmedFrameMatchesTheSelfDrawnSpriteInEveryFlip)
{
    // Stored turned in the sheet (3 x 2 texels shown as 2 x 3), trimmed out of a 4 x 4 picture
    // and placed off its centre.
    SpriteFrame* trimmed = SpriteFrame::createWithTexture(palette, Rect(1, 0, 2, 3), true, Vec2(1, -0.5f), Size(4, 4));
    Sprite* alone = Sprite::createWithSpriteFrame(trimmed);
    Sprite* batched = Sprite::createWithSpriteFrame(trimmed);
    const Vec2 aloneAt(200, 400), batchedAt(500, 400);
    alone->setScale(kCell);
    alone->setPosition(aloneAt);
    scene->addChild(alone);
    batched->setScale(kCell);
    batched->setPosition(batchedAt);
    addBatch()->addChild(batched);

    for (int flips = 0; flips < 4; ++flips) {
        SCOPED_TRACE(flips);
        for (Sprite* s : {alone, batched}) {
            s->setFlippedX(flips & 1);
            s->setFlippedY(flips & 2);
        }
        frame();
        int shown = 0;
        for (int cy = 0; cy < 4; ++cy) {
            for (int cx = 0; cx < 4; ++cx) {
                const Vec2 cell(-30.0f + kCell * static_cast<float>(cx), -30.0f + kCell * static_cast<float>(cy));
                const RGBA expected = at(aloneAt + cell);
                expectColour(batchedAt + cell, expected, "batched cell");
                shown += expected == kBlack ? 0 : 1;
            }
        }
        EXPECT_EQ(shown, 6) << "the trimmed rect covers 2 x 3 cells";
    }
}
