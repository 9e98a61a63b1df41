// Draws many sprites of one texture with a single draw call. Its children (and theirs, at any
// depth) are sprites that keep their quads in the batch node's texture atlas instead of drawing
// themselves; the batch node queues one batch command for the whole atlas.
//
// The atlas order is the drawing order: children with a negative local z order before their
// parent, the others after it. After an append, and after the re-sort that a visit runs when
// the children were reordered, the descendant at position i has atlas index i and its quad at
// index i of the atlas. Tile-map layers and labels place quads themselves through
// insertQuadFromSprite and addSpriteWithoutQuad.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rook/renderer/BatchCommand.h"
#include "rook/scene/Node.h"
#include "rook/scene/TextureProtocol.h"

namespace rook {

class Sprite;
class TextureAtlas;

class SpriteBatchNode : public Node, public TextureProtocol {
public:
    static constexpr int DEFAULT_CAPACITY = 29;

    // Null when the texture cannot be had.
    static SpriteBatchNode* create(const std::string& fileImage, int64_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int64_t capacity = DEFAULT_CAPACITY);

    std::string getDescription() const override;

    // The atlas texture.
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas);
    // Every batched sprite, in atlas-index order.
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

    // Marks the children for re-sorting (and the atlas for re-indexing) at the next visit.
    void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }

    // Children must be sprites; they and their sprite children join the atlas.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeChildAtIndex(size_t index, bool cleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;

    // Appends the sprite and its subtree at the end of the atlas, parents before children.
    void appendChild(Sprite* sprite);
    // Takes the sprite and its subtree out of the atlas; they draw by themselves again.
    void removeSpriteFromAtlas(Sprite* sprite);

    // Quad placement for tile maps and labels: the sprite is not made a child here.
    void insertQuadFromSprite(Sprite* sprite, int64_t index);
    // Adds the child without a quad, its atlas index being z.
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* child, int z, int tag);

    void increaseAtlasCapacity();
    void reserveCapacity(int64_t newCapacity);

    // Index queries.
    // Gives the subtree of parent (this node or one of its sprites) consecutive indices in
    // drawing order, starting at index; returns the next free index.
    int64_t rebuildIndexInOrder(Node* parent, int64_t index);
    int64_t highestAtlasIndexInChild(Sprite* sprite);
    int64_t lowestAtlasIndexInChild(Sprite* sprite);
    // Where a new sprite of local z order z, already a child of its parent, belongs.
    int64_t atlasIndexForChild(Sprite* sprite, int z);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    bool init() override;
    bool initWithTexture(Texture2D* texture, int64_t capacity = DEFAULT_CAPACITY);
    bool initWithFile(const std::string& fileImage, int64_t capacity = DEFAULT_CAPACITY);

    SpriteBatchNode();
    ~SpriteBatchNode() override;

protected:
    void refreshBatchBlendFunc();
    void reassignAtlasIndex(Sprite* sprite, int64_t* index);
    void swapQuads(int64_t oldIndex, int64_t newIndex);
    // Whether child may join: a sprite that the node operation will adopt.
    bool canJoin(Node* child) const;

    TextureAtlas* _textureAtlas = nullptr; // retained
    BlendFunc _blendFunc;
    BatchCommand _batchCommand;
    std::vector<Sprite*> _descendants; // not retained
};

} // namespace rook
