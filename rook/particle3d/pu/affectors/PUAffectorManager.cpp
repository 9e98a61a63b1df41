/*
 * Ties the script's type words for affectors to their translators and factory functions. The
 * constructor fills one table when Instance() first runs; getTranslator and createAffector then
 * only look words up in it. A new kind needs a row here as well as a translator member in the
 * class.
 */
#include "rook/particle3d/pu/affectors/PUAffectorManager.h"

namespace rook {

PUAffectorManager* PUAffectorManager::Instance()
{
    // Built on the first call and kept until the program exits; C++ guarantees a single
    // construction even when several threads make that first call together.
    static PUAffectorManager manager;
    return &manager;
}

namespace {

// A constant function pointer for each Kind, so that a row can name its factory as
// make<PUJetAffector> without spelling out the table's type.
template <class Kind>
PUAffector* (*const make)() = &PUKindTable<PUAffector>::make<Kind>;

} // namespace

// Each row holds the word, the address of a translator member and a factory. The word need not
// follow the class name: "Colour" makes a PUColorAffector. With a null factory the word can be
// translated but not created, so "Dummy01" gives a translator from getTranslator and null from
// createAffector.
PUAffectorManager::PUAffectorManager()
    : _kinds{
        {"Align", &_alignAffectorTranslator, make<PUAlignAffector>},
        {"Dummy02", &_baseColliderTranslator, nullptr},
        {"Dummy01", &_baseForceAffectorTranslator, nullptr},
        {"BoxCollider", &_boxColliderTranslator, make<PUBoxCollider>},
        {"CollisionAvoidance", &_collisionAvoidanceAffectorTranslator,
         make<PUCollisionAvoidanceAffector>},
        {"Colour", &_colorAffectorTranslator, make<PUColorAffector>},
        {"FlockCentering", &_flockCenteringAffectorTranslator, make<PUFlockCenteringAffector>},
        {"ForceField", &_forceFieldAffectorTranslator, make<PUForceFieldAffector>},
        {"GeometryRotator", &_geometryRotatorTranslator, make<PUGeometryRotator>},
        {"Gravity", &_gravityAffectorTranslator, make<PUGravityAffector>},
        {"InterParticleCollider", &_interParticleColliderTranslator,
         make<PUParticle3DInterParticleCollider>},
        {"Jet", &_jetAffectorTranslator, make<PUJetAffector>},
        {"Line", &_lineAffectorTranslator, make<PULineAffector>},
        {"LinearForce", &_linearForceAffectorTranslator, make<PULinearForceAffector>},
        {"ParticleFollower", &_particleFollowerTranslator, make<PUParticleFollower>},
        {"PathFollower", &_pathFollowerTranslator, make<PUPathFollower>},
        {"PlaneCollider", &_planeColliderTranslator, make<PUPlaneCollider>},
        {"Randomiser", &_randomiserTranslator, make<PURandomiser>},
        {"Scale", &_scaleAffectorTranslator, make<PUScaleAffector>},
        {"ScaleVelocity", &_scaleVelocityAffectorTranslator, make<PUScaleVelocityAffector>},
        {"SineForce", &_sineForceAffectorTranslator, make<PUSineForceAffector>},
        {"SphereCollider", &_sphereColliderTranslator, make<PUSphereCollider>},
        {"TextureAnimator", &_textureAnimatorTranslator, make<PUTextureAnimator>},
        {"TextureRotator", &_textureRotatorTranslator, make<PUTextureRotator>},
        {"VelocityMatching", &_velocityMatchingAffectorTranslator, make<PUVelocityMatchingAffector>},
        {"Vortex", &_vortexAffectorTranslator, make<PUVortexAffector>},
      }
{
}

PUScriptTranslator* PUAffectorManager::getTranslator(const std::string& type)
{
    return _kinds.translator(type);
}

PUAffector* PUAffectorManager::createAffector(const std::string& type)
{
    // The new affector is autoreleased, so a caller that means to keep it must retain it.
    return _kinds.create(type);
}

} // namespace rook
