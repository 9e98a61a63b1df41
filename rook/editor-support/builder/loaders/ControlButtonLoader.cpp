#include "rook/editor-support/builder/loaders/ControlButtonLoader.h"

#include <cstring>
#include <string>

#include "rook/editor-support/builder/RKBReader.h"
#include "rook/widgets/extension/ControlButton.h"

using rook::extension::Control;
using rook::extension::ControlButton;

namespace rookbuilder {

namespace {

// The control state of a name "<base>|1", "<base>|2" or "<base>|3" (normal, highlighted,
// disabled); false when the name is not the base with one of those suffixes.
bool stateOf(const char* propertyName, const char* base, Control::State* state)
{
    const size_t length = std::strlen(base);
    if (std::strncmp(propertyName, base, length) != 0 || propertyName[length] != '|' ||
        propertyName[length + 2] != '\0')
        return false;
    switch (propertyName[length + 1]) {
    case '1':
        *state = Control::State::NORMAL;
        return true;
    case '2':
        *state = Control::State::HIGHLIGHTED;
        return true;
    case '3':
        *state = Control::State::DISABLED;
        return true;
    default:
        return false;
    }
}

} // namespace

ControlButtonLoader* ControlButtonLoader::create()
{
    return createLoader<ControlButtonLoader>();
}

rook::Node* ControlButtonLoader::createNode(rook::Node*, RKBReader*)
{
    return ControlButton::create();
}

void ControlButtonLoader::applyBoolean(rook::Node* node, rook::Node* parent, const char* propertyName,
                                       bool value, RKBReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    if (button && std::string(propertyName) == "zoomOnTouchDown")
        button->setZoomOnTouchDown(value);
    else
        ControlLoader::applyBoolean(node, parent, propertyName, value, reader);
}

void ControlButtonLoader::applyPoint(rook::Node* node, rook::Node* parent, const char* propertyName,
                                     const rook::Vec2& point, RKBReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    if (button && std::string(propertyName) == "labelAnchorPoint")
        button->setLabelAnchorPoint(point);
    else
        ControlLoader::applyPoint(node, parent, propertyName, point, reader);
}

void ControlButtonLoader::applySize(rook::Node* node, rook::Node* parent, const char* propertyName,
                                    const rook::Size& size, RKBReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    if (button && std::string(propertyName) == "preferedSize")
        button->setPreferredSize(size);
    else
        ControlLoader::applySize(node, parent, propertyName, size, reader);
}

void ControlButtonLoader::applyString(rook::Node* node, rook::Node* parent, const char* propertyName,
                                      const char* value, RKBReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    Control::State state;
    if (button && stateOf(propertyName, "title", &state))
        button->setTitleForState(value, state);
    else // other titles become custom properties
        ControlLoader::applyString(node, parent, propertyName, value, reader);
}

void ControlButtonLoader::applyFontName(rook::Node* node, rook::Node* parent, const char* propertyName,
                                        const char* fontName, RKBReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    Control::State state;
    if (button && stateOf(propertyName, "titleTTF", &state))
        button->setTitleTTFForState(fontName, state);
    else
        ControlLoader::applyFontName(node, parent, propertyName, fontName, reader);
}

void ControlButtonLoader::applyScaledFloat(rook::Node* node, rook::Node* parent, const char* propertyName,
                                           float value, RKBReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    Control::State state;
    if (button && stateOf(propertyName, "titleTTFSize", &state))
        button->setTitleTTFSizeForState(value, state);
    else
        ControlLoader::applyScaledFloat(node, parent, propertyName, value, reader);
}

void ControlButtonLoader::applyColor3(rook::Node* node, rook::Node* parent, const char* propertyName,
                                      const rook::Color3B& color, RKBReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    Control::State state;
    if (button && stateOf(propertyName, "titleColor", &state))
        button->setTitleColorForState(color, state);
    else
        ControlLoader::applyColor3(node, parent, propertyName, color, reader);
}

void ControlButtonLoader::applySpriteFrame(rook::Node* node, rook::Node* parent, const char* propertyName,
                                           rook::SpriteFrame* spriteFrame, RKBReader* reader)
{
    auto* button = dynamic_cast<ControlButton*>(node);
    Control::State state;
    if (button && stateOf(propertyName, "backgroundSpriteFrame", &state)) {
        if (spriteFrame)
            button->setBackgroundSpriteFrameForState(spriteFrame, state);
    } else {
        ControlLoader::applySpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

} // namespace rookbuilder
