// RKBProxy: the layer through which scripts use builder files: it makes readers with the shared
// node-loader library, loads files with itself as their owner, names the script type of a
// loaded node and hands the events of menu items and controls to script functions.
#pragma once

#include "rook/scene/Layer.h"

namespace rookbuilder {
class RKBReader;
}

class RKBProxy : public rook::Layer {
public:
    // Autoreleased; null when the layer does not initialise.
    static RKBProxy* create();

    // A reader of the shared library, without interfaces; autoreleased.
    rookbuilder::RKBReader* createRKBReader();
    // The document's root, read by the reader with this proxy as its owner (or with none); null
    // without a reader or a file name.
    rook::Node* readRKBFromFile(const char* fileName, rookbuilder::RKBReader* reader, bool setOwner = true);
    // The script type name of the most derived of the classes a loaded node can be ("rk.Label",
    // "rkui.Scale9Sprite", ... "rk.Layer"), or "No Support".
    static const char* getNodeTypeName(rook::Ref* node);
    // A menu item calls the script handler when activated; a control for the events of the mask's
    // bits (each bit its own handler id of the same function). Nothing for other nodes. Answers
    // whether the handler was taken (the caller releases it otherwise).
    bool setCallback(rook::Node* node, int handler, int controlEvents = 1);
};
