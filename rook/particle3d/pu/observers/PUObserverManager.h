// The registry of observer kinds: the kind translator and the factory of each script type word
// ("OnClear", "OnCollision", "OnCount", "OnEmission", "OnEventFlag", "OnExpire", "OnPosition",
// "OnQuota", "OnRandom", "OnTime", "OnVelocity"), compared by exact equality in that order.
#pragma once

#include <string>

#include "rook/particle3d/pu/PUKindTable.h"
#include "rook/particle3d/pu/observers/PUOnClearObserver.h"
#include "rook/particle3d/pu/observers/PUOnCollisionObserver.h"
#include "rook/particle3d/pu/observers/PUOnCountObserver.h"
#include "rook/particle3d/pu/observers/PUOnEmissionObserver.h"
#include "rook/particle3d/pu/observers/PUOnEventFlagObserver.h"
#include "rook/particle3d/pu/observers/PUOnExpireObserver.h"
#include "rook/particle3d/pu/observers/PUOnPositionObserver.h"
#include "rook/particle3d/pu/observers/PUOnQuotaObserver.h"
#include "rook/particle3d/pu/observers/PUOnRandomObserver.h"
#include "rook/particle3d/pu/observers/PUOnTimeObserver.h"
#include "rook/particle3d/pu/observers/PUOnVelocityObserver.h"

namespace rook {

class PUObserver;
class PUScriptTranslator;

class PUObserverManager {
public:
    static PUObserverManager* Instance();

    // The kind translator of type, or null for a word the registry does not know.
    PUScriptTranslator* getTranslator(const std::string& type);
    // A new autoreleased observer of type, or null for a word the registry does not know.
    PUObserver* createObserver(const std::string& type);

private:
    PUObserverManager();

    PUOnClearObserverTranslator _onClearTranslator;
    PUOnCollisionObserverTranslator _onCollisionTranslator;
    PUOnCountObserverTranslator _onCountTranslator;
    PUOnEmissionObserverTranslator _onEmissionTranslator;
    PUOnEventFlagObserverTranslator _onEventFlagTranslator;
    PUOnExpireObserverTranslator _onExpireTranslator;
    PUOnPositionObserverTranslator _onPositionTranslator;
    PUOnQuotaObserverTranslator _onQuotaTranslator;
    PUOnRandomObserverTranslator _onRandomTranslator;
    PUOnTimeObserverTranslator _onTimeTranslator;
    PUOnVelocityObserverTranslator _onVelocityTranslator;
    PUKindTable<PUObserver> _kinds;
};

} // namespace rook
