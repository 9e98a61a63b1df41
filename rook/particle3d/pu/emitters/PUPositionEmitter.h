// The position emitter: particles start at listed positions around the emitter, each used once
// per start in order, or picked at random at the emission rate.
#pragma once

#include <vector>

#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUPositionEmitter : public PUEmitter {
public:
    static PUPositionEmitter* create();
    PUPositionEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void notifyStart() override;
    unsigned short calculateRequestedParticles(float timeElapsed) override;
    void initParticlePosition(PUParticle3D* particle) override;

    void addPosition(const Vec3& position) { _positionList.push_back(position); }
    const std::vector<Vec3>& getPositions() const { return _positionList; }
    void setRandomized(bool randomized) { _randomized = randomized; }
    bool isRandomized() const { return _randomized; }

private:
    std::vector<Vec3> _positionList;
    bool _randomized = true;
    size_t _index = 0;
};

class PUPositionEmitterTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
