/*
 * Changes the sizes of particles over time, by one common rate for the three dimensions or by a
 * rate for each axis. The common rate takes precedence whenever it has been set. Rates are read at
 * the particle's age fraction or at the time since the system started, and multiplied by the time
 * step and the affector's scale. Where a rate cannot differ between particles, the growth is
 * worked out once and reused for the batch or offered to the kernels. The uniformity tests
 * therefore have to agree with what the update of a single particle reads.
 */
#include "rook/particle3d/pu/affectors/appearance/PUScaleAffector.h"

#include <algorithm>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/affectors/PUParticleKernels.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttributeTranslator.h"

namespace rook {

PUScaleAffector* PUScaleAffector::create()
{
    return puCreate<PUScaleAffector>();
}

// The flag is what makes the update read this rate; while it is false the axis gets no growth,
// whatever the holder contains.
void PUScaleAffector::setDynScaleX(PUDynamicAttribute* rate)
{
    _dynScaleX.reset(rate);
    _dynScaleXSet = true;
}

void PUScaleAffector::setDynScaleY(PUDynamicAttribute* rate)
{
    _dynScaleY.reset(rate);
    _dynScaleYSet = true;
}

void PUScaleAffector::setDynScaleZ(PUDynamicAttribute* rate)
{
    _dynScaleZ.reset(rate);
    _dynScaleZSet = true;
}

// Once this is set the three axis rates are ignored, no matter which setter ran first.
void PUScaleAffector::setDynScaleXYZ(PUDynamicAttribute* rate)
{
    _dynScaleXYZ.reset(rate);
    _dynScaleXYZSet = true;
}

// Falls back to the particle's age fraction while the affector has no system, even when system
// time was asked for.
float PUScaleAffector::inputOf(const PUParticle3D* particle) const
{
    PUParticleSystem3D* system = getParticleSystem();
    return _sinceStartSystem && system ? system->getTimeElapsedSinceStart() : particle->timeFraction;
}

// An axis without a rate is passed to setOwnDimensions as 0, and so is one whose sum is not above
// 0 or is not a number: a width of 2 with a growth of -3 gives 0, with a growth of 0.5 it gives
// 2.5.
inline void PUScaleAffector::growAxes(PUParticle3D* particle, const Vec3& grow) const
{
    auto grown = [](bool set, float size, float by) {
        if (!set)
            return 0.0f;
        const float value = size + by;
        return value > 0.0f ? value : 0.0f;
    };
    particle->setOwnDimensions(grown(_dynScaleXSet, particle->width, grow.x),
                               grown(_dynScaleYSet, particle->height, grow.y),
                               grown(_dynScaleZSet, particle->depth, grow.z));
}

Vec3 PUScaleAffector::axisGrowth(float x, float deltaTime) const
{
    // The rates are read x, y, z in turn (a random one draws).
    const Vec3& s = _affectorScale;
    auto by = [&](bool set, const PUAttributeHolder& rate, float scale) {
        // An unset axis does not read its rate, so it draws no random number either. A rate of 3,
        // a step of 0.1 and a scale of 2 give a growth of 0.6.
        return set ? rate.value(x) * deltaTime * scale : 0.0f;
    };
    Vec3 grow;
    // Separate assignments fix the order of the reads; as arguments of one constructor call their
    // order would be unspecified.
    grow.x = by(_dynScaleXSet, _dynScaleX, s.x);
    grow.y = by(_dynScaleYSet, _dynScaleY, s.y);
    grow.z = by(_dynScaleZSet, _dynScaleZ, s.z);
    return grow;
}

void PUScaleAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    const float x = inputOf(particle);
    const Vec3& s = _affectorScale;
    if (_dynScaleXYZSet) {
        // The specialisation factor is computed for the particle and applies to the common rate
        // only; the axis rates below do without it.
        const float ds = _dynScaleXYZ.value(x) * deltaTime * calculateAffectSpecialisationFactor(particle);
        PUParticleKernels::grow(particle, Vec3(ds * s.x, ds * s.y, ds * s.z));
        return;
    }
    growAxes(particle, axisGrowth(x, deltaTime));
}

// Only the rates an update would read count: with a common rate set, a random axis rate does not
// matter. Random rates rule this out because each read draws, which ties a particle's result to
// the order of the visits.
bool PUScaleAffector::isParticleLocal() const
{
    auto random = [](bool set, const PUAttributeHolder& rate) {
        return set && rate.get() && rate.get()->getType() == PUDynamicAttribute::DAT_RANDOM;
    };
    if (_dynScaleXYZSet)
        return !random(true, _dynScaleXYZ);
    return !random(_dynScaleXSet, _dynScaleX) && !random(_dynScaleYSet, _dynScaleY) &&
           !random(_dynScaleZSet, _dynScaleZ);
}

// Tells whether the rate has one value for all particles of an update. A missing or fixed
// attribute does not depend on the input; another kind qualifies only when its input is the
// system's time, which the particles share, and it is not random.
bool PUScaleAffector::isUniform(const PUAttributeHolder& rate) const
{
    const PUDynamicAttribute* attribute = rate.get();
    if (!attribute || attribute->getType() == PUDynamicAttribute::DAT_FIXED)
        return true;
    return _sinceStartSystem && getParticleSystem() && attribute->getType() != PUDynamicAttribute::DAT_RANDOM;
}

float PUScaleAffector::uniformInput() const
{
    PUParticleSystem3D* system = getParticleSystem();
    // The 0 is reached only for rates that ignore their input, because isUniform accepts the
    // others only when system time is in use and a system is present.
    return _sinceStartSystem && system ? system->getTimeElapsedSinceStart() : 0.0f;
}

// The unit factor is required because uniformGrowth leaves out the specialisation factor that the
// update of a single particle applies.
bool PUScaleAffector::growsAllUniformly() const
{
    return _dynScaleXYZSet && hasUnitFactor() && isUniform(_dynScaleXYZ);
}

Vec3 PUScaleAffector::uniformGrowth(float delta) const
{
    // A rate of 2, a step of 0.5 and a scale of (1, 1, 0.5) give a growth of (1, 1, 0.5).
    const float ds = _dynScaleXYZ.value(uniformInput()) * delta;
    const Vec3& s = _affectorScale;
    return Vec3(ds * s.x, ds * s.y, ds * s.z);
}

void PUScaleAffector::processParticles(PUParticle3D* const* particles, size_t count, float delta, bool firstParticle)
{
    // Rates that are the same for every particle are read once; the sums are those of the
    // update particle by particle.
    if (growsAllUniformly()) {
        const Vec3 grow = uniformGrowth(delta);
        forEachAffected(particles, count, delta, firstParticle,
                        [grow](PUParticle3D* p) { PUParticleKernels::grow(p, grow); });
        return;
    }
    // The test for the common rate is needed here: when that rate is set but varies between
    // particles, it still overrides the axis rates, so the batch must go to the last path.
    if (!_dynScaleXYZSet && isUniform(_dynScaleX) && isUniform(_dynScaleY) && isUniform(_dynScaleZ)) {
        const Vec3 grow = axisGrowth(uniformInput(), delta);
        // Only the growth is shared; growAxes still adds it to each particle's own sizes.
        forEachAffected(particles, count, delta, firstParticle, [this, grow](PUParticle3D* p) { growAxes(p, grow); });
        return;
    }
    forEachAffected(particles, count, delta, firstParticle,
                    [&](PUParticle3D* p) { PUScaleAffector::updatePUAffector(p, delta); });
}

bool PUScaleAffector::offerKernel(PUParticleKernels& kernels, float delta)
{
    // takeGrowth comes last because it claims the slot as it succeeds, so the other conditions
    // must already hold. Axis rates are not offered, since growsAllUniformly requires the common
    // one.
    return growsAllUniformly() && _excludedEmitters.empty() && kernels.takeGrowth(uniformGrowth(delta));
}

void PUScaleAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* scale = dynamic_cast<PUScaleAffector*>(affector);
    if (!scale)
        return;
    scale->_dynScaleX.cloneFrom(_dynScaleX);
    scale->_dynScaleY.cloneFrom(_dynScaleY);
    scale->_dynScaleZ.cloneFrom(_dynScaleZ);
    scale->_dynScaleXYZ.cloneFrom(_dynScaleXYZ);
    // The flags travel with the rates, so that the copy chooses the same path in its updates as
    // this affector.
    scale->_dynScaleXSet = _dynScaleXSet;
    scale->_dynScaleYSet = _dynScaleYSet;
    scale->_dynScaleZSet = _dynScaleZSet;
    scale->_dynScaleXYZSet = _dynScaleXYZSet;
    scale->_sinceStartSystem = _sinceStartSystem;
}

namespace {

using RateSetter = void (PUScaleAffector::*)(PUDynamicAttribute*);

// Serves both the property and the object form of a rate, so the two accept the same words. A null
// result means that the word names no rate.
RateSetter rateSetterOf(const std::string& word)
{
    if (isPUKeyword(word, PU_KW_XYZ_SCALE))
        return &PUScaleAffector::setDynScaleXYZ;
    if (isPUKeyword(word, PU_KW_X_SCALE))
        return &PUScaleAffector::setDynScaleX;
    if (isPUKeyword(word, PU_KW_Y_SCALE))
        return &PUScaleAffector::setDynScaleY;
    if (isPUKeyword(word, PU_KW_Z_SCALE))
        return &PUScaleAffector::setDynScaleZ;
    return nullptr;
}

} // namespace

bool PUScaleAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    auto* affector = static_cast<PUScaleAffector*>(prop->parent->context);
    // A rate given as a plain property goes through applyFixed, one given as a nested object
    // through applyObject below.
    if (RateSetter setter = rateSetterOf(prop->name))
        return PUDynamicAttributeTranslator::applyFixed(compiler, prop, affector, setter);
    if (isOneOf(prop->name, {PU_KW_SINCE_START_SYSTEM}))
        return apply(readBool, compiler, prop, affector, &PUScaleAffector::setSinceStartSystem);
    return false;
}

bool PUScaleAffectorTranslator::translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* child = static_cast<PUObjectAbstractNode*>(node);
    RateSetter setter = rateSetterOf(child->className);
    // Lets the caller try the object elsewhere, and keeps a null setter from reaching applyObject.
    if (!setter)
        return false;
    return PUDynamicAttributeTranslator::applyObject(compiler, child,
                                                     static_cast<PUScaleAffector*>(child->parent->context), setter);
}

} // namespace rook
