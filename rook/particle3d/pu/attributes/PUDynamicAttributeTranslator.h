// Builds a dynamic attribute from a script object whose class word is the setting it gives and
// whose name is the attribute kind ("dyn_random", "dyn_curved_linear", "dyn_curved_spline",
// "dyn_oscillate"; anything else a fixed 0). The attribute is left in the node's context for the
// family translator, which takes ownership.
#pragma once

#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUDynamicAttribute;

class PUDynamicAttributeTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    // Builds the attribute of node and hands it to the caller, who owns it from then on (the
    // node keeps no pointer to it); null when none could be made.
    static PUDynamicAttribute* attributeOf(PUScriptCompiler* compiler, PUAbstractNode* node);

private:
    PUDynamicAttribute* _dynamicAttribute = nullptr;   // the last one built; not owned
};

} // namespace rook
