// Which cell of a texture atlas each particle shows: the cells from start to end in a loop, up and
// down, or at random, changing every shared time step or, without one, so that one pass takes the
// particle's whole life.
#pragma once

#include <cstdint>

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUTextureAnimator : public PUAffector {
public:
    enum TextureAnimationType : int32_t { TAT_LOOP = 0, TAT_UP_DOWN = 1, TAT_RANDOM = 2 };

    static PUTextureAnimator* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void initParticleForEmission(PUParticle3D* particle) override;
    void copyAttributesTo(PUAffector* affector) override;

    // A shared time step for all particles (it cannot be unset).
    void setAnimationTimeStep(float step);
    float getAnimationTimeStep() const { return _animationTimeStep; }
    bool isAnimationTimeStepSet() const { return _animationTimeStepSet; }
    void setTextureAnimationType(TextureAnimationType type) { _textureAnimationType = type; }
    TextureAnimationType getTextureAnimationType() const { return _textureAnimationType; }
    void setTextureCoordsStart(uint16_t start) { _textureCoordsStart = start; }
    uint16_t getTextureCoordsStart() const { return _textureCoordsStart; }
    void setTextureCoordsEnd(uint16_t end) { _textureCoordsEnd = end; }
    uint16_t getTextureCoordsEnd() const { return _textureCoordsEnd; }
    void setStartRandom(bool random) { _startRandom = random; }
    bool isStartRandom() const { return _startRandom; }

private:
    uint16_t randomCell() const;
    void determineNextTextureCoords(PUParticle3D* particle);

    float _animationTimeStep = 0.0f;
    float _animationTimeStepCount = 0.0f;
    bool _startRandom = true;
    bool _animationTimeStepSet = false;
    bool _nextFrame = false;
    TextureAnimationType _textureAnimationType = TAT_LOOP;
    uint16_t _textureCoordsStart = 0;
    uint16_t _textureCoordsEnd = 0;
};

class PUTextureAnimatorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
