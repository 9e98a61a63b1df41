/*
 * Fills one quad per living particle and passes the result to the renderer or into a batch node's
 * atlas. Texture changes go through setTextureWithRect, which works out the corner coordinates in
 * _texQuad once; updateParticleQuads then combines them with each particle's position, size,
 * rotation and colour through fillQuad. Unbatched, draw refreshes the quads and queues them in
 * chunks, so allocateQuads must have provided the array first. Batched, draw returns at once and
 * updateParticleQuads writes into the atlas from _atlasIndex onwards.
 */
#include "rook/scene/particles/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/math/MathBase.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureAtlas.h"
#include "rook/scene/SpriteFrame.h"
#include "rook/scene/particles/ParticleBatchNode.h"

namespace rook {

namespace {

// Maps 0..1 to 0..255 with rounding, so 0.5 gives 127.5 + 0.5, stored as 128; values above 1 end
// at 255.
uint8_t particleColorByte(float value)
{
    const float scaled = value * 255.0f;
    // The negated comparison also catches NaN, which fails every ordering test and must not reach
    // the integer cast.
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled + 0.5f);
}

} // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile)
{
    return makeAutoreleased(new (std::nothrow) ParticleSystemQuad(),
                            [&](ParticleSystemQuad* p) { return p->initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary)
{
    return makeAutoreleased(new (std::nothrow) ParticleSystemQuad(),
                            [&](ParticleSystemQuad* p) { return p->initWithDictionary(dictionary); });
}

ParticleSystemQuad* ParticleSystemQuad::create()
{
    return makeAutoreleased(new (std::nothrow) ParticleSystemQuad(), [](ParticleSystemQuad* p) { return p->init(); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles)
{
    return makeAutoreleased(new (std::nothrow) ParticleSystemQuad(), [&](ParticleSystemQuad* p) {
        return p->initWithTotalParticles(numberOfParticles);
    });
}

// V runs downwards: the top corners take 0 and the bottom ones 1, the same convention
// initTexCoordsWithRect follows.
ParticleSystemQuad::ParticleSystemQuad()
{
    // A whole texture until one is set.
    _texQuad.bl.texCoords = Tex2F(0, 1);
    _texQuad.br.texCoords = Tex2F(1, 1);
    _texQuad.tl.texCoords = Tex2F(0, 0);
    _texQuad.tr.texCoords = Tex2F(1, 0);
}

ParticleSystemQuad::~ParticleSystemQuad() { releaseQuads(); }

// Returns false only when memory runs out. A count of zero or less succeeds with _quads left null,
// which updateParticleQuads and draw both check for.
bool ParticleSystemQuad::allocateQuads(int count)
{
    if (!_glProgramState)
        setGLProgramState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, _texture));
    if (_batchNode)
        return true; // the batch node's atlas holds the quads
    releaseQuads();
    if (count <= 0)
        return true;
    // The array comes from calloc, so releaseQuads has to give it back with free, not delete[].
    _quads = static_cast<SpriteQuad*>(std::calloc(static_cast<size_t>(count), sizeof(SpriteQuad)));
    return _quads != nullptr;
}

void ParticleSystemQuad::releaseQuads()
{
    // Freeing null is harmless and the pointer is cleared afterwards, so repeated calls are fine.
    std::free(_quads);
    _quads = nullptr;
}

void ParticleSystemQuad::setTexture(Texture2D* texture)
{
    Size size;
    if (texture)
        size = texture->getContentSize();
    setTextureWithRect(texture, Rect(0, 0, size.width, size.height));
}

// The rectangle is in points. The coordinates are recomputed even when the texture stays the same,
// since the rectangle may differ.
void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect)
{
    if (texture != _texture) {
        // The base class is named explicitly: a plain setTexture call would reach the override
        // above, which calls back into this method without end. It also has to run before
        // initTexCoordsWithRect, which divides by the size of _texture.
        ParticleSystem::setTexture(texture);
        setGLProgramState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, texture));
    }
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::setDisplayFrame(SpriteFrame* spriteFrame)
{
    // A null frame leaves the current texture and rectangle in place.
    if (!spriteFrame)
        return;
    setTextureWithRect(spriteFrame->getTexture(), spriteFrame->getRect());
}

void ParticleSystemQuad::listenRendererRecreated(EventCustom* /*event*/)
{
    // The quads live in client memory and are queued anew every frame: only the program
    // state may have to follow the texture again.
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, _texture));
}

// Converts points to pixels and then to fractions of the texture. With a scale factor of 2 and a
// texture 256 pixels wide, a rectangle at x = 32 and 32 points wide covers pixels 64 to 128, so
// left is 0.25 and right is 0.5.
void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect)
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Rect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                    pointRect.size.height * scale);
    float wide = rect.size.width, high = rect.size.height;
    if (_texture) {
        wide = static_cast<float>(_texture->getPixelsWide());
        high = static_cast<float>(_texture->getPixelsHigh());
    }
    // Guards the divisions below against a texture or rectangle without area.
    if (wide <= 0.0f || high <= 0.0f)
        wide = high = 1.0f;
    const float left = rect.origin.x / wide;
    const float right = (rect.origin.x + rect.size.width) / wide;
    float top = rect.origin.y / high;
    float bottom = (rect.origin.y + rect.size.height) / high;
    // Files mark textures to be shown upside down with -1.
    if (_yCoordFlipped == -1)
        std::swap(top, bottom);
    _texQuad.bl.texCoords = Tex2F(left, bottom);
    _texQuad.br.texCoords = Tex2F(right, bottom);
    _texQuad.tl.texCoords = Tex2F(left, top);
    _texQuad.tr.texCoords = Tex2F(right, top);
}

// The caller must keep i within the particle arrays. A null toBatch leaves the corners in the
// emitter's own space.
void ParticleSystemQuad::fillQuad(int i, const Vec2& drift, const Mat4* toBatch, SpriteQuad* quad) const
{
    const ParticleData& d = _particleData;
    const float x = d.posx[i] - drift.x;
    const float y = d.posy[i] - drift.y;
    const float half = d.size[i] * 0.5f;

    // Corners bl, br, tl, tr around the particle, turned clockwise by its rotation.
    const float offsets[4][2] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
    float cr = 1.0f, sr = 0.0f;
    if (d.rotation[i] != 0.0f) {
        // Particle rotation is clockwise in degrees while cos and sin turn anticlockwise, hence
        // the minus. At 90 degrees cr is 0 and sr is -1, so the top right offset (half, half)
        // becomes (half, -half).
        const float radians = -RK_DEGREES_TO_RADIANS(d.rotation[i]);
        cr = std::cos(radians);
        sr = std::sin(radians);
    }
    VertexPosColorUV* corners[4] = {&quad->bl, &quad->br, &quad->tl, &quad->tr};
    const VertexPosColorUV* tex[4] = {&_texQuad.bl, &_texQuad.br, &_texQuad.tl, &_texQuad.tr};

    float alpha = d.colorA[i] * (static_cast<float>(_displayedOpacity) / 255.0f);
    alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    // With _opacityModifyRGB the colour channels are scaled by the same clamped alpha, giving
    // premultiplied colours; otherwise they stay as they are.
    const float tint = _opacityModifyRGB ? alpha : 1.0f;
    const Color4B color(particleColorByte(d.colorR[i] * tint), particleColorByte(d.colorG[i] * tint),
                        particleColorByte(d.colorB[i] * tint), particleColorByte(alpha));

    for (int k = 0; k < 4; ++k) {
        float px = x + offsets[k][0] * cr - offsets[k][1] * sr;
        float py = y + offsets[k][0] * sr + offsets[k][1] * cr;
        if (toBatch) {
            // The matrix is column-major: m[12] and m[13] are the translation. The z terms are
            // left out because the quads lie at z = 0.
            const float* m = toBatch->m;
            const float bx = px * m[0] + py * m[4] + m[12];
            const float by = px * m[1] + py * m[5] + m[13];
            px = bx;
            py = by;
        }
        corners[k]->vertices = Vec3(px, py, 0.0f);
        corners[k]->colors = color;
        corners[k]->texCoords = tex[k]->texCoords;
    }
}

void ParticleSystemQuad::updateParticleQuads()
{
    SpriteQuad* out = _quads;
    Mat4 toBatch;
    if (_batchNode) {
        TextureAtlas* atlas = _batchNode->getTextureAtlas();
        // The whole range of _totalParticles slots must fit, not just the living ones, because the
        // unused tail is cleared below. Index 100 with 50 particles needs a capacity of 150.
        if (!atlas || _atlasIndex < 0 || _atlasIndex + _totalParticles > atlas->getCapacity())
            return;
        out = atlas->getQuads() + _atlasIndex;
        toBatch = getNodeToParentTransform();
    }
    if (!out)
        return;
    const ParticleData& d = _particleData;
    const Vec2 current = currentEmitterPosition();
    const bool drifts = _positionType != PositionType::GROUPED;
    for (int i = 0; i < _particleCount; ++i) {
        // Outside GROUPED mode, the emitter's movement since the particle's birth is subtracted,
        // so the particle stays behind. If the emitter went from x = 10 to 15, a particle at 3 is
        // drawn at -2.
        const Vec2 drift = drifts ? Vec2(current.x - d.startPosX[i], current.y - d.startPosY[i]) : Vec2::ZERO;
        fillQuad(i, drift, _batchNode ? &toBatch : nullptr, &out[i]);
    }
    // Batched slots without a living particle draw nothing.
    if (_batchNode && _totalParticles > _particleCount)
        std::fill(out + _particleCount, out + _totalParticles, SpriteQuad{});
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_batchNode)
        return;
    updateParticleQuads();
    if (_particleCount <= 0 || !_quads)
        return;
    // One command covers at most QuadCommand::kMaxQuads quads.
    const int chunks = (_particleCount + QuadCommand::kMaxQuads - 1) / QuadCommand::kMaxQuads;
    // Commands are kept between frames and the list only grows. They are held by pointer, so
    // growing the vector does not move those already given to the renderer.
    while (static_cast<int>(_quadCommands.size()) < chunks)
        _quadCommands.push_back(std::make_unique<QuadCommand>());
    for (int c = 0; c < chunks; ++c) {
        const int first = c * QuadCommand::kMaxQuads;
        // The last chunk takes the remainder: with a limit of 100, 250 particles would give chunks
        // of 100, 100 and 50.
        const int count = std::min(QuadCommand::kMaxQuads, _particleCount - first);
        _quadCommands[static_cast<size_t>(c)]->init(_globalZOrder, _texture, getGLProgramState(), _blendFunc,
                                                     _quads + first, count, transform, flags);
        renderer->addCommand(_quadCommands[static_cast<size_t>(c)].get());
    }
}

std::string ParticleSystemQuad::getDescription() const
{
    char text[96];
    std::snprintf(text, sizeof(text), "<ParticleSystemQuad | Tag = %d, Particles = %d>", _tag, _totalParticles);
    return text;
}

} // namespace rook
