// Helpers for renderer tests: a headless context set up as the director would (render state,
// fresh GL state cache, 2D projection over the 64 x 64 surface), solid textures and quads.
#pragma once

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

#include "rook/foundation/Types.h"
#include "rook/renderer/RenderTypes.h"
#include "rook/renderer/Renderer.h"
#include "tests/support/HeadlessGL.h"

namespace rook {
class Texture2D;
class GLProgramState;
} // namespace rook

namespace rooktest {

class RendererTest : public HeadlessGLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A renderer with its GL buffers created (as once the GL view exists).
    std::unique_ptr<rook::Renderer> renderer;
};

// A 1 x 1 RGBA8888 texture of one colour (retained by the caller: release it).
rook::Texture2D* makeSolidTexture(rook::Color4B color);

// A quad covering x..x+w, y..y+h in surface pixels, vertex colour `color`, uv 0..1.
rook::SpriteQuad makeQuad(float x, float y, float w, float h, rook::Color4B color = rook::Color4B(255, 255, 255, 255));

// Draws the rectangle with the state's program from client memory (positions in surface pixels,
// identity model-view).
void drawRect(rook::GLProgramState* state, float x, float y, float w, float h, rook::Color4B color);

// The shared state of the program that draws the renderer's pre-transformed triangles.
rook::GLProgramState* batchProgramState();

} // namespace rooktest
