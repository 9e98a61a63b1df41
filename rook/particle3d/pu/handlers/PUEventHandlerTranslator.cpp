#include "rook/particle3d/pu/handlers/PUEventHandlerTranslator.h"

#include "rook/particle3d/pu/handlers/PUEventHandler.h"
#include "rook/particle3d/pu/handlers/PUEventHandlerManager.h"
#include "rook/particle3d/pu/observers/PUObserver.h"

namespace rook {

namespace {

bool isObjectOf(const PUAbstractNode* node, PUKeyword keyword)
{
    return node->type == ANT_OBJECT && isPUKeyword(static_cast<const PUObjectAbstractNode*>(node)->className, keyword);
}

} // namespace

void PUEventHandlerTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    PUScriptTranslator* kindTranslator = nullptr;
    PUEventHandler* handler =
        makeComponent(obj, PUEventHandlerManager::Instance(), &PUEventHandlerManager::createEventHandler,
                      &PUEventHandler::setEventHandlerType, &kindTranslator);
    if (!handler)
        return;
    _handler = handler;
    // Only an observer object that the observer translator built (one inside a technique or an
    // alias) holds an observer: a top-level object of any class word holds the system, and an
    // alias holds the system or nothing.
    const PUAbstractNode* parent = obj->parent;
    if (parent && parent->context && isObjectOf(parent, PU_KW_OBSERVER) && parent->parent &&
        (isObjectOf(parent->parent, PU_KW_TECHNIQUE) || isObjectOf(parent->parent, PU_KW_ALIAS)))
        static_cast<PUObserver*>(parent->context)->addEventHandler(handler);
    handler->setName(headerName(obj));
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
