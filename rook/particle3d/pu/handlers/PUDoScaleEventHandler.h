// Scales the observed particle's time to live or speed by a fraction per second.
#pragma once

#include <cstdint>

#include "rook/particle3d/pu/handlers/PUEventHandler.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

// The type picks the value that is scaled; the fraction gives the rate, and its sign the way it
// goes.
class PUDoScaleEventHandler : public PUEventHandler {
public:
    // A new type needs a case in handle() and its keywords in the translator.
    enum PUScaleType : int32_t { ST_TIME_TO_LIVE = 0, ST_VELOCITY = 1 };

    static PUDoScaleEventHandler* create();
    void handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUEventHandler* eventHandler) override;

    // Not limited to a range: zero has no effect, and a negative value reverses the change.
    void setScaleFraction(float fraction) { _scaleFraction = fraction; }
    float getScaleFraction() const { return _scaleFraction; }
    void setScaleType(PUScaleType type) { _scaleType = type; }
    PUScaleType getScaleType() const { return _scaleType; }

private:
    // With the default type, this takes off a fifth of the remaining life per second elapsed.
    float _scaleFraction = 0.2f;
    PUScaleType _scaleType = ST_TIME_TO_LIVE;
};

class PUDoScaleEventHandlerTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
