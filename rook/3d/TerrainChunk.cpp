/*
 * Fills a chunk's vertex buffer from the terrain's grid, makes the triangle lists for a level of
 * detail and issues the draw call. Control starts in build, which copies vertices, takes the box
 * and uploads; drawChunk then prepares lazily, comparing the current level with _oldLod. Index
 * buffers are shared through the terrain, which keeps them by level, while the vertex buffer is
 * the chunk's own. The levels of a chunk and its neighbours have to be set before it is drawn,
 * because stitching reads the neighbours' current level.
 */
#include "rook/3d/TerrainChunk.h"

#include <algorithm>
#include <cmath>

#include "rook/foundation/Director.h"
#include "rook/renderer/Renderer.h"

namespace rook {

namespace {

// These values index the offset array held by the terrain; build writes it and skirtIndices reads
// it, so both must agree on them.
constexpr int kSkirtRight = 0;
constexpr int kSkirtFront = 1;
constexpr int kSkirtLeft = 2;
constexpr int kSkirtBack = 3;

void triangle(std::vector<uint16_t>& list, int a, int b, int c)
{
    list.push_back(static_cast<uint16_t>(a));
    list.push_back(static_cast<uint16_t>(b));
    list.push_back(static_cast<uint16_t>(c));
}

} // namespace

TerrainChunk::TerrainChunk(Terrain* terrain, int row, int column) : _row(row), _column(column), _terrain(terrain) {}

// Deletes just the vertex buffer; the index buffer in _chunkIndices is shared with other chunks
// and is left alone.
TerrainChunk::~TerrainChunk()
{
    if (_vbo)
        glDeleteBuffers(1, &_vbo);
}

void TerrainChunk::build()
{
    const int X = static_cast<int>(_terrain->getChunkSize().width);
    const int Y = static_cast<int>(_terrain->getChunkSize().height);
    const int width = _terrain->getImageWidth();
    const int height = _terrain->getImageHeight();
    const auto& vertices = _terrain->getVertices();
    // Rows and columns past the map's end (maps of a power of two) repeat its last vertex, so
    // that every chunk has the whole grid its index lists address.
    auto at = [&](int row, int column) {
        // In a map 128 wide with chunks of 32, the last chunk asks for column 128 and gets column
        // 127 again, so its last cells have no width.
        return vertices[static_cast<size_t>(std::min(row, height - 1)) * static_cast<size_t>(width)
                        + static_cast<size_t>(std::min(column, width - 1))];
    };
    _originalVertices.clear();
    for (int i = Y * _row; i <= Y * (_row + 1); ++i) {
        for (int j = X * _column; j <= X * (_column + 1); ++j)
            _originalVertices.push_back(at(i, j));
    }
    if (_terrain->getCrackFixType() == Terrain::CrackFixType::Skirt) {
        const float depth = _terrain->getSkirtRatio() * _terrain->getTerrainData()._mapScale * 8;
        auto lowered = [depth](Terrain::TerrainVertex v) {
            v.position.y -= depth;
            return v;
        };
        // Each skirt repeats an edge at full resolution, whatever the level, so that offset + i is
        // the vertex below row i. For 32 x 32 cells the offsets are 1089, 1122, 1155 and 1188.
        // Each chunk overwrites them on the terrain, which works because they depend on the chunk
        // size alone.
        _terrain->setSkirtVertexOffset(kSkirtRight, static_cast<int>(_originalVertices.size()));
        for (int i = Y * _row; i <= Y * (_row + 1); ++i)
            _originalVertices.push_back(lowered(at(i, X * (_column + 1))));
        _terrain->setSkirtVertexOffset(kSkirtFront, static_cast<int>(_originalVertices.size()));
        for (int j = X * _column; j <= X * (_column + 1); ++j)
            _originalVertices.push_back(lowered(at(Y * (_row + 1), j)));
        _terrain->setSkirtVertexOffset(kSkirtLeft, static_cast<int>(_originalVertices.size()));
        for (int i = Y * _row; i <= Y * (_row + 1); ++i)
            _originalVertices.push_back(lowered(at(i, X * _column)));
        _terrain->setSkirtVertexOffset(kSkirtBack, static_cast<int>(_originalVertices.size()));
        for (int j = X * _column; j <= X * (_column + 1); ++j)
            _originalVertices.push_back(lowered(at(Y * _row, j)));
    }
    // The skirts are in the list by now, so the box covers them and culling keeps a chunk whose
    // skirt alone is in view.
    _aabb.reset();
    for (const auto& vertex : _originalVertices)
        _aabb.updateMinMax(&vertex.position, 1);
    uploadVertices();
}

void TerrainChunk::uploadVertices()
{
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Terrain::TerrainVertex) * _originalVertices.size()),
                 _originalVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Steepness: height difference of the lowest and highest vertex over their distance.
    size_t lowest = 0, highest = 0;
    for (size_t k = 0; k < _originalVertices.size(); ++k) {
        if (_originalVertices[k].position.y < _originalVertices[lowest].position.y)
            lowest = k;
        if (_originalVertices[k].position.y > _originalVertices[highest].position.y)
            highest = k;
    }
    if (!_originalVertices.empty()) {
        const Vec3& a = _originalVertices[lowest].position;
        const Vec3& b = _originalVertices[highest].position;
        const float distance = std::hypot(b.x - a.x, b.z - a.z);
        // A flat chunk (both at one place) never counts as steep.
        _slope = distance > 0 ? (b.y - a.y) / distance : 0.0f;
    }
    // No real level equals -1, so the next drawChunk prepares the indices again even when the
    // camera has not moved.
    _oldLod = -1;
}

// Walks the grid in steps of 2^lod and cuts each square into two triangles of the same winding.
// The step must divide X and Y, or the last square would run past the row's end. 32 x 32 cells
// give 6144 indices at level 0 and 96 at level 3, where the step is 8.
std::vector<uint16_t> TerrainChunk::gridIndices(int X, int Y, int lod)
{
    const int s = 1 << lod;
    const int R = X + 1;
    std::vector<uint16_t> list;
    for (int i = 0; i < Y; i += s) {
        for (int j = 0; j < X; j += s) {
            const int k = i * R + j;
            triangle(list, k, k + s * R, k + s);
            triangle(list, k + s, k + s * R, k + s * R + s);
        }
    }
    return list;
}

// Adds two triangles per step along each edge, joining the edge to its lowered copy. The vertex
// order differs between opposite edges so that each skirt shows its front outwards, just as the
// grid shows its front upwards.
std::vector<uint16_t> TerrainChunk::skirtIndices(int X, int Y, int lod, const int skirtOffsets[4])
{
    const int s = 1 << lod;
    const int R = X + 1;
    std::vector<uint16_t> list = gridIndices(X, Y, lod);
    int o = skirtOffsets[kSkirtRight];
    for (int i = 0; i < Y; i += s) {
        const int a = i * R + X;
        const int b = (i + s) * R + X;
        triangle(list, a, b, o + i);
        triangle(list, o + i, b, o + i + s);
    }
    o = skirtOffsets[kSkirtFront];
    for (int j = 0; j < X; j += s) {
        const int f = Y * R + j;
        triangle(list, f, o + j, f + s);
        triangle(list, f + s, o + j, o + j + s);
    }
    o = skirtOffsets[kSkirtLeft];
    for (int i = 0; i < Y; i += s) {
        const int a = i * R;
        const int b = (i + s) * R;
        triangle(list, a, o + i, b);
        triangle(list, b, o + i, o + i + s);
    }
    o = skirtOffsets[kSkirtBack];
    for (int j = 0; j < X; j += s) {
        triangle(list, j + s, o + j, j);
        triangle(list, o + j + s, o + j, j + s);
    }
    return list;
}

// Builds an inner block and a border ring one step wide. Towards a coarser neighbour the ring uses
// every second edge vertex, because a vertex in the middle of the neighbour's longer edge could
// lie off that edge and open a crack. A stitched side advances by 2 * s, the step of a neighbour
// one level coarser, and that must divide the side's length.
std::vector<uint16_t> TerrainChunk::stitchIndices(int X, int Y, int lod, const int neighbourLods[4])
{
    const int s = 1 << lod;
    const int n = 2 * s;
    const int R = X + 1;
    auto coarser = [lod](int neighbour) { return neighbour >= 0 && neighbour > lod; };
    const bool left = coarser(neighbourLods[0]);
    const bool right = coarser(neighbourLods[1]);
    const bool back = coarser(neighbourLods[2]);
    const bool front = coarser(neighbourLods[3]);
    if (!left && !right && !back && !front)
        return gridIndices(X, Y, lod);

    std::vector<uint16_t> list;
    for (int i = s; i < Y - s; i += s) {
        for (int j = s; j < X - s; j += s) {
            const int k = i * R + j;
            triangle(list, k, k + s * R, k + s);
            triangle(list, k + s, k + s * R, k + s * R + s);
        }
    }
    // The left and right strips take the corner squares. Beside a stitched back or front, a plain
    // left or right strip stops one step short, since the stitched one runs from corner to corner;
    // plain back and front strips leave out both corners.
    const int start = back ? s : 0;
    const int end = front ? Y - s : Y;
    if (left) {
        for (int i = 0; i < Y; i += n) {
            // At level 1 with 33 vertices a row, the first pass gives (2, 0, 132), (2, 132, 68)
            // and (68, 132, 134); vertex 66, halfway along the edge, is left out.
            const int a = i * R;
            const int b = (i + n) * R;
            triangle(list, a + s, a, b);
            triangle(list, a + s, b, (i + s) * R + s);
            triangle(list, (i + s) * R + s, b, b + s);
        }
    } else {
        for (int i = start; i < end; i += s) {
            const int a = i * R;
            const int c = (i + s) * R;
            triangle(list, a + s, a, c);
            triangle(list, a + s, c, c + s);
        }
    }
    if (right) {
        for (int i = 0; i < Y; i += n) {
            const int a = i * R + X;
            triangle(list, a, a - s, (i + s) * R + X - s);
            triangle(list, a, (i + s) * R + X - s, (i + n) * R + X - s);
            triangle(list, a, (i + n) * R + X - s, (i + n) * R + X);
        }
    } else {
        for (int i = start; i < end; i += s) {
            const int a = i * R + X;
            triangle(list, a, a - s, (i + s) * R + X - s);
            triangle(list, a, (i + s) * R + X - s, (i + s) * R + X);
        }
    }
    const int r = (Y - s) * R;
    const int f = Y * R;
    if (front) {
        for (int i = 0; i < X; i += n) {
            triangle(list, r + i, f + i, r + i + s);
            triangle(list, r + i + s, f + i, f + i + n);
            triangle(list, r + i + s, f + i + n, r + i + n);
        }
    } else {
        for (int i = s; i < X - s; i += s) {
            triangle(list, r + i, f + i, r + i + s);
            triangle(list, r + i + s, f + i, f + i + s);
        }
    }
    const int sR = s * R;
    if (back) {
        for (int i = 0; i < X; i += n) {
            triangle(list, i, sR + i, sR + i + s);
            triangle(list, i, sR + i + s, i + n);
            triangle(list, i + n, sR + i + s, sR + i + n);
        }
    } else {
        for (int i = s; i < X - s; i += s) {
            triangle(list, i, sR + i, sR + i + s);
            triangle(list, i, sR + i + s, i + s);
        }
    }
    return list;
}

// Replaces the inner vertices that a coarse level draws by a weighted mean of the heights around
// them when the chunk is steep. The upload goes to the bound array buffer, so drawChunk binds _vbo
// first. It must run before prepareStitchIndices, which sets _oldLod and would make this return
// early.
void TerrainChunk::smoothForLod()
{
    if (_currentLod == _oldLod && !_currentVertices.empty())
        return;
    _currentVertices = _originalVertices;
    const int X = static_cast<int>(_terrain->getChunkSize().width);
    const int Y = static_cast<int>(_terrain->getChunkSize().height);
    const int R = X + 1;
    if (_currentLod >= 2 && std::fabs(_slope) > 1.2f) {
        const int s = 1 << _currentLod;
        const int h = s / 2;
        // Border vertices keep their heights, because the neighbour holds its own copy of that
        // edge and a change on one side would open a gap.
        for (int i = s; i < Y - s; i += s) {
            for (int j = s; j < X - s; j += s) {
                float sum = 0;
                float weights = 0;
                for (int a = -h; a < h; ++a) {
                    for (int b = -h; b < h; ++b) {
                        // Weights fall off linearly from the centre. At level 2, h is 2 and the
                        // offsets -2 to 1 weigh 0, 1, 2 and 1, so the total is 16 and the centre
                        // counts for 4 of it.
                        const float weight = static_cast<float>((h - std::abs(a)) * (h - std::abs(b)));
                        sum += weight * _originalVertices[static_cast<size_t>((i + a) * R + (j + b))].position.y;
                        weights += weight;
                    }
                }
                _currentVertices[static_cast<size_t>(i * R + j)].position.y = sum / weights;
            }
        }
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Terrain::TerrainVertex) * _currentVertices.size()),
                 _currentVertices.data(), GL_STREAM_DRAW);
}

void TerrainChunk::prepareSkirtIndices()
{
    if (_oldLod == _currentLod)
        return;
    _oldLod = _currentLod;
    Terrain::ChunkIndices found;
    if (_terrain->hasSkirtIndices(_currentLod, &found)) {
        _chunkIndices = found;
        return;
    }
    const int X = static_cast<int>(_terrain->getChunkSize().width);
    const int Y = static_cast<int>(_terrain->getChunkSize().height);
    _chunkIndices = _terrain->findOrAddSkirtIndices(_currentLod,
                                                    skirtIndices(X, Y, _currentLod, _terrain->getSkirtVertexOffsets()));
}

// The list depends on five levels, so a chunk whose own level stands still gets new indices when a
// neighbour's level changes.
void TerrainChunk::prepareStitchIndices()
{
    const int neighbours[4] = {_left ? _left->_currentLod : -1, _right ? _right->_currentLod : -1,
                               _back ? _back->_currentLod : -1, _front ? _front->_currentLod : -1};
    if (_oldLod == _currentLod && std::equal(neighbours, neighbours + 4, _neighborOldLOD))
        return;
    std::copy(neighbours, neighbours + 4, _neighborOldLOD);
    _oldLod = _currentLod;
    const int levels[5] = {neighbours[0], neighbours[1], neighbours[2], neighbours[3], _currentLod};
    Terrain::ChunkIndices found;
    if (_terrain->hasStitchIndices(levels, &found)) {
        _chunkIndices = found;
        return;
    }
    const int X = static_cast<int>(_terrain->getChunkSize().width);
    const int Y = static_cast<int>(_terrain->getChunkSize().height);
    _chunkIndices = _terrain->findOrAddStitchIndices(levels, stitchIndices(X, Y, _currentLod, neighbours));
}

void TerrainChunk::drawChunk()
{
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    if (_terrain->isCameraViewChanged() || _oldLod < 0) {
        if (_terrain->getCrackFixType() == Terrain::CrackFixType::Stitch) {
            smoothForLod();
            prepareStitchIndices();
        } else {
            prepareSkirtIndices();
        }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _chunkIndices._indices);
    const GLsizei stride = sizeof(Terrain::TerrainVertex);
    // The offsets mirror TerrainVertex and read from the bound _vbo. The shader must have its
    // inputs at locations 0, 2 and 6, and the caller must have enabled those arrays.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const GLvoid*>(0));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const GLvoid*>(12));
    glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const GLvoid*>(20));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_chunkIndices._size), GL_UNSIGNED_SHORT, nullptr);
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(_chunkIndices._size);
    }
}

} // namespace rook
