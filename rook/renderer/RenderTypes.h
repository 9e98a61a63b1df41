// Vertex and geometry layouts shared by the renderer, its commands and the nodes that fill them.
#pragma once

#include <cstdint>

#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

// The vertex of sprites, quads and triangles commands: 24 bytes, fed to attributes 0, 1, 2.
struct VertexPosColorUV {
    Vec3 vertices;      // offset 0
    Color4B colors;     // offset 12, normalised when read
    Tex2F texCoords;    // offset 16
};
static_assert(sizeof(VertexPosColorUV) == 24, "VertexPosColorUV must be tightly packed");

// Four corners of one sprite: top-left, bottom-left, top-right, bottom-right,
// drawn with the indices 0, 1, 2 and 3, 2, 1.
struct SpriteQuad {
    VertexPosColorUV tl;
    VertexPosColorUV bl;
    VertexPosColorUV tr;
    VertexPosColorUV br;
};
static_assert(sizeof(SpriteQuad) == 96, "SpriteQuad must be four packed vertices");

// The 20-byte vertex of draw nodes and progress timers.
struct Vertex2DColorUV {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(Vertex2DColorUV) == 20, "Vertex2DColorUV must be tightly packed");

// What a triangles command draws; the memory belongs to the node that queues the command.
struct TriangleData {
    VertexPosColorUV* verts = nullptr;
    unsigned short* indices = nullptr;
    int vertCount = 0;
    int indexCount = 0;
};

} // namespace rook
