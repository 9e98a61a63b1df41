// The slave emitter: for every particle that its master (an emitter of a sibling technique)
// emits, it emits one particle at once, where the master particle is and along its direction;
// the new particle's "Slave" behaviours follow the master particle.
#pragma once

#include <string>

#include "rook/particle3d/pu/PUListener.h"
#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUSlaveEmitter : public PUEmitter, public PUListener {
public:
    static PUSlaveEmitter* create();
    // Stops listening to its master.
    ~PUSlaveEmitter() override;
    PUSlaveEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    // The base start, then disabled: the slave emits only when its master makes it.
    void notifyStart() override;
    // Listens to the master technique (a sibling named by the master technique name).
    void prepare() override;
    void unPrepare() override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;

    void particleEmitted(PUParticleSystem3D* particleSystem, PUParticle3D* particle) override;
    void particleExpired(PUParticleSystem3D* particleSystem, PUParticle3D* particle) override {}
    void particleSystemGone(PUParticleSystem3D* particleSystem) override;

    void setMasterTechniqueName(const std::string& name) { _masterTechniqueName = name; }
    const std::string& getMasterTechniqueName() const { return _masterTechniqueName; }
    // Only particles of the named emitter of the master count from then on.
    void setMasterEmitterName(const std::string& name);
    const std::string& getMasterEmitterName() const { return _masterEmitterName; }

private:
    // The sibling technique named as master, or null.
    PUParticleSystem3D* findMasterTechnique() const;
    void stopListening();

    PUParticle3D* _masterParticle = nullptr;   // not owned
    std::string _masterTechniqueName;
    std::string _masterEmitterName;
    Vec3 _masterPosition;
    Vec3 _masterDirection;
    bool _masterEmitterNameSet = false;
    // The master this emitter listens to, held while it does so that neither outlives the other
    // in the listener list (and the master particles its particles follow stay), unless it is
    // the emitter's own technique.
    PUParticleSystem3D* _listenedMaster = nullptr;
    bool _masterHeld = false;
    bool _emittingForMaster = false;   // within its own emission for a master particle
};

class PUSlaveEmitterTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
