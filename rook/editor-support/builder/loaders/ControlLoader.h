// rookbuilder::ControlLoader: the base of the control loaders (it makes no node itself): the enabled and
// selected flags and the control's callback.
#pragma once

#include "rook/editor-support/builder/NodeLoader.h"

namespace rookbuilder {

class ControlLoader : public NodeLoader {
public:
protected:
    void applyBoolean(rook::Node* node, rook::Node* parent, const char* propertyName, bool value,
                      RKBReader* reader) override;
    void applyControlCallback(rook::Node* node, rook::Node* parent, const char* propertyName,
                              RKBControlCallback* callback, RKBReader* reader) override;
};

} // namespace rookbuilder
