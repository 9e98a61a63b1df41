#include "rook/particle3d/pu/affectors/appearance/PUScaleAffector.h"

#include <algorithm>

#include "rook/particle3d/pu/PUCreate.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttributeTranslator.h"

namespace rook {

PUScaleAffector* PUScaleAffector::create()
{
    return puCreate<PUScaleAffector>();
}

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

void PUScaleAffector::setDynScaleXYZ(PUDynamicAttribute* rate)
{
    _dynScaleXYZ.reset(rate);
    _dynScaleXYZSet = true;
}

float PUScaleAffector::inputOf(const PUParticle3D* particle) const
{
    PUParticleSystem3D* system = getParticleSystem();
    return _sinceStartSystem && system ? system->getTimeElapsedSinceStart() : particle->timeFraction;
}

void PUScaleAffector::updatePUAffector(PUParticle3D* particle, float deltaTime)
{
    const float x = inputOf(particle);
    const Vec3& s = _affectorScale;
    float w, h, d;
    if (_dynScaleXYZSet) {
        const float ds = _dynScaleXYZ.value(x) * deltaTime * calculateAffectSpecialisationFactor(particle);
        w = std::max(particle->width + ds * s.x, 0.0f);
        h = std::max(particle->height + ds * s.y, 0.0f);
        d = std::max(particle->depth + ds * s.z, 0.0f);
    } else {
        // An axis not set, or one that would shrink to nothing, keeps its size (0 is ignored).
        auto grow = [&](bool set, const PUAttributeHolder& rate, float size, float scale) {
            if (!set)
                return 0.0f;
            const float grown = size + rate.value(x) * deltaTime * scale;
            return grown > 0.0f ? grown : 0.0f;
        };
        w = grow(_dynScaleXSet, _dynScaleX, particle->width, s.x);
        h = grow(_dynScaleYSet, _dynScaleY, particle->height, s.y);
        d = grow(_dynScaleZSet, _dynScaleZ, particle->depth, s.z);
    }
    particle->setOwnDimensions(w, h, d);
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
    scale->_dynScaleXSet = _dynScaleXSet;
    scale->_dynScaleYSet = _dynScaleYSet;
    scale->_dynScaleZSet = _dynScaleZSet;
    scale->_dynScaleXYZSet = _dynScaleXYZSet;
    scale->_sinceStartSystem = _sinceStartSystem;
}

namespace {

using RateSetter = void (PUScaleAffector::*)(PUDynamicAttribute*);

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
    if (!setter)
        return false;
    return PUDynamicAttributeTranslator::applyObject(compiler, child,
                                                     static_cast<PUScaleAffector*>(child->parent->context), setter);
}

} // namespace rook
