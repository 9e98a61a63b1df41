/*
 * Keeps the owner's per-frame update scheduled: both being added to a node and entering the scene
 * ask the owner for it. Instances come from create(), directly or through the factory
 * registration, and are handed out autoreleased once init() has succeeded.
 */
#include "rook/editor-support/scene/ComController.h"

#include <new>

#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/ObjectFactory.h"
#include "rook/scene/Node.h"

namespace rookstudio {

const char* const ComController::kComponentName = "RKComController";

namespace {

rook::ObjectFactory::TypeInfo s_registration("ComController", &ComController::createInstance);

} // namespace

ComController::ComController() { _name = kComponentName; }

ComController::~ComController() = default;

ComController* ComController::create()
{
    return rook::makeAutoreleased(new (std::nothrow) ComController(), [](ComController* made) { return made->init(); });
}

rook::Ref* ComController::createInstance() { return create(); }

void ComController::onEnter()
{
    // Without an owner there is nothing to schedule, so the call passes without effect.
    if (_owner != nullptr)
        _owner->scheduleUpdate();
}

void ComController::onAdd()
{
    if (_owner != nullptr)
        _owner->scheduleUpdate();
}

} // namespace rookstudio
