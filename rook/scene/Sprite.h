// A node that shows a rectangle of a texture: the whole image, a sub-rectangle, or a sprite
// frame out of a sheet (possibly stored turned by 90 degrees), flipped, tinted by its colour and
// opacity, blended with its blend function, drawn with one triangles command per frame and
// culled against the visible area.
//
// Geometry is in points; texture rectangles given as sprite frames carry pixels too. The quad is
// stretched to the content size unless stretching is disabled, in which case it keeps the
// texture rectangle's size, centred in the content size.
//
// Not here yet: batch nodes and polygon meshes.
#pragma once

#include <string>

#include "rook/renderer/RenderTypes.h"
#include "rook/renderer/TrianglesCommand.h"
#include "rook/scene/Node.h"

namespace rook {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    enum class RenderMode : int { QUAD = 0, POLYGON = 1, SLICE9 = 2, QUAD_BATCHNODE = 3 };

    // Key under which the 2x2 white texture of untextured sprites is cached.
    static const char* const WHITE_TEXTURE_KEY;

    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    // A new autoreleased sprite showing the whole texture; a null texture shows the white
    // 2x2 texture.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);

    // Texture and rect
    virtual Texture2D* getTexture() const { return _texture; }
    virtual void setTexture(Texture2D* texture);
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
    // What the draw command shows: the quad, or the 16 vertices and 54 indices of nine slices.
    const TriangleData& getTriangles() const { return _triangles; }

    // Frames
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);
    // The frame last set, or a new autoreleased frame describing what the sprite shows.
    virtual SpriteFrame* getSpriteFrame() const;
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;

    // Flips and colour
    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }
    void setOpacityModifyRGB(bool modify);
    bool isOpacityModifyRGB() const { return _opacityModifyRGB; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    std::string getDescription() const override;

protected:
    Sprite();
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    // The texture cache's texture for the file (null for an empty name or a failed load);
    // records the file as the sprite's resource.
    Texture2D* loadFileTexture(const std::string& filename);

    void updateColor() override;
    virtual void refreshBlendFunc();
    void refreshStretchFactor();
    void rebuildGeometry();
    void fillTextureCoords(const Rect& rect, SpriteQuad* quad);
    void fillVertexCoords(const Rect& rect, SpriteQuad* quad);
    void rebuildSlices();
    void fillSliceTriangle(int slice, const SpriteQuad& quad);
    void pointTrianglesAtQuad();

    BlendFunc _blendFunc;
    Texture2D* _texture = nullptr;        // retained
    SpriteFrame* _spriteFrame = nullptr;  // retained
    TrianglesCommand _trianglesCommand;
    Rect _rect;                           // texture rect in points, as displayed
    bool _rectRotated = false;
    RenderMode _renderMode = RenderMode::QUAD;
    Vec2 _stretchFactor = Vec2(1.0f, 1.0f);
    Size _untrimmedSize;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter; // the frame's offset, before flipping
    SpriteQuad _quad;
    Rect _centerRectNormalized = Rect(0, 0, 1, 1); // bottom-left origin
    VertexPosColorUV* _sliceVertices = nullptr;     // 16, slice-9 only
    unsigned short* _sliceIndices = nullptr;        // 54, slice-9 only
    TriangleData _triangles;               // what the command draws: the quad
    bool _insideBounds = true;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _stretchEnabled = true;
    bool _opacityModifyRGB = false;
    std::string _fileName;
    int _fileType = 0;
};

} // namespace rook
