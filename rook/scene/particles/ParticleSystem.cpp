/*
 * Simulates 2D particles on the CPU, leaving their drawing to overrides of allocateQuads,
 * releaseQuads and postStep. A system is set up by count, by dictionary or by file; the file route
 * reads a dictionary, and the dictionary route first allocates by count. Then update drives each
 * step: it turns elapsed time into births through addParticles and initParticle, ages and moves
 * the living in advanceParticles, and calls postStep. Living particles fill slots 0 to
 * _particleCount - 1 of the parallel arrays in _particleData, with _particleCount <=
 * _totalParticles <= _allocatedParticles once set up. Blending follows the texture's alpha kind
 * until a non-default blend function is chosen.
 */
#include "rook/scene/particles/ParticleSystem.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Random.h"
#include "rook/foundation/Utils.h"
#include "rook/foundation/math/MathBase.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/particles/ParticleBatchNode.h"
#include "rook/scene/particles/ParticleSystemQuad.h"

namespace rook {

namespace {

const Value& particleDictEntry(const ValueMap& dictionary, const char* key)
{
    // Static because a reference to it is returned for a missing key and must outlive the call.
    // Readers of optional keys thus get the conversions of an empty Value instead of a failure.
    static const Value none;
    auto it = dictionary.find(key);
    return it == dictionary.end() ? none : it->second;
}

float particleDictFloat(const ValueMap& dictionary, const char* key)
{
    return particleDictEntry(dictionary, key).asFloat();
}

// A key that is present but holds a null value counts as absent, the same as a missing one.
bool particleDictHas(const ValueMap& dictionary, const char* key)
{
    return !particleDictEntry(dictionary, key).isNull();
}

// Joins the prefix and the channel name: "startColor" reads startColorRed, while
// "startColorVariance" reads startColorVarianceRed.
Color4F particleDictColor(const ValueMap& dictionary, const char* prefix)
{
    const std::string p(prefix);
    return Color4F(particleDictFloat(dictionary, (p + "Red").c_str()),
                   particleDictFloat(dictionary, (p + "Green").c_str()),
                   particleDictFloat(dictionary, (p + "Blue").c_str()),
                   particleDictFloat(dictionary, (p + "Alpha").c_str()));
}

float particleClamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

} // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem()
{
    _particleData.release();
    RK_SAFE_RELEASE(_texture);
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile)
{
    // The base class draws nothing, so its factories hand out the quad subclass.
    return ParticleSystemQuad::create(plistFile);
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles)
{
    return ParticleSystemQuad::createWithTotalParticles(numberOfParticles);
}

Vector<ParticleSystem*>& ParticleSystem::getAllParticleSystems()
{
    // Never destroyed: systems still in a scene at exit are not released behind its back.
    static auto* systems = new Vector<ParticleSystem*>();
    return *systems;
}

// ---------------------------------------------------------------------------
// Initialisation

bool ParticleSystem::init() { return initWithTotalParticles(150); }

bool ParticleSystem::initWithTotalParticles(int numberOfParticles)
{
    // The sign is tested first, so the cast to unsigned only sees a positive count. A refused
    // count leaves the system as it was.
    if (numberOfParticles <= 0 || static_cast<unsigned int>(numberOfParticles) > ParticleData::MAX_COUNT) {
        RKLOGWARN("ParticleSystem: %d particles refused (1 to %u)", numberOfParticles, ParticleData::MAX_COUNT);
        return false;
    }
    // Quads of an earlier initialisation go first, since this method may run again on the same
    // object.
    releaseQuads();
    if (!_particleData.init(numberOfParticles))
        return false;
    _allocatedParticles = numberOfParticles;
    _totalParticles = numberOfParticles;
    _particleCount = 0;
    if (!allocateQuads(numberOfParticles)) {
        _particleData.release();
        // With both counts at zero, addParticles returns at once and nothing is written to the
        // released arrays.
        _allocatedParticles = _totalParticles = 0;
        return false;
    }
    _isActive = true;
    _paused = false;
    _emitCounter = 0.0;
    _elapsed = 0.0f;
    // Negative, so the end-of-duration test in update does not apply.
    _duration = DURATION_INFINITY;
    _emitterMode = Mode::GRAVITY;
    _positionType = PositionType::FREE;
    _isAutoRemoveOnFinish = false;
    // A default blend function on purpose: updateBlendFunc swaps it for the premultiplied one if a
    // texture already set needs that.
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    updateBlendFunc();
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile)
{
    _plistFile = FileUtils::getInstance()->fullPathForFilename(plistFile);
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(_plistFile);
    if (dictionary.empty()) {
        RKLOGWARN("ParticleSystem: no particle dictionary in \"%s\"", plistFile.c_str());
        return false;
    }
    const size_t slash = plistFile.rfind('/');
    // Taken from the path as it was passed, not from the resolved one: "fx/fire.plist" gives
    // "fx/", and "fire.plist" gives an empty string.
    const std::string dirname = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    return initWithDictionary(dictionary, dirname);
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary) { return initWithDictionary(dictionary, ""); }

// Runs the count initialisation first because that resets duration, mode, position type and
// blending, which the dictionary then overrides. A later failure, such as an unknown emitter type
// or a texture that does not load, returns false with the particles allocated and part of the
// settings applied.
bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& dirname)
{
    const ValueMap& d = dictionary;
    if (!initWithTotalParticles(particleDictEntry(d, "maxParticles").asInt()))
        return false;

    _configName = particleDictEntry(d, "configName").asString();
    _angle = particleDictFloat(d, "angle");
    _angleVar = particleDictFloat(d, "angleVariance");
    _duration = particleDictFloat(d, "duration");
    _startColor = particleDictColor(d, "startColor");
    _startColorVar = particleDictColor(d, "startColorVariance");
    _endColor = particleDictColor(d, "finishColor");
    _endColorVar = particleDictColor(d, "finishColorVariance");
    _startSize = particleDictFloat(d, "startParticleSize");
    _startSizeVar = particleDictFloat(d, "startParticleSizeVariance");
    // A value of -1 means that particles keep their start size; initParticle tests for it.
    _endSize = particleDictFloat(d, "finishParticleSize");
    _endSizeVar = particleDictFloat(d, "finishParticleSizeVariance");
    const Vec2 source(particleDictFloat(d, "sourcePositionx"), particleDictFloat(d, "sourcePositiony"));
    // In compatible mode the node itself moves and _sourcePosition keeps its earlier value.
    // Otherwise the node stays and particles are born around the offset.
    if (_sourcePositionCompatible)
        setPosition(source);
    else
        _sourcePosition = source;
    _posVar = Vec2(particleDictFloat(d, "sourcePositionVariancex"), particleDictFloat(d, "sourcePositionVariancey"));
    _startSpin = particleDictFloat(d, "rotationStart");
    _startSpinVar = particleDictFloat(d, "rotationStartVariance");
    _endSpin = particleDictFloat(d, "rotationEnd");
    _endSpinVar = particleDictFloat(d, "rotationEndVariance");

    const int emitterType = particleDictEntry(d, "emitterType").asInt();
    // The file stores the mode as the enumerator's number: 0 for gravity, 1 for radius. Only the
    // settings of the chosen mode are read.
    if (emitterType == static_cast<int>(Mode::GRAVITY)) {
        _emitterMode = Mode::GRAVITY;
        _modeA.gravity = Vec2(particleDictFloat(d, "gravityx"), particleDictFloat(d, "gravityy"));
        _modeA.speed = particleDictFloat(d, "speed");
        _modeA.speedVar = particleDictFloat(d, "speedVariance");
        _modeA.radialAccel = particleDictFloat(d, "radialAcceleration");
        _modeA.radialAccelVar = particleDictFloat(d, "radialAccelVariance");
        _modeA.tangentialAccel = particleDictFloat(d, "tangentialAcceleration");
        _modeA.tangentialAccelVar = particleDictFloat(d, "tangentialAccelVariance");
        _modeA.rotationIsDir = particleDictEntry(d, "rotationIsDir").asBool();
    } else if (emitterType == static_cast<int>(Mode::RADIUS)) {
        // Particles run from the outer (maximum) radius to the inner (minimum) one.
        _emitterMode = Mode::RADIUS;
        _modeB.startRadius = particleDictFloat(d, "maxRadius");
        _modeB.startRadiusVar = particleDictFloat(d, "maxRadiusVariance");
        // A value of -1 keeps each particle on its start radius; see initParticle.
        _modeB.endRadius = particleDictFloat(d, "minRadius");
        _modeB.endRadiusVar = particleDictFloat(d, "minRadiusVariance");
        _modeB.rotatePerSecond = particleDictFloat(d, "rotatePerSecond");
        _modeB.rotatePerSecondVar = particleDictFloat(d, "rotatePerSecondVariance");
    } else {
        RKLOGWARN("ParticleSystem: unknown emitter type %d", emitterType);
        return false;
    }

    _life = particleDictFloat(d, "particleLifespan");
    _lifeVar = particleDictFloat(d, "particleLifespanVariance");
    // Without an explicit rate, the system is kept just full: 200 particles living 4 seconds give
    // 50 births per second, and 50 * 4 = 200 alive. A life span of zero gives rate 0, at which
    // update emits nothing.
    if (particleDictHas(d, "emissionRate"))
        _emissionRate = particleDictFloat(d, "emissionRate");
    else
        _emissionRate = _life > 0.0f ? static_cast<float>(_totalParticles) / _life : 0.0f;
    if (particleDictHas(d, "positionType")) {
        const int type = particleDictEntry(d, "positionType").asInt();
        // A number outside the enumeration is ignored, which leaves the FREE set by the count
        // initialisation.
        if (type >= 0 && type <= static_cast<int>(PositionType::GROUPED))
            _positionType = static_cast<PositionType>(type);
    }
    _yCoordFlipped = particleDictEntry(d, "yCoordFlipped").asInt() == -1 ? -1 : 1;

    // Must come before the blend function is read: setTexture ends in updateBlendFunc, which may
    // replace a default pair set earlier.
    if (!loadDictionaryTexture(d, dirname))
        return false;
    // The file's blending wins over the texture's default.
    if (particleDictHas(d, "blendFuncSource") && particleDictHas(d, "blendFuncDestination"))
        setBlendFunc(BlendFunc{particleDictEntry(d, "blendFuncSource").asUnsignedInt(),
                               particleDictEntry(d, "blendFuncDestination").asUnsignedInt()});
    return true;
}

// Tries, in order, the image file, a texture already cached under the name, and the image embedded
// in the dictionary. With dirname "fx/" and name "spark.png" the key is "fx/spark.png" if that
// file exists, else plain "spark.png". False when none of them gives a texture.
bool ParticleSystem::loadDictionaryTexture(const ValueMap& dictionary, const std::string& dirname)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache)
        return false;
    FileUtils* files = FileUtils::getInstance();
    const std::string name = particleDictEntry(dictionary, "textureFileName").asString();
    std::string key = name;
    Texture2D* texture = nullptr;
    if (!name.empty()) {
        // Next to the property list first, then through the search paths.
        if (!dirname.empty() && !files->isAbsolutePath(name) && files->isFileExist(dirname + name))
            key = dirname + name;
        if (files->isFileExist(key))
            texture = cache->addImage(key);
        if (!texture)
            texture = cache->getTextureForKey(key); // embedded by an earlier file of that name
    }
    if (!texture) {
        const std::string embedded = particleDictEntry(dictionary, "textureImageData").asString();
        Image* image = embedded.empty() ? nullptr : utils::imageFromBase64(embedded.c_str());
        if (image) {
            if (!key.empty()) {
                // Cached under the file name, so the next system naming the same texture finds it
                // without decoding the data again.
                texture = cache->addImage(image, key);
            } else {
                // Without a name there is no key to cache under, so the texture is made directly.
                // Autorelease keeps it alive until setTexture below retains it.
                texture = new (std::nothrow) Texture2D();
                if (texture && !texture->initWithImage(image))
                    RK_SAFE_RELEASE_NULL(texture);
                if (texture)
                    texture->autorelease();
            }
            // Drops this method's own reference to the decoded image, whether or not a texture
            // came out of it.
            image->release();
        }
    }
    if (!texture) {
        RKLOGWARN("ParticleSystem: the texture \"%s\" could not be loaded", name.c_str());
        return false;
    }
    setTexture(texture);
    return true;
}

// ---------------------------------------------------------------------------
// Emission

void ParticleSystem::addParticles(int count)
{
    if (count <= 0 || _particleCount >= _totalParticles)
        return;
    // Read once for the whole batch. Each particle keeps it as its start position, the record of
    // where the emitter stood at its birth.
    const Vec2 emitter = currentEmitterPosition();
    // Stops at the total: with 95 alive, a total of 100 and a count of 10, slots 95 to 99 are
    // filled and five births are dropped.
    const int end = std::min(_totalParticles, _particleCount + count);
    for (int i = _particleCount; i < end; ++i) {
        initParticle(i);
        _particleData.startPosX[i] = emitter.x;
        _particleData.startPosY[i] = emitter.y;
    }
    _particleCount = end;
}

// Draws every property as value + variance * r, with a fresh random number at each call of r, so
// properties and colour channels vary independently. Rates of change are derived from the drawn
// start and end values and the drawn life span, not from the averages.
void ParticleSystem::initParticle(int i)
{
    ParticleData& d = _particleData;
    auto r = []() { return rand_minus1_1(); };

    float ttl = _life + _lifeVar * r();
    // A large variance can make the life negative. At zero, the particle is removed by the next
    // advanceParticles.
    ttl = std::max(0.0f, ttl);
    d.timeToLive[i] = ttl;
    // Change per second that reaches the end value exactly when the life runs out: from 10 to 30
    // over 4 seconds is 5. A zero life gives 0 instead of a division by zero.
    auto perSecond = [ttl](float from, float to) { return ttl > 0.0f ? (to - from) / ttl : 0.0f; };

    d.posx[i] = _sourcePosition.x + _posVar.x * r();
    d.posy[i] = _sourcePosition.y + _posVar.y * r();

    // Both ends are clamped, so the linear run between them needs no clamping at each step.
    const Color4F start(particleClamp01(_startColor.r + _startColorVar.r * r()),
                        particleClamp01(_startColor.g + _startColorVar.g * r()),
                        particleClamp01(_startColor.b + _startColorVar.b * r()),
                        particleClamp01(_startColor.a + _startColorVar.a * r()));
    const Color4F end(particleClamp01(_endColor.r + _endColorVar.r * r()),
                      particleClamp01(_endColor.g + _endColorVar.g * r()),
                      particleClamp01(_endColor.b + _endColorVar.b * r()),
                      particleClamp01(_endColor.a + _endColorVar.a * r()));
    d.colorR[i] = start.r;
    d.colorG[i] = start.g;
    d.colorB[i] = start.b;
    d.colorA[i] = start.a;
    d.deltaColorR[i] = perSecond(start.r, end.r);
    d.deltaColorG[i] = perSecond(start.g, end.g);
    d.deltaColorB[i] = perSecond(start.b, end.b);
    d.deltaColorA[i] = perSecond(start.a, end.a);

    const float startSize = std::max(0.0f, _startSize + _startSizeVar * r());
    d.size[i] = startSize;
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE)
        d.deltaSize[i] = 0.0f;
    else
        d.deltaSize[i] = perSecond(startSize, std::max(0.0f, _endSize + _endSizeVar * r()));

    const float startSpin = _startSpin + _startSpinVar * r();
    const float endSpin = _endSpin + _endSpinVar * r();
    d.rotation[i] = startSpin;
    d.deltaRotation[i] = perSecond(startSpin, endSpin);
    d.atlasIndex[i] = static_cast<unsigned int>(i);

    // Serves both modes: the launch direction in gravity mode, the starting place on the circle in
    // radius mode.
    const float angle = RK_DEGREES_TO_RADIANS(_angle + _angleVar * r());
    if (_emitterMode == Mode::GRAVITY) {
        const float speed = _modeA.speed + _modeA.speedVar * r();
        // The direction is stored scaled by the speed, so it is a velocity per second: 90 degrees
        // at speed 60 gives about (0, 60).
        d.modeA.dirX[i] = std::cos(angle) * speed;
        d.modeA.dirY[i] = std::sin(angle) * speed;
        d.modeA.radialAccel[i] = _modeA.radialAccel + _modeA.radialAccelVar * r();
        d.modeA.tangentialAccel[i] = _modeA.tangentialAccel + _modeA.tangentialAccelVar * r();
        // Replaces the start spin drawn above. atan2 grows from the x axis towards the y axis and
        // the rotation runs the other way, hence the minus: motion along positive y gives -90.
        if (_modeA.rotationIsDir)
            d.rotation[i] = -RK_RADIANS_TO_DEGREES(std::atan2(d.modeA.dirY[i], d.modeA.dirX[i]));
    } else {
        const float startRadius = _modeB.startRadius + _modeB.startRadiusVar * r();
        // Reuses the start radius already drawn, variance included, so the radius change comes out
        // as exactly zero.
        const float endRadius = _modeB.endRadius == START_RADIUS_EQUAL_TO_END_RADIUS
                                    ? startRadius
                                    : _modeB.endRadius + _modeB.endRadiusVar * r();
        d.modeB.radius[i] = startRadius;
        d.modeB.deltaRadius[i] = perSecond(startRadius, endRadius);
        d.modeB.angle[i] = angle;
        // Holds radians per second in spite of its name; advanceParticles adds it straight to the
        // angle, which is in radians.
        d.modeB.degreesPerSecond[i] =
            RK_DEGREES_TO_RADIANS(_modeB.rotatePerSecond + _modeB.rotatePerSecondVar * r());
        // Overwrites the position drawn earlier, so the position variance has no effect in radius
        // mode.
        d.posx[i] = _sourcePosition.x + std::cos(angle) * startRadius;
        d.posy[i] = _sourcePosition.y + std::sin(angle) * startRadius;
    }
}

// Touches only the emission state. Living particles keep moving and ageing in update until their
// life runs out.
void ParticleSystem::stopSystem()
{
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0.0;
}

// The old particles are only marked: they still count in _particleCount until the next
// advanceParticles removes them. A system that was full therefore emits nothing in its first step
// after a reset, because update emits before it clears the dead.
void ParticleSystem::resetSystem()
{
    _isActive = true;
    _paused = false;
    _elapsed = 0.0f;
    _emitCounter = 0.0;
    // Every particle dies at the next step.
    for (int i = 0; i < _particleCount; ++i)
        _particleData.timeToLive[i] = 0.0f;
}

// FREE gives the node's origin in world space and RELATIVE its position within the parent. GROUPED
// gives zero, since those particles move with the node and need no record of where it was.
Vec2 ParticleSystem::currentEmitterPosition() const
{
    switch (_positionType) {
    case PositionType::FREE:
        return convertToWorldSpace(Vec2::ZERO);
    case PositionType::RELATIVE:
        return _position;
    default:
        return Vec2::ZERO;
    }
}

void ParticleSystem::update(float dt)
{
    // While paused or at rate zero the elapsed time stands still too, so a finite duration does
    // not run out.
    if (_isActive && _emissionRate > 0.0f && !_paused) {
        const double interval = 1.0 / static_cast<double>(_emissionRate);
        if (_particleCount < _totalParticles) {
            // The counter carries the remainder from step to step. At 40 particles per second the
            // interval is 0.025; a step of 0.06 from an empty counter yields two births and leaves
            // 0.01.
            _emitCounter += dt;
            // Each full interval of the counter is one particle; a full system keeps no backlog.
            int due = 0;
            while (_particleCount + due < _totalParticles && _emitCounter >= interval) {
                ++due;
                _emitCounter -= interval;
            }
            addParticles(due);
        }
        // Drops the leftover time as well, so that waiting at the limit does not cause a burst
        // once slots come free.
        if (_particleCount >= _totalParticles)
            _emitCounter = 0.0;
        _elapsed += dt;
        // Tested after the births, so the step that crosses the duration still emits. A duration
        // of 0 ends with the first step of positive length, and a negative one does not end here.
        if (_duration >= 0.0f && _duration < _elapsed)
            stopSystem();
    }

    // Runs even when stopped or paused, and after the births, so new particles already age and
    // move by dt in the step that made them.
    advanceParticles(dt);
    postStep();

    if (!_isActive && _particleCount == 0 && _isAutoRemoveOnFinish) {
        unscheduleUpdate();
        if (_parent) {
            // Outlives its removal until the end of the frame: the scheduler is still calling it.
            retain();
            autorelease();
            _parent->removeChild(this, true);
        }
    }
}

// Ages, removes and moves the living particles in one pass. Removal fills the gap from the end, so
// the slots stay dense but their order changes, and a slot number does not identify a particle
// from one step to the next.
void ParticleSystem::advanceParticles(float dt)
{
    ParticleData& d = _particleData;
    int i = 0;
    while (i < _particleCount) {
        d.timeToLive[i] -= dt;
        // Written as a negated test so that a NaN life also counts as dead.
        if (!(d.timeToLive[i] > 0.0f)) {
            // The last particle takes the dead one's slot.
            const int last = _particleCount - 1;
            if (i != last)
                d.copyParticle(i, last);
            --_particleCount;
            // The index stays put, because the particle just moved in has not been advanced yet.
            // With 5 alive and slot 1 dead, particle 4 moves to slot 1, the count becomes 4 and
            // slot 1 is handled again.
            continue;
        }
        if (_emitterMode == Mode::GRAVITY) {
            // Constant acceleration over the step, integrated exactly.
            Vec2 radial(d.posx[i] - _sourcePosition.x, d.posy[i] - _sourcePosition.y);
            // A particle exactly on the source position has no outward direction. The zero vector
            // then cancels the radial and tangential parts and leaves gravity alone.
            if (radial.x != 0.0f || radial.y != 0.0f)
                radial.normalize();
            // The outward direction turned by 90 degrees: (1, 0) becomes (0, 1).
            const Vec2 tangential(-radial.y, radial.x);
            const Vec2 accel = radial * d.modeA.radialAccel[i] + tangential * d.modeA.tangentialAccel[i] + _modeA.gravity;
            // Uses the velocity from before the step, so it must precede the velocity update
            // below. With velocity 10, acceleration 4 and dt 0.5, the particle moves (10 + 1) *
            // 0.5 = 5.5 and its velocity becomes 12.
            d.posx[i] += (d.modeA.dirX[i] + accel.x * dt * 0.5f) * dt;
            d.posy[i] += (d.modeA.dirY[i] + accel.y * dt * 0.5f) * dt;
            d.modeA.dirX[i] += accel.x * dt;
            d.modeA.dirY[i] += accel.y * dt;
            if (_modeA.rotationIsDir)
                d.rotation[i] = -RK_RADIANS_TO_DEGREES(std::atan2(d.modeA.dirY[i], d.modeA.dirX[i]));
            else
                d.rotation[i] += d.deltaRotation[i] * dt;
        } else {
            d.modeB.angle[i] += d.modeB.degreesPerSecond[i] * dt;
            d.modeB.radius[i] += d.modeB.deltaRadius[i] * dt;
            // Recomputed from angle and radius rather than added to, so changing the source
            // position takes the living particles along.
            d.posx[i] = _sourcePosition.x + std::cos(d.modeB.angle[i]) * d.modeB.radius[i];
            d.posy[i] = _sourcePosition.y + std::sin(d.modeB.angle[i]) * d.modeB.radius[i];
            d.rotation[i] += d.deltaRotation[i] * dt;
        }
        d.colorR[i] += d.deltaColorR[i] * dt;
        d.colorG[i] += d.deltaColorG[i] * dt;
        d.colorB[i] += d.deltaColorB[i] * dt;
        d.colorA[i] += d.deltaColorA[i] * dt;
        d.size[i] = std::max(0.0f, d.size[i] + d.deltaSize[i] * dt);
        ++i;
    }
}

// ---------------------------------------------------------------------------
// Counts, blending, texture, batching

void ParticleSystem::setTotalParticles(int totalParticles)
{
    // A negative total is treated as zero, which also drops the living particles below.
    if (totalParticles < 0)
        totalParticles = 0;
    // Memory is only ever grown here: after lowering the total from 150 to 100, going back to 150
    // needs no allocation. When growing fails, the old total stays in force.
    if (totalParticles > _allocatedParticles && !growParticles(totalParticles)) {
        RKLOGWARN("ParticleSystem: cannot grow to %d particles", totalParticles);
        return;
    }
    _totalParticles = totalParticles;
    // Shrinking cuts off the particles in the highest slots at once, without letting them run out.
    if (_particleCount > _totalParticles)
        _particleCount = _totalParticles;
    if (_batchNode)
        _batchNode->updateAllAtlasIndexes();
}

// Builds the larger arrays next to the old ones and switches over only when both they and the
// quads are there, so on failure the living particles and the counts are unchanged.
bool ParticleSystem::growParticles(int count)
{
    if (static_cast<unsigned int>(count) > ParticleData::MAX_COUNT)
        return false;
    ParticleData bigger;
    if (!bigger.init(count))
        return false;
    bigger.copyParticlesFrom(_particleData, static_cast<unsigned int>(_particleCount));
    if (!allocateQuads(count)) {
        bigger.release();
        return false;
    }
    _particleData.release();
    // Takes over the new arrays, which is why bigger is released on the failure path only.
    _particleData = bigger;
    _allocatedParticles = count;
    return true;
}

bool ParticleSystem::isBlendAdditive() const
{
    // Matches this one pair only; another brightening pair such as (one, one) answers false.
    return _blendFunc.src == GL_SRC_ALPHA && _blendFunc.dst == GL_ONE;
}

void ParticleSystem::setBlendAdditive(bool value)
{
    if (value) {
        setBlendFunc(BlendFunc::ADDITIVE);
    } else {
        // Turning additive off does not restore an earlier blend function; it picks the default
        // that suits the texture.
        const bool premultiplied = _texture && _texture->hasPremultipliedAlpha();
        setBlendFunc(premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED);
    }
}

// Takes the pair as given. If it equals one of the two alpha defaults, a later setTexture may
// still exchange it for the other.
void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc)
{
    _blendFunc = blendFunc;
    refreshOpacityModifyRGB();
}

void ParticleSystem::updateBlendFunc()
{
    // Only a default blending follows the texture; a chosen one stays.
    if (_blendFunc == BlendFunc::ALPHA_PREMULTIPLIED || _blendFunc == BlendFunc::ALPHA_NON_PREMULTIPLIED) {
        // No texture counts as straight alpha.
        const bool premultiplied = _texture && _texture->hasPremultipliedAlpha();
        _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
    refreshOpacityModifyRGB();
}

void ParticleSystem::refreshOpacityModifyRGB()
{
    // A premultiplied texture drawn with source factor one needs premultiplied vertex colours.
    _opacityModifyRGB = _texture && _texture->hasPremultipliedAlpha() && _blendFunc.src == GL_ONE;
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    // The new texture is retained before the old one is released. Setting the same texture again
    // skips the exchange but still refreshes the blending.
    if (texture != _texture) {
        RK_SAFE_RETAIN(texture);
        RK_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    updateBlendFunc();
}

void ParticleSystem::setBatchNode(ParticleBatchNode* batchNode)
{
    if (batchNode == _batchNode)
        return;
    _batchNode = batchNode;
    if (batchNode) {
        // The batch node's atlas holds the quads now.
        releaseQuads();
    } else {
        // Back to drawing on its own: the place in the atlas no longer applies, and quads are made
        // for the allocated count rather than the total, so the total can later rise to it without
        // new ones.
        _atlasIndex = 0;
        allocateQuads(_allocatedParticles);
    }
}

// ---------------------------------------------------------------------------
// Life cycle

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdateWithPriority(1);
    // Paired with the removal in onExit, so the list holds a system only between entering and
    // leaving a scene.
    getAllParticleSystems().pushBack(this);
}

void ParticleSystem::onExit()
{
    // Outside a scene the scheduler no longer steps the system, so its particles stay frozen until
    // it enters again or update is called by hand.
    unscheduleUpdate();
    getAllParticleSystems().eraseObject(this);
    Node::onExit();
}

std::string ParticleSystem::getDescription() const
{
    char text[96];
    // Fits with room to spare: the fixed text is 39 characters and two 32-bit numbers add at most
    // 22.
    std::snprintf(text, sizeof(text), "<ParticleSystem | Tag = %d, Particles = %d>", _tag, _totalParticles);
    return text;
}

} // namespace rook
