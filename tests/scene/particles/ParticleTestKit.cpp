/*
 * Makes the fixed inputs of the particle tests and measures the quads they get back. steadySystem
 * sets up a system whose particles change only as a test asks, with a texture from solidTexture if
 * one is wanted. PlistText gathers entries in call order and wraps them into a document when text
 * is called, and base64Of turns binary data into text that such an entry can carry.
 */
#include "tests/scene/particles/ParticleTestKit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "rook/foundation/Base64.h"

#include "rook/renderer/RenderTypes.h"
#include "rook/renderer/Texture2D.h"
#include "rook/scene/particles/ParticleSystemQuad.h"

using namespace rook;

namespace rooktest {

Texture2D* solidTexture(const RGBA& colour, int side)
{
    std::vector<RGBA> texels(static_cast<size_t>(side * side), colour);
    auto* texture = new Texture2D();
    // Four bytes per texel, so the default side of 8 passes 64 texels and 256 bytes.
    texture->initWithData(texels.data(), static_cast<ssize_t>(texels.size() * 4), Texture2D::PixelFormat::RGBA8888,
                          side, side, Size(static_cast<float>(side), static_cast<float>(side)));
    texture->setAliasTexParameters();
    // A caller that needs the texture after the pool drains must have something retain it.
    texture->autorelease();
    return texture;
}

ParticleSystemQuad* steadySystem(int total, Texture2D* texture)
{
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(total);
    if (!system)
        return nullptr;
    // With rate 0 particles come from addParticles alone, until a test sets a rate.
    system->setEmissionRate(0);
    system->setLife(1000);
    system->setLifeVar(0);
    system->setStartSize(10);
    system->setStartSizeVar(0);
    system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    system->setStartColor(Color4F(1, 1, 1, 1));
    system->setEndColor(Color4F(1, 1, 1, 1));
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    if (texture)
        system->setTexture(texture);
    return system;
}

PlistText& PlistText::real(const std::string& key, double value)
{
    char text[64];
    // Nine significant digits bring a float back unchanged.
    std::snprintf(text, sizeof(text), "%.9g", value);
    // The key goes in as raw markup, so it must not hold characters that XML reserves.
    _entries += "<key>" + key + "</key><real>" + text + "</real>\n";
    return *this;
}

PlistText& PlistText::integer(const std::string& key, long long value)
{
    _entries += "<key>" + key + "</key><integer>" + std::to_string(value) + "</integer>\n";
    return *this;
}

PlistText& PlistText::string(const std::string& key, const std::string& value)
{
    _entries += "<key>" + key + "</key><string>" + value + "</string>\n";
    return *this;
}

std::string PlistText::text() const
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n" +
           _entries + "</dict></plist>\n";
}

std::string base64Of(const std::vector<unsigned char>& bytes)
{
    char* text = nullptr;
    const int length = base64Encode(bytes.data(), static_cast<unsigned int>(bytes.size()), &text);
    std::string result(text ? text : "", static_cast<size_t>(length));
    // The encoder allocated the text, so it is freed once the string has its copy.
    std::free(text);
    return result;
}

Vec2 quadCentre(const SpriteQuad& quad)
{
    return Vec2((quad.bl.vertices.x + quad.br.vertices.x + quad.tl.vertices.x + quad.tr.vertices.x) / 4,
                (quad.bl.vertices.y + quad.br.vertices.y + quad.tl.vertices.y + quad.tr.vertices.y) / 4);
}

float quadHalfWidth(const SpriteQuad& quad)
{
    const float dx = quad.br.vertices.x - quad.bl.vertices.x;
    const float dy = quad.br.vertices.y - quad.bl.vertices.y;
    // The length of the edge, not its x extent, so a turned quad measures the same: an edge of (6,
    // 8) gives 5.
    return std::sqrt(dx * dx + dy * dy) / 2;
}

} // namespace rooktest
