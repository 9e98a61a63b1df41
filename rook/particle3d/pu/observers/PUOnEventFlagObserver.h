// Fires for a particle that carries any of the event flags of its mask.
#pragma once

#include <cstdint>

#include "rook/particle3d/pu/observers/PUObserver.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUOnEventFlagObserver : public PUObserver {
public:
    static PUOnEventFlagObserver* create();
    bool observe(PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUObserver* observer) override;

    void setEventFlags(uint32_t flags) { _eventFlags = flags; }
    uint32_t getEventFlags() const { return _eventFlags; }

private:
    uint32_t _eventFlags = 0;
};

class PUOnEventFlagObserverTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
