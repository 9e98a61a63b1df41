// Indexed triangles of one texture and blend function tinted with two colours per vertex: the
// light colour multiplies the texture, and the dark colour fills in where the texture is dark
// (black becomes the dark colour, white the light one):
//
//   rgb = ((texture.a - 1) * dark.a + 1 - texture.rgb) * dark.rgb + texture.rgb * light.rgb
//   a   = texture.a * light.a
//
// The dark colour's alpha says how the texture's colours are stored: 1 for premultiplied by
// their alpha (the light and dark colours are then premultiplied by the light alpha too), 0 for
// straight. The renderer's batched triangles carry one colour per vertex, so these are drawn by
// a command of their own with their own program: one draw call per command.
#pragma once

#include <cstdint>

#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/RenderTypes.h"

namespace rook {
class GLProgram;
class Texture2D;
} // namespace rook

namespace spine {

struct TwoColorVertex {
    rook::Vec3 position;
    rook::Color4B light;
    rook::Tex2F texCoords;
    rook::Color4B dark;
};
static_assert(sizeof(TwoColorVertex) == 28, "TwoColorVertex must be tightly packed");

class TwoColorTrianglesCommand : public rook::CustomCommand {
public:
    // The key of the program in the program cache; made there on first use (again after the
    // GL context changed, which empties the cache).
    static const char* const kProgramKey;
    static rook::GLProgram* getProgram();

    TwoColorTrianglesCommand();

    // The vertices (positions in the node's space) and indices stay the caller's and must live
    // until the command is drawn.
    void init(float globalOrder, rook::Texture2D* texture, const rook::BlendFunc& blend, const TwoColorVertex* vertices,
              int vertexCount, const unsigned short* indices, int indexCount, const rook::Mat4& modelView, uint32_t flags);

    rook::Texture2D* getTexture() const { return _texture; }
    const rook::BlendFunc& getBlendFunc() const { return _blend; }
    int getIndexCount() const { return _indexCount; }

private:
    void drawTriangles();

    rook::Texture2D* _texture = nullptr;
    rook::BlendFunc _blend{1, 0};
    const TwoColorVertex* _vertices = nullptr;
    const unsigned short* _indices = nullptr;
    int _vertexCount = 0;
    int _indexCount = 0;
    rook::Mat4 _modelView;
};

} // namespace spine
