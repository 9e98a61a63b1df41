// The base of the particle-universe emitters. Once per technique update it says how many
// particles it wants (the emission rate, with its duration / repeat-delay cycle and the one-shot
// forced emission), and it gives every particle the technique takes for it a start state:
// position, direction and speed, orientation, mass, colour, texture cell, lifetime and size.
// The kinds override where a particle starts (and for some which way it goes). Through "emits"
// an emitter can emit emitters or techniques instead of visual particles.
#pragma once

#include <cstdint>
#include <string>

#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/particle3d/Particle3DEmitter.h"
#include "rook/particle3d/pu/PUParticle3D.h"

namespace rook {

class PUDynamicAttribute;
class PUParticleSystem3D;

class PUEmitter : public Particle3DEmitter {
public:
    ~PUEmitter() override;

    // The emitters of this system leave the particles of the update alone.
    void updateEmitter(Particle3D* particle, float deltaTime) final {}
    void emit(int count) override {}
    virtual void notifyStart();
    virtual void notifyStop() {}
    virtual void notifyPause() {}
    virtual void notifyResume() {}
    virtual void notifyRescaled(const Vec3& scale) { _emitterScale = scale; }
    // Resolves the "emits" target by name and takes the start position.
    virtual void prepare();
    virtual void unPrepare();
    virtual void preUpdateEmitter(float deltaTime) {}
    virtual void postUpdateEmitter(float deltaTime);
    // The particles wanted in this update of timeElapsed seconds.
    virtual unsigned short calculateRequestedParticles(float timeElapsed);
    virtual PUEmitter* clone() = 0;
    virtual void copyAttributesTo(PUEmitter* emitter);
    virtual void initParticlePosition(PUParticle3D* particle);
    virtual void initParticleDirection(PUParticle3D* particle);
    virtual void initParticleOrientation(PUParticle3D* particle);
    virtual void initParticleVelocity(PUParticle3D* particle);
    virtual void initParticleMass(PUParticle3D* particle);
    virtual void initParticleColor(PUParticle3D* particle);
    virtual void initParticleTextureCoords(PUParticle3D* particle);
    virtual float initParticleTimeToLive();
    virtual void initParticleDimensions(PUParticle3D* particle);
    virtual void initParticleForEmission(PUParticle3D* particle);

    // Enabling also fixes, the first time, the state that every start restores.
    void setEnabled(bool enabled);
    bool isEnabled() const { return _isEnabled; }
    // Disabled with no repeat delay: nothing will switch it on before the next start.
    bool isEmitterDone() const;
    // The world position: the technique's, plus the scaled local position turned by the
    // technique's orientation (the local position itself when carried by a particle).
    const Vec3& getDerivedPosition();
    // For a keep-local emitter, moves particle with the emitter; false when it does not keep
    // particles local.
    bool makeParticleLocal(PUParticle3D* particle)
    {
        if (!particle)
            return true;
        if (!_keepLocal)
            return false;
        particle->position += _latestPositionDiff;
        return true;
    }

    PUParticleSystem3D* getParticleSystem() const;
    void setParticleSystem(PUParticleSystem3D* system);
    Ref* getEmitsEntity() const { return _emitsEntity; }
    // What prepare takes as the "emits" target: the resolved one, else the emitter or technique
    // of that name (a sibling technique of the emitter's technique), else null. Marks nothing.
    Ref* findEmitsEntity() const;
    PUParticle3D::ParticleType getEmitsType() const { return _emitsType; }
    void setEmitsType(PUParticle3D::ParticleType type) { _emitsType = type; }
    const std::string& getEmitsName() const { return _emitsName; }
    void setEmitsName(const std::string& name);
    bool isMarkedForEmission() const { return _isMarkedForEmission; }
    void setMarkedForEmission(bool marked) { _isMarkedForEmission = marked; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getEmitterType() const { return _emitterType; }
    void setEmitterType(const std::string& type) { _emitterType = type; }
    const Vec3& getLocalPosition() const { return _position; }
    void setLocalPosition(const Vec3& position) { _position = position; }
    const Vec3& getEmitterScale() const { return _emitterScale; }

    void setForceEmission(bool forceEmission);
    bool isForceEmission() const { return _forceEmission; }
    void setKeepLocal(bool keepLocal) { _keepLocal = keepLocal; }
    bool isKeepLocal() const { return _keepLocal; }
    void setAutoDirection(bool autoDirection) { _autoDirection = autoDirection; }
    bool isAutoDirection() const { return _autoDirection; }

    void setParticleDirection(const Vec3& direction);
    const Vec3& getParticleDirection() const { return _particleDirection; }
    const Vec3& getOriginalParticleDirection() const { return _initialParticleDirection; }
    void setParticleOrientation(const Quaternion& orientation) { _particleOrientation = orientation; }
    void setParticleOrientationRangeStart(const Quaternion& orientation);
    void setParticleOrientationRangeEnd(const Quaternion& orientation);
    const Quaternion& getParticleOrientation() const { return _particleOrientation; }
    const Quaternion& getParticleOrientationRangeStart() const { return _particleOrientationRangeStart; }
    const Quaternion& getParticleOrientationRangeEnd() const { return _particleOrientationRangeEnd; }
    void setParticleColor(const Vec4& color) { _particleColor = color; }
    void setParticleColorRangeStart(const Vec4& color);
    void setParticleColorRangeEnd(const Vec4& color);
    const Vec4& getParticleColor() const { return _particleColor; }
    const Vec4& getParticleColorRangeStart() const { return _particleColorRangeStart; }
    const Vec4& getParticleColorRangeEnd() const { return _particleColorRangeEnd; }
    void setParticleTextureCoords(uint16_t coords) { _particleTextureCoords = coords; }
    void setParticleTextureCoordsRangeStart(uint16_t coords);
    void setParticleTextureCoordsRangeEnd(uint16_t coords);
    uint16_t getParticleTextureCoords() const { return _particleTextureCoords; }
    uint16_t getParticleTextureCoordsRangeStart() const { return _particleTextureCoordsRangeStart; }
    uint16_t getParticleTextureCoordsRangeEnd() const { return _particleTextureCoordsRangeEnd; }

    // Each takes ownership of the attribute and deletes the one it replaces.
    void setDynEmissionRate(PUDynamicAttribute* attribute);
    void setDynTotalTimeToLive(PUDynamicAttribute* attribute);
    void setDynParticleMass(PUDynamicAttribute* attribute);
    void setDynVelocity(PUDynamicAttribute* attribute);
    void setDynAngle(PUDynamicAttribute* attribute);
    void setDynDuration(PUDynamicAttribute* attribute);
    void setDynRepeatDelay(PUDynamicAttribute* attribute);
    void setDynParticleAllDimensions(PUDynamicAttribute* attribute);
    void setDynParticleWidth(PUDynamicAttribute* attribute);
    void setDynParticleHeight(PUDynamicAttribute* attribute);
    void setDynParticleDepth(PUDynamicAttribute* attribute);
    PUDynamicAttribute* getDynEmissionRate() const { return _dynEmissionRate; }
    PUDynamicAttribute* getDynTotalTimeToLive() const { return _dynTotalTimeToLive; }
    PUDynamicAttribute* getDynParticleMass() const { return _dynParticleMass; }
    PUDynamicAttribute* getDynVelocity() const { return _dynVelocity; }
    PUDynamicAttribute* getDynAngle() const { return _dynAngle; }
    PUDynamicAttribute* getDynDuration() const { return _dynDuration; }
    PUDynamicAttribute* getDynRepeatDelay() const { return _dynRepeatDelay; }
    PUDynamicAttribute* getDynParticleAllDimensions() const { return _dynParticleAllDimensions; }
    PUDynamicAttribute* getDynParticleWidth() const { return _dynParticleWidth; }
    PUDynamicAttribute* getDynParticleHeight() const { return _dynParticleHeight; }
    PUDynamicAttribute* getDynParticleDepth() const { return _dynParticleDepth; }

    // The spread angle in radians for the next particle (a fixed angle is scaled by a random
    // factor).
    void generateAngle(float& angle);
    // Starts the current emission period or pause.
    void initTimeBased();

protected:
    PUEmitter();

    // The technique's time since its start: the input of every attribute.
    float techniqueTime() const;
    // v turned by angle about a random axis perpendicular to it (up, or one derived from v
    // when up is zero).
    Vec3 randomDeviant(const Vec3& v, float angle, const Vec3& up) const;
    static Vec3 perpendicular(const Vec3& v);
    // The particle's direction (and emission direction): way, spread by the angle.
    void directAlong(PUParticle3D* particle, const Vec3& way);
    // An offset turned by the technique's derived orientation (as a direction).
    Vec3 turnedWithTechnique(const Vec3& offset) const;
    // v times the emitter scale, component by component.
    Vec3 scaledByEmitter(const Vec3& v) const;
    // Replaces slot's attribute with attribute (deleting the old one).
    static void replaceAttribute(PUDynamicAttribute*& slot, PUDynamicAttribute* attribute);

    Vec3 _position;
    Vec3 _latestPosition;
    Vec3 _latestPositionDiff;
    Vec3 _derivedPosition;
    Vec3 _emitterScale{1.0f, 1.0f, 1.0f};
    std::string _emitterType;
    std::string _name;
    Vec3 _particleDirection{0.0f, 1.0f, 0.0f};
    Vec3 _initialParticleDirection{0.0f, 1.0f, 0.0f};
    Quaternion _particleOrientation;
    Quaternion _particleOrientationRangeStart;
    Quaternion _particleOrientationRangeEnd;
    bool _particleOrientationRangeSet = false;
    PUDynamicAttribute* _dynAngle = nullptr;
    PUDynamicAttribute* _dynEmissionRate = nullptr;
    std::string _emitsName;
    PUDynamicAttribute* _dynTotalTimeToLive = nullptr;
    PUDynamicAttribute* _dynParticleMass = nullptr;
    PUDynamicAttribute* _dynVelocity = nullptr;
    PUDynamicAttribute* _dynDuration = nullptr;
    PUDynamicAttribute* _dynRepeatDelay = nullptr;
    PUDynamicAttribute* _dynParticleAllDimensions = nullptr;
    bool _dynParticleAllDimensionsSet = false;
    PUDynamicAttribute* _dynParticleWidth = nullptr;
    bool _dynParticleWidthSet = false;
    PUDynamicAttribute* _dynParticleHeight = nullptr;
    bool _dynParticleHeightSet = false;
    PUDynamicAttribute* _dynParticleDepth = nullptr;
    bool _dynParticleDepthSet = false;
    Vec3 _upVector;
    float _remainder = 0.0f;
    float _durationRemain = 0.0f;
    bool _dynDurationSet = false;
    float _repeatDelayRemain = 0.0f;
    bool _dynRepeatDelaySet = false;
    bool _autoDirection = false;
    bool _forceEmission = false;
    bool _initialForceEmission = false;
    bool _forceEmissionExecuted = false;
    bool _initialForceEmissionExecuted = false;
    Vec4 _particleColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 _particleColorRangeStart{0.0f, 0.0f, 0.0f, 1.0f};
    Vec4 _particleColorRangeEnd{1.0f, 1.0f, 1.0f, 1.0f};
    bool _particleColorRangeSet = false;
    bool _keepLocal = false;
    uint16_t _particleTextureCoords = 0;
    uint16_t _particleTextureCoordsRangeStart = 0;
    uint16_t _particleTextureCoordsRangeEnd = 0;
    bool _particleTextureCoordsRangeSet = false;
    bool _originEnabled = true;
    bool _originEnabledSet = false;
    PUParticle3D::ParticleType _emitsType = PUParticle3D::VISUAL;
    Ref* _emitsEntity = nullptr;   // not owned
    bool _isMarkedForEmission = false;
};

} // namespace rook
