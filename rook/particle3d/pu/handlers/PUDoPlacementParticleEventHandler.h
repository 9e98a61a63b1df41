// Emits particles where the observed particle is: a named emitter (of the technique or a sibling)
// is forced to emit, and each new particle of it takes what the flags say from the observed one.
#pragma once

#include <cstdint>
#include <string>

#include "rook/particle3d/pu/PUListener.h"
#include "rook/particle3d/pu/handlers/PUEventHandler.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUEmitter;

class PUDoPlacementParticleEventHandler : public PUEventHandler, public PUListener {
public:
    static PUDoPlacementParticleEventHandler* create();
    // Stops listening to the technique that holds its emitter.
    ~PUDoPlacementParticleEventHandler() override;
    void handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUEventHandler* eventHandler) override;

    void particleEmitted(PUParticleSystem3D* particleSystem, PUParticle3D* particle) override;
    void particleExpired(PUParticleSystem3D* particleSystem, PUParticle3D* particle) override {}
    // The technique found goes: the handler finds its emitter again at its next event.
    void particleSystemGone(PUParticleSystem3D* particleSystem) override;

    void setForceEmitterName(const std::string& name) { _forceEmitterName = name; }
    const std::string& getForceEmitterName() const { return _forceEmitterName; }
    void setNumberOfParticles(unsigned count) { _numberOfParticles = count; }
    unsigned getNumberOfParticles() const { return _numberOfParticles; }
    void setInheritPosition(bool inherit) { _inheritPosition = inherit; }
    void setInheritDirection(bool inherit) { _inheritDirection = inherit; }
    void setInheritOrientation(bool inherit) { _inheritOrientation = inherit; }
    void setInheritTimeToLive(bool inherit) { _inheritTimeToLive = inherit; }
    void setInheritMass(bool inherit) { _inheritMass = inherit; }
    void setInheritTextureCoordinate(bool inherit) { _inheritTextureCoordinate = inherit; }
    void setInheritColour(bool inherit) { _inheritColour = inherit; }
    void setInheritParticleWidth(bool inherit) { _inheritParticleWidth = inherit; }
    void setInheritParticleHeight(bool inherit) { _inheritParticleHeight = inherit; }
    void setInheritParticleDepth(bool inherit) { _inheritParticleDepth = inherit; }
    bool isInheritPosition() const { return _inheritPosition; }
    bool isInheritDirection() const { return _inheritDirection; }
    bool isInheritColour() const { return _inheritColour; }
    bool isInheritParticleWidth() const { return _inheritParticleWidth; }
    // The technique holding the emitter once found, else null.
    PUParticleSystem3D* getSystem() const { return _system; }

private:
    void stopListening();

    std::string _forceEmitterName;
    unsigned _numberOfParticles = 1;
    PUParticleSystem3D* _system = nullptr;   // listened to, not owned
    PUEmitter* _emitter = nullptr;           // not owned
    bool _found = false;
    PUParticle3D* _baseParticle = nullptr;
    bool _inheritPosition = true;
    bool _inheritDirection = false;
    bool _inheritOrientation = false;
    bool _inheritTimeToLive = false;
    bool _inheritMass = false;
    bool _inheritTextureCoordinate = false;
    bool _inheritColour = false;
    bool _inheritParticleWidth = false;
    bool _inheritParticleHeight = false;
    bool _inheritParticleDepth = false;
};

class PUDoPlacementParticleEventHandlerTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
