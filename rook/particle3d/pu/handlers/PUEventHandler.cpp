/*
 * Copies the fields common to all handlers, the parent observer included, so a copy meant for
 * another observer needs setParentObserver() afterwards.
 */
#include "rook/particle3d/pu/handlers/PUEventHandler.h"

namespace rook {

PUEventHandler::PUEventHandler() = default;
PUEventHandler::~PUEventHandler() = default;

void PUEventHandler::copyAttributesTo(PUEventHandler* eventHandler)
{
    eventHandler->_name = _name;
    eventHandler->_eventHandlerType = _eventHandlerType;
    eventHandler->_parentObserver = _parentObserver;
    eventHandler->_eventHandlerScale = _eventHandlerScale;
}

} // namespace rook
