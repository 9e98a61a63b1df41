#include "rook/particle3d/pu/handlers/PUEventHandlerTranslator.h"

#include "rook/particle3d/pu/handlers/PUEventHandler.h"
#include "rook/particle3d/pu/handlers/PUEventHandlerManager.h"
#include "rook/particle3d/pu/observers/PUObserver.h"

namespace rook {

void PUEventHandlerTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    const std::string& type = obj->name;
    if (type.empty())
        return;
    PUEventHandlerManager* manager = PUEventHandlerManager::Instance();
    PUScriptTranslator* kindTranslator = manager->getTranslator(type);
    if (!kindTranslator)
        return;
    PUEventHandler* handler = manager->createEventHandler(type);
    if (!handler)
        return;
    _handler = handler;
    handler->setEventHandlerType(type);
    // Only an observer object holds an observer; the other parent a handler may have (a top-level
    // alias) holds the system.
    const PUAbstractNode* parent = obj->parent;
    if (parent && parent->context && parent->type == ANT_OBJECT
        && isPUKeyword(static_cast<const PUObjectAbstractNode*>(parent)->className, PU_KW_OBSERVER))
        static_cast<PUObserver*>(parent->context)->addEventHandler(handler);
    if (!obj->values.empty()) {
        std::string name;
        getString(*obj->values.front(), &name);
        handler->setName(name);
    }
    obj->context = handler;

    for (PUAbstractNode* child : obj->children) {
        if (child->type == ANT_OBJECT) {
            if (!kindTranslator->translateChildObject(compiler, child))
                processNode(compiler, child);
        } else if (child->type == ANT_PROPERTY) {
            kindTranslator->translateChildProperty(compiler, child);
        }
    }
}

} // namespace rook
