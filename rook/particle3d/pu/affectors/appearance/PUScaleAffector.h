// Growth of each particle's width, height and depth, at rates that are attributes of its age (or
// of the system's time).
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/attributes/PUAttributeHolder.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUScaleAffector final : public PUAffector {
public:
    static PUScaleAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    // Unless a rate in use is random (a draw for every particle).
    bool isParticleLocal() const override;
    void processParticles(PUParticle3D* const* particles, size_t count, float delta, bool firstParticle) override;
    // An all-axes rate that is the same for every particle of the update, at a factor of 1, with
    // no excluded emitter: the growth of the update.
    bool offerKernel(PUParticleKernels& kernels, float delta) override;

    // Each takes ownership of the rate and marks it as set.
    void setDynScaleX(PUDynamicAttribute* rate);
    void setDynScaleY(PUDynamicAttribute* rate);
    void setDynScaleZ(PUDynamicAttribute* rate);
    void setDynScaleXYZ(PUDynamicAttribute* rate);
    PUDynamicAttribute* getDynScaleX() const { return _dynScaleX.get(); }
    PUDynamicAttribute* getDynScaleY() const { return _dynScaleY.get(); }
    PUDynamicAttribute* getDynScaleZ() const { return _dynScaleZ.get(); }
    PUDynamicAttribute* getDynScaleXYZ() const { return _dynScaleXYZ.get(); }
    void setSinceStartSystem(bool sinceStart) { _sinceStartSystem = sinceStart; }
    bool isSinceStartSystem() const { return _sinceStartSystem; }

private:
    float inputOf(const PUParticle3D* particle) const;
    // The input of rates that are the same for every particle: the system's time, or 0.
    float uniformInput() const;
    // Whether the all-axes rate is in use, the same for every particle, at a factor of 1.
    bool growsAllUniformly() const;
    // What the all-axes rate grows each dimension by in delta seconds (growsAllUniformly).
    Vec3 uniformGrowth(float delta) const;
    // The rate is the same for every particle of an update: fixed, or of the system's time.
    bool isUniform(const PUAttributeHolder& rate) const;
    // What each set axis grows by in deltaTime at the rates' value at x (0 for an unset one).
    Vec3 axisGrowth(float x, float deltaTime) const;
    // The single-axis growth: each set axis plus its share, an unset one or one that would
    // reach 0 or below kept.
    void growAxes(PUParticle3D* particle, const Vec3& grow) const;

    PUAttributeHolder _dynScaleX{1.0f};
    PUAttributeHolder _dynScaleY{1.0f};
    PUAttributeHolder _dynScaleZ{1.0f};
    PUAttributeHolder _dynScaleXYZ{1.0f};
    bool _dynScaleXSet = false;
    bool _dynScaleYSet = false;
    bool _dynScaleZSet = false;
    bool _dynScaleXYZSet = false;
    bool _sinceStartSystem = false;
};

class PUScaleAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
