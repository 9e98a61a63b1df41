/*
 * Keeps one table that ties each observer type word to a kind translator and a factory, and
 * answers both lookups from it. The translators are members of the single manager, so they are
 * shared by all observers of their kind.
 */
#include "rook/particle3d/pu/observers/PUObserverManager.h"

namespace rook {

namespace {

template <class Kind>
PUObserver* (*const make)() = &PUKindTable<PUObserver>::make<Kind>;

} // namespace

PUObserverManager* PUObserverManager::Instance()
{
    // Built on the first call and kept until the program ends.
    static PUObserverManager manager;
    return &manager;
}

// The rows store addresses of the translator members. Those are declared before _kinds, so they
// already exist when the table is filled.
PUObserverManager::PUObserverManager()
    : _kinds{
        {"OnClear", &_onClearTranslator, make<PUOnClearObserver>},
        {"OnCollision", &_onCollisionTranslator, make<PUOnCollisionObserver>},
        {"OnCount", &_onCountTranslator, make<PUOnCountObserver>},
        {"OnEmission", &_onEmissionTranslator, make<PUOnEmissionObserver>},
        {"OnEventFlag", &_onEventFlagTranslator, make<PUOnEventFlagObserver>},
        {"OnExpire", &_onExpireTranslator, make<PUOnExpireObserver>},
        {"OnPosition", &_onPositionTranslator, make<PUOnPositionObserver>},
        {"OnQuota", &_onQuotaTranslator, make<PUOnQuotaObserver>},
        {"OnRandom", &_onRandomTranslator, make<PUOnRandomObserver>},
        {"OnTime", &_onTimeTranslator, make<PUOnTimeObserver>},
        {"OnVelocity", &_onVelocityTranslator, make<PUOnVelocityObserver>},
      }
{
}

PUScriptTranslator* PUObserverManager::getTranslator(const std::string& type)
{
    return _kinds.translator(type);
}

PUObserver* PUObserverManager::createObserver(const std::string& type)
{
    return _kinds.create(type);
}

} // namespace rook
