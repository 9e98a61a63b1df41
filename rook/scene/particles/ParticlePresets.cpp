/*
 * Turns fixed tables of settings into ready particle effects. Each effect class's
 * initWithTotalParticles passes its own look to initParticlePreset, which initialises the quad
 * system, applies the look, derives the emission rate from the count and places the effect
 * relative to the window. The effects share one dot texture, drawn on first use and then found in
 * the texture cache by its key.
 */
#include "rook/scene/particles/ParticlePresets.h"

#include <cmath>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"

namespace rook {

// Everything an effect sets besides its count; the emission rate follows from the count.
struct ParticlePresetLook {
    // The looks below are filled by position, so a field added, removed or moved here shifts the
    // values after it in every table.
    float duration;
    Vec2 gravity;
    float speed, speedVar;
    float radialAccel, radialAccelVar;
    float tangentialAccel, tangentialAccelVar;
    float angle, angleVar;
    // Source position spread; a negative x spreads across half the window's width.
    Vec2 posVar;
    float life, lifeVar;
    float startSize, startSizeVar, endSize;
    Color4F startColor, startColorVar, endColor, endColorVar;
    // Passed to setBlendAdditive: overlapping particles add up their light when true.
    bool additive;
    // Where the effect starts, as a fraction of the window size (y may exceed 1: above it).
    Vec2 windowAnchor;
};

namespace {

constexpr float kPresetForever = ParticleSystem::DURATION_INFINITY;
// As the end size, it makes a particle keep the size it started with; every look below uses it.
constexpr float kPresetSameSize = ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE;

// A soft round dot, white, shared by every effect through the texture cache.
Texture2D* particlePresetTexture()
{
    static const char* const kKey = "/rk_particle_preset_dot";
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache)
        return nullptr;
    if (Texture2D* cached = cache->getTextureForKey(kKey))
        return cached;
    constexpr int kSide = 32;
    std::vector<unsigned char> pixels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Maps pixel centres to the range -1 to 1: column 0 gives -0.96875 and column 31 gives
            // 0.96875, so the dot is symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSide * 2.0f - 1.0f;
            const float edge = 1.0f - std::sqrt(dx * dx + dy * dy);
            // Squaring makes the rim fade softly. The pixel at (15, 15) has an edge of about 0.956
            // and an alpha of 233. The test for negative edges must come first: a corner has about
            // -0.37, whose square would leave a visible alpha of 35.
            const float alpha = edge <= 0.0f ? 0.0f : edge * edge;
            unsigned char* p = &pixels[static_cast<size_t>((y * kSide + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(alpha * 255.0f + 0.5f);
        }
    }
    auto* image = new (std::nothrow) Image();
    if (!image)
        return nullptr;
    Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), kSide, kSide, 8))
        texture = cache->addImage(image, kKey);
    // The image was needed just to make the texture.
    image->release();
    return texture;
}

// Read in field order: endless, no gravity, speed 60 with a spread of 20, no radial or tangential
// pull, angle 90 with a spread of 10, source spread (40, 20), life 3, size 54.
const ParticlePresetLook kFireLook = {
    kPresetForever, Vec2(0, 0), 60, 20, 0, 0, 0, 0, 90, 10, Vec2(40, 20), 3, 0.25f, 54, 10, kPresetSameSize,
    Color4F(0.76f, 0.25f, 0.12f, 1), Color4F(0, 0, 0, 0), Color4F(0, 0, 0, 1), Color4F(0, 0, 0, 0), true,
    Vec2(0.5f, 0.1f)};
// Gravity works against the launch: a particle sent straight up at 180 stops rising after 180 / 90
// = 2 of its 3.5 seconds.
const ParticlePresetLook kFireworksLook = {
    kPresetForever, Vec2(0, -90), 180, 50, 0, 0, 0, 0, 90, 20, Vec2(0, 0), 3.5f, 1, 8, 2, kPresetSameSize,
    Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0.5f, 0.5f, 0.5f, 0.1f), Color4F(0.1f, 0.1f, 0.1f, 0.2f),
    Color4F(0.1f, 0.1f, 0.1f, 0.2f), false, Vec2(0.5f, 0.5f)};
// At speed 20 and life 1 a particle travels about 20 units, less than its size of 30, so the dots
// overlap into one additive glow.
const ParticlePresetLook kSunLook = {
    kPresetForever, Vec2(0, 0), 20, 5, 0, 0, 0, 0, 90, 360, Vec2(0, 0), 1, 0.5f, 30, 10, kPresetSameSize,
    Color4F(0.76f, 0.25f, 0.12f, 1), Color4F(0, 0, 0, 0), Color4F(0, 0, 0, 1), Color4F(0, 0, 0, 0), true,
    Vec2(0.5f, 0.5f)};
// The negative radial acceleration pulls particles back to the source while the tangential one
// pushes them sideways, which makes them swirl.
const ParticlePresetLook kGalaxyLook = {
    kPresetForever, Vec2(0, 0), 60, 10, -80, 0, 80, 0, 90, 360, Vec2(0, 0), 4, 1, 37, 10, kPresetSameSize,
    Color4F(0.12f, 0.25f, 0.76f, 1), Color4F(0, 0, 0, 0), Color4F(0, 0, 0, 1), Color4F(0, 0, 0, 0), true,
    Vec2(0.5f, 0.5f)};
const ParticlePresetLook kFlowerLook = {
    kPresetForever, Vec2(0, 0), 80, 10, -60, 0, 15, 0, 90, 360, Vec2(0, 0), 4, 1, 30, 10, kPresetSameSize,
    Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0.5f, 0.5f, 0.5f, 0.5f), Color4F(0, 0, 0, 1), Color4F(0, 0, 0, 0), true,
    Vec2(0.5f, 0.5f)};
// The gravity of (-200, 200) soon outweighs the speed of 15, so particles leaving in all
// directions stream to the upper left.
const ParticlePresetLook kMeteorLook = {
    kPresetForever, Vec2(-200, 200), 15, 5, 0, 0, 0, 0, 90, 360, Vec2(0, 0), 2, 1, 60, 10, kPresetSameSize,
    Color4F(0.2f, 0.4f, 0.7f, 1), Color4F(0, 0, 0.2f, 0.1f), Color4F(0, 0, 0, 1), Color4F(0, 0, 0, 0), true,
    Vec2(0.5f, 0.5f)};
// Speed, angle and life have no spread, so the particles follow one another along the same curve;
// just their colours vary.
const ParticlePresetLook kSpiralLook = {
    kPresetForever, Vec2(0, 0), 150, 0, -380, 0, 45, 0, 90, 0, Vec2(0, 0), 12, 0, 20, 0, kPresetSameSize,
    Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0.5f, 0.5f, 0.5f, 0), Color4F(0.5f, 0.5f, 0.5f, 1),
    Color4F(0.5f, 0.5f, 0.5f, 0), false, Vec2(0.5f, 0.5f)};
// The one look with a finite duration, so its emission rate follows from 0.1 seconds and not from
// the life of 5.
const ParticlePresetLook kExplosionLook = {
    0.1f, Vec2(0, 0), 70, 40, 0, 0, 0, 0, 90, 360, Vec2(0, 0), 5, 2, 15, 10, kPresetSameSize,
    Color4F(0.7f, 0.1f, 0.2f, 1), Color4F(0.5f, 0.5f, 0.5f, 0), Color4F(0.5f, 0.5f, 0.5f, 0),
    Color4F(0.5f, 0.5f, 0.5f, 0), false, Vec2(0.5f, 0.5f)};
const ParticlePresetLook kSmokeLook = {
    kPresetForever, Vec2(0, 0), 25, 10, 0, 0, 0, 0, 90, 5, Vec2(20, 0), 4, 1, 60, 10, kPresetSameSize,
    Color4F(0.8f, 0.8f, 0.8f, 1), Color4F(0.02f, 0.02f, 0.02f, 0), Color4F(0, 0, 0, 1), Color4F(0, 0, 0, 0), false,
    Vec2(0.5f, 0)};
// The x of -1 in the source spread is the marker for half the window's width. The long life goes
// with the low speed of 5, which needs many seconds to cross a window.
const ParticlePresetLook kSnowLook = {
    kPresetForever, Vec2(0, -1), 5, 1, 0, 1, 0, 1, -90, 5, Vec2(-1, 0), 45, 15, 10, 5, kPresetSameSize,
    Color4F(1, 1, 1, 1), Color4F(0, 0, 0, 0), Color4F(1, 1, 1, 0), Color4F(0, 0, 0, 0), false, Vec2(0.5f, 1.02f)};
// Falling at 130 with gravity 10, a drop covers about 130 * 4.5 + 10 * 4.5 * 4.5 / 2 = 686 units
// down in its life. The sideways gravity slants the fall.
const ParticlePresetLook kRainLook = {
    kPresetForever, Vec2(10, -10), 130, 30, 0, 1, 0, 1, -90, 5, Vec2(-1, 0), 4.5f, 0, 4, 2, kPresetSameSize,
    Color4F(0.7f, 0.8f, 1, 1), Color4F(0, 0, 0, 0), Color4F(0.7f, 0.8f, 1, 0.5f), Color4F(0, 0, 0, 0), false,
    Vec2(0.5f, 1.02f)};

} // namespace

bool initParticlePreset(ParticleSystemQuad* system, int count, const ParticlePresetLook& look)
{
    // The qualified name bypasses the virtual call. The effect classes override
    // initWithTotalParticles with a call to this function, so a plain call would recurse without
    // end.
    if (!system->ParticleSystemQuad::initWithTotalParticles(count))
        return false;
    const Size window = Director::getInstance()->getWinSize();
    system->setDuration(look.duration);
    // Gravity, speed and the two accelerations belong to this mode, so it is set before them.
    system->setEmitterMode(ParticleSystem::Mode::GRAVITY);
    system->setGravity(look.gravity);
    system->setSpeed(look.speed);
    system->setSpeedVar(look.speedVar);
    system->setRadialAccel(look.radialAccel);
    system->setRadialAccelVar(look.radialAccelVar);
    system->setTangentialAccel(look.tangentialAccel);
    system->setTangentialAccelVar(look.tangentialAccelVar);
    system->setAngle(look.angle);
    system->setAngleVar(look.angleVar);
    // In a window 480 wide, snow gets a spread of 240 around its position at x = 240, which spans
    // the full width.
    system->setPosVar(look.posVar.x < 0 ? Vec2(window.width / 2, look.posVar.y) : look.posVar);
    system->setLife(look.life);
    system->setLifeVar(look.lifeVar);
    system->setStartSize(look.startSize);
    system->setStartSizeVar(look.startSizeVar);
    system->setEndSize(look.endSize);
    system->setStartColor(look.startColor);
    system->setStartColorVar(look.startColorVar);
    system->setEndColor(look.endColor);
    system->setEndColorVar(look.endColorVar);
    // A short burst emits everything within its duration; the rest keep their count alive.
    const float span = look.duration > 0 ? look.duration : look.life;
    system->setEmissionRate(static_cast<float>(system->getTotalParticles()) / span);
    system->setTexture(particlePresetTexture());
    system->setBlendAdditive(look.additive);
    // Worked out once from the window size at init: at 480 by 320, snow starts at (240, 326.4),
    // just above the top edge. A later change of window size does not move the effect.
    system->setPosition(Vec2(window.width * look.windowAnchor.x, window.height * look.windowAnchor.y));
    return true;
}

bool ParticleFire::initWithTotalParticles(int n) { return initParticlePreset(this, n, kFireLook); }
bool ParticleFireworks::initWithTotalParticles(int n) { return initParticlePreset(this, n, kFireworksLook); }
bool ParticleSun::initWithTotalParticles(int n) { return initParticlePreset(this, n, kSunLook); }
bool ParticleGalaxy::initWithTotalParticles(int n) { return initParticlePreset(this, n, kGalaxyLook); }
bool ParticleFlower::initWithTotalParticles(int n) { return initParticlePreset(this, n, kFlowerLook); }
bool ParticleMeteor::initWithTotalParticles(int n) { return initParticlePreset(this, n, kMeteorLook); }
bool ParticleSpiral::initWithTotalParticles(int n) { return initParticlePreset(this, n, kSpiralLook); }
bool ParticleExplosion::initWithTotalParticles(int n) { return initParticlePreset(this, n, kExplosionLook); }
bool ParticleSmoke::initWithTotalParticles(int n) { return initParticlePreset(this, n, kSmokeLook); }
bool ParticleSnow::initWithTotalParticles(int n) { return initParticlePreset(this, n, kSnowLook); }
bool ParticleRain::initWithTotalParticles(int n) { return initParticlePreset(this, n, kRainLook); }

} // namespace rook
