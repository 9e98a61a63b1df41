// A 2D particle emitter. Particles are born at the emission rate (up to the total count) for the
// system's duration, live for their life span and move in one of two modes:
// - gravity: each particle leaves at an angle and speed and is pulled by gravity plus a radial
//   acceleration (away from the emitter's origin) and a tangential one (around it);
// - radius: each particle circles the source position at a rotation speed while its radius runs
//   from a start to an end radius.
// Size, colour and spin run linearly from their start to their end values over the life span.
// Every property has a variance: a particle draws value + variance * r, r uniform in [-1, 1].
//
// The position type decides how particles follow the emitter once born: FREE particles stay
// where they were emitted in the world, RELATIVE ones in the emitter's parent, GROUPED ones move
// with the emitter. A system can be loaded from a particle property list (file or dictionary,
// texture by file name or embedded as base64 of a possibly gzip-compressed image).
//
// The base class simulates; ParticleSystemQuad draws each particle as a textured quad, by itself
// or as a child of a ParticleBatchNode that draws several systems in one call.
#pragma once

#include <string>

#include "rook/foundation/Value.h"
#include "rook/foundation/Vector.h"
#include "rook/scene/Node.h"
#include "rook/scene/TextureProtocol.h"
#include "rook/scene/particles/ParticleData.h"

namespace rook {

class ParticleBatchNode;
class Texture2D;

class ParticleSystem : public Node, public TextureProtocol {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };
    enum {
        // Emits for ever.
        DURATION_INFINITY = -1,
        // As end size: the size does not change.
        START_SIZE_EQUAL_TO_END_SIZE = -1,
        // As end radius: the radius does not change.
        START_RADIUS_EQUAL_TO_END_RADIUS = -1,
    };

    // A quad particle system loaded from the property-list file; null when it does not load.
    static ParticleSystem* create(const std::string& plistFile);
    // An empty quad particle system for that many particles; null when the count is refused.
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);
    // The particle systems in the running scene graph, in the order they entered it.
    static Vector<ParticleSystem*>& getAllParticleSystems();

    // ---- initialisation ----
    // initWithTotalParticles(150).
    bool init() override;
    // Allocates the particles (1 to ParticleData::MAX_COUNT) and sets the defaults: infinite
    // duration, gravity mode, free particles, straight-alpha blending, active.
    virtual bool initWithTotalParticles(int numberOfParticles);
    // Loads the property list; the full path becomes the resource file.
    virtual bool initWithFile(const std::string& plistFile);
    virtual bool initWithDictionary(const ValueMap& dictionary);
    // dirname (ending in "/", or empty) is where a texture file name of the dictionary is looked
    // up first.
    virtual bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname);

    // ---- emission ----
    // Emits count particles now (fewer when the system fills up).
    void addParticles(int count);
    // Stops emitting; living particles run out.
    void stopSystem();
    // Kills every particle and starts emitting again from the beginning.
    void resetSystem();
    void start() { resetSystem(); }
    void stop() { stopSystem(); }
    bool isFull() const { return _particleCount >= _totalParticles; }
    bool isActive() const { return _isActive; }
    // Holds the emission (living particles go on); resume picks it up where it stopped.
    virtual void pauseEmissions() { _paused = true; }
    virtual void resumeEmissions() { _paused = false; }
    virtual bool isPaused() const { return _paused; }
    // Advances every particle by dt: emission, ageing, motion, then auto-removal.
    void update(float dt) override;
    void updateWithNoTime() { update(0.0f); }
    // Writes the particles' quads; nothing in the base class.
    virtual void updateParticleQuads() {}
    // Called after the particles moved; nothing in the base class.
    virtual void postStep() {}

    // The number of living particles.
    int getParticleCount() const { return _particleCount; }
    const ParticleData& getParticleData() const { return _particleData; }

    // ---- properties ----
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& posVar) { _posVar = posVar; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float lifeVar) { _lifeVar = lifeVar; }
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float angleVar) { _angleVar = angleVar; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }

    // Gravity mode.
    const Vec2& getGravity() const { return _modeA.gravity; }
    void setGravity(const Vec2& gravity) { _modeA.gravity = gravity; }
    float getSpeed() const { return _modeA.speed; }
    void setSpeed(float speed) { _modeA.speed = speed; }
    float getSpeedVar() const { return _modeA.speedVar; }
    void setSpeedVar(float speedVar) { _modeA.speedVar = speedVar; }
    float getTangentialAccel() const { return _modeA.tangentialAccel; }
    void setTangentialAccel(float t) { _modeA.tangentialAccel = t; }
    float getTangentialAccelVar() const { return _modeA.tangentialAccelVar; }
    void setTangentialAccelVar(float t) { _modeA.tangentialAccelVar = t; }
    float getRadialAccel() const { return _modeA.radialAccel; }
    void setRadialAccel(float t) { _modeA.radialAccel = t; }
    float getRadialAccelVar() const { return _modeA.radialAccelVar; }
    void setRadialAccelVar(float t) { _modeA.radialAccelVar = t; }
    // Particles turn to face where they move.
    bool getRotationIsDir() const { return _modeA.rotationIsDir; }
    void setRotationIsDir(bool t) { _modeA.rotationIsDir = t; }

    // Radius mode.
    float getStartRadius() const { return _modeB.startRadius; }
    void setStartRadius(float r) { _modeB.startRadius = r; }
    float getStartRadiusVar() const { return _modeB.startRadiusVar; }
    void setStartRadiusVar(float r) { _modeB.startRadiusVar = r; }
    float getEndRadius() const { return _modeB.endRadius; }
    void setEndRadius(float r) { _modeB.endRadius = r; }
    float getEndRadiusVar() const { return _modeB.endRadiusVar; }
    void setEndRadiusVar(float r) { _modeB.endRadiusVar = r; }
    // Degrees per second.
    float getRotatePerSecond() const { return _modeB.rotatePerSecond; }
    void setRotatePerSecond(float degrees) { _modeB.rotatePerSecond = degrees; }
    float getRotatePerSecondVar() const { return _modeB.rotatePerSecondVar; }
    void setRotatePerSecondVar(float degrees) { _modeB.rotatePerSecondVar = degrees; }

    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float size) { _startSizeVar = size; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float size) { _endSizeVar = size; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    // Spins in degrees.
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float spin) { _startSpin = spin; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float spin) { _startSpinVar = spin; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float spin) { _endSpin = spin; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float spin) { _endSpinVar = spin; }
    // Particles per second.
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    // The most particles alive at once; growing past the allocated count reallocates.
    virtual int getTotalParticles() const { return _totalParticles; }
    virtual void setTotalParticles(int totalParticles);

    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    // Once stopped and empty, the system removes itself from its parent.
    bool isAutoRemoveOnFinish() const { return _isAutoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool value) { _isAutoRemoveOnFinish = value; }
    // Whether a loaded source position moves the node (true, the default) or becomes the
    // emitter's source position.
    bool isSourcePositionCompatible() const { return _sourcePositionCompatible; }
    void setSourcePositionCompatible(bool value) { _sourcePositionCompatible = value; }
    // -1 when the texture is to be shown upside down (loaded files), else 1.
    int getYCoordFlipped() const { return _yCoordFlipped; }

    // Additive blending: (source alpha, one).
    bool isBlendAdditive() const;
    void setBlendAdditive(bool value);
    // TextureProtocol
    Texture2D* getTexture() const override { return _texture; }
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setOpacityModifyRGB(bool value) override { _opacityModifyRGB = value; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // The full path of the file initWithFile loaded; empty otherwise.
    const std::string& getResourceFile() const { return _plistFile; }
    const std::string& getConfigName() const { return _configName; }

    // Batching: the batch node drawing this system and the first of its quads in the atlas.
    ParticleBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(ParticleBatchNode* batchNode);
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int index) { _atlasIndex = index; }

    void onEnter() override;
    void onExit() override;
    std::string getDescription() const override;

    ParticleSystem();
    ~ParticleSystem() override;

protected:
    // Fills particle i (a free slot) with a new particle.
    virtual void initParticle(int i);
    // Allocation of what draws the particles, for count particles; true in the base class.
    virtual bool allocateQuads(int count) { return true; }
    virtual void releaseQuads() {}
    // Where the emitter is, in the space that the position type keeps particles in.
    Vec2 currentEmitterPosition() const;
    void updateBlendFunc();
    void refreshOpacityModifyRGB();
    // Grows the particle arrays to count, keeping the living particles.
    bool growParticles(int count);
    bool loadDictionaryTexture(const ValueMap& dictionary, const std::string& dirname);
    void advanceParticles(float dt);

    ParticleData _particleData;
    int _particleCount = 0;
    int _totalParticles = 0;
    int _allocatedParticles = 0;

    bool _isActive = true;
    bool _paused = false;
    double _emitCounter = 0.0;
    float _elapsed = 0.0f;
    float _duration = DURATION_INFINITY;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0.0f;
    float _lifeVar = 0.0f;
    float _angle = 0.0f;
    float _angleVar = 0.0f;
    Mode _emitterMode = Mode::GRAVITY;

    struct {
        Vec2 gravity;
        float speed = 0.0f;
        float speedVar = 0.0f;
        float tangentialAccel = 0.0f;
        float tangentialAccelVar = 0.0f;
        float radialAccel = 0.0f;
        float radialAccelVar = 0.0f;
        bool rotationIsDir = false;
    } _modeA;

    struct {
        float startRadius = 0.0f;
        float startRadiusVar = 0.0f;
        float endRadius = 0.0f;
        float endRadiusVar = 0.0f;
        float rotatePerSecond = 0.0f;
        float rotatePerSecondVar = 0.0f;
    } _modeB;

    float _startSize = 0.0f;
    float _startSizeVar = 0.0f;
    float _endSize = 0.0f;
    float _endSizeVar = 0.0f;
    Color4F _startColor;
    Color4F _startColorVar;
    Color4F _endColor;
    Color4F _endColorVar;
    float _startSpin = 0.0f;
    float _startSpinVar = 0.0f;
    float _endSpin = 0.0f;
    float _endSpinVar = 0.0f;
    float _emissionRate = 0.0f;

    Texture2D* _texture = nullptr; // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
    int _yCoordFlipped = 1;
    PositionType _positionType = PositionType::FREE;
    bool _isAutoRemoveOnFinish = false;
    bool _sourcePositionCompatible = true;

    std::string _plistFile;
    std::string _configName;

    ParticleBatchNode* _batchNode = nullptr; // not retained: the batch node is the parent
    int _atlasIndex = 0;

private:
    RK_DISALLOW_COPY_AND_ASSIGN(ParticleSystem);
};

} // namespace rook
