// Translates an "observer" object of a technique: the kind comes from the object's type word,
// the keywords every observer shares are read here and the kind's own by the kind's translator;
// "handler" objects inside reach the event-handler translator.
#pragma once

#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUObserver;

class PUObserverTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUObserver* _observer = nullptr;   // made by the last translate; not owned
};

} // namespace rook
