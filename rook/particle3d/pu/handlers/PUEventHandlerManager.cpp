/*
 * Answers lookups by script type word from a single table whose rows pair the word with a
 * translator and a factory, so reading a handler from a script and copying one between observers
 * go through the same registry.
 */
#include "rook/particle3d/pu/handlers/PUEventHandlerManager.h"

namespace rook {

namespace {

template <class Kind>
PUEventHandler* (*const make)() = &PUKindTable<PUEventHandler>::make<Kind>;

} // namespace

PUEventHandlerManager* PUEventHandlerManager::Instance()
{
    static PUEventHandlerManager manager;
    return &manager;
}

// The rows keep the addresses of this object's own translator members, so what getTranslator
// returns belongs to the manager. A new kind needs both a member and a row.
PUEventHandlerManager::PUEventHandlerManager()
    : _kinds{
        {"DoAffector", &_doAffectorTranslator, make<PUDoAffectorEventHandler>},
        {"DoEnableComponent", &_doEnableComponentTranslator, make<PUDoEnableComponentEventHandler>},
        {"DoExpire", &_doExpireTranslator, make<PUDoExpireEventHandler>},
        {"DoFreeze", &_doFreezeTranslator, make<PUDoFreezeEventHandler>},
        {"DoPlacementParticle", &_doPlacementParticleTranslator, make<PUDoPlacementParticleEventHandler>},
        {"DoScale", &_doScaleTranslator, make<PUDoScaleEventHandler>},
        {"DoStopSystem", &_doStopSystemTranslator, make<PUDoStopSystemEventHandler>},
      }
{
}

PUScriptTranslator* PUEventHandlerManager::getTranslator(const std::string& type)
{
    return _kinds.translator(type);
}

PUEventHandler* PUEventHandlerManager::createEventHandler(const std::string& type)
{
    return _kinds.create(type);
}

} // namespace rook
