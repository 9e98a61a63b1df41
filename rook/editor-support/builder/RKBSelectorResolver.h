// rookbuilder::RKBSelectorResolver: what an owner, a document root or the reader's own
// collaborator implements to turn the callback names of a builder file into handlers: menu-item
// handlers, keyframe callbacks (given the node that runs the sequence) and control-event
// handlers. A null member-function pointer means that the name was not resolved.
#pragma once

#include "rook/foundation/Ref.h"
#include "rook/widgets/extension/Control.h"

namespace rookbuilder {

class RKBSelectorResolver {
public:
    virtual ~RKBSelectorResolver() = default;

    // Each kind answers null unless the implementer knows the name.
    virtual rook::SEL_MenuHandler resolveMenuItemSelector(rook::Ref* target, const char* selectorName)
    {
        return nullptr;
    }
    virtual rook::SEL_CallFuncN resolveCallFuncSelector(rook::Ref* target, const char* selectorName)
    {
        return nullptr;
    }
    virtual rook::extension::Control::Handler resolveControlSelector(rook::Ref* target,
                                                                     const char* selectorName)
    {
        return nullptr;
    }
};

} // namespace rookbuilder
