/*
 * Builds the base component: create returns an autoreleased object, or null when allocation or
 * init fails.
 */
#include "rook/scene/Component.h"

#include <new>

#include "rook/foundation/ScriptSupport.h"

namespace rook {

Component::Component()
{
    // Without a script engine _scriptType keeps its initial 0.
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        _scriptType = engine->getScriptKind();
}

Component::~Component() = default;

Component* Component::create()
{
    auto* ret = new (std::nothrow) Component();
    if (ret && ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool Component::init()
{
    return true;
}

} // namespace rook
