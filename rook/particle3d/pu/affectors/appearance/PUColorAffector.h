// Colour over a particle's life: a map from the age fraction to colours, interpolated; the
// colour replaces the particle's or multiplies its colour at emission.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "rook/foundation/math/Vec4.h"
#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/affectors/PUParticleKernels.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUColorAffector final : public PUAffector {
public:
    enum ColorOperation : int32_t { CAO_MULTIPLY = 0, CAO_SET = 1 };

    static PUColorAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;
    bool isParticleLocal() const override { return true; }
    void processParticles(PUParticle3D* const* particles, size_t count, float delta, bool firstParticle) override;
    // With a map of keys in ascending order and no excluded emitter.
    bool offerKernel(PUParticleKernels& kernels, float delta) override;

    // Adds the colour at the age fraction (replacing one at exactly that fraction).
    void addColor(float timeFraction, const Vec4& color);
    const std::map<float, Vec4>& getColorMap() const { return _colorMap; }
    void clearColorMap();
    void setColorOperation(ColorOperation operation) { _colorOperation = operation; }
    ColorOperation getColorOperation() const { return _colorOperation; }

private:
    // The map laid out flat for the per-particle look-up, made again whenever the map changes.
    void flatten();
    PUParticleKernels::ColourMap view() const;

    std::map<float, Vec4> _colorMap;
    ColorOperation _colorOperation = CAO_SET;
    // The keys in order, each entry's colour, and for each entry but the last the distance to
    // the next key and the difference to the next colour.
    std::vector<float> _times;
    std::vector<Vec4> _colours;
    std::vector<float> _gaps;
    std::vector<Vec4> _spans;
    // Every key is below the next (no key is not-a-number): the particles of an update may then
    // keep the entry of the particle before them while it serves.
    bool _ascending = true;
};

class PUColorAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
