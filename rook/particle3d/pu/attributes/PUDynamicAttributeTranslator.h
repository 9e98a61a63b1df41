// Builds a dynamic attribute from a script object whose class word is the setting it gives and
// whose name is the attribute kind ("dyn_random", "dyn_curved_linear", "dyn_curved_spline",
// "dyn_oscillate"; anything else a fixed 0). The attribute is left in the node's context for the
// family translator, which takes ownership.
#pragma once

#include <new>

#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUDynamicAttributeTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    // Builds the attribute of node and hands it to the caller, who owns it from then on (the
    // node keeps no pointer to it); null when none could be made.
    static PUDynamicAttribute* attributeOf(PUScriptCompiler* compiler, PUAbstractNode* node);

    // A real property made into a fixed attribute for target's setter; false when the property
    // does not pass or read.
    template <class Target>
    static bool applyFixed(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, Target* target,
                           void (Target::*setter)(PUDynamicAttribute*))
    {
        float value = 0.0f;
        if (!readReal(compiler, prop, &value))
            return false;
        (target->*setter)(new (std::nothrow) PUDynamicAttributeFixed(value));
        return true;
    }
    // An attribute object made into an attribute for target's setter (which takes ownership).
    template <class Target>
    static bool applyObject(PUScriptCompiler* compiler, PUAbstractNode* node, Target* target,
                            void (Target::*setter)(PUDynamicAttribute*))
    {
        if (PUDynamicAttribute* attribute = attributeOf(compiler, node))
            (target->*setter)(attribute);
        return true;
    }

private:
    PUDynamicAttribute* _dynamicAttribute = nullptr;   // the last one built; not owned
};

} // namespace rook
