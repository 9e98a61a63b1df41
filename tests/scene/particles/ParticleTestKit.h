// What the particle tests share: solid textures, systems with every variance zero (so each
// particle follows its closed form), and the centres of the quads a system wrote.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/Types.h"
#include "rook/foundation/math/Vec2.h"
#include "tests/support/HeadlessGL.h"

namespace rook {
class ParticleSystemQuad;
class Texture2D;
struct SpriteQuad;
} // namespace rook

namespace rooktest {

// A side x side texture of one colour (straight alpha, nearest sampling), autoreleased.
rook::Texture2D* solidTexture(const RGBA& colour, int side = 8);

// A quad system for total particles with no variance at all: infinite duration and life, no
// emission, gravity mode, speed 0, size 10, opaque white, GROUPED particles, and the texture.
rook::ParticleSystemQuad* steadySystem(int total, rook::Texture2D* texture = nullptr);

// An XML property list of one dictionary, written entry by entry.
class PlistText {
public:
    PlistText& real(const std::string& key, double value);
    PlistText& integer(const std::string& key, long long value);
    PlistText& string(const std::string& key, const std::string& value);
    std::string text() const;

private:
    std::string _entries;
};

// Base64 (with padding) of the bytes.
std::string base64Of(const std::vector<unsigned char>& bytes);

// The centre of a quad (the mean of its corners).
rook::Vec2 quadCentre(const rook::SpriteQuad& quad);
// Half the distance between the quad's left and right corners of the bottom edge.
float quadHalfWidth(const rook::SpriteQuad& quad);

} // namespace rooktest
