#include "rook/physics/2d/ChipmunkMemory.h"

#include <cstring>
#include <memory>
#include <vector>

#include "chipmunk/chipmunk_structs.h"

namespace rook {

namespace {

// Blocks of one size (a multiple of 16), zeroed when handed out, carved from chunks of 256;
// freed blocks are handed out again first. The chunks stay for the life of the process.
class BlockPool {
  public:
    explicit BlockPool(size_t size) : _size((size + 15) / 16 * 16) {}

    void* allocate()
    {
        if (_free.empty())
            grow();
        void* block = _free.back();
        _free.pop_back();
        std::memset(block, 0, _size);
        return block;
    }

    void release(void* block) { _free.push_back(block); }

  private:
    static constexpr size_t kBlocksPerChunk = 256;

    void grow()
    {
        _chunks.emplace_back(new char[_size * kBlocksPerChunk]);
        char* chunk = _chunks.back().get();
        // Handed out in address order.
        for (size_t i = kBlocksPerChunk; i-- > 0;)
            _free.push_back(chunk + i * _size);
    }

    size_t _size;
    std::vector<std::unique_ptr<char[]>> _chunks;
    std::vector<void*> _free;
};

// One pool per library struct, made on first use and kept for the process (bodies and shapes
// may be freed as the process ends).
// The library body, then its motion record.
constexpr size_t kMotionOffset = (sizeof(cpBody) + 15) / 16 * 16;

BlockPool& bodyPool()
{
    static BlockPool* pool = new BlockPool(kMotionOffset + sizeof(LibraryBodyMotion));
    return *pool;
}

BlockPool& circlePool()
{
    static BlockPool* pool = new BlockPool(sizeof(cpCircleShape));
    return *pool;
}

BlockPool& segmentPool()
{
    static BlockPool* pool = new BlockPool(sizeof(cpSegmentShape));
    return *pool;
}

BlockPool& polygonPool()
{
    static BlockPool* pool = new BlockPool(sizeof(cpPolyShape));
    return *pool;
}

// The pool a shape's block came from, by the shape's kind.
BlockPool& poolOf(const cpShape* shape)
{
    switch (shape->klass->type) {
    case CP_CIRCLE_SHAPE:
        return circlePool();
    case CP_SEGMENT_SHAPE:
        return segmentPool();
    default:
        return polygonPool();
    }
}

} // namespace

cpBody* newLibraryBody(cpFloat mass, cpFloat moment)
{
    return cpBodyInit(static_cast<cpBody*>(bodyPool().allocate()), mass, moment);
}

LibraryBodyMotion* libraryBodyMotion(cpBody* body)
{
    return reinterpret_cast<LibraryBodyMotion*>(reinterpret_cast<char*>(body) + kMotionOffset);
}

void freeLibraryBody(cpBody* body)
{
    if (!body)
        return;
    cpBodyDestroy(body);
    bodyPool().release(body);
}

cpShape* newLibraryCircle(cpBody* body, cpFloat radius, cpVect offset)
{
    return reinterpret_cast<cpShape*>(
        cpCircleShapeInit(static_cast<cpCircleShape*>(circlePool().allocate()), body, radius, offset));
}

cpShape* newLibrarySegment(cpBody* body, cpVect a, cpVect b, cpFloat radius)
{
    return reinterpret_cast<cpShape*>(
        cpSegmentShapeInit(static_cast<cpSegmentShape*>(segmentPool().allocate()), body, a, b, radius));
}

cpShape* newLibraryPolygon(cpBody* body, int count, const cpVect* verts, cpTransform transform,
                           cpFloat radius)
{
    return reinterpret_cast<cpShape*>(cpPolyShapeInit(static_cast<cpPolyShape*>(polygonPool().allocate()),
                                                      body, count, verts, transform, radius));
}

void freeLibraryShape(cpShape* shape)
{
    if (!shape)
        return;
    BlockPool& pool = poolOf(shape);
    cpShapeDestroy(shape);
    pool.release(shape);
}

} // namespace rook
