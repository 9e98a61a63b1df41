// Applies a top-level object of an effect script to the system being built from the file: its
// name, scale, velocity scale and keep-local flag; its "technique" objects become techniques.
#pragma once

#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUParticleSystem3D;

class PUParticleSystem3DTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool isSystemTranslator() const override { return true; }
    void setParticleSystem3D(PUParticleSystem3D* system) { _system = system; }

private:
    PUParticleSystem3D* _system = nullptr;   // not owned
};

} // namespace rook
