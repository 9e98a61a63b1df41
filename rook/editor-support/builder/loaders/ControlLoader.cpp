#include "rook/editor-support/builder/loaders/ControlLoader.h"

#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/widgets/extension/Control.h"

namespace rookbuilder {

void ControlLoader::applyBoolean(rook::Node* node, rook::Node* parent, const char* propertyName, bool value,
                                 RKBReader* reader)
{
    const std::string name = propertyName;
    auto* control = dynamic_cast<rook::extension::Control*>(node);
    if (control && name == "enabled")
        control->setEnabled(value);
    else if (control && name == "selected")
        control->setSelected(value);
    else
        NodeLoader::applyBoolean(node, parent, propertyName, value, reader);
}

void ControlLoader::applyControlCallback(rook::Node* node, rook::Node* parent, const char* propertyName,
                                         RKBControlCallback* callback, RKBReader* reader)
{
    const std::string name = propertyName;
    auto* control = dynamic_cast<rook::extension::Control*>(node);
    if (control && name == "rkControl") {
        if (callback)
            control->addTargetForControlEvents(
                callback->target, callback->handler,
                static_cast<rook::extension::Control::EventType>(callback->controlEvents));
    } else {
        NodeLoader::applyControlCallback(node, parent, propertyName, callback, reader);
    }
}

} // namespace rookbuilder
