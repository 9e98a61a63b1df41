// Shared steps of the image and text widgets: loading a renderer by texture resource type,
// fitting a renderer to a widget, and switching a label between font kinds.
#pragma once

#include <string>

#include "rook/widgets/Widget.h"

namespace rook {
class Label;
class Sprite;
}

namespace rook {
namespace ui {

class Scale9Sprite;

// Type 0 loads the file (keeping the sprite's cap insets), type 1 the sprite frame of that
// name, other types nothing; an empty name leaves the sprite as it is. Answers whether the name
// was non-empty (what the widgets call "loaded").
bool widgetLoadScale9(Scale9Sprite* sprite, const std::string& name, Widget::TextureResType type);
// The same for a plain sprite (setTexture / setSpriteFrame); the name is always handed over.
void widgetLoadSprite(Sprite* sprite, const std::string& name, Widget::TextureResType type);
// Scales a renderer of the given size to the widget's content size; false (scale 1, not moved)
// when the renderer has no area. Answers the scales through sx, sy.
bool widgetFitRenderer(Node* renderer, const Size& rendererSize, const Size& contentSize, float* sx = nullptr,
                       float* sy = nullptr);

// Label font kinds: a TrueType file, a bitmap font file, and the font file a label uses.
void widgetSetLabelFontFile(Label* label, const std::string& file);
void widgetSetLabelFontFile(Label* label, const std::string& file, float size);
void widgetSetLabelFontFileSize(Label* label, float size);
void widgetSetLabelBitmapFont(Label* label, const std::string& file);
std::string widgetLabelFontFile(Label* label);

} // namespace ui
} // namespace rook
