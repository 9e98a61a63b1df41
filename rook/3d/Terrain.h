// A height-field landscape from a grey-scale height map: a grid of vertices whose heights come
// from the image, textured by one colour texture or by up to four tiling detail textures
// blended through an alpha map, optionally multiplied by a light map and shaded by one
// directional light. The grid is cut into square chunks drawn at a level of detail chosen by
// their distance to the camera, culled through a quad tree, and joined at their borders by
// skirts or by stitching to coarser neighbours. Game code asks it for the height and normal at
// a world position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rook/3d/AABB.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/RenderState.h"
#include "rook/scene/Node.h"

namespace rook {

class Camera;
class Image;
class Texture2D;
class TerrainChunk;
class TerrainQuadNode;

class Terrain : public Node {
public:
    struct DetailMap {
        std::string _detailMapSrc;
        float _detailMapSize = 35.0f; // repeats across the whole terrain

        DetailMap() = default;
        DetailMap(const std::string& src, float size = 35.0f) : _detailMapSrc(src), _detailMapSize(size) {}
    };

    struct TerrainData {
        Size _chunkSize;                  // grid cells per chunk, both ways
        std::string _heightMapSrc;
        std::string _alphaMapSrc;         // empty: one colour texture (detail map 0), no blending
        DetailMap _detailMaps[4];
        float _mapHeight = 2.0f;          // pixel 0 is -_mapHeight / 2, 255 is +_mapHeight / 2
        float _mapScale = 0.1f;           // distance between neighbouring vertices
        int _detailMapAmount = 0;         // detail maps blended through the alpha map (at most 4)
        float _skirtHeightRatio = 1.0f;

        TerrainData() = default;
        TerrainData(const std::string& heightMapSrc, const std::string& textureSrc, const Size& chunkSize = Size(32, 32),
                    float mapHeight = 2, float mapScale = 0.1f);
    };

    // How chunks of different detail are joined: a skirt hung below each edge, or edges
    // re-triangulated to meet a coarser neighbour.
    enum class CrackFixType {
        Skirt = 0,
        Stitch = 1,
    };

    // 32 bytes: position, texture coordinate, normal.
    struct TerrainVertex {
        Vec3 position;
        Vec2 texCoord;
        Vec3 normal;
    };

    // An index buffer shared by chunks: its GL name and index count.
    struct ChunkIndices {
        GLuint _indices = 0;
        uint16_t _size = 0;
    };
    struct ChunkLODIndices {
        int _relativeLod[5] = {-1, -1, -1, -1, -1}; // left, right, back, front, own
        ChunkIndices _chunkIndices;
    };
    struct ChunkLODIndicesSkirt {
        int _selfLod = 0;
        ChunkIndices _chunkIndices;
    };

    static Terrain* create(const TerrainData& parameter, CrackFixType fixType = CrackFixType::Stitch);
    bool initWithTerrainData(const TerrainData& parameter, CrackFixType fixType);
    bool initHeightMap(const std::string& heightMap);
    bool initTextures();
    bool initProperties();
    void resetHeightMap(const std::string& heightMap);
    // Re-creates the GL objects after a loss of the context.
    void reload();

    // The height at world (x, z), in the node's scaled units relative to its origin (0 outside
    // the map); the normal there when asked.
    float getHeight(float x, float z, Vec3* normal = nullptr) const;
    float getHeight(const Vec2& pos, Vec3* normal = nullptr) const { return getHeight(pos.x, pos.y, normal); }
    // The unit normal of the cell at pixel (x, y) (the zero vector outside the map).
    Vec3 getNormal(int pixelX, int pixelY) const;
    // The height of a pixel without the node's scale (0 outside the map).
    float getImageHeight(int pixelX, int pixelY) const;
    // Height-map pixel coordinates of a world position on the grid the vertices form (a vertex's
    // position gives its pixel exactly; not range-checked).
    Vec2 convertToTerrainSpace(const Vec2& worldSpace) const;
    std::vector<float> getHeightData() const;
    float getMinHeight() const { return _minHeight; }
    float getMaxHeight() const { return _maxHeight; }
    Size getTerrainSize() const { return Size(static_cast<float>(_imageWidth), static_cast<float>(_imageHeight)); }

    void setLODDistance(float lod1, float lod2, float lod3);
    void setSkirtHeightRatio(float ratio) { _skirtRatio = ratio; }
    void setIsEnableFrustumCull(bool enable) { _isEnableFrustumCull = enable; }
    void setDrawWire(bool drawWire) { _isDrawWire = drawWire; }
    void setMaxDetailMapAmount(int maxValue);
    void setLightDir(const Vec3& lightDir) { _lightDir = lightDir; }
    void setLightMap(const std::string& fileName);
    void setAlphaMap(Texture2D* newAlphaMapTexture);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onEnter() override;

    // Chunks and the quad tree reach into the terrain while they build and draw.
    const TerrainData& getTerrainData() const { return _terrainData; }
    CrackFixType getCrackFixType() const { return _crackFixedType; }
    const std::vector<TerrainVertex>& getVertices() const { return _vertices; }
    int getImageWidth() const { return _imageWidth; }
    int getImageHeight() const { return _imageHeight; }
    const Size& getChunkSize() const { return _chunkSize; }
    float getSkirtRatio() const { return _skirtRatio; }
    const int* getSkirtVertexOffsets() const { return _skirtVerticesOffset; }
    void setSkirtVertexOffset(int edge, int offset) { _skirtVerticesOffset[edge] = offset; }
    bool isCameraViewChanged() const { return _isCameraViewChanged; }
    TerrainChunk* getChunk(int row, int column) const;
    int getChunkRows() const { return _chunkRows; }
    int getChunkColumns() const { return _chunkColumns; }
    TerrainQuadNode* getQuadTree() const { return _quadRoot; }
    // The shared index buffers of a level (and, for stitching, the neighbours' levels), made on
    // first use from the list the caller builds.
    ChunkIndices findOrAddSkirtIndices(int selfLod, const std::vector<uint16_t>& indices);
    ChunkIndices findOrAddStitchIndices(const int relativeLod[5], const std::vector<uint16_t>& indices);
    bool hasSkirtIndices(int selfLod, ChunkIndices* found) const;
    bool hasStitchIndices(const int relativeLod[5], ChunkIndices* found) const;
    size_t getIndexCacheSize() const { return _chunkLodIndicesSkirtSet.size() + _chunkLodIndicesSet.size(); }
    // Chooses every chunk's level from the camera's position (heights ignored).
    void setChunksLOD(const Vec3& cameraPos);

    Terrain();

protected:
    ~Terrain() override;

    void onDraw(const Mat4& transform, uint32_t flags);
    void lookUpShaderLocations();
    // The height of pixel (x, y); (x, y) inside the image.
    float pixelHeight(int x, int y) const;
    // The unit normal of the cell whose corners have the (scaled) heights a at (x, y), b at
    // (x, y + 1), c at (x + 1, y) and d at (x + 1, y + 1).
    Vec3 cellNormal(float a, float b, float c, float d) const;
    void calculateNormals();
    void destroyChunksAndTree();
    void releaseTextures();

    std::vector<ChunkLODIndices> _chunkLodIndicesSet;
    std::vector<ChunkLODIndicesSkirt> _chunkLodIndicesSkirtSet;
    Mat4 _camViewMatrix;
    bool _isCameraViewChanged = true;
    TerrainData _terrainData;
    bool _isDrawWire = false;
    const unsigned char* _data = nullptr; // the height map's pixels (owned by the image)
    int _bytesPerPixel = 1;
    float _lodDistance[3] = {64, 128, 196};
    Texture2D* _detailMapTextures[4] = {};
    Texture2D* _alphaMap = nullptr;
    Texture2D* _lightMap = nullptr;
    Vec3 _lightDir = Vec3(-1, -1, 0);
    CustomCommand _customCommand;
    TerrainQuadNode* _quadRoot = nullptr;
    std::vector<TerrainChunk*> _chunks; // rows x columns, row after row
    int _chunkRows = 0;
    int _chunkColumns = 0;
    std::vector<TerrainVertex> _vertices;
    int _imageWidth = 0;
    int _imageHeight = 0;
    Size _chunkSize;
    bool _isEnableFrustumCull = true;
    int _maxDetailMapValue = 0;
    Image* _heightMapImage = nullptr;
    Mat4 _terrainModelMatrix;
    GLint _normalLocation = -1;
    GLint _positionLocation = -1;
    GLint _texcoordLocation = -1;
    float _maxHeight = 0.0f;
    float _minHeight = 0.0f;
    CrackFixType _crackFixedType = CrackFixType::Stitch;
    float _skirtRatio = 1.0f;
    int _skirtVerticesOffset[4] = {};
    GLint _detailMapLocation[4] = {-1, -1, -1, -1};
    GLint _detailMapSizeLocation[4] = {-1, -1, -1, -1};
    GLint _alphaMapLocation = -1;
    GLint _alphaIsHasAlphaMapLocation = -1;
    GLint _lightMapCheckLocation = -1;
    GLint _lightMapLocation = -1;
    GLint _lightDirLocation = -1;
    RenderState::StateBlock* _stateBlock = nullptr; // retained
};

} // namespace rook
