// Translates a "behaviour" object of a technique: the object's name is the behaviour's type
// word; the behaviour becomes a template of the technique.
#pragma once

#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUBehaviour;

class PUBehaviourTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUBehaviour* _behaviour = nullptr;   // made by the last translate; not owned
};

} // namespace rook
