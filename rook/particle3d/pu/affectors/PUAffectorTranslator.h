// Translates an "affector" object of a technique: the kind comes from the object's type word,
// the keywords every affector shares are read here and the kind's own by the kind's translator.
#pragma once

#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUAffector;

class PUAffectorTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    bool translateCommonProperty(PUScriptCompiler* compiler, PUAffector* affector, PUPropertyAbstractNode* prop);

    PUAffector* _affector = nullptr;   // made by the last translate; not owned
};

} // namespace rook
