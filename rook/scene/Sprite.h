// A node that shows a rectangle of a texture: the whole image, a sub-rectangle, or a sprite
// frame out of a sheet (possibly stored turned by 90 degrees), flipped, tinted by its colour and
// opacity, blended with its blend function, drawn with one triangles command per frame and
// culled against the visible area. A polygon sprite draws a triangle mesh (a PolygonInfo, for
// instance one that AutoPolygon made) instead of its quad.
//
// Geometry is in points; texture rectangles given as sprite frames carry pixels too. The quad is
// stretched to the content size unless stretching is disabled, in which case it keeps the
// texture rectangle's size, centred in the content size.
//
// A child of a SpriteBatchNode draws nothing by itself: it keeps its quad, in the batch node's
// space, at its atlas index in the batch node's texture atlas, rebuilt by updateTransform only
// when a transform, flip, rect or visibility change marked it dirty. Its own children must be
// sprites of the batch too.
#pragma once

#include <cstdint>
#include <string>

#include "rook/renderer/RenderTypes.h"
#include "rook/renderer/TrianglesCommand.h"
#include "rook/scene/Node.h"
#include "rook/scene/PolygonInfo.h"
#include "rook/scene/TextureProtocol.h"

namespace rook {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

class Sprite : public Node, public TextureProtocol {
public:
    enum class RenderMode : std::uint8_t { QUAD = 0, POLYGON = 1, SLICE9 = 2, QUAD_BATCHNODE = 3 };

    // Key under which the 2x2 white texture of untextured sprites is cached.
    static const char* const WHITE_TEXTURE_KEY;

    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    // A polygon sprite drawing a copy of the mesh over the texture of the info's file name;
    // null when that file gives no texture.
    static Sprite* create(const PolygonInfo& info);
    // A new autoreleased sprite showing the whole texture; a null texture shows the white
    // 2x2 texture.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    // The sprite-frame cache's frame of that name (aliases included); null, with a log line, when
    // the cache has none.
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    // Texture and rect
    Texture2D* getTexture() const override { return _texture; }
    void setTexture(Texture2D* texture) override;
    virtual void setTexture(const std::string& filename);
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect) { _rect = rect; }
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    const SpriteQuad& getQuad() const { return _quad; }
    RenderMode getRenderMode() const { return _renderMode; }
    void setContentSize(const Size& size) override;
    void setStretchEnabled(bool enabled);
    bool isStretchEnabled() const { return _stretchEnabled; }

    // Slice-9: the centre rectangle as fractions of the texture rect, origin at the top-left;
    // (0, 0, 1, 1) draws one plain quad, anything else nine slices whose corners keep their size.
    void setCenterRectNormalized(const Rect& rect);
    Rect getCenterRectNormalized() const;
    // The same in points of the texture rect.
    void setCenterRect(const Rect& rect);
    Rect getCenterRect() const;
    // What the draw command shows: the quad, the 16 vertices and 54 indices of nine slices, or
    // a polygon sprite's mesh.
    const TriangleData& getTriangles() const { return _triangles; }

    // Polygon mesh: the sprite keeps a copy of the info and draws it (polygon mode).
    void setPolygonInfo(const PolygonInfo& info);
    const PolygonInfo& getPolygonInfo() const;

    // Frames
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);
    // The frame last set, or a new autoreleased frame describing what the sprite shows.
    virtual SpriteFrame* getSpriteFrame() const;
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // The cached frame of that name; an unknown name leaves the sprite as it is (logged).
    virtual void setSpriteFrame(const std::string& spriteFrameName);
    // The sprite frame of the cached animation's frame at the index; an unknown animation or an
    // index out of range leaves the sprite as it is (logged).
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);
    // The file or frame name the sprite was made from, and 0 for a file, 1 for a frame name.
    const std::string& getResourceName() const;
    int getResourceType() const;

    // Flips and colour
    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Batching: the batch node, its atlas and this sprite's quad index in it.
    virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
    // Joins (non-null) or leaves (null) a batch node; leaving draws by itself again.
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas) { _textureAtlas = textureAtlas; }
    int64_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int64_t atlasIndex) { _atlasIndex = atlasIndex; }
    // Whether the batched quad must be rebuilt.
    virtual bool isDirty() const { return _batchDirty; }
    virtual void setDirty(bool dirty) { _batchDirty = dirty; }
    virtual void markDirtyRecursively(bool value);
    // Marks this sprite and its batched ancestor sprites for re-sorting.
    virtual void markReorderDirtyUpwards();
    // Batched: rebuilds the quad in the atlas when dirty, then the children's.
    void updateTransform() override;

    // Transform setters mark a batched sprite (and its children) dirty.
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void setPositionZ(float positionZ) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setVisible(bool visible) override;

    // Children of a batched sprite join the batch node's atlas.
    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // A plain sprite without children is drawn from its own transform alone: it leaves the
    // director's model-view stack, which only custom drawing reads, as it is.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    std::string getDescription() const override;

    // Only constructs; create or an init makes the sprite usable.
    Sprite();

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithPolygon(const PolygonInfo& info);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

protected:
    ~Sprite() override;

    // The texture cache's texture for the file (null for an empty name or a failed load);
    // records the file as the sprite's resource.
    Texture2D* loadFileTexture(const std::string& filename);

    void updateColor() override;
    virtual void refreshBlendFunc();
    void refreshStretchFactor();
    void rebuildGeometry();
    void fillTextureCoords(const Rect& rect, SpriteQuad* quad);
    void fillVertexCoords(const Rect& rect, SpriteQuad* quad);
    // Mirror what is shown after a flip changed: quads and slices are rebuilt (batched: marked
    // dirty), a polygon's vertices are mirrored in the content size.
    virtual void applyFlipX();
    virtual void applyFlipY();
    // Batched: a transform change dirties this quad and, once, the children's.
    void transformChanged();
    // Batched: whether child may join this sprite (and so the atlas).
    bool canJoinBatch(Node* child) const;
    void rebuildSlices();
    void fillSliceTriangle(int slice, const SpriteQuad& quad);
    void pointTrianglesAtQuad();
    // Draws the given triangles, borrowed (the quad's or the slices').
    void showTriangles(const TriangleData& triangles);
    // Draws a copy of the info's mesh (polygon mode).
    void showPolygon(const PolygonInfo& info);

    // What few sprites use (the file or frame name they were made from, the slices of a slice-9
    // sprite, the transform to a batch node, a polygon sprite's mesh): made on first use.
    struct SpriteExtras;
    SpriteExtras& spriteExtras();
    // The centre rectangle as stored (bottom-left origin), (0, 0, 1, 1) when never set.
    const Rect& centerRectNormalized() const;
    VertexPosColorUV* sliceVertices() const;
    const Mat4& transformToBatch() const;
    Mat4& transformToBatchToWrite();

    // The members are laid out by how a frame uses them. After the node's, the sprite's own
    // start on a cache-line boundary: the first line (with the texture protocol's table) holds
    // only what changes with the sprite's frame, batch or geometry; the next three lines what its draw reads and writes (the
    // command it sets up, the texture, blend function and triangles it sets it up from, which
    // the walk asks for ahead); after the triangles, two lines hold the quad the renderer
    // copies. The rest of what rebuilding the geometry reads fills the gaps.
    TextureAtlas* _textureAtlas = nullptr;   // the batch node's, not retained
    int64_t _atlasIndex = -1;
    SpriteBatchNode* _batchNode = nullptr;   // not retained
    SpriteFrame* _spriteFrame = nullptr;     // retained
    SpriteExtras* _spriteExtras = nullptr;
    Rect _rect;                              // texture rect in points, as displayed

    alignas(64) TrianglesCommand _trianglesCommand;
    Texture2D* _texture = nullptr;           // retained
    BlendFunc _blendFunc;
    TriangleData _triangles;                 // what the command draws: the quad, the slices or a
                                             // polygon sprite's mesh (owned by its polygon info)
    Vec2 _stretchFactor = Vec2(1.0f, 1.0f);

    alignas(64) SpriteQuad _quad;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter; // the frame's offset, before flipping
    Size _untrimmedSize;
    RenderMode _renderMode = RenderMode::QUAD;
    bool _shouldBeHidden = false;            // batched under a hidden ancestor sprite
    bool _rectRotated = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _stretchEnabled = true;
    bool _opacityModifyRGB = false;
};

} // namespace rook
