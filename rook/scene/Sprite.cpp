/*
 * Keeps a sprite's vertices, texture coordinates and colours current and hands them to the
 * renderer as triangles, or to a batch node's atlas as one quad. _renderMode chooses between plain
 * quad, nine slices, polygon mesh and batched quad. Changes of rect, size or centre rect run
 * refreshStretchFactor() and then rebuildGeometry(), in that order because the geometry uses the
 * factor. _triangles only points at the vertices being drawn, so it has to be redirected whenever
 * their array is replaced. A batched sprite just marks itself dirty, and updateTransform() later
 * writes its quad, in the batch node's space, into the atlas.
 */
#include "rook/scene/Sprite.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <algorithm>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Macros.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Animation.h"
#include "rook/scene/AnimationCache.h"
#include "rook/scene/AnimationFrame.h"
#include "rook/scene/SpriteBatchNode.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/SpriteFrameCache.h"

namespace rook {

const char* const Sprite::WHITE_TEXTURE_KEY = "/rk_2x2_white_image";

namespace {

float contentScale() { return Director::getInstance()->getContentScaleFactor(); }

// Rects are kept in points while textures are measured in pixels. With a scale factor of 2, the
// rect (10, 5, 30, 40) becomes (20, 10, 60, 80).
Rect toPixels(const Rect& r)
{
    const float f = contentScale();
    return Rect(r.origin.x * f, r.origin.y * f, r.size.width * f, r.size.height * f);
}

template <typename Init>
Sprite* autoreleased(Sprite* sprite, Init init)
{
    return makeAutoreleased(sprite, init);
}

// Stands in wherever a sprite has no texture. The first call builds it from 2 x 2 pixels of 4
// bytes, 16 bytes of 0xff, and stores it in the cache; later calls find it by key. Gives null
// without a cache or when the image cannot be made.
Texture2D* whiteTexture()
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache)
        return nullptr;
    if (Texture2D* texture = cache->getTextureForKey(Sprite::WHITE_TEXTURE_KEY))
        return texture;
    unsigned char white[16];
    std::memset(white, 0xff, sizeof(white));
    auto* image = new (std::nothrow) Image();
    if (!image)
        return nullptr;
    Texture2D* texture = nullptr;
    if (image->initWithRawData(white, sizeof(white), 2, 2, 8, false))
        texture = cache->addImage(image, Sprite::WHITE_TEXTURE_KEY);
    // The image was only the source for the cache, so the local reference is given up whether or
    // not a texture came of it.
    image->release();
    return texture;
}

} // namespace

Sprite* Sprite::create()
{
    return autoreleased(new (std::nothrow) Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename)
{
    return autoreleased(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    return autoreleased(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::create(const PolygonInfo& info)
{
    return autoreleased(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithPolygon(info); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return autoreleased(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return autoreleased(new (std::nothrow) Sprite(),
                        [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        return nullptr;
    return autoreleased(new (std::nothrow) Sprite(),
                        [&](Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Sprite: no sprite frame named '%s'", spriteFrameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::Sprite()
{
    _quad = SpriteQuad{};
    pointTrianglesAtQuad();
    // Byte distance from the node part of the object to its triangles command. It is kept in 16
    // bits, so the command must lie within 65,535 bytes of the node's start.
    _drawDataOffset = static_cast<std::uint16_t>(reinterpret_cast<const char*>(&_trianglesCommand) -
                                                 reinterpret_cast<const char*>(static_cast<Node*>(this)));
}

// The rarely used state, allocated on first need so that a plain sprite carries only a pointer.
// Read-only accessors return defaults while it is missing; writers go through spriteExtras(),
// which makes it.
struct Sprite::SpriteExtras {
    std::string fileName;
    int fileType = 0;
    Rect centerRectNormalized = Rect(0, 0, 1, 1); // bottom-left origin
    // A grid of 4 x 4 corners, shared between neighbouring slices.
    VertexPosColorUV* sliceVertices = nullptr;     // 16, slice-9 only
    // 9 slices of 2 triangles with 3 indices each.
    unsigned short* sliceIndices = nullptr;        // 54, slice-9 only
    // Only for batched sprites: made when the sprite joins a batch node.
    Mat4* transformToBatch = nullptr;
    // What getPolygonInfo shows: a polygon sprite's mesh (owned) with its rect and file name;
    // for any other sprite, made when first asked for, borrowing the triangles it draws.
    PolygonInfo* polygonInfo = nullptr;

    ~SpriteExtras()
    {
        delete polygonInfo;
        delete transformToBatch;
        delete[] sliceVertices;
        delete[] sliceIndices;
    }
};

void Sprite::pointTrianglesAtQuad() { showTriangles(PolygonInfo::trianglesOfQuad(&_quad)); }

void Sprite::showTriangles(const TriangleData& triangles)
{
    // Borrowed triangles are no mesh of the sprite's own: the info shows no mesh's rect or file.
    if (_spriteExtras && _spriteExtras->polygonInfo) {
        PolygonInfo& info = *_spriteExtras->polygonInfo;
        info.setTriangles(triangles);
        info.setRect(Rect::ZERO);
        info.setFilename(std::string());
    }
    // Pointers and counts are taken over, not the vertices: the array must outlive this view of
    // it.
    _triangles = triangles;
}

void Sprite::showPolygon(const PolygonInfo& info)
{
    // The sprite draws from its own PolygonInfo, because flips and colour changes write into the
    // vertices. _triangles is read after the assignment so that it refers to this object's mesh
    // and not to the caller's.
    SpriteExtras& e = spriteExtras();
    if (e.polygonInfo)
        *e.polygonInfo = info;
    else
        e.polygonInfo = new PolygonInfo(info);
    _triangles = e.polygonInfo->triangles;
    _renderMode = RenderMode::POLYGON;
}

const PolygonInfo& Sprite::getPolygonInfo() const
{
    // Const to the caller, yet the first call allocates. From then on showTriangles() and
    // showPolygon() keep the info in step with what is drawn.
    SpriteExtras& e = const_cast<Sprite*>(this)->spriteExtras();
    if (!e.polygonInfo) {
        e.polygonInfo = new PolygonInfo();
        e.polygonInfo->setTriangles(_triangles);
    }
    return *e.polygonInfo;
}

Sprite::~Sprite()
{
    delete _spriteExtras;
    RK_SAFE_RELEASE(_spriteFrame);
    RK_SAFE_RELEASE(_texture);
}

Sprite::SpriteExtras& Sprite::spriteExtras()
{
    if (_spriteExtras == nullptr)
        _spriteExtras = new SpriteExtras();
    return *_spriteExtras;
}

const Rect& Sprite::centerRectNormalized() const
{
    // A shared default, so that asking for the centre rect does not allocate the extras.
    static const Rect whole(0, 0, 1, 1);
    return _spriteExtras ? _spriteExtras->centerRectNormalized : whole;
}

VertexPosColorUV* Sprite::sliceVertices() const
{
    return _spriteExtras ? _spriteExtras->sliceVertices : nullptr;
}

const Mat4& Sprite::transformToBatch() const
{
    return _spriteExtras && _spriteExtras->transformToBatch ? *_spriteExtras->transformToBatch : Mat4::IDENTITY;
}

Mat4& Sprite::transformToBatchToWrite()
{
    SpriteExtras& e = spriteExtras();
    if (!e.transformToBatch)
        e.transformToBatch = new Mat4();
    return *e.transformToBatch;
}

const std::string& Sprite::getResourceName() const
{
    static const std::string none;
    return _spriteExtras ? _spriteExtras->fileName : none;
}

int Sprite::getResourceType() const
{
    return _spriteExtras ? _spriteExtras->fileType : 0;
}

bool Sprite::init()
{
    // Null makes setTexture() choose the white texture. The rect is empty, so nothing shows until
    // a rect with a size is set.
    initWithTexture(nullptr, Rect::ZERO, false);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    Rect rect;
    if (texture)
        rect.size = texture->getContentSize();
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    const bool result = Node::init();
    if (result) {
        _batchNode = nullptr;
        _batchDirtyRecursive = false;
        setDirty(false);
        _opacityModifyRGB = true;
        _flippedX = _flippedY = false;
        // Provisional: setTexture() below calls refreshBlendFunc(), which sets the blend function
        // to suit the texture.
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setAnchorPoint(Vec2(0.5f, 0.5f));
        _offsetPosition = Vec2::ZERO;
        _quad = SpriteQuad{};
        const Color4B white(255, 255, 255, 255);
        // Resetting the quad also cleared its corner colours, so they are set to opaque white
        // again.
        _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = white;
        setTexture(texture);
        setTextureRect(rect, rotated, rect.size);
        setBatchNode(nullptr);
    }
    // Set after setBatchNode(nullptr), which has just cleared both flags. The sprite thus starts
    // dirty, and the first updateTransform() in a batch will place its quad.
    _batchDirtyRecursive = true;
    setDirty(true);
    return result;
}

bool Sprite::initWithPolygon(const PolygonInfo& info)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(info.getFilename()) : nullptr;
    // The plain quad is set up first, with texture, blending and defaults; showPolygon() then
    // replaces the quad's triangles with the mesh.
    if (!texture || !initWithTexture(texture))
        return false;
    showPolygon(info);
    const float f = contentScale();
    const Size& pixels = info.getRect().size;
    // The mesh's rect is in pixels, the content size in points: 100 x 60 pixels at a scale factor
    // of 2 give 50 x 30.
    Node::setContentSize(Size(pixels.width / f, pixels.height / f));
    return true;
}

void Sprite::setPolygonInfo(const PolygonInfo& info) { showPolygon(info); }

Texture2D* Sprite::loadFileTexture(const std::string& filename)
{
    if (filename.empty())
        return nullptr;
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (texture) {
        // Recorded only once the texture has loaded, so a failed load leaves the earlier name and
        // type alone. Type 0 marks a file; initWithSpriteFrameName() uses 1 for a frame name.
        SpriteExtras& e = spriteExtras();
        e.fileName = filename;
        e.fileType = 0;
    }
    return texture;
}

bool Sprite::initWithFile(const std::string& filename)
{
    Texture2D* texture = loadFileTexture(filename);
    return texture && initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    Texture2D* texture = loadFileTexture(filename);
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        return false;
    // The basic setup needs only the texture and rect. setSpriteFrame() then applies the rest:
    // trim offset, untrimmed size, and the mesh, anchor and centre rect if the frame has them.
    const bool result = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect(), spriteFrame->isRotated());
    setSpriteFrame(spriteFrame);
    return result;
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    if (spriteFrameName.empty())
        return false;
    // Stored before the lookup, so the name stays readable through getResourceName() even when no
    // such frame is found.
    SpriteExtras& e = spriteExtras();
    e.fileName = spriteFrameName;
    e.fileType = 1;
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Sprite: no sprite frame named '%s'", spriteFrameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture)
{
    // Only a sprite without a program state gets this default; one chosen earlier survives a
    // change of texture.
    if (!_glProgramState) {
        setGLProgramState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, texture));
    }
    if (!texture)
        texture = whiteTexture();
    // A batched sprite shows the batch node's texture.
    if (_renderMode == RenderMode::QUAD_BATCHNODE)
        return;
    if (_texture != texture) {
        // Retain first, then release: the new texture is secured before the old reference is
        // dropped.
        RK_SAFE_RETAIN(texture);
        RK_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    // Runs for an unchanged texture too, so each call that gets this far replaces the earlier
    // blend function.
    refreshBlendFunc();
}

void Sprite::setTexture(const std::string& filename)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    setTexture(texture);
    // The whole image is shown, so a trim offset left from an earlier sprite frame must not shift
    // it.
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    Rect rect;
    if (texture)
        rect.size = texture->getContentSize();
    setTextureRect(rect);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    _rectRotated = rotated;
    // Node's setter is called directly because the sprite's own would rebuild while the untrimmed
    // size and rect are still the old ones. All four values have to be in place before the stretch
    // factor and the geometry are worked out.
    Node::setContentSize(untrimmedSize);
    _untrimmedSize = untrimmedSize;
    setVertexRect(rect);
    refreshStretchFactor();
    rebuildGeometry();
}

void Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    refreshStretchFactor();
    rebuildGeometry();
}

void Sprite::setStretchEnabled(bool enabled)
{
    if (_stretchEnabled == enabled)
        return;
    _stretchEnabled = enabled;
    // Going back to the whole rect also turns a sliced sprite into a plain quad, since slices
    // exist only to be stretched.
    if (!enabled)
        setCenterRectNormalized(Rect(0, 0, 1, 1));
    refreshStretchFactor();
    rebuildGeometry();
}

// Works out how far the stretchable part must grow to fill the content size; the batched and
// polygon modes leave the factor as it was. A plain quad stretches whole: content width 200 over
// untrimmed width 100 gives 2.
void Sprite::refreshStretchFactor()
{
    if (_renderMode == RenderMode::QUAD) {
        _stretchFactor =
            Vec2(_contentSize.width / _untrimmedSize.width, _contentSize.height / _untrimmedSize.height);
    } else if (_renderMode == RenderMode::SLICE9) {
        const float w = _rect.size.width, h = _rect.size.height;
        const Rect& c = centerRectNormalized();
        // Trimmed margins and outer columns keep their size; the centre takes the rest. For an
        // untrimmed rect 100 wide with centre x 0.2 and width 0.6, a content width of 160 gives
        // (160 - 20 - 20) / 60 = 2. A content width of 30 gives a negative value, which is clamped
        // to 0 below.
        _stretchFactor.x = (_contentSize.width - (_untrimmedSize.width - w) - w * c.origin.x -
                            w * (1 - c.origin.x - c.size.width)) / (w * c.size.width);
        _stretchFactor.y = (_contentSize.height - (_untrimmedSize.height - h) - h * c.origin.y -
                            h * (1 - c.origin.y - c.size.height)) / (h * c.size.height);
    } else {
        return;
    }
    // Never negative; 0/0 (an empty sprite) counts as no stretch at all.
    auto clampComponent = [](float v) { return std::isnan(v) ? 0.0f : std::fmax(v, 0.0f); };
    _stretchFactor.x = clampComponent(_stretchFactor.x);
    _stretchFactor.y = clampComponent(_stretchFactor.y);
}

void Sprite::rebuildGeometry()
{
    if (_renderMode == RenderMode::SLICE9) {
        rebuildSlices();
        return;
    }
    // A polygon brings its own vertices, so there is nothing to derive from the rect.
    if (_renderMode != RenderMode::QUAD && _renderMode != RenderMode::QUAD_BATCHNODE)
        return;
    Rect drawn;
    if (_stretchEnabled) {
        drawn = Rect(0, 0, _rect.size.width * _stretchFactor.x, _rect.size.height * _stretchFactor.y);
    } else {
        // Without stretching the picture keeps its size and sits in the middle of the content
        // area: content width 200 and untrimmed width 100 leave 50 on the left.
        drawn = Rect((_contentSize.width - _untrimmedSize.width) / 2, (_contentSize.height - _untrimmedSize.height) / 2,
                     _rect.size.width, _rect.size.height);
    }
    fillTextureCoords(_rect, &_quad);
    fillVertexCoords(drawn, &_quad);
}

// Turns a rect in points into texture coordinates for the four corners, flips included. Slices
// pass their own part of the rect and a scratch quad. Without a texture the coordinates stay as
// they are, because there is no size to divide by.
void Sprite::fillTextureCoords(const Rect& rectInPoints, SpriteQuad* quad)
{
    Texture2D* texture = _texture;
    if (_renderMode == RenderMode::QUAD_BATCHNODE)
        texture = _textureAtlas ? _textureAtlas->getTexture() : nullptr;
    if (!texture)
        return;
    const Rect rect = toPixels(rectInPoints);
    const float atlasWidth = static_cast<float>(texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(texture->getPixelsHigh());
    float left = rect.origin.x / atlasWidth;
    // A rotated piece lies on its side in the atlas, so its height spans the atlas width. In a 256
    // x 128 atlas at scale 1, the rect (32, 16, 64, 32) runs from 0.125 to 0.375 on both axes.
    // Rotated, it ends at (32 + 32) / 256 = 0.25 across and (16 + 64) / 128 = 0.625 down.
    float right = (rect.origin.x + (_rectRotated ? rect.size.height : rect.size.width)) / atlasWidth;
    float top = rect.origin.y / atlasHeight;
    float bottom = (rect.origin.y + (_rectRotated ? rect.size.width : rect.size.height)) / atlasHeight;

    if (_rectRotated) {
        // Stored turned by 90 degrees: texture rows run along the quad's columns.
        if (_flippedX)
            std::swap(top, bottom);
        if (_flippedY)
            std::swap(left, right);
        // Going right across the quad means going down the texture, and going up means going
        // right. That is why the horizontal flip above exchanged top and bottom.
        quad->bl.texCoords = Tex2F(left, top);
        quad->br.texCoords = Tex2F(left, bottom);
        quad->tl.texCoords = Tex2F(right, top);
        quad->tr.texCoords = Tex2F(right, bottom);
    } else {
        if (_flippedX)
            std::swap(left, right);
        if (_flippedY)
            std::swap(top, bottom);
        // Texture rows count from the top while the quad's y grows upwards, so the bottom corners
        // take the larger value.
        quad->bl.texCoords = Tex2F(left, bottom);
        quad->br.texCoords = Tex2F(right, bottom);
        quad->tl.texCoords = Tex2F(left, top);
        quad->tr.texCoords = Tex2F(right, top);
    }
}

void Sprite::fillVertexCoords(const Rect& rect, SpriteQuad* quad)
{
    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX)
        relativeOffset.x = -relativeOffset.x;
    if (_flippedY)
        relativeOffset.y = -relativeOffset.y;
    // Bottom-left corner of the trimmed piece inside the untrimmed frame. Untrimmed width 100,
    // piece width 60 and offset 5 give 5 + 20 = 25, which leaves 15 on the right. Flipped, it is
    // -5 + 20 = 15, so the two margins change sides.
    _offsetPosition.x = relativeOffset.x + (_untrimmedSize.width - _rect.size.width) / 2;
    _offsetPosition.y = relativeOffset.y + (_untrimmedSize.height - _rect.size.height) / 2;
    if (_renderMode == RenderMode::QUAD_BATCHNODE) {
        setDirty(true); // updateTransform places the quad in the batch node's space
        return;
    }
    // The margin of a plain quad stretches along with the picture. Slices take the offset
    // unscaled, since only their middle row and column stretch.
    Vec2 offset = _offsetPosition;
    if (_renderMode == RenderMode::QUAD) {
        offset.x *= _stretchFactor.x;
        offset.y *= _stretchFactor.y;
    }
    const float x1 = offset.x + rect.origin.x;
    const float y1 = offset.y + rect.origin.y;
    const float x2 = x1 + rect.size.width;
    const float y2 = y1 + rect.size.height;
    quad->bl.vertices = Vec3(x1, y1, 0);
    quad->br.vertices = Vec3(x2, y1, 0);
    quad->tl.vertices = Vec3(x1, y2, 0);
    quad->tr.vertices = Vec3(x2, y2, 0);
}

// Takes the centre with a top-left origin and stores it with a bottom-left one: y 0.1 with height
// 0.3 becomes 1 - 0.1 - 0.3 = 0.6. The whole rect means a plain quad, any other rect means slices.
// Polygon and batched sprites ignore the call.
void Sprite::setCenterRectNormalized(const Rect& rectTopLeft)
{
    if (_renderMode != RenderMode::QUAD && _renderMode != RenderMode::SLICE9)
        return;
    const Rect rect(rectTopLeft.origin.x, 1 - rectTopLeft.origin.y - rectTopLeft.size.height, rectTopLeft.size.width,
                    rectTopLeft.size.height);
    if (rect.equals(centerRectNormalized()))
        return;
    SpriteExtras& e = spriteExtras();
    e.centerRectNormalized = rect;
    if (rect.equals(Rect(0, 0, 1, 1))) {
        _renderMode = RenderMode::QUAD;
        delete[] e.sliceVertices;
        delete[] e.sliceIndices;
        e.sliceVertices = nullptr;
        e.sliceIndices = nullptr;
        // The triangles still refer to the arrays just freed, so they must be pointed back at the
        // quad before anything reads them.
        pointTrianglesAtQuad();
    } else if (_renderMode != RenderMode::SLICE9) {
        _renderMode = RenderMode::SLICE9;
        e.sliceVertices = new VertexPosColorUV[16]();
        e.sliceIndices = new unsigned short[54];
        // Grid vertices in rows of four from the bottom; slice i's bottom-left vertex is b.
        for (int i = 0; i < 9; ++i) {
            // A row has three slices but four vertices, so one more is skipped per finished row.
            // Slice 4 gives 4 + 1 = 5, with corners 5, 6, 9 and 10 and the triangles (9, 5, 10)
            // and (6, 10, 5).
            const auto b = static_cast<unsigned short>(i + i / 3);
            const unsigned short six[6] = {static_cast<unsigned short>(b + 4), b, static_cast<unsigned short>(b + 5),
                                           static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 5), b};
            std::copy(six, six + 6, e.sliceIndices + 6 * i);
        }
        TriangleData slices;
        slices.verts = e.sliceVertices;
        slices.vertCount = 16;
        slices.indices = e.sliceIndices;
        slices.indexCount = 54;
        showTriangles(slices);
    }
    refreshStretchFactor();
    rebuildGeometry();
    // Newly made slice vertices do not have the sprite's colour yet.
    updateColor();
}

Rect Sprite::getCenterRectNormalized() const
{
    const Rect& r = centerRectNormalized();
    return Rect(r.origin.x, 1 - r.origin.y - r.size.height, r.size.width, r.size.height);
}

void Sprite::setCenterRect(const Rect& rect)
{
    if (_renderMode != RenderMode::QUAD && _renderMode != RenderMode::SLICE9)
        return;
    if (_untrimmedSize.width == 0 && _untrimmedSize.height == 0)
        return;
    // Divides by the trimmed rect, not the content size, so the centre stays the same part of the
    // picture however far the sprite is stretched. In a 100 x 50 rect, (20, 10, 60, 30) becomes
    // (0.2, 0.2, 0.6, 0.6).
    const float w = _rect.size.width, h = _rect.size.height;
    setCenterRectNormalized(Rect(rect.origin.x / w, rect.origin.y / h, rect.size.width / w, rect.size.height / h));
}

Rect Sprite::getCenterRect() const
{
    const Rect r = getCenterRectNormalized();
    const float w = _rect.size.width, h = _rect.size.height;
    return Rect(r.origin.x * w, r.origin.y * h, r.size.width * w, r.size.height * h);
}

void Sprite::rebuildSlices()
{
    // Works in two stages: first where each slice lies in the texture, at natural size, then where
    // it lies on the sprite, at stretched size. The stages must not mix, because the second one
    // changes the outer widths and heights.
    const float W = _rect.size.width, H = _rect.size.height;
    const Rect& c = centerRectNormalized();
    // Displayed column widths left to right, row heights bottom to top.
    float cw[3] = {c.origin.x * W, c.size.width * W, (1 - c.origin.x - c.size.width) * W};
    float rh[3] = {c.origin.y * H, c.size.height * H, (1 - c.origin.y - c.size.height) * H};

    Rect texRects[9];
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
            float left = 0, below = 0, above = 0;
            for (int k = 0; k < col; ++k)
                left += cw[k];
            for (int k = 0; k < r; ++k)
                below += rh[k];
            for (int k = r + 1; k < 3; ++k)
                above += rh[k];
            // Texture y runs downwards, so an upright row starts below the rows above it: with
            // heights 10, 30 and 10, the bottom row starts at 40. In a rotated piece, the rows
            // advance along texture x and the columns along texture y.
            const float tx = _rectRotated ? _rect.origin.x + below : _rect.origin.x + left;
            const float ty = _rectRotated ? _rect.origin.y + left : _rect.origin.y + above;
            texRects[3 * r + col] = Rect(tx, ty, cw[col], rh[r]);
        }
    }

    const float centreW = _stretchFactor.x * cw[1], middleH = _stretchFactor.y * rh[1];
    // When the outer columns alone are too wide, they share the space equally: 20 + 20 in a
    // content width of 30 become 15 each. The texture rects are already fixed, so the corners are
    // squeezed and not cropped.
    if (_contentSize.width < cw[0] + cw[2])
        cw[0] = cw[2] = _contentSize.width / 2;
    if (_contentSize.height < rh[0] + rh[2])
        rh[0] = rh[2] = _contentSize.height / 2;
    // Flipping moves whole columns as well as mirroring each one. Widths 20, 120 and 30 normally
    // start at 0, 20 and 140. Flipped, the same columns start at 150, 30 and 0, so the first ends
    // at the right edge, 170. Rows work the same way.
    const float centreX = _flippedX ? cw[2] : cw[0];
    float xs[3] = {0, centreX, centreX + centreW};
    if (_flippedX)
        std::swap(xs[0], xs[2]);
    const float middleY = _flippedY ? rh[2] : rh[0];
    float ys[3] = {0, middleY, middleY + middleH};
    if (_flippedY)
        std::swap(ys[0], ys[2]);
    const float widths[3] = {cw[0], centreW, cw[2]};
    const float heights[3] = {rh[0], middleH, rh[2]};

    // A scratch copy leaves the sprite's own quad untouched and brings its current corner colours
    // along, since whole vertices are copied into the grid.
    SpriteQuad copy = _quad;
    for (int i = 0; i < 9; ++i) {
        const int r = i / 3, col = i % 3;
        fillTextureCoords(texRects[i], &copy);
        fillVertexCoords(Rect(xs[col], ys[r], widths[col], heights[r]), &copy);
        fillSliceTriangle(i, copy);
    }
}

// Writes only the four corner slices, since between them they touch all 16 grid vertices: slice 0
// fills 0, 1, 4 and 5, slice 2 fills 2, 3, 6 and 7, and slices 6 and 8 fill the upper half. The
// other five share those vertices.
void Sprite::fillSliceTriangle(int slice, const SpriteQuad& quad)
{
    if (slice != 0 && slice != 2 && slice != 6 && slice != 8)
        return;
    // Where the slice lies on screen once flipped.
    if (_flippedX)
        slice = (slice % 3 == 0) ? slice + 2 : slice - 2;
    if (_flippedY)
        slice = (slice < 3) ? slice + 6 : slice - 6;
    // Same first vertex as in the index table, for the slices that reach this point: 0, 2, 6 and 8
    // give 0, 2, 8 and 10.
    const int b = (4 * slice) / 3;
    VertexPosColorUV* vertices = _spriteExtras->sliceVertices;
    vertices[b] = quad.bl;
    vertices[b + 1] = quad.br;
    vertices[b + 4] = quad.tl;
    vertices[b + 5] = quad.tr;
}

void Sprite::setSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        return; // nothing to show: the sprite keeps what it has
    if (_spriteFrame != spriteFrame) {
        spriteFrame->retain();
        RK_SAFE_RELEASE(_spriteFrame);
        _spriteFrame = spriteFrame;
    }
    // Must be set before setTextureRect(), whose rebuild turns this offset into vertex positions.
    _unflippedOffsetPositionFromCenter = spriteFrame->getOffset();
    Texture2D* texture = spriteFrame->getTexture();
    if (texture != _texture)
        setTexture(texture);
    _rectRotated = spriteFrame->isRotated();
    setTextureRect(spriteFrame->getRect(), _rectRotated, spriteFrame->getOriginalSize());
    // A frame with a mesh draws the mesh; a batched sprite keeps drawing its quad in the batch.
    if (spriteFrame->hasPolygonInfo() && _renderMode != RenderMode::QUAD_BATCHNODE) {
        // The mesh arrives unflipped and without the sprite's colour, so the flips in force and
        // the colour are applied to it again.
        showPolygon(spriteFrame->getPolygonInfo());
        if (_flippedX)
            applyFlipX();
        if (_flippedY)
            applyFlipY();
        updateColor();
    }
    if (spriteFrame->hasAnchorPoint())
        setAnchorPoint(spriteFrame->getAnchorPoint());
    // Has no effect once the mesh is shown, because setCenterRect() ignores polygon sprites.
    if (spriteFrame->hasCenterRect())
        setCenterRect(spriteFrame->getCenterRect());
}

void Sprite::setSpriteFrame(const std::string& spriteFrameName)
{
    if (spriteFrameName.empty())
        return;
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Sprite: no sprite frame named '%s'; the sprite keeps its frame", spriteFrameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex)
{
    if (animationName.empty())
        return;
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) {
        log("Sprite: no animation named '%s'", animationName.c_str());
        return;
    }
    AnimationFrame* frame = animation->getFrames().at(frameIndex);
    if (!frame) {
        log("Sprite: animation '%s' has no frame %zd", animationName.c_str(), frameIndex);
        return;
    }
    setSpriteFrame(frame->getSpriteFrame());
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    if (_spriteFrame)
        return _spriteFrame;
    // No frame was ever set, so one is described from the current state, with rect, offset and
    // size converted to pixels. It is not stored: each such call makes another.
    const float f = contentScale();
    return SpriteFrame::createWithTexture(_texture, toPixels(_rect), _rectRotated,
                                          _unflippedOffsetPositionFromCenter * f, _untrimmedSize * f);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    if (!frame)
        return false;
    Texture2D* frameTexture = frame->getTexture();
    // Compares GL texture names and not objects, with 0 for a missing texture, so two sides
    // without a texture match. Rotation and untrimmed size are not compared.
    const GLuint frameName = frameTexture ? frameTexture->getName() : 0;
    const GLuint ownName = _texture ? _texture->getName() : 0;
    return frame->getRect().equals(_rect) && frameName == ownName &&
           frame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

void Sprite::setFlippedX(bool flippedX)
{
    // More than a shortcut: for a polygon, applyFlipX() mirrors the current vertices, so running
    // it again for an unchanged value would undo the flip.
    if (_flippedX == flippedX)
        return;
    _flippedX = flippedX;
    applyFlipX();
}

void Sprite::setFlippedY(bool flippedY)
{
    if (_flippedY == flippedY)
        return;
    _flippedY = flippedY;
    applyFlipY();
}

// A batched sprite rebuilds too: a trimmed frame's offset mirrors with the flip, and the batched
// rebuild only marks the quad dirty for updateTransform. A polygon's vertices mirror in the
// content size.
void Sprite::applyFlipX()
{
    if (_renderMode != RenderMode::POLYGON) {
        rebuildGeometry();
        return;
    }
    // At content width 100, x = 30 moves to 70, and a second pass brings it back to 30. The
    // vertices changed are those of the sprite's own mesh.
    for (int i = 0; i < _triangles.vertCount; ++i) {
        Vec3& v = _triangles.verts[i].vertices;
        v.x = _contentSize.width - v.x;
    }
}

void Sprite::applyFlipY()
{
    if (_renderMode != RenderMode::POLYGON) {
        rebuildGeometry();
        return;
    }
    for (int i = 0; i < _triangles.vertCount; ++i) {
        Vec3& v = _triangles.verts[i].vertices;
        v.y = _contentSize.height - v.y;
    }
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    if (_opacityModifyRGB == modify)
        return;
    _opacityModifyRGB = modify;
    updateColor();
}

void Sprite::refreshBlendFunc()
{
    // Colour and blending must agree: for a premultiplied texture, updateColor() has to scale the
    // colour by the opacity as well.
    if (_texture && _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void Sprite::updateColor()
{
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    // With red 200 and opacity 128, the factor is about 0.502 and the stored red 100; the fraction
    // is cut off.
    if (_opacityModifyRGB) {
        const float alpha = _displayedOpacity / 255.0f;
        color.r = static_cast<uint8_t>(color.r * alpha);
        color.g = static_cast<uint8_t>(color.g * alpha);
        color.b = static_cast<uint8_t>(color.b * alpha);
    }
    // The slices' or the polygon's vertices; the quad's own corners when it shows the quad.
    for (int i = 0; i < _triangles.vertCount; ++i)
        _triangles.verts[i].colors = color;
    // The quad is coloured even when slices or a polygon are drawn, because rebuildSlices() copies
    // its corner colours.
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
    if (_renderMode == RenderMode::QUAD_BATCHNODE) {
        // An index of -1 means no place in the atlas yet. The sprite is then marked dirty, so that
        // updateTransform() sends the quad later.
        if (_atlasIndex != -1 && _textureAtlas)
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        else
            setDirty(true);
    }
}

void Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Subclasses may draw in ways that read the stack, and children visit below this sprite.
    if (!_children.empty() || typeid(*this) != typeid(Sprite)) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (!_visible)
        return;
    // Short path for a childless sprite of exactly this class: there is no child list to walk, and
    // draw() is called without virtual dispatch. A subclass never comes here, so its own draw() is
    // not bypassed.
    uint32_t flags;
    if (processOwnParentFlags(parentTransform, parentFlags, &flags)) // the class is Sprite itself
        Sprite::draw(renderer, _modelViewTransform, flags);
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_texture)
        return;
    // The last visibility answer is reused while neither the sprite nor the default camera's view
    // has changed; any other camera asks anew each time. With no visiting camera there is nothing
    // to cull against, so the sprite is drawn.
    if (const Camera* camera = Camera::getVisitingCamera()) {
        if ((flags & FLAGS_TRANSFORM_DIRTY) || camera != Camera::getDefaultCamera() ||
            camera->isViewProjectionUpdated())
            _insideBounds = renderer->checkVisibility(transform, _contentSize);
    } else {
        _insideBounds = true;
    }
    if (!_insideBounds)
        return;
    _trianglesCommand.init(_globalZOrder, _texture->getName(), _texture->getAlphaTextureName(), _glProgramState,
                           _blendFunc, _triangles, transform, flags);
    // The queue gets the address of a member, so the sprite and its vertices must last until the
    // renderer has flushed. Scene::render() flushes after each camera, which lets the next pass
    // fill the same command again.
    renderer->addCommand(&_trianglesCommand);
}

std::string Sprite::getDescription() const
{
    char text[64];
    Texture2D* texture = _texture;
    if (_renderMode == RenderMode::QUAD_BATCHNODE)
        texture = _textureAtlas ? _textureAtlas->getTexture() : nullptr;
    std::snprintf(text, sizeof(text), "<Sprite | Tag = %d, TextureID = %u>", _tag,
                  texture ? static_cast<unsigned>(texture->getName()) : 0u);
    return text;
}

// ---------------------------------------------------------------------------
// Batching

void Sprite::setBatchNode(SpriteBatchNode* batchNode)
{
    _batchNode = batchNode;
    if (batchNode) {
        _renderMode = RenderMode::QUAD_BATCHNODE;
        // Slice arrays are left alone while batched, so that leaving the batch can bring the
        // slices back. Neither the batch node nor its atlas is retained here.
        transformToBatchToWrite() = Mat4::IDENTITY;
        _textureAtlas = batchNode->getTextureAtlas();
        return;
    }
    // Drawing by itself again: a sprite that kept its slices is slice-9, any other a quad.
    if (_renderMode == RenderMode::QUAD_BATCHNODE)
        _renderMode = sliceVertices() ? RenderMode::SLICE9 : RenderMode::QUAD;
    // A sprite that showed a polygon before joining the batch comes back as a quad, so its
    // triangles must stop referring to the mesh.
    if (_renderMode == RenderMode::QUAD)
        pointTrianglesAtQuad();
    _atlasIndex = -1;
    _textureAtlas = nullptr;
    _batchDirtyRecursive = false;
    setDirty(false);
    // The quad held batch-node coordinates: back to the sprite's own space and texture.
    refreshStretchFactor();
    rebuildGeometry();
}

void Sprite::markDirtyRecursively(bool value)
{
    // The value applies to this sprite only. Its sprite children are marked dirty in either case,
    // since their place in the batch depends on this one.
    _batchDirtyRecursive = value;
    setDirty(value);
    for (Node* child : _children) {
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            sprite->markDirtyRecursively(true);
    }
}

void Sprite::markReorderDirtyUpwards()
{
    // Stopping here is enough: a sprite already marked had its sprite ancestors marked at that
    // time. The climb ends at the batch node.
    if (_reorderChildDirty)
        return;
    _reorderChildDirty = true;
    if (_parent && _parent != static_cast<Node*>(_batchNode)) {
        if (auto* parent = dynamic_cast<Sprite*>(_parent))
            parent->markReorderDirtyUpwards();
    }
}

void Sprite::transformChanged()
{
    // If the flag is already set, the children were marked along with it, so several setters
    // between two updates walk the subtree only once. updateTransform() clears the flag again.
    if (_batchDirtyRecursive)
        return;
    _batchDirtyRecursive = true;
    setDirty(true);
    if (!_children.empty())
        markDirtyRecursively(true);
}

void Sprite::updateTransform()
{
    if (_renderMode == RenderMode::QUAD_BATCHNODE && isDirty()) {
        Node* batch = _batchNode;
        // A sprite nested in another sprite multiplies its matrix onto its parent's
        // transformToBatch(), so the parent must have been updated first.
        auto* parentSprite = (_parent && _parent != batch) ? dynamic_cast<Sprite*>(_parent) : nullptr;
        if (!_visible || (parentSprite && parentSprite->_shouldBeHidden)) {
            // A hidden sprite keeps its place in the atlas, and putting all four corners on one
            // point makes its quad cover no area. _shouldBeHidden hides its child sprites the same
            // way, whatever their own visibility.
            _quad.bl.vertices = _quad.br.vertices = _quad.tl.vertices = _quad.tr.vertices = Vec3(0, 0, 0);
            _shouldBeHidden = true;
        } else {
            _shouldBeHidden = false;
            Mat4& toBatch = transformToBatchToWrite();
            if (parentSprite)
                toBatch = parentSprite->transformToBatch() * getNodeToParentTransform();
            else
                toBatch = getNodeToParentTransform();

            const float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
            const float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
            const float* m = toBatch.m;
            // Applies the x and y part of a column-major matrix, with the translation in m[12] and
            // m[13]. With scale 2 and translation (10, 5), the corner (3, 4) lands on (16, 13).
            // Depth comes straight from the sprite's own z position.
            auto place = [&](float x, float y) {
                return Vec3(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13], _positionZ);
            };
            _quad.bl.vertices = place(x1, y1);
            _quad.br.vertices = place(x2, y1);
            _quad.tl.vertices = place(x1, y2);
            _quad.tr.vertices = place(x2, y2);
            fillTextureCoords(_rect, &_quad);
        }
        if (_textureAtlas)
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        // Cleared once the quad is written, so that the next setter marks the sprite and its
        // children again.
        _batchDirtyRecursive = false;
        setDirty(false);
    }
    Node::updateTransform();
}

// This and the setters below let Node store the value first and then call transformChanged(). A
// new setter that affects the transform has to do the same, or a batched quad stays where it was.
void Sprite::setPosition(const Vec2& position)
{
    Node::setPosition(position);
    transformChanged();
}

void Sprite::setPosition(float x, float y)
{
    Node::setPosition(x, y);
    transformChanged();
}

void Sprite::setRotation(float rotation)
{
    Node::setRotation(rotation);
    transformChanged();
}

void Sprite::setRotationSkewX(float rotationX)
{
    Node::setRotationSkewX(rotationX);
    transformChanged();
}

void Sprite::setRotationSkewY(float rotationY)
{
    Node::setRotationSkewY(rotationY);
    transformChanged();
}

void Sprite::setScaleX(float scaleX)
{
    Node::setScaleX(scaleX);
    transformChanged();
}

void Sprite::setScaleY(float scaleY)
{
    Node::setScaleY(scaleY);
    transformChanged();
}

void Sprite::setScale(float scale)
{
    Node::setScale(scale);
    transformChanged();
}

void Sprite::setScale(float scaleX, float scaleY)
{
    Node::setScale(scaleX, scaleY);
    transformChanged();
}

void Sprite::setPositionZ(float positionZ)
{
    Node::setPositionZ(positionZ);
    transformChanged();
}

void Sprite::setSkewX(float skewX)
{
    Node::setSkewX(skewX);
    transformChanged();
}

void Sprite::setSkewY(float skewY)
{
    Node::setSkewY(skewY);
    transformChanged();
}

void Sprite::setAnchorPoint(const Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
    transformChanged();
}

void Sprite::setVisible(bool visible)
{
    Node::setVisible(visible);
    // Visibility is no part of the matrix, but updateTransform() uses it to collapse or restore
    // the quads of this sprite and its children.
    transformChanged();
}

// Checks everything before the atlas is touched, so a refused child leaves no quad behind. The
// type test also makes the static_cast in both addChild() overloads valid.
bool Sprite::canJoinBatch(Node* child) const
{
    if (!dynamic_cast<Sprite*>(child)) {
        RKLOGWARN("Sprite::addChild: a batched sprite takes only sprites as children");
        return false;
    }
    return canAdopt(child);
}

void Sprite::addChild(Node* child, int localZOrder, int tag)
{
    if (!child)
        return;
    if (_renderMode == RenderMode::QUAD_BATCHNODE) {
        if (!canJoinBatch(child))
            return;
        // The batch node needs the quad of every sprite below it, grandchildren included. The
        // order marks go up so that the batch node's next sort reaches this sprite.
        _batchNode->appendChild(static_cast<Sprite*>(child));
        if (!_reorderChildDirty)
            markReorderDirtyUpwards();
    }
    Node::addChild(child, localZOrder, tag);
}

void Sprite::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (!child)
        return;
    if (_renderMode == RenderMode::QUAD_BATCHNODE) {
        if (!canJoinBatch(child))
            return;
        _batchNode->appendChild(static_cast<Sprite*>(child));
        if (!_reorderChildDirty)
            markReorderDirtyUpwards();
    }
    Node::addChild(child, localZOrder, name);
}

void Sprite::removeChild(Node* child, bool cleanup)
{
    // Only a child of this sprite leaves the atlas: another sprite's quad must stay.
    if (_renderMode == RenderMode::QUAD_BATCHNODE && child && child->getParent() == this) {
        // Taken out of the atlas first, while the child is sure to exist: Node::removeChild() may
        // drop its last reference.
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            _batchNode->removeSpriteFromAtlas(sprite);
    }
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup)
{
    if (_renderMode == RenderMode::QUAD_BATCHNODE) {
        // The atlas is emptied of these children before Node clears the list this loop walks.
        for (Node* child : _children) {
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                _batchNode->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int localZOrder)
{
    // If the order is already marked as changed, the ancestors are marked too and only the z order
    // is left to store.
    if (child && _renderMode == RenderMode::QUAD_BATCHNODE && !_reorderChildDirty) {
        markReorderDirtyUpwards();
        _batchNode->reorderBatch(true);
    }
    Node::reorderChild(child, localZOrder);
}

void Sprite::sortAllChildren()
{
    // Within a batch, stopping at an unmarked sprite misses nothing: markReorderDirtyUpwards()
    // marks the ancestors of a changed sprite as well.
    if (!_reorderChildDirty)
        return;
    Node::sortAllChildren();
    if (_renderMode == RenderMode::QUAD_BATCHNODE) {
        for (Node* child : _children)
            child->sortAllChildren();
    }
}

} // namespace rook
