// The registry of affector kinds: the kind translator and the factory of each script type word,
// compared by exact (case-sensitive) equality in a fixed order. "Dummy01" and "Dummy02" name the
// translators of the force and collider keywords but make no affector.
#pragma once

#include <string>

#include "rook/particle3d/pu/PUKindTable.h"

#include "rook/particle3d/pu/affectors/appearance/PUColorAffector.h"
#include "rook/particle3d/pu/affectors/appearance/PUGeometryRotator.h"
#include "rook/particle3d/pu/affectors/appearance/PUScaleAffector.h"
#include "rook/particle3d/pu/affectors/appearance/PUScaleVelocityAffector.h"
#include "rook/particle3d/pu/affectors/appearance/PUTextureAnimator.h"
#include "rook/particle3d/pu/affectors/appearance/PUTextureRotator.h"
#include "rook/particle3d/pu/affectors/colliders/PUBaseCollider.h"
#include "rook/particle3d/pu/affectors/colliders/PUBoxCollider.h"
#include "rook/particle3d/pu/affectors/colliders/PUParticle3DInterParticleCollider.h"
#include "rook/particle3d/pu/affectors/colliders/PUPlaneCollider.h"
#include "rook/particle3d/pu/affectors/colliders/PUSphereCollider.h"
#include "rook/particle3d/pu/affectors/forces/PUAlignAffector.h"
#include "rook/particle3d/pu/affectors/forces/PUBaseForceAffector.h"
#include "rook/particle3d/pu/affectors/forces/PUForceFieldAffector.h"
#include "rook/particle3d/pu/affectors/forces/PUGravityAffector.h"
#include "rook/particle3d/pu/affectors/forces/PUJetAffector.h"
#include "rook/particle3d/pu/affectors/forces/PULinearForceAffector.h"
#include "rook/particle3d/pu/affectors/forces/PUSineForceAffector.h"
#include "rook/particle3d/pu/affectors/forces/PUVortexAffector.h"
#include "rook/particle3d/pu/affectors/motion/PUCollisionAvoidanceAffector.h"
#include "rook/particle3d/pu/affectors/motion/PUFlockCenteringAffector.h"
#include "rook/particle3d/pu/affectors/motion/PULineAffector.h"
#include "rook/particle3d/pu/affectors/motion/PUParticleFollower.h"
#include "rook/particle3d/pu/affectors/motion/PUPathFollower.h"
#include "rook/particle3d/pu/affectors/motion/PURandomiser.h"
#include "rook/particle3d/pu/affectors/motion/PUVelocityMatchingAffector.h"

namespace rook {

class PUAffector;
class PUScriptTranslator;

// Owns one translator for each type word and the table that points to them. Because the rows hold
// addresses of this object's own members, the manager has to stay where it was built: a copy's
// table would still lead to the translators of the source. Use it through Instance().
class PUAffectorManager {
public:
    // The manager belongs to the function that returns it; callers must not delete it.
    static PUAffectorManager* Instance();

    // The kind translator of type, or null for a word the registry does not know.
    PUScriptTranslator* getTranslator(const std::string& type);
    // A new autoreleased affector of type, or null for a word that makes none.
    PUAffector* createAffector(const std::string& type);

private:
    // Private, so that Instance() is the one place that makes a manager.
    PUAffectorManager();

    // The translators are held by value and live as long as the manager, so the pointers
    // getTranslator returns need no release. Two requests for "Align" get this same object, and
    // whatever state a translator keeps between calls is therefore shared by its users.
    PUAlignAffectorTranslator _alignAffectorTranslator;
    // Found under "Dummy02", a row without a factory: the concrete colliders have their own words,
    // such as "BoxCollider".
    PUBaseColliderTranslator _baseColliderTranslator;
    // Found under "Dummy01", likewise without a factory; "Gravity" or "LinearForce" are words that
    // do make a force.
    PUBaseForceAffectorTranslator _baseForceAffectorTranslator;
    PUBoxColliderTranslator _boxColliderTranslator;
    PUCollisionAvoidanceAffectorTranslator _collisionAvoidanceAffectorTranslator;
    PUColorAffectorTranslator _colorAffectorTranslator;
    PUFlockCenteringAffectorTranslator _flockCenteringAffectorTranslator;
    PUForceFieldAffectorTranslator _forceFieldAffectorTranslator;
    PUGeometryRotatorTranslator _geometryRotatorTranslator;
    PUGravityAffectorTranslator _gravityAffectorTranslator;
    // Its word is "InterParticleCollider", and the affector made for it is
    // PUParticle3DInterParticleCollider.
    PUInterParticleColliderTranslator _interParticleColliderTranslator;
    PUJetAffectorTranslator _jetAffectorTranslator;
    PULineAffectorTranslator _lineAffectorTranslator;
    PULinearForceAffectorTranslator _linearForceAffectorTranslator;
    PUParticleFollowerTranslator _particleFollowerTranslator;
    PUPathFollowerTranslator _pathFollowerTranslator;
    PUPlaneColliderTranslator _planeColliderTranslator;
    PURandomiserTranslator _randomiserTranslator;
    PUScaleAffectorTranslator _scaleAffectorTranslator;
    PUScaleVelocityAffectorTranslator _scaleVelocityAffectorTranslator;
    PUSineForceAffectorTranslator _sineForceAffectorTranslator;
    PUSphereColliderTranslator _sphereColliderTranslator;
    PUTextureAnimatorTranslator _textureAnimatorTranslator;
    PUTextureRotatorTranslator _textureRotatorTranslator;
    PUVelocityMatchingAffectorTranslator _velocityMatchingAffectorTranslator;
    PUVortexAffectorTranslator _vortexAffectorTranslator;
    // Must stay below the translators. Members are built in declaration order, so each address put
    // in a row is that of a finished translator, and they are destroyed in reverse, so the table
    // goes before the objects it points to. A translator added for a new kind belongs above this
    // line, with its row in the constructor.
    PUKindTable<PUAffector> _kinds;
};

} // namespace rook
