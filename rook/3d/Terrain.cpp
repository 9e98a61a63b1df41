// Sections: creation and the description; the height map, vertices and normals; textures and
// render properties; height and normal queries; the shared index buffers; drawing.
#include "rook/3d/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "rook/3d/TerrainChunk.h"
#include "rook/3d/TerrainQuadNode.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/Truncate.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/Camera.h"

namespace rook {

namespace {

// The most chunks a terrain holds per row and per column.
constexpr int kMaxChunks = 256;

// A power of two has a single bit set, so 64 & 63 is 0 while 96 & 95 is 64. The test for a
// positive value comes first because 0 & -1 is 0 too and would pass.
bool powerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// Bytes of one pixel of the decoded formats a height map can come in; 0 for the compressed
// formats, which are refused.
int bytesPerPixel(Texture2D::PixelFormat format)
{
    switch (format) {
    case Texture2D::PixelFormat::BGRA8888:
    case Texture2D::PixelFormat::RGBA8888:
        return 4;
    case Texture2D::PixelFormat::RGB888:
        return 3;
    case Texture2D::PixelFormat::RGB565:
    case Texture2D::PixelFormat::AI88:
    case Texture2D::PixelFormat::RGBA4444:
    case Texture2D::PixelFormat::RGB5A1:
        return 2;
    case Texture2D::PixelFormat::A8:
    case Texture2D::PixelFormat::I8:
        return 1;
    default:
        return 0;
    }
}

// A texture from an image file with the filters and wrap modes given; null when the file can't
// be decoded.
Texture2D* textureFromFile(const std::string& path, bool mipmaps, GLuint wrap)
{
    // The image is needed only for the upload and is released on both paths. The texture comes
    // back with the reference from new, so the caller owns it and has to release it.
    auto* image = new (std::nothrow) Image();
    if (!image)
        return nullptr;
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(path)) {
        texture = new (std::nothrow) Texture2D();
        if (texture && texture->initWithImage(image)) {
            if (mipmaps)
                texture->generateMipmap();
            texture->setTexParameters({static_cast<GLuint>(mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR), GL_LINEAR, wrap, wrap});
        }
    }
    image->release();
    return texture;
}

} // namespace

// ---- creation and the description ----

Terrain::TerrainData::TerrainData(const std::string& heightMapSrc, const std::string& textureSrc, const Size& chunkSize,
                                  float mapHeight, float mapScale)
    : _chunkSize(chunkSize), _heightMapSrc(heightMapSrc), _mapHeight(mapHeight), _mapScale(mapScale)
{
    // The single texture goes into detail slot 0, the one initTextures loads when there is no
    // alpha map path.
    _detailMaps[0]._detailMapSrc = textureSrc;
}

Terrain::Terrain()
{
    _stateBlock = RenderState::StateBlock::create();
    // This reference is held for the terrain's whole life and given back in the destructor.
    RK_SAFE_RETAIN(_stateBlock);
    _customCommand.setTransparent(false);
    _customCommand.set3D(true);
}

Terrain::~Terrain()
{
    RK_SAFE_RELEASE(_stateBlock);
    RK_SAFE_RELEASE(_alphaMap);
    RK_SAFE_RELEASE(_lightMap);
    RK_SAFE_RELEASE(_heightMapImage);
    destroyChunksAndTree();
    releaseTextures();
    // The index buffers belong to the terrain and are shared by its chunks. The chunks are given
    // copies of the buffer names, so the names are deleted here once and nowhere else.
    for (auto& entry : _chunkLodIndicesSet)
        glDeleteBuffers(1, &entry._chunkIndices._indices);
    for (auto& entry : _chunkLodIndicesSkirtSet)
        glDeleteBuffers(1, &entry._chunkIndices._indices);
}

Terrain* Terrain::create(const TerrainData& parameter, CrackFixType fixType)
{
    auto* terrain = new (std::nothrow) Terrain();
    if (terrain && terrain->initWithTerrainData(parameter, fixType)) {
        terrain->autorelease();
        return terrain;
    }
    delete terrain;
    return nullptr;
}

bool Terrain::initWithTerrainData(const TerrainData& parameter, CrackFixType fixType)
{
    _skirtRatio = parameter._skirtHeightRatio;
    _terrainData = parameter;
    _crackFixedType = fixType;
    _isCameraViewChanged = true;
    _chunkSize = parameter._chunkSize;
    // Only the height map decides whether creation succeeds. A missing texture or shader program
    // still gives a terrain: the texture slot binds nothing, and onDraw returns early without a
    // program.
    const bool heightMap = initHeightMap(parameter._heightMapSrc);
    initTextures();
    initProperties();
    return heightMap;
}

// ---- the height map, vertices and normals ----

bool Terrain::initHeightMap(const std::string& heightMap)
{
    RK_SAFE_RELEASE_NULL(_heightMapImage);
    _heightMapImage = new (std::nothrow) Image();
    if (!_heightMapImage)
        return false;
    const bool decoded = _heightMapImage->initWithImageFile(heightMap);
    // The pixels stay inside the image object. _heightMapImage must therefore live as long as
    // _data is read, which goes on after loading through getHeight, getNormal and getImageHeight.
    _data = decoded ? _heightMapImage->getData() : nullptr;
    _imageWidth = decoded ? _heightMapImage->getWidth() : 0;
    _imageHeight = decoded ? _heightMapImage->getHeight() : 0;
    _bytesPerPixel = decoded ? bytesPerPixel(_heightMapImage->getRenderFormat()) : 0;

    // Both sides must be powers of two, or both one more than that: 128 x 128 and 129 x 129 pass,
    // 128 x 129 does not. The second form gives a whole power of two of cells between the
    // vertices.
    const bool sizes = (powerOfTwo(_imageWidth) && powerOfTwo(_imageHeight))
                       || (powerOfTwo(_imageWidth - 1) && powerOfTwo(_imageHeight - 1));
    // Beyond 65535 cells a side no chunk fits 16-bit indices; the bounds keep the counts below
    // within long.
    const int X = std::clamp(truncateToInt(_chunkSize.width), 0, 65536);
    const int Y = std::clamp(truncateToInt(_chunkSize.height), 0, 65536);
    // Chunks must fit the grid of chunks, 16-bit vertex indices and 16-bit index counts.
    const long chunkVertices = static_cast<long>(X + 1) * (Y + 1) + 2L * (X + 1) + 2L * (Y + 1);
    // Six indices per cell plus twelve per border cell pair for the skirts. A 64 x 64 chunk needs
    // 24576 + 1536 = 26112 indices and passes; a 128 x 128 chunk needs 98304 for its cells alone
    // and is refused, although its 17157 vertices would fit.
    const long chunkIndices = 6L * X * Y + 12L * (X + Y);
    if (!decoded || !sizes || _bytesPerPixel == 0
        || _heightMapImage->getDataLen() < static_cast<ssize_t>(_imageWidth) * _imageHeight * _bytesPerPixel || X < 1
        || Y < 1 || _imageWidth / X > kMaxChunks || _imageHeight / Y > kMaxChunks || chunkVertices > 65535
        || chunkIndices > 65535) {
        // With no data and zero sizes, the height and normal queries find each position out of
        // range and return zero instead of reading pixels. No chunks or tree are made, so onDraw
        // has nothing to draw.
        _data = nullptr;
        _imageWidth = _imageHeight = 0;
        return false;
    }

    const float scale = _terrainData._mapScale;
    // The limits start reversed so that the first pixel replaces both. Heights run from minus half
    // to plus half of _mapHeight.
    _maxHeight = -99999;
    _minHeight = 99999;
    _vertices.clear();
    _vertices.reserve(static_cast<size_t>(_imageWidth) * static_cast<size_t>(_imageHeight));
    for (int i = 0; i < _imageHeight; ++i) {
        for (int j = 0; j < _imageWidth; ++j) {
            TerrainVertex v;
            const float height = pixelHeight(j, i);
            // The halves are integer divisions, which decides where the grid lies: at scale 1 a
            // 128 wide map runs from -64 to 63, a 129 wide one from -64 to 64.
            // convertToTerrainSpace repeats this formula, so the two have to change together.
            v.position = Vec3(j * scale - static_cast<float>(_imageWidth / 2) * scale, height,
                              i * scale - static_cast<float>(_imageHeight / 2) * scale);
            v.texCoord = Vec2(static_cast<float>(static_cast<double>(j) / _imageWidth),
                              static_cast<float>(static_cast<double>(i) / _imageHeight));
            _vertices.push_back(v);
            _maxHeight = std::max(_maxHeight, height);
            _minHeight = std::min(_minHeight, height);
        }
    }
    // Normals come before the chunks are built, so that a chunk's build can find finished
    // vertices.
    calculateNormals();

    // Integer division gives the same grid for both size forms: 128 / 32 and 129 / 32 are both 4.
    _chunkRows = _imageHeight / Y;
    _chunkColumns = _imageWidth / X;
    // The old pointers are overwritten here and at _quadRoot without being deleted. Whoever loads
    // a second map must call destroyChunksAndTree first, as resetHeightMap does.
    _chunks.assign(static_cast<size_t>(_chunkRows) * static_cast<size_t>(_chunkColumns), nullptr);
    for (int m = 0; m < _chunkRows; ++m) {
        for (int n = 0; n < _chunkColumns; ++n) {
            auto* chunk = new TerrainChunk(this, m, n);
            _chunks[static_cast<size_t>(m * _chunkColumns + n)] = chunk;
            chunk->build();
        }
    }
    for (int m = 0; m < _chunkRows; ++m) {
        for (int n = 0; n < _chunkColumns; ++n) {
            // Neighbours are linked in a second pass because the right and front ones do not exist
            // yet while the first pass runs. At the border of the terrain getChunk gives null, so
            // a missing neighbour is a null pointer.
            TerrainChunk* chunk = getChunk(m, n);
            chunk->_left = getChunk(m, n - 1);
            chunk->_right = getChunk(m, n + 1);
            chunk->_back = getChunk(m - 1, n);
            chunk->_front = getChunk(m + 1, n);
        }
    }
    _quadRoot = new TerrainQuadNode(0, 0, _imageWidth, _imageHeight, this);
    // Loading a map sets the LOD distances back to one, two and three chunk widths. Distances
    // chosen by a caller have to be set again after resetHeightMap.
    setLODDistance(_chunkSize.width, 2 * _chunkSize.width, 3 * _chunkSize.width);
    return true;
}

float Terrain::pixelHeight(int x, int y) const
{
    // There is no range check here: x and y must lie inside the image and _data must be set. Only
    // the first byte of the pixel counts. With a _mapHeight of 100, byte 0 gives -50, byte 51
    // gives 20 - 50 = -30 and byte 255 gives 50.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(_imageWidth) + static_cast<size_t>(x))
                      * static_cast<size_t>(_bytesPerPixel);
    const double height = _data[at] / 255.0 * _terrainData._mapHeight - 0.5 * _terrainData._mapHeight;
    return static_cast<float>(height);
}

void Terrain::calculateNormals()
{
    const int w = _imageWidth;
    for (int i = 0; i + 1 < _imageHeight; ++i) {
        for (int j = 0; j + 1 < w; ++j) {
            const int k = i * w + j;
            // Each cell is split along the diagonal from k + 1 to k + w. Both triangles are wound
            // so that their cross product points up (+y) on flat ground; swapping two corners
            // would turn the normals over.
            const int triangles[2][3] = {{k, k + w, k + 1}, {k + 1, k + w, k + w + 1}};
            for (const auto& t : triangles) {
                const Vec3& a = _vertices[static_cast<size_t>(t[0])].position;
                Vec3 n;
                Vec3::cross(_vertices[static_cast<size_t>(t[1])].position - a, _vertices[static_cast<size_t>(t[2])].position - a, &n);
                n.normalize();
                // Each triangle adds a unit normal to its three corners, so steep and flat
                // neighbours weigh the same. The sums start from the zero normals of newly made
                // vertices; running this twice on the same vertices would mix in the old result.
                for (int v : t)
                    _vertices[static_cast<size_t>(v)].normal += n;
            }
        }
    }
    for (auto& vertex : _vertices)
        vertex.normal.normalize();
}

TerrainChunk* Terrain::getChunk(int row, int column) const
{
    if (row < 0 || column < 0 || row >= _chunkRows || column >= _chunkColumns)
        return nullptr;
    return _chunks[static_cast<size_t>(row * _chunkColumns + column)];
}

void Terrain::destroyChunksAndTree()
{
    // Chunks point into the tree through _parent, so the two go together. The zeroed counts make
    // getChunk return null for any position until a new map is loaded.
    delete _quadRoot;
    _quadRoot = nullptr;
    for (TerrainChunk* chunk : _chunks)
        delete chunk;
    _chunks.clear();
    _chunkRows = _chunkColumns = 0;
}

void Terrain::resetHeightMap(const std::string& heightMap)
{
    // _data points into the image just released, so it is cleared at once. The chunk size and the
    // shared index buffers stay as they are. If the new file is refused, the terrain is left
    // without chunks and draws nothing.
    RK_SAFE_RELEASE_NULL(_heightMapImage);
    _data = nullptr;
    _vertices.clear();
    destroyChunksAndTree();
    initHeightMap(heightMap);
}

void Terrain::reload()
{
    for (TerrainChunk* chunk : _chunks)
        chunk->uploadVertices();
    initTextures();
    // The buffers died with the context: forget them without deleting.
    _chunkLodIndicesSet.clear();
    _chunkLodIndicesSkirtSet.clear();
}

std::vector<float> Terrain::getHeightData() const
{
    // Heights come row by row, in the order of _vertices, so pixel (x, y) is at y * width + x.
    // They are without the node's scale, and the list is empty when no map is loaded.
    std::vector<float> heights;
    heights.reserve(_vertices.size());
    for (const auto& vertex : _vertices)
        heights.push_back(vertex.position.y);
    return heights;
}

void Terrain::setLODDistance(float lod1, float lod2, float lod3)
{
    // The distances should rise from lod1 to lod3, since setChunksLOD takes the first one that is
    // large enough. With 30, 20, 10 a chunk at distance 15 would get level 0, and levels 1 and 2
    // would never be chosen.
    _lodDistance[0] = lod1;
    _lodDistance[1] = lod2;
    _lodDistance[2] = lod3;
}

void Terrain::setChunksLOD(const Vec3& cameraPos)
{
    for (TerrainChunk* chunk : _chunks) {
        AABB box = chunk->getAABB();
        // Chunks under one tree node are measured from that node's box and so get the same level,
        // which keeps changes of detail away from the edges between them. A chunk without a parent
        // uses its own box, moved to world space.
        if (chunk->_parent) {
            box = chunk->_parent->getWorldBox();
        } else {
            box.transform(getNodeToWorldTransform());
        }
        const Vec3 center = box.getCenter();
        // Only the horizontal distance counts, so a camera rising straight up does not change the
        // levels. With limits 32, 64 and 96, a distance of 70 gives level 2 and 100 gives level 3.
        const float distance = std::hypot(center.x - cameraPos.x, center.z - cameraPos.z);
        int lod = 3;
        for (int k = 0; k < 3; ++k) {
            if (distance <= _lodDistance[k]) {
                lod = k;
                break;
            }
        }
        chunk->setCurrentLod(lod);
    }
}

// ---- textures and render properties ----

void Terrain::releaseTextures()
{
    for (auto*& texture : _detailMapTextures) {
        RK_SAFE_RELEASE(texture);
        texture = nullptr;
    }
}

bool Terrain::initTextures()
{
    releaseTextures();
    // Without an alpha map path one repeating texture is loaded into slot 0. An alpha map set
    // through setAlphaMap is left alone on this path, while the path below replaces it.
    if (_terrainData._alphaMapSrc.empty()) {
        _detailMapTextures[0] = textureFromFile(_terrainData._detailMaps[0]._detailMapSrc, true, GL_REPEAT);
        _maxDetailMapValue = std::clamp(_terrainData._detailMapAmount, 0, 4);
        return true;
    }
    RK_SAFE_RELEASE_NULL(_alphaMap);
    _alphaMap = textureFromFile(_terrainData._alphaMapSrc, false, GL_CLAMP_TO_EDGE);
    // The amount is held to 0 to 4 because it bounds the loops over the detail slots, and because
    // onDraw gives texture unit 4 to the alpha map.
    const int amount = std::clamp(_terrainData._detailMapAmount, 0, 4);
    for (int i = 0; i < amount; ++i)
        _detailMapTextures[i] = textureFromFile(_terrainData._detailMaps[i]._detailMapSrc, true, GL_REPEAT);
    _maxDetailMapValue = amount;
    return true;
}

bool Terrain::initProperties()
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_3D_TERRAIN);
    // When the program is not in the cache no state is set here, and the remaining properties are
    // still filled in.
    if (program)
        setGLProgramState(GLProgramState::create(program));
    _stateBlock->setBlend(false);
    _stateBlock->setDepthWrite(true);
    _stateBlock->setDepthTest(true);
    _stateBlock->setCullFace(true);
    _isDrawWire = false;
    _isEnableFrustumCull = true;
    setAnchorPoint(Vec2(0, 0));
    return true;
}

// This value bounds the loops in lookUpShaderLocations and onDraw: 9 becomes 4 and -1 becomes 0.
void Terrain::setMaxDetailMapAmount(int maxValue) { _maxDetailMapValue = std::clamp(maxValue, 0, 4); }

void Terrain::setLightMap(const std::string& fileName)
{
    RK_SAFE_RELEASE_NULL(_lightMap);
    // A file that cannot be decoded leaves no light map, and onDraw then turns the light map off
    // in the shader.
    _lightMap = textureFromFile(fileName, false, GL_REPEAT);
}

void Terrain::setAlphaMap(Texture2D* newAlphaMapTexture)
{
    // The new texture is retained before the old one is released, so passing the texture already
    // in use cannot destroy it in between. Null is allowed and takes the alpha map away.
    RK_SAFE_RETAIN(newAlphaMapTexture);
    RK_SAFE_RELEASE(_alphaMap);
    _alphaMap = newAlphaMapTexture;
}

// ---- height and normal queries ----

Vec2 Terrain::convertToTerrainSpace(const Vec2& worldSpace) const
{
    // The grid as the vertices lie: vertex (j, i) at (j - W / 2, i - H / 2) x scale (integer
    // halves), the last one W - 1 and H - 1 steps from the first.
    const float scale = _terrainData._mapScale;
    const Mat4 world = getNodeToWorldTransform();
    Vec3 corner;
    // The corner is transformed with w = 1 and so includes the node's position; the extent is a
    // direction with w = 0 and includes only rotation and scale.
    world.transformVector(-scale * static_cast<float>(_imageWidth / 2), 0, -scale * static_cast<float>(_imageHeight / 2), 1,
                          &corner);
    Vec3 extent;
    world.transformVector((_imageWidth - 1) * scale, 0, (_imageHeight - 1) * scale, 0, &extent);
    return Vec2((worldSpace.x - corner.x) / extent.x * (_imageWidth - 1),
                (worldSpace.y - corner.z) / extent.z * (_imageHeight - 1));
}

float Terrain::getHeight(float x, float z, Vec3* normal) const
{
    // The position must lie before the last row and column, since the cell needs the pixels at i +
    // 1 and j + 1. On a 129 wide map x may go up to, but not reach, 128. Outside that range the
    // height is 0 and the normal is the zero vector.
    const Vec2 image = convertToTerrainSpace(Vec2(x, z));
    // Also false for a position that does not map (a degenerate transform gives NaN).
    if (!(image.x >= 0 && image.y >= 0 && image.x < _imageWidth - 1 && image.y < _imageHeight - 1)) {
        if (normal)
            normal->set(0, 0, 0);
        return 0;
    }
    const int i = static_cast<int>(image.x);
    const int j = static_cast<int>(image.y);
    const float u = image.x - i;
    const float v = image.y - j;
    const float s = getScaleY();
    // The corners are named by column, then row: a and b share column i, c and d share column i +
    // 1. cellNormal relies on the same order.
    const float a = pixelHeight(i, j) * s;
    const float b = pixelHeight(i, j + 1) * s;
    const float c = pixelHeight(i + 1, j) * s;
    const float d = pixelHeight(i + 1, j + 1) * s;
    if (normal)
        *normal = cellNormal(a, b, c, d);
    // The four corners are weighted by how near the point is to them. With u = 0.25, v = 0.5, a =
    // b = 0 and c = d = 8, the result is 0.125 * 8 + 0.125 * 8 = 2.
    return (1 - u) * (1 - v) * a + (1 - u) * v * b + u * (1 - v) * c + u * v * d;
}

Vec3 Terrain::getNormal(int pixelX, int pixelY) const
{
    // The last row and column have no cell beyond them, so they give the zero vector, as any
    // position outside the map does. Callers must not expect a unit vector there.
    if (pixelX < 0 || pixelY < 0 || pixelX >= _imageWidth - 1 || pixelY >= _imageHeight - 1)
        return Vec3();
    const float s = getScaleY();
    const float a = pixelHeight(pixelX, pixelY) * s;
    const float b = pixelHeight(pixelX, pixelY + 1) * s;
    const float c = pixelHeight(pixelX + 1, pixelY) * s;
    const float d = pixelHeight(pixelX + 1, pixelY + 1) * s;
    return cellNormal(a, b, c, d);
}

Vec3 Terrain::cellNormal(float a, float b, float c, float d) const
{
    // The slopes of the cell along x (columns) and z (rows), each the mean of its two edges,
    // over the spacing of the vertices in the node's scaled units.
    const float spacingX = _terrainData._mapScale * getScaleX();
    const float spacingZ = _terrainData._mapScale * getScaleZ();
    const float slopeX = spacingX != 0 ? ((c - a) + (d - b)) * 0.5f / spacingX : 0.0f;
    const float slopeZ = spacingZ != 0 ? ((b - a) + (d - c)) * 0.5f / spacingZ : 0.0f;
    // A surface with slopes sx and sz has the normal (-sx, 1, -sz). With a spacing of 2, a = b = 0
    // and c = d = 4, slopeX is 8 * 0.5 / 2 = 2, so the normal leans towards -x, away from the
    // rise. Zero spacing counts as flat, which avoids a division by zero.
    Vec3 normal(-slopeX, 1, -slopeZ);
    normal.normalize();
    return normal;
}

float Terrain::getImageHeight(int pixelX, int pixelY) const
{
    // The last row and column are allowed here, since one pixel is read and no neighbour. Unlike
    // getHeight, the result leaves out the node's scale.
    if (!_data || pixelX < 0 || pixelY < 0 || pixelX >= _imageWidth || pixelY >= _imageHeight)
        return 0;
    return pixelHeight(pixelX, pixelY);
}

// ---- the shared index buffers ----

namespace {

Terrain::ChunkIndices uploadIndices(const std::vector<uint16_t>& indices)
{
    Terrain::ChunkIndices result;
    glGenBuffers(1, &result._indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, result._indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(uint16_t) * indices.size()), indices.data(),
                 GL_STATIC_DRAW);
    // The count is kept in 16 bits. The limit on chunkIndices in initHeightMap keeps a whole chunk
    // with skirts within it. The new buffer stays bound as the element array buffer.
    result._size = static_cast<uint16_t>(indices.size());
    return result;
}

} // namespace

bool Terrain::hasSkirtIndices(int selfLod, ChunkIndices* found) const
{
    for (const auto& entry : _chunkLodIndicesSkirtSet) {
        if (entry._selfLod == selfLod) {
            *found = entry._chunkIndices;
            return true;
        }
    }
    return false;
}

bool Terrain::hasStitchIndices(const int relativeLod[5], ChunkIndices* found) const
{
    for (const auto& entry : _chunkLodIndicesSet) {
        // All five levels must match in order, since another combination of levels needs another
        // index list.
        if (std::equal(relativeLod, relativeLod + 5, entry._relativeLod)) {
            *found = entry._chunkIndices;
            return true;
        }
    }
    return false;
}

Terrain::ChunkIndices Terrain::findOrAddSkirtIndices(int selfLod, const std::vector<uint16_t>& indices)
{
    ChunkIndices found;
    // The first chunk to ask for a level uploads its indices; later ones get the same buffer, and
    // the list they pass is ignored. The list must therefore depend on nothing but the key and
    // what all chunks share.
    if (hasSkirtIndices(selfLod, &found))
        return found;
    ChunkLODIndicesSkirt entry;
    entry._selfLod = selfLod;
    entry._chunkIndices = uploadIndices(indices);
    _chunkLodIndicesSkirtSet.push_back(entry);
    return entry._chunkIndices;
}

Terrain::ChunkIndices Terrain::findOrAddStitchIndices(const int relativeLod[5], const std::vector<uint16_t>& indices)
{
    ChunkIndices found;
    if (hasStitchIndices(relativeLod, &found))
        return found;
    ChunkLODIndices entry;
    std::copy(relativeLod, relativeLod + 5, entry._relativeLod);
    entry._chunkIndices = uploadIndices(indices);
    _chunkLodIndicesSet.push_back(entry);
    return entry._chunkIndices;
}

// ---- drawing ----

void Terrain::onEnter()
{
    Node::onEnter();
    // The matrix is kept as the reference that onDraw compares with, so the world boxes are worked
    // out again only after the node has moved.
    _terrainModelMatrix = getNodeToWorldTransform();
    if (_quadRoot)
        _quadRoot->updateWorldBoxes(_terrainModelMatrix);
    lookUpShaderLocations();
}

void Terrain::lookUpShaderLocations()
{
    GLProgram* program = getGLProgram();
    if (!program)
        return;
    const GLuint name = program->getProgram();
    _positionLocation = glGetAttribLocation(name, "a_position");
    _texcoordLocation = glGetAttribLocation(name, "a_texCoord");
    _normalLocation = glGetAttribLocation(name, "a_normal");
    // -1 is GL's value for a uniform that was not found, and glUniform calls ignore it. Slots that
    // are not looked up below are thus harmless to set.
    std::fill(std::begin(_detailMapLocation), std::end(_detailMapLocation), -1);
    std::fill(std::begin(_detailMapSizeLocation), std::end(_detailMapSizeLocation), -1);
    _alphaMapLocation = -1;
    _alphaIsHasAlphaMapLocation = glGetUniformLocation(name, "u_has_alpha");
    _lightMapCheckLocation = glGetUniformLocation(name, "u_has_light_map");
    if (!_alphaMap) {
        _detailMapLocation[0] = glGetUniformLocation(name, "u_texture0");
    } else {
        for (int i = 0; i < _maxDetailMapValue; ++i) {
            _detailMapLocation[i] = glGetUniformLocation(name, ("u_texture" + std::to_string(i)).c_str());
            _detailMapSizeLocation[i] = glGetUniformLocation(name, ("u_detailSize[" + std::to_string(i) + "]").c_str());
        }
        _alphaMapLocation = glGetUniformLocation(name, "u_alphaMap");
    }
    _lightMapLocation = glGetUniformLocation(name, "u_lightMap");
    _lightDirLocation = glGetUniformLocation(name, "u_lightDir");
}

void Terrain::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // The command runs later, when the renderer gets to it. The matrix is captured by value
    // because the reference would be gone by then; this is captured as a pointer, so the terrain
    // must still exist at that time.
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void Terrain::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    if (!program || !_quadRoot)
        return;
    const Mat4 model = getNodeToWorldTransform();
    // The matrices are compared byte by byte. A difference without meaning, such as 0 against -0,
    // costs one extra update and nothing else.
    if (memcmp(model.m, _terrainModelMatrix.m, sizeof(model.m)) != 0) {
        _terrainModelMatrix = model;
        _quadRoot->updateWorldBoxes(_terrainModelMatrix);
    }

    // The program must be in use before the uniforms below are set, as glUniform calls act on the
    // current program.
    program->use();
    _stateBlock->bind();
    uint32_t attributes = 0;
    for (GLint location : {_positionLocation, _texcoordLocation, _normalLocation}) {
        // An attribute the shader does not have is at -1, and shifting by that is undefined, hence
        // the range test. Locations 0, 1 and 3 give the mask 1 + 2 + 8 = 11.
        if (location >= 0 && location < 32)
            attributes |= 1u << location;
    }
    GL::enableVertexAttribs(attributes);
    program->setUniformsForBuiltins(transform);
    getGLProgramState()->applyUniforms();

    glUniform3f(_lightDirLocation, _lightDir.x, _lightDir.y, _lightDir.z);
    if (!_alphaMap) {
        // A slot without a texture binds nothing.
        GL::bindTexture2DN(0, _detailMapTextures[0] ? _detailMapTextures[0]->getName() : 0);
        glUniform1i(_detailMapLocation[0], 0);
        glUniform1i(_alphaIsHasAlphaMapLocation, 0);
    } else {
        for (int i = 0; i < _maxDetailMapValue; ++i) {
            // Detail maps take units 0 to 3, the alpha map unit 4 and the light map unit 5. The
            // fixed numbers keep the maps apart however many detail maps are in use.
            GL::bindTexture2DN(static_cast<GLuint>(i), _detailMapTextures[i] ? _detailMapTextures[i]->getName() : 0);
            glUniform1i(_detailMapLocation[i], i);
            glUniform1f(_detailMapSizeLocation[i], _terrainData._detailMaps[i]._detailMapSize);
        }
        glUniform1i(_alphaIsHasAlphaMapLocation, 1);
        GL::bindTexture2DN(4, _alphaMap->getName());
        glUniform1i(_alphaMapLocation, 4);
    }
    if (_lightMap) {
        glUniform1i(_lightMapCheckLocation, 1);
        GL::bindTexture2DN(5, _lightMap->getName());
        glUniform1i(_lightMapLocation, 5);
    } else {
        glUniform1i(_lightMapCheckLocation, 0);
    }

    if (const Camera* camera = Camera::getVisitingCamera()) {
        const Mat4& view = camera->getViewMatrix();
        // The view is compared with that of the last draw. While it stays the same, the levels and
        // culling results are used again; two cameras that draw in turn cause a new pass each
        // time.
        if (memcmp(view.m, _camViewMatrix.m, sizeof(view.m)) != 0) {
            _isCameraViewChanged = true;
            _camViewMatrix = view;
        }
        if (_isCameraViewChanged) {
            const Mat4 cameraWorld = camera->getNodeToWorldTransform();
            // Elements 12 to 14 of the column-major matrix are its translation, which is the
            // camera's position in world space.
            setChunksLOD(Vec3(cameraWorld.m[12], cameraWorld.m[13], cameraWorld.m[14]));
            // The draw marks are set again for the whole tree before culling, so that parts hidden
            // from the previous view can come back. With frustum culling off they simply stay set.
            _quadRoot->setNeedDraw(true);
            if (_isEnableFrustumCull)
                _quadRoot->cullAgainstCamera(camera);
        }
    }
    _quadRoot->drawVisible();
    _isCameraViewChanged = false;
    // The active texture unit stays as the texture-binding cache left it, so that the cache and
    // GL agree.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Both buffer bindings are cleared so that later drawing with client-side arrays does not read
    // from the terrain's buffers.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace rook
