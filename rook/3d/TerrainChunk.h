// One square piece of a terrain: its copy of the grid vertices (and, when the terrain hangs
// skirts, the four skirts) in a vertex buffer of its own, drawn at one of four levels of detail
// with an index list shared by every chunk of the same level (and neighbours' levels).
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "rook/3d/AABB.h"
#include "rook/3d/Terrain.h"

namespace rook {

class TerrainQuadNode;

class TerrainChunk {
public:
    TerrainChunk(Terrain* terrain, int row, int column);
    ~TerrainChunk();

    // Copies the chunk's vertices from the terrain (edge vertices repeated where the map ends
    // early), computes the box and uploads them.
    void build();
    void uploadVertices();
    // Prepares the level's vertices and indices when needed, then draws.
    void drawChunk();

    // The index lists of a chunk of X x Y cells at a level: the plain grid followed by the four
    // skirts (whose vertices start at the given offsets), and the grid stitched to the coarser
    // neighbours among left, right, back and front (-1 where there is none).
    static std::vector<uint16_t> skirtIndices(int X, int Y, int lod, const int skirtOffsets[4]);
    static std::vector<uint16_t> stitchIndices(int X, int Y, int lod, const int neighbourLods[4]);
    static std::vector<uint16_t> gridIndices(int X, int Y, int lod);

    int getCurrentLod() const { return _currentLod; }
    void setCurrentLod(int lod) { _currentLod = lod; }
    const AABB& getAABB() const { return _aabb; }
    float getSlope() const { return _slope; }
    const Terrain::ChunkIndices& getIndices() const { return _chunkIndices; }
    const std::vector<Terrain::TerrainVertex>& getCurrentVertices() const { return _currentVertices; }

    TerrainChunk* _left = nullptr;
    TerrainChunk* _right = nullptr;
    TerrainChunk* _back = nullptr;
    TerrainChunk* _front = nullptr;
    TerrainQuadNode* _parent = nullptr;

private:
    void smoothForLod();
    void prepareSkirtIndices();
    void prepareStitchIndices();

    std::vector<Terrain::TerrainVertex> _originalVertices;
    GLuint _vbo = 0;
    Terrain::ChunkIndices _chunkIndices;
    AABB _aabb;
    int _currentLod = 0;
    int _oldLod = -1;
    int _neighborOldLOD[4] = {-1, -1, -1, -1};
    int _row = 0;
    int _column = 0;
    Terrain* _terrain = nullptr;
    float _slope = 0.0f;
    std::vector<Terrain::TerrainVertex> _currentVertices;
};

} // namespace rook
