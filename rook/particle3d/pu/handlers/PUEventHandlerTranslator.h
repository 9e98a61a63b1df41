// Translates a "handler" object of an observer: the kind comes from the object's type word and
// reads its own keywords (there are none common to all handlers).
#pragma once

#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUEventHandler;

class PUEventHandlerTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUEventHandler* _handler = nullptr;   // made by the last translate; not owned
};

} // namespace rook
