// The registry of event-handler kinds: the kind translator and the factory of each script type
// word ("DoAffector", "DoEnableComponent", "DoExpire", "DoFreeze", "DoPlacementParticle",
// "DoScale", "DoStopSystem"), compared by exact equality in that order.
#pragma once

#include <string>

#include "rook/particle3d/pu/PUKindTable.h"
#include "rook/particle3d/pu/handlers/PUDoAffectorEventHandler.h"
#include "rook/particle3d/pu/handlers/PUDoEnableComponentEventHandler.h"
#include "rook/particle3d/pu/handlers/PUDoExpireEventHandler.h"
#include "rook/particle3d/pu/handlers/PUDoFreezeEventHandler.h"
#include "rook/particle3d/pu/handlers/PUDoPlacementParticleEventHandler.h"
#include "rook/particle3d/pu/handlers/PUDoScaleEventHandler.h"
#include "rook/particle3d/pu/handlers/PUDoStopSystemEventHandler.h"

namespace rook {

class PUEventHandler;
class PUScriptTranslator;

class PUEventHandlerManager {
public:
    static PUEventHandlerManager* Instance();

    // The kind translator of type, or null for a word the registry does not know.
    PUScriptTranslator* getTranslator(const std::string& type);
    // A new autoreleased event handler of type, or null for a word the registry does not know.
    PUEventHandler* createEventHandler(const std::string& type);

private:
    PUEventHandlerManager();

    PUDoAffectorEventHandlerTranslator _doAffectorTranslator;
    PUDoEnableComponentEventHandlerTranslator _doEnableComponentTranslator;
    PUDoExpireEventHandlerTranslator _doExpireTranslator;
    PUDoFreezeEventHandlerTranslator _doFreezeTranslator;
    PUDoPlacementParticleEventHandlerTranslator _doPlacementParticleTranslator;
    PUDoScaleEventHandlerTranslator _doScaleTranslator;
    PUDoStopSystemEventHandlerTranslator _doStopSystemTranslator;
    PUKindTable<PUEventHandler> _kinds;
};

} // namespace rook
