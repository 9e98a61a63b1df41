// The point emitter: every particle starts at the emitter with the base direction and spread.
#pragma once

#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUPointEmitter : public PUEmitter {
public:
    static PUPointEmitter* create();
    PUPointEmitter* clone() override;
};

// The point emitter has no keywords of its own.
class PUPointEmitterTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
