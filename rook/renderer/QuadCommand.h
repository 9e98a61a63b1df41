// A triangles command over an array of sprite quads, drawn with a class-wide index pattern
// (0, 1, 2, 3, 2, 1 per quad) that grows to the largest quad count seen.
#pragma once

#include <sys/types.h>

#include <memory>

#include "rook/renderer/TrianglesCommand.h"

namespace rook {

class QuadCommand : public TrianglesCommand {
public:
    // The largest number of quads one command can cover (65,536 shared indices).
    static constexpr int kMaxQuads = 65536 / 6;

    QuadCommand();
    ~QuadCommand() override;

    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              SpriteQuad* quads, ssize_t quadCount, const Mat4& mv, uint32_t flags);
    void init(float globalOrder, Texture2D* texture, GLProgramState* glProgramState, const BlendFunc& blendType,
              SpriteQuad* quads, ssize_t quadCount, const Mat4& mv, uint32_t flags);

    // Capacity of the class-wide index array (-1 before the first quad command).
    static int getSharedIndexCapacity();

protected:
    void reIndex(int indices);
    TriangleData makeTriangles(SpriteQuad* quads, ssize_t quadCount);

    int _indexSize = -1;
    // The index array this command's triangles point into. Holding it keeps an array that a
    // larger one replaced alive for as long as a command queued with it exists.
    std::shared_ptr<unsigned short[]> _indices;
};

} // namespace rook
