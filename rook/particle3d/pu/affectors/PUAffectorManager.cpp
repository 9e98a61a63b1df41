#include "rook/particle3d/pu/affectors/PUAffectorManager.h"

namespace rook {

PUAffectorManager* PUAffectorManager::Instance()
{
    static PUAffectorManager manager;
    return &manager;
}

PUScriptTranslator* PUAffectorManager::getTranslator(const std::string& type)
{
    if (type == "Align")
        return &_alignAffectorTranslator;
    if (type == "Dummy02")
        return &_baseColliderTranslator;
    if (type == "Dummy01")
        return &_baseForceAffectorTranslator;
    if (type == "BoxCollider")
        return &_boxColliderTranslator;
    if (type == "ForceField")
        return &_forceFieldAffectorTranslator;
    if (type == "Gravity")
        return &_gravityAffectorTranslator;
    if (type == "InterParticleCollider")
        return &_interParticleColliderTranslator;
    if (type == "Jet")
        return &_jetAffectorTranslator;
    if (type == "LinearForce")
        return &_linearForceAffectorTranslator;
    if (type == "PlaneCollider")
        return &_planeColliderTranslator;
    if (type == "SineForce")
        return &_sineForceAffectorTranslator;
    if (type == "SphereCollider")
        return &_sphereColliderTranslator;
    if (type == "Vortex")
        return &_vortexAffectorTranslator;
    return nullptr;
}

PUAffector* PUAffectorManager::createAffector(const std::string& type)
{
    if (type == "Align")
        return PUAlignAffector::create();
    if (type == "BoxCollider")
        return PUBoxCollider::create();
    if (type == "ForceField")
        return PUForceFieldAffector::create();
    if (type == "Gravity")
        return PUGravityAffector::create();
    if (type == "InterParticleCollider")
        return PUParticle3DInterParticleCollider::create();
    if (type == "Jet")
        return PUJetAffector::create();
    if (type == "LinearForce")
        return PULinearForceAffector::create();
    if (type == "PlaneCollider")
        return PUPlaneCollider::create();
    if (type == "SineForce")
        return PUSineForceAffector::create();
    if (type == "SphereCollider")
        return PUSphereCollider::create();
    if (type == "Vortex")
        return PUVortexAffector::create();
    return nullptr;
}

} // namespace rook
