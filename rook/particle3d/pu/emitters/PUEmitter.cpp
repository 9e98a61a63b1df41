/*
 * Decides how many particles to emit per update and gives each new particle its starting state.
 * calculateRequestedParticles drives the cycle: it counts down the duration, then the repeat
 * delay, and switches between them through setEnabled. initParticleForEmission fills a particle
 * through a fixed sequence of steps, some of which subclasses override. Most values come from
 * dynamic attributes that the emitter owns, evaluated at the technique's elapsed time. prepare
 * finds the technique or emitter that this one emits, and notifyStart puts the cycle back to its
 * beginning.
 */
#include "rook/particle3d/pu/emitters/PUEmitter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "rook/foundation/math/Mat4.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/PURandom.h"
#include "rook/particle3d/pu/PUTurn.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"

namespace rook {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

PUDynamicAttribute* fixed(float value)
{
    return new (std::nothrow) PUDynamicAttributeFixed(value);
}

// Keeps an empty slot empty in the copy.
PUDynamicAttribute* cloneOf(PUDynamicAttribute* attribute)
{
    return attribute ? attribute->clone() : nullptr;
}

// v turned about axis (normalised) by angle, as a direction.
Vec3 rotated(const Vec3& v, const Vec3& axis, float angle)
{
    return puTurn(Quaternion(axis, angle), v);
}

} // namespace

// Gives the slots a fixed default. A slot can still be null, after a failed allocation or a setter
// called with null, so code that calls an attribute directly tests it first. The duration, repeat
// delay and dimension defaults are not used until the matching Set flag is raised.
PUEmitter::PUEmitter()
{
    _dynEmissionRate = fixed(10.0f);
    _dynTotalTimeToLive = fixed(3.0f);
    _dynParticleMass = fixed(1.0f);
    _dynVelocity = fixed(100.0f);
    _dynDuration = fixed(0.0f);
    _dynRepeatDelay = fixed(0.0f);
    _dynAngle = fixed(20.0f);
    _dynParticleAllDimensions = fixed(0.0f);
    _dynParticleWidth = fixed(0.0f);
    _dynParticleHeight = fixed(0.0f);
    _dynParticleDepth = fixed(0.0f);
}

// The attributes belong to the emitter and go with it; the technique does not.
PUEmitter::~PUEmitter()
{
    _particleSystem = nullptr;
    delete _dynEmissionRate;
    delete _dynTotalTimeToLive;
    delete _dynParticleMass;
    delete _dynVelocity;
    delete _dynDuration;
    delete _dynRepeatDelay;
    delete _dynAngle;
    delete _dynParticleAllDimensions;
    delete _dynParticleWidth;
    delete _dynParticleHeight;
    delete _dynParticleDepth;
}

PUParticleSystem3D* PUEmitter::getParticleSystem() const
{
    return static_cast<PUParticleSystem3D*>(_particleSystem);
}

void PUEmitter::setParticleSystem(PUParticleSystem3D* system)
{
    _particleSystem = system;
}

// The time at which attributes are evaluated; 0 while the emitter has no technique.
float PUEmitter::techniqueTime() const
{
    PUParticleSystem3D* system = getParticleSystem();
    return system ? system->getTimeElapsedSinceStart() : 0.0f;
}

// Takes ownership of attribute and deletes the one it replaces. Setting the same pointer again
// must do nothing, or the slot would be left pointing at a deleted object. Null is accepted and
// empties the slot.
void PUEmitter::replaceAttribute(PUDynamicAttribute*& slot, PUDynamicAttribute* attribute)
{
    if (slot == attribute)
        return;
    delete slot;
    slot = attribute;
}

// ---- enabling and the emission cycle ----

void PUEmitter::setEnabled(bool enabled)
{
    _isEnabled = enabled;
    // The first call fixes the state that notifyStart restores. Later calls, including those the
    // emission cycle makes itself, change the current state only, so an emitter that has run out
    // starts enabled again if it was enabled at first.
    if (!_originEnabledSet) {
        _originEnabled = enabled;
        _originEnabledSet = true;
    }
    initTimeBased();
}

// A disabled emitter with a repeat delay is not done, because the delay will enable it again.
bool PUEmitter::isEmitterDone() const
{
    return !(_isEnabled || _dynRepeatDelaySet);
}

// Loads the countdown for the current state: the duration when enabled, the repeat delay when not.
// The attribute is evaluated each time, so a random duration can differ from one cycle to the
// next.
void PUEmitter::initTimeBased()
{
    if (_isEnabled) {
        if (_dynDurationSet)
            _durationRemain = PUDynamicAttributeHelper::calculate(_dynDuration, techniqueTime(), 0.0f);
        if (_durationRemain > 0.0f) {
            _isEnabled = true;
            _repeatDelayRemain = 0.0f;
        }
    } else if (_dynRepeatDelaySet) {
        _repeatDelayRemain = PUDynamicAttributeHelper::calculate(_dynRepeatDelay, techniqueTime(), 0.0f);
    }
}

// The counters are cleared before setEnabled, which loads the new countdown; clearing them
// afterwards would wipe it.
void PUEmitter::notifyStart()
{
    _forceEmission = _initialForceEmission;
    _forceEmissionExecuted = _initialForceEmissionExecuted;
    _remainder = 0.0f;
    _durationRemain = 0.0f;
    _repeatDelayRemain = 0.0f;
    setEnabled(_originEnabled);
}

// Keeps the current force setting for the next start and clears both executed flags, so that a
// forced burst can happen again.
void PUEmitter::unPrepare()
{
    _initialForceEmission = _forceEmission;
    _forceEmissionExecuted = false;
    _initialForceEmissionExecuted = false;
}

// Also sets the initial values, since notifyStart would otherwise bring back the earlier setting.
void PUEmitter::setForceEmission(bool forceEmission)
{
    _forceEmission = forceEmission;
    _initialForceEmission = forceEmission;
    _forceEmissionExecuted = false;
    _initialForceEmissionExecuted = false;
}

// Returns the number of particles to emit for this time step and advances the enable cycle. With a
// duration of 2 and a repeat delay of 1, the emitter runs for 2 seconds, rests for 1 and starts
// over.
unsigned short PUEmitter::calculateRequestedParticles(float timeElapsed)
{
    unsigned short requested = 0;
    if (_isEnabled) {
        if (_dynEmissionRate) {
            const float rate = _dynEmissionRate->getValue(techniqueTime());
            float count = 0.0f;
            if (_forceEmission) {
                if (!_forceEmissionExecuted) {
                    // A forced emitter gives its whole rate in one burst, whatever the time step:
                    // a rate of 10.7 asks for 10 particles, and further calls ask for none until
                    // the executed flag is cleared.
                    count = std::trunc(rate);
                    _forceEmissionExecuted = true;
                }
            } else {
                // A negative rate leaves no debt to pay back (the remainder stays at 0 or above).
                _remainder = std::max(0.0f, _remainder + rate * timeElapsed);
                // The fraction is carried over, so slow rates still emit. At rate 10 and steps of
                // 0.25 s the remainder reaches 2.5, giving 2 particles and leaving 0.5; the next
                // step reaches 3.0 and gives 3.
                count = std::trunc(_remainder);
            }
            // A negative or runaway rate asks for nothing or at most what the count can hold.
            if (!(count > 0.0f))
                count = 0.0f;
            else if (count > 65535.0f)
                count = 65535.0f;
            // The limits above keep this conversion in range, as a float that does not fit the
            // integer type has no defined result. A count cut from 70000 to 65535 leaves 4465 in
            // the remainder for the next call.
            requested = static_cast<unsigned short>(count);
            _remainder -= static_cast<float>(requested);
        }
        if (_dynDurationSet) {
            _durationRemain -= timeElapsed;
            // Disabling loads the repeat delay, if one is set. Particles counted above are still
            // returned for this step.
            if (!(_durationRemain > 0.0f))
                setEnabled(false);
        }
    } else if (_dynRepeatDelaySet) {
        _repeatDelayRemain -= timeElapsed;
        if (!(_repeatDelayRemain > 0.0f))
            setEnabled(true);
    }
    return requested;
}

// ---- positions ----

const Vec3& PUEmitter::getDerivedPosition()
{
    // Recomputed on each call and kept in a member, so the returned reference shows the new value
    // after the next call. An emitter that is itself marked for emission uses its own position
    // directly, without the technique's transform or the emitter scale.
    PUParticleSystem3D* system = getParticleSystem();
    if (_isMarkedForEmission || !system) {
        _derivedPosition = _position;
        return _derivedPosition;
    }
    _derivedPosition = system->getDerivedPointOf(scaledByEmitter(_position));
    return _derivedPosition;
}

// For offsets, not points; without a technique the offset comes back unchanged.
Vec3 PUEmitter::turnedWithTechnique(const Vec3& offset) const
{
    PUParticleSystem3D* system = getParticleSystem();
    return system ? system->getDerivedTurnOf(offset) : offset;
}

Vec3 PUEmitter::scaledByEmitter(const Vec3& v) const
{
    return Vec3(v.x * _emitterScale.x, v.y * _emitterScale.y, v.z * _emitterScale.z);
}

// Records how far the emitter moved since the previous call, or since prepare for the first one.
// The difference has to be taken before the stored position is replaced.
void PUEmitter::postUpdateEmitter(float deltaTime)
{
    const Vec3 current = getDerivedPosition();
    _latestPositionDiff = current - _latestPosition;
    _latestPosition = current;
}

// Looks up the emitted object by name without storing it. A technique is sought among the children
// of this technique's parent, that is, among its siblings; an emitter is sought within this
// technique. Null means there is no technique or parent to search, or nothing matched.
Ref* PUEmitter::findEmitsEntity() const
{
    PUParticleSystem3D* system = getParticleSystem();
    if (_emitsEntity || !system)
        return _emitsEntity;
    if (_emitsType == PUParticle3D::TECHNIQUE) {
        PUParticleSystem3D* parent = system->getParentParticleSystem();
        if (!parent)
            return nullptr;
        for (Node* child : parent->getChildren())
            if (child->getName() == _emitsName)
                return dynamic_cast<PUParticleSystem3D*>(child);
    } else if (_emitsType == PUParticle3D::EMITTER) {
        return system->getEmitter(_emitsName);
    }
    return nullptr;
}

// Resolves the emitted object once, marks it and remembers it; a name not found is tried again at
// the next prepare. The casts rely on findEmitsEntity choosing the kind by the same _emitsType.
void PUEmitter::prepare()
{
    if (!_emitsEntity) {
        if (_emitsType == PUParticle3D::TECHNIQUE) {
            if (auto* technique = static_cast<PUParticleSystem3D*>(findEmitsEntity())) {
                technique->setMarkedForEmission(true);
                _emitsEntity = technique;
            }
        } else if (_emitsType == PUParticle3D::EMITTER) {
            if (auto* emitter = static_cast<PUEmitter*>(findEmitsEntity())) {
                emitter->_isMarkedForEmission = true;
                _emitsEntity = emitter;
            }
        }
    }
    // Gives postUpdateEmitter a starting point, so that its first difference is real movement and
    // not the distance from an old position.
    _latestPosition = getDerivedPosition();
}

void PUEmitter::setEmitsName(const std::string& name)
{
    _emitsName = name;
    // The remembered object belongs to the former name; dropping it makes the next prepare search
    // again.
    _emitsEntity = nullptr;
}

// ---- setters ----

void PUEmitter::setParticleDirection(const Vec3& direction)
{
    // The direction is kept as given in _initialParticleDirection, while the working copy has
    // length 1, so that speed comes from the velocity attribute alone. The up vector is derived
    // from the working copy and must be renewed whenever it changes.
    _particleDirection = direction;
    _initialParticleDirection = direction;
    _particleDirection.normalize();
    _upVector = perpendicular(_particleDirection);
    _upVector.normalize();
}

// Setting either end switches initParticleOrientation from the single orientation to the range.
// The colour and texture coordinate ranges work the same way.
void PUEmitter::setParticleOrientationRangeStart(const Quaternion& orientation)
{
    _particleOrientationRangeStart = orientation;
    _particleOrientationRangeSet = true;
}

void PUEmitter::setParticleOrientationRangeEnd(const Quaternion& orientation)
{
    _particleOrientationRangeEnd = orientation;
    _particleOrientationRangeSet = true;
}

void PUEmitter::setParticleColorRangeStart(const Vec4& color)
{
    _particleColorRangeStart = color;
    _particleColorRangeSet = true;
}

void PUEmitter::setParticleColorRangeEnd(const Vec4& color)
{
    _particleColorRangeEnd = color;
    _particleColorRangeSet = true;
}

void PUEmitter::setParticleTextureCoordsRangeStart(uint16_t coords)
{
    _particleTextureCoordsRangeStart = coords;
    _particleTextureCoordsRangeSet = true;
}

void PUEmitter::setParticleTextureCoordsRangeEnd(uint16_t coords)
{
    _particleTextureCoordsRangeEnd = coords;
    _particleTextureCoordsRangeSet = true;
}

void PUEmitter::setDynEmissionRate(PUDynamicAttribute* attribute) { replaceAttribute(_dynEmissionRate, attribute); }
void PUEmitter::setDynTotalTimeToLive(PUDynamicAttribute* attribute) { replaceAttribute(_dynTotalTimeToLive, attribute); }
void PUEmitter::setDynParticleMass(PUDynamicAttribute* attribute) { replaceAttribute(_dynParticleMass, attribute); }
void PUEmitter::setDynVelocity(PUDynamicAttribute* attribute) { replaceAttribute(_dynVelocity, attribute); }
void PUEmitter::setDynAngle(PUDynamicAttribute* attribute) { replaceAttribute(_dynAngle, attribute); }

// Raises the flag before initTimeBased, which ignores the duration without it. An enabled emitter
// starts counting the new duration at once.
void PUEmitter::setDynDuration(PUDynamicAttribute* attribute)
{
    replaceAttribute(_dynDuration, attribute);
    _dynDurationSet = true;
    initTimeBased();
}

// Has an effect straight away only while the emitter is disabled; otherwise the delay is loaded
// when the duration ends.
void PUEmitter::setDynRepeatDelay(PUDynamicAttribute* attribute)
{
    replaceAttribute(_dynRepeatDelay, attribute);
    _dynRepeatDelaySet = true;
    initTimeBased();
}

// Once set, this takes precedence over separate width, height and depth in initParticleDimensions.
void PUEmitter::setDynParticleAllDimensions(PUDynamicAttribute* attribute)
{
    replaceAttribute(_dynParticleAllDimensions, attribute);
    _dynParticleAllDimensionsSet = true;
}

void PUEmitter::setDynParticleWidth(PUDynamicAttribute* attribute)
{
    replaceAttribute(_dynParticleWidth, attribute);
    _dynParticleWidthSet = true;
}

void PUEmitter::setDynParticleHeight(PUDynamicAttribute* attribute)
{
    replaceAttribute(_dynParticleHeight, attribute);
    _dynParticleHeightSet = true;
}

void PUEmitter::setDynParticleDepth(PUDynamicAttribute* attribute)
{
    replaceAttribute(_dynParticleDepth, attribute);
    _dynParticleDepthSet = true;
}

// ---- particle initialisation ----

void PUEmitter::initParticleForEmission(PUParticle3D* particle)
{
    // The order matters: a subclass may compute its direction from what the position step left
    // behind, and the velocity step multiplies the direction already set.
    particle->parentEmitter = this;
    initParticlePosition(particle);
    initParticleDirection(particle);
    initParticleVelocity(particle);
    initParticleOrientation(particle);
    initParticleMass(particle);
    initParticleColor(particle);
    initParticleTextureCoords(particle);
    const float ttl = initParticleTimeToLive();
    // One evaluation serves both fields. Asking twice could give a random attribute two different
    // lifetimes for the same particle.
    particle->timeToLive = ttl;
    particle->totalTimeToLive = ttl;
    initParticleDimensions(particle);
}

void PUEmitter::initParticlePosition(PUParticle3D* particle)
{
    const Vec3 p = getDerivedPosition();
    particle->position = p;
    particle->emissionPosition = p;
    particle->latestPosition = p;
}

void PUEmitter::generateAngle(float& angle)
{
    // The attribute is in degrees, the result in radians: a fixed 20 becomes about 0.349, then a
    // random share of that. Other kinds already vary and are used as they come.
    angle = PUDynamicAttributeHelper::calculate(_dynAngle, techniqueTime(), 0.0f) * kDegreesToRadians;
    // A fixed angle spreads from 0 up to itself; an angle of 0 needs no draw.
    if (angle != 0.0f && _dynAngle && _dynAngle->getType() == PUDynamicAttribute::DAT_FIXED)
        angle *= puRandomUnit();
}

// Crosses v with the x axis, or with the y axis when v is nearly parallel to x and the first
// product all but vanishes. (0, 1, 0) gives (0, 0, -1), and (1, 0, 0) gives (0, 0, 1).
Vec3 PUEmitter::perpendicular(const Vec3& v)
{
    Vec3 p;
    Vec3::cross(v, Vec3(1.0f, 0.0f, 0.0f), &p);
    if (p.lengthSquared() < 1e-12f)
        Vec3::cross(v, Vec3(0.0f, 1.0f, 0.0f), &p);
    p.normalize();
    return p;
}

// Tilts v by angle towards a random side: the up vector is first spun about v by a random part of
// a full turn, then serves as the axis of the tilt. With up perpendicular to v, the result lies
// exactly angle away from v. Since v is a rotation axis here, it must be normalised.
Vec3 PUEmitter::randomDeviant(const Vec3& v, float angle, const Vec3& up) const
{
    Vec3 newUp = up.isZero() ? perpendicular(v) : up;
    const float spin = static_cast<float>(static_cast<double>(puRandomUnit()) * M_PI * 2.0);
    newUp = rotated(newUp, v, spin);
    return rotated(v, newUp, angle);
}

void PUEmitter::initParticleDirection(PUParticle3D* particle)
{
    directAlong(particle, _particleDirection);
    // Measured before initParticleVelocity scales the direction by the speed.
    particle->emissionDirectionLength = particle->direction.length();
}

void PUEmitter::directAlong(PUParticle3D* particle, const Vec3& way)
{
    float angle = 0.0f;
    generateAngle(angle);
    particle->direction = angle != 0.0f ? randomDeviant(way, angle, _upVector) : way;
    particle->emissionDirection = particle->direction;
}

void PUEmitter::initParticleVelocity(PUParticle3D* particle)
{
    const float speed = PUDynamicAttributeHelper::calculate(_dynVelocity, techniqueTime(), 1.0f);
    // From here on the direction carries the speed in its length. emissionDirection was stored
    // earlier and stays unscaled.
    particle->direction *= speed;
    particle->emissionVelocity = speed;
    particle->emissionScaledDirectionLength = particle->direction.length();
}

void PUEmitter::initParticleOrientation(PUParticle3D* particle)
{
    if (_particleOrientationRangeSet)
        Quaternion::slerp(_particleOrientationRangeStart, _particleOrientationRangeEnd, puRandomUnit(),
                          &particle->orientation);
    else
        particle->orientation = _particleOrientation;
    particle->emissionOrientation = particle->orientation;
}

void PUEmitter::initParticleMass(PUParticle3D* particle)
{
    particle->mass = PUDynamicAttributeHelper::calculate(_dynParticleMass, techniqueTime(), PUParticle3D::DEFAULT_MASS);
}

void PUEmitter::initParticleColor(PUParticle3D* particle)
{
    if (_particleColorRangeSet) {
        // Walks the four components as an array, which relies on Vec4 holding x, y, z and w as
        // consecutive floats.
        const float* start = &_particleColorRangeStart.x;
        const float* end = &_particleColorRangeEnd.x;
        float* color = &particle->color.x;
        for (int i = 0; i < 4; ++i) {
            // Each component gets its own draw, and the ends may come in either order: 0.8 and 0.2
            // give 0.2 + 0.6 * draw, or 0.5 for a draw of 0.5.
            const float lo = std::min(start[i], end[i]);
            const float span = std::fabs(start[i] - end[i]);
            color[i] = lo + span * puSharedUnit();
        }
    } else {
        particle->color = _particleColor;
    }
    particle->emissionColor = particle->color;
}

void PUEmitter::initParticleTextureCoords(PUParticle3D* particle)
{
    if (_particleTextureCoordsRangeSet) {
        const float start = _particleTextureCoordsRangeStart;
        const float end = _particleTextureCoordsRangeEnd;
        // The added 0.999 lets the end value be reached despite truncation, for a start at or
        // below the end. From 0 to 3, a draw of 0.9 gives 3.599 and so 3; without it the result
        // would be 2.
        particle->textureCoordsCurrent = static_cast<uint16_t>(start + ((end + 0.999f) - start) * puSharedUnit());
    } else {
        particle->textureCoordsCurrent = _particleTextureCoords;
    }
}

float PUEmitter::initParticleTimeToLive()
{
    return PUDynamicAttributeHelper::calculate(_dynTotalTimeToLive, techniqueTime(), PUParticle3D::DEFAULT_TTL);
}

void PUEmitter::initParticleDimensions(PUParticle3D* particle)
{
    const float time = techniqueTime();
    // One evaluation serves all three sides, so a random size keeps its proportions and differs
    // only by the emitter scale.
    if (_dynParticleAllDimensionsSet && _dynParticleAllDimensions) {
        const float d = _dynParticleAllDimensions->getValue(time);
        particle->setOwnDimensions(_emitterScale.x * d, _emitterScale.y * d, _emitterScale.z * d);
        return;
    }
    if (!_dynParticleWidthSet && !_dynParticleHeightSet && !_dynParticleDepthSet) {
        PUParticleSystem3D* system = getParticleSystem();
        if (system) {
            // With no size set on the emitter, the technique's defaults are scaled and written to
            // the fields directly; the bounding radius is then refreshed from them.
            particle->width = _emitterScale.x * system->getDefaultWidth();
            particle->height = _emitterScale.y * system->getDefaultHeight();
            particle->depth = _emitterScale.z * system->getDefaultDepth();
        }
        particle->calculateBoundingSphereRadius();
        return;
    }
    // As soon as one side is set, the technique's defaults no longer apply and sides without a
    // value become 0. A width of 5 alone, with a scale of 2 in x, gives 10, 0 and 0.
    const float w = _dynParticleWidthSet && _dynParticleWidth ? _dynParticleWidth->getValue(time) : 0.0f;
    const float h = _dynParticleHeightSet && _dynParticleHeight ? _dynParticleHeight->getValue(time) : 0.0f;
    const float d = _dynParticleDepthSet && _dynParticleDepth ? _dynParticleDepth->getValue(time) : 0.0f;
    particle->setOwnDimensions(_emitterScale.x * w, _emitterScale.y * h, _emitterScale.z * d);
}

// ---- copying ----

void PUEmitter::copyAttributesTo(PUEmitter* emitter)
{
    // Plain values go first: the duration and repeat delay setters further down call
    // initTimeBased, which reads the enabled state, the Set flags and the technique's time from
    // the copy.
    emitter->_name = _name;
    emitter->_emitterType = _emitterType;
    emitter->_emitsName = _emitsName;
    emitter->_emitsType = _emitsType;
    // The copy looks up its own target by name when it is prepared.
    emitter->_emitsEntity = nullptr;
    emitter->_position = _position;
    emitter->_isEnabled = _isEnabled;
    emitter->_originEnabled = _originEnabled;
    emitter->_originEnabledSet = _originEnabledSet;
    emitter->_particleDirection = _particleDirection;
    emitter->_initialParticleDirection = _initialParticleDirection;
    emitter->_particleOrientation = _particleOrientation;
    emitter->_particleOrientationRangeStart = _particleOrientationRangeStart;
    emitter->_particleOrientationRangeEnd = _particleOrientationRangeEnd;
    emitter->_particleOrientationRangeSet = _particleOrientationRangeSet;
    emitter->_isMarkedForEmission = _isMarkedForEmission;
    emitter->_particleSystem = _particleSystem;
    emitter->_autoDirection = _autoDirection;
    emitter->_forceEmission = _forceEmission;
    // The copy takes the current force setting as its initial one too and, with both executed
    // flags cleared, can make its own burst even if this emitter has already made one.
    emitter->_initialForceEmission = _forceEmission;
    emitter->_forceEmissionExecuted = false;
    emitter->_initialForceEmissionExecuted = false;
    emitter->_dynDurationSet = _dynDurationSet;
    emitter->_dynRepeatDelaySet = _dynRepeatDelaySet;
    emitter->_dynParticleAllDimensionsSet = _dynParticleAllDimensionsSet;
    emitter->_dynParticleWidthSet = _dynParticleWidthSet;
    emitter->_dynParticleHeightSet = _dynParticleHeightSet;
    emitter->_dynParticleDepthSet = _dynParticleDepthSet;
    emitter->_emitterScale = _emitterScale;
    emitter->_particleColor = _particleColor;
    emitter->_particleColorRangeStart = _particleColorRangeStart;
    emitter->_particleColorRangeEnd = _particleColorRangeEnd;
    emitter->_particleColorRangeSet = _particleColorRangeSet;
    emitter->_keepLocal = _keepLocal;
    emitter->_particleTextureCoords = _particleTextureCoords;
    emitter->_particleTextureCoordsRangeStart = _particleTextureCoordsRangeStart;
    emitter->_particleTextureCoordsRangeEnd = _particleTextureCoordsRangeEnd;
    emitter->_particleTextureCoordsRangeSet = _particleTextureCoordsRangeSet;

    // Cloned, not shared, because every emitter deletes its own attributes and a shared one would
    // be deleted twice.
    emitter->setDynEmissionRate(cloneOf(_dynEmissionRate));
    emitter->setDynTotalTimeToLive(cloneOf(_dynTotalTimeToLive));
    emitter->setDynVelocity(cloneOf(_dynVelocity));
    // These setters also raise their Set flag, so calling them for an unset value would give the
    // copy a duration, delay or size that this emitter does not use.
    if (_dynDurationSet)
        emitter->setDynDuration(cloneOf(_dynDuration));
    if (_dynRepeatDelaySet)
        emitter->setDynRepeatDelay(cloneOf(_dynRepeatDelay));
    emitter->setDynParticleMass(cloneOf(_dynParticleMass));
    emitter->setDynAngle(cloneOf(_dynAngle));
    if (_dynParticleAllDimensionsSet)
        emitter->setDynParticleAllDimensions(cloneOf(_dynParticleAllDimensions));
    if (_dynParticleWidthSet)
        emitter->setDynParticleWidth(cloneOf(_dynParticleWidth));
    if (_dynParticleHeightSet)
        emitter->setDynParticleHeight(cloneOf(_dynParticleHeight));
    if (_dynParticleDepthSet)
        emitter->setDynParticleDepth(cloneOf(_dynParticleDepth));
}

} // namespace rook
