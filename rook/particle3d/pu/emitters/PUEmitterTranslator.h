// Translates an "emitter" object of a technique: the kind comes from the object's type word,
// the common keywords (rate, lifetime, speed, direction, colours, sizes, "emits" ...) are read
// here and the kind's own keywords by the kind's translator.
#pragma once

#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUEmitter;

class PUEmitterTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    bool translateCommonProperty(PUScriptCompiler* compiler, PUEmitter* emitter, PUPropertyAbstractNode* prop);
    bool translateAttributeObject(PUScriptCompiler* compiler, PUEmitter* emitter, PUObjectAbstractNode* child);

    PUEmitter* _emitter = nullptr;   // made by the last translate; not owned
};

} // namespace rook
