// rookbuilder::ControlButtonLoader: loads "RKControlButton" records: extension buttons with their
// zoom, label anchor and preferred size, and per control state (the name's suffix |1, |2 or |3
// for the normal, highlighted and disabled states) their title, title font, size and colour and
// their background frame.
#pragma once

#include "rook/editor-support/builder/loaders/ControlLoader.h"

namespace rookbuilder {

class ControlButtonLoader : public ControlLoader {
public:
    // Autoreleased.
    static ControlButtonLoader* create();

protected:
    rook::Node* createNode(rook::Node* parent, RKBReader* reader) override;
    void applyBoolean(rook::Node* node, rook::Node* parent, const char* propertyName, bool value,
                      RKBReader* reader) override;
    void applyPoint(rook::Node* node, rook::Node* parent, const char* propertyName, const rook::Vec2& point,
                    RKBReader* reader) override;
    void applySize(rook::Node* node, rook::Node* parent, const char* propertyName, const rook::Size& size,
                   RKBReader* reader) override;
    void applyString(rook::Node* node, rook::Node* parent, const char* propertyName, const char* value,
                     RKBReader* reader) override;
    void applyFontName(rook::Node* node, rook::Node* parent, const char* propertyName, const char* fontName,
                       RKBReader* reader) override;
    void applyScaledFloat(rook::Node* node, rook::Node* parent, const char* propertyName, float value,
                          RKBReader* reader) override;
    void applyColor3(rook::Node* node, rook::Node* parent, const char* propertyName,
                     const rook::Color3B& color, RKBReader* reader) override;
    void applySpriteFrame(rook::Node* node, rook::Node* parent, const char* propertyName,
                          rook::SpriteFrame* spriteFrame, RKBReader* reader) override;
};

} // namespace rookbuilder
