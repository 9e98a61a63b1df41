// A running director on the headless view for tests of nodes that draw with their own GL work
// (progress timers, clipping, render textures): shows a node in a scene, makes small textures,
// and records the engine log.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/Types.h"
#include "tests/support/DirectorFixture.h"

namespace rook {
class Node;
class Scene;
class Sprite;
class Texture2D;
} // namespace rook

namespace rooktest {

class NodeDrawTest : public DirectorFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a scene holding `node` over an opaque black background and draws one frame.
    rook::Scene* show(rook::Node* node);

    // An autoreleased RGBA texture, texels given top row first, nearest sampling.
    static rook::Texture2D* makeTexture(const std::vector<RGBA>& texels, int width, int height);
    // A sprite of one opaque colour, width x height points, anchored at its bottom-left corner.
    static rook::Sprite* solidSprite(const RGBA& colour, float width, float height);
    // A coloured rectangle node at (x, y) in its parent.
    static rook::Node* rect(const rook::Color4B& colour, float x, float y, float width, float height);

    static void expectNear(const RGBA& actual, const RGBA& expected, int tolerance = 2)
    {
        EXPECT_TRUE(near(actual, expected, tolerance)) << actual << " expected " << expected;
    }

    // Lines the engine logged since SetUp.
    static const std::vector<std::string>& logLines();
    static bool logged(const std::string& fragment);
};

} // namespace rooktest
