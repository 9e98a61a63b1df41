// The kind translator of "Slave" behaviours: the kind takes no properties of its own.
#pragma once

#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUSlaveBehaviourTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
