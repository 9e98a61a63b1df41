// The particle-universe effect node. One class plays two roles: the system made from a ".pu"
// script (its techniques are its child nodes) and each technique, which owns emitters,
// affectors, observers, behaviour templates, a render and the particle pools, and does the
// per-frame particle work. Emitters can also emit emitters or techniques: such particles carry a
// clone of what they stand for, kept in named pools of the emitting technique.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/particle3d/ParticleSystem3D.h"

namespace rook {

class PUAffector;
class PUBehaviour;
class PUEmitter;
class PUListener;
class PUObserver;
class PUParticle3D;
class PUParticleKernels;
class PURender;

class PUParticleSystem3D : public ParticleSystem3D {
public:
    using ParticlePoolMap = std::unordered_map<std::string, ParticlePool>;

    // The most bytes one technique may take for what it makes when it first prepares or first
    // draws: its particle records, each with its list node and its copies of the behaviour
    // templates; the clones of the emitters and techniques it emits, each with its components,
    // and all that those techniques take in turn; what its render makes for its quota (vertices
    // and indices, chain elements, model sprites). A technique whose quotas ask for more, or
    // that emits itself through the techniques it emits, makes no records and prepares no render
    // (a log line says why), so that it emits and draws nothing. The default fits a phone: a
    // technique of the largest quota drawn as quads stays within it.
    static constexpr uint64_t DEFAULT_MAX_BYTES = uint64_t(64) << 20;
    static void setMaxBytes(uint64_t bytes);
    static uint64_t getMaxBytes();
    // What the limit counts for a particle record with its list node, and for a behaviour copy.
    static uint64_t bytesPerRecord();
    static uint64_t bytesPerBehaviourCopy();
    // What the limit counts for a component (emitter, affector, observer, render) or technique
    // node made as a clone, or for a render's data per particle, with what it holds: an estimate,
    // as their sizes vary.
    static constexpr uint64_t COMPONENT_BYTES = 1024;

    static PUParticleSystem3D* create();
    // A system built from an effect script (its materials are searched for once in the
    // "materials" folder beside the script's folder); null when the script yields nothing.
    static PUParticleSystem3D* create(const std::string& filePath);
    // The same, with the materials of one given file.
    static PUParticleSystem3D* create(const std::string& filePath, const std::string& materialPath);

    bool initWithFilePath(const std::string& filePath);
    bool initWithFilePathAndMaterialPath(const std::string& filePath, const std::string& materialPath);
    bool initSystem(const std::string& filePath);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void update(float delta) override;
    // A render replaced while the technique is prepared gives up what it prepared, and the new
    // one prepares at once.
    void setRender(Particle3DRender* render) override;

    // Always restarts, the child techniques too.
    void startParticleSystem() override;
    // Emission stops; live particles finish their lives.
    void stopParticleSystem() override;
    void pauseParticleSystem() override;
    void resumeParticleSystem() override;
    int getAliveParticleCount() const override;

    // One update of delta seconds, whatever the state.
    void forceUpdate(float delta);
    // Every particle back to the free lists, without notices.
    void clearAllParticles();

    void addEmitter(PUEmitter* emitter);
    void addObserver(PUObserver* observer);
    void addBehaviourTemplate(PUBehaviour* behaviour);
    // Listeners are not retained.
    void addListener(PUListener* listener);
    void removeListener(PUListener* listener);
    // The particles the removed emitters emitted that still live here are left without an
    // emitter (parentEmitter null), as they might otherwise outlive it.
    void removeAllEmitter();
    void removerAllObserver();
    void removeAllBehaviourTemplate();
    void removeAllListener();
    PUEmitter* getEmitter(const std::string& name) const;
    PUAffector* getAffector(const std::string& name) const;
    PUObserver* getObserver(const std::string& name) const;
    const std::vector<PUEmitter*>& getEmitters() const { return _emitters; }
    const std::vector<PUObserver*>& getObservers() const { return _observers; }
    const std::vector<PUBehaviour*>& getBehaviourTemplates() const { return _behaviourTemplates; }
    const std::vector<PUListener*>& getListeners() const { return _listeners; }

    // Emits requested particles of emitter at once (nothing when the system is disabled or the
    // emitter null). An emitter of another technique is held until this technique's particles
    // go (its own technique may go first, and the particles name their emitter).
    void forceEmission(PUEmitter* emitter, unsigned requested);
    // Takes up to requested records from the pool the emitter's emitted type names and starts
    // them, spread along their paths over elapsed seconds.
    void executeEmitParticles(PUEmitter* emitter, unsigned requested, float elapsed);

    Vec3 getDerivedPosition();
    Quaternion getDerivedOrientation();
    Vec3 getDerivedScale();
    // The world point of a local offset: the derived position plus the offset turned by the
    // derived orientation.
    Vec3 getDerivedPointOf(const Vec3& offset);
    // v turned by the derived orientation (as a direction).
    Vec3 getDerivedTurnOf(const Vec3& v);
    void calulateRotationOffset();
    // Turns pos about the rotation centre by this update's orientation change.
    void rotationOffset(Vec3& pos);

    float getParticleSystemScaleVelocity() const { return _particleSystemScaleVelocity; }
    void setParticleSystemScaleVelocity(float scaleVelocity) { _particleSystemScaleVelocity = scaleVelocity; }
    float getTimeElapsedSinceStart() const { return _timeElapsedSinceStart; }
    float getDefaultWidth() const { return _defaultWidth; }
    void setDefaultWidth(float width) { _defaultWidth = width; }
    float getDefaultHeight() const { return _defaultHeight; }
    void setDefaultHeight(float height) { _defaultHeight = height; }
    float getDefaultDepth() const { return _defaultDepth; }
    void setDefaultDepth(float depth) { _defaultDepth = depth; }
    float getMaxVelocity() const { return _maxVelocity; }
    void setMaxVelocity(float maxVelocity);
    // Quotas above MAX_PARTICLE_QUOTA are cut to it.
    uint32_t getEmittedEmitterQuota() const { return _emittedEmitterQuota; }
    void setEmittedEmitterQuota(uint32_t quota);
    uint32_t getEmittedSystemQuota() const { return _emittedSystemQuota; }
    void setEmittedSystemQuota(uint32_t quota);
    const std::string& getMaterialName() const { return _materialName; }
    void setMaterialName(const std::string& name) { _materialName = name; }
    bool isMarkedForEmission() const { return _isMarkedForEmission; }
    void setMarkedForEmission(bool marked) { _isMarkedForEmission = marked; }
    PUParticleSystem3D* getParentParticleSystem() const { return _parentParticleSystem; }
    bool isPrepared() const { return _prepared; }
    // Whether the first prepare made no records for passing getMaxBytes().
    bool areRecordsRefused() const { return _recordLimit == RecordLimit::OVER; }
    PURender* getPURender() const;

    ParticlePoolMap& getEmittedEmitterParticlePool() { return _emittedEmitterParticlePool; }
    ParticlePoolMap& getEmittedSystemParticlePool() { return _emittedSystemParticlePool; }

    virtual PUParticleSystem3D* clone();
    // Copies nothing into null.
    virtual void copyAttributesTo(PUParticleSystem3D* system);

    // Public for the scripts' constructor row: an empty system, not initialised.
    PUParticleSystem3D();

protected:
    ~PUParticleSystem3D() override;

    void prepared();
    // Whether what the first prepare makes stays within getMaxBytes(); logs why not.
    bool recordsWithinLimit();
    void unPrepared();
    void forceStopParticleSystem();
    void notifyRescaled(const Vec3& scale);
    void emitParticles(float elapsed);
    void emitParticles(ParticlePool& pool, PUEmitter* emitter, unsigned requested, float elapsed);
    void preUpdator(float elapsed);
    void updator(float elapsed);
    void postUpdator(float elapsed);
    void processParticle(ParticlePool& pool, bool& firstActiveParticle, bool& firstParticle, float elapsed);
    void processMotion(PUParticle3D* particle, float elapsed, const Vec3& scale);
    // Whether this update may run the visual particles stage by stage (live particles, a block
    // at a time, through each stage in turn) instead of particle by particle: no component may see one
    // particle between the stages of another. So no observer or listener, no behaviours, and
    // every enabled affector particle-local.
    bool canUpdateByStage() const;
    // The visual pool's update stage by stage, with the same result as processParticle; in one
    // walk (updateInOnePass) when the particles move plainly and every enabled affector hands its
    // work over as a kernel.
    void processVisualParticlesByStage(bool& firstActiveParticle, bool& firstParticle, float elapsed);
    // The motion is the direction over the frame: no shift with a moving system, no turn with its
    // parent, no speed limit, a unit scale.
    bool movesPlainly(const Vec3& scale) const;
    // Whether an emitter that emitted a live particle may keep it local (makeParticleLocal): one of
    // the technique's own that does, or one the technique does not hold (an emitted emitter's
    // clone, or another emitter it was made to emit for).
    bool emittersMayKeepLocal() const;
    // Whether every enabled affector handed its work of this update to kernels.
    bool takeKernels(PUParticleKernels& kernels, float elapsed) const;
    // The visual pool's update in one walk: each particle's expiry, or its age, the kernels and
    // its plain motion in turn. Whether any particle was live.
    bool updateInOnePass(const PUParticleKernels& kernels, float elapsed);
    template <bool pulls, int colouring, bool grows>
    bool updateInOnePassWith(const PUParticleKernels& kernels, float elapsed);
    // What the walk of processVisualParticlesByStage does to an expired particle.
    void expireStaged(PUParticle3D* particle, float elapsed);
    // The end of the update of each live particle: its latest position, processMotion, the
    // event flags but EXPIRED cleared, the frame taken from its life. For particles that do not
    // move plainly (those that do take finishPlainly).
    void finishParticles(PUParticle3D* const* particles, size_t count, float elapsed, const Vec3& scale);
    // The same when the particles move plainly (movesPlainly). In a loop of its own, so that it
    // keeps what it needs in registers.
    static void finishPlainly(PUParticle3D* const* particles, size_t count, float elapsed);
    void initParticleForExpiration(PUParticle3D* particle, float elapsed);
    // The particle records of the pools, made once.
    void createParticlePools();
    // While the technique updates, nothing of the update moves it or the nodes above it: its
    // node-to-world transform is taken once (HoldTransform, over forceUpdate), and the derived
    // position, orientation and scale come from it, the last two decomposed once.
    class HoldTransform;
    void decomposeHeldTransform();
    void deleteAllParticles();

    std::vector<PUEmitter*> _emitters;
    std::vector<PUObserver*> _observers;
    ParticlePoolMap _emittedEmitterParticlePool;
    ParticlePoolMap _emittedSystemParticlePool;
    uint32_t _emittedEmitterQuota = 50;
    uint32_t _emittedSystemQuota = 10;
    std::vector<PUBehaviour*> _behaviourTemplates;
    std::vector<PUListener*> _listeners;
    bool _prepared = false;
    bool _poolPrepared = false;
    // Counted before the first prepare makes records; a clone made for an emitted-technique
    // record was counted with the technique that emits it.
    enum class RecordLimit : uint8_t { UNCHECKED, WITHIN, OVER };
    RecordLimit _recordLimit = RecordLimit::UNCHECKED;
    bool _recordsCarryBehaviours = false;   // the records were made with behaviour copies
    bool _foreignEmission = false;   // an emitter not among _emitters has emitted into a pool
    std::vector<PUEmitter*> _foreignEmitters;   // retained: forced to emit here, not among _emitters
    float _particleSystemScaleVelocity = 1.0f;
    float _timeElapsedSinceStart = 0.0f;
    Quaternion _rotationOffset;
    Vec3 _rotationCentre;
    float _defaultWidth = 50.0f;
    float _defaultHeight = 50.0f;
    float _defaultDepth = 50.0f;
    float _maxVelocity = 9999.0f;
    bool _maxVelocitySet = false;
    std::string _materialName;
    bool _isMarkedForEmission = false;
    Vec3 _latestPositionDiff;
    Vec3 _latestPosition;
    Quaternion _latestOrientation;
    PUParticleSystem3D* _parentParticleSystem = nullptr;   // not owned
    bool _transformHeld = false;
    bool _heldDecomposed = false;
    Mat4 _heldWorld;
    Vec3 _heldScale;
    Quaternion _heldRotation;
    Mat4 _heldTurn;   // the rotation matrix of _heldRotation
};

} // namespace rook
