/*
 * Puts images and fonts into the renderers of the widgets. The image helpers pick file or sprite
 * frame by resource type and scale a renderer to the widget's content size, handing the factors
 * back if asked. The font helpers change a label by reading its whole TrueType configuration,
 * altering one or two fields and setting it again, so the other settings survive.
 */
#include "rook/widgets/controls/WidgetImages.h"

#include "rook/scene/Sprite.h"
#include "rook/scene/label/Label.h"
#include "rook/widgets/Scale9Sprite.h"

namespace rook {
namespace ui {

bool widgetLoadScale9(Scale9Sprite* sprite, const std::string& name, Widget::TextureResType type)
{
    // An empty name resets the sprite's rendering, so the earlier image does not stay, and the
    // answer is false.
    if (name.empty()) {
        sprite->resetRender();
        return false;
    }
    if (type == Widget::TextureResType::LOCAL)
        sprite->initWithFile(name);
    else if (type == Widget::TextureResType::PLIST)
        sprite->initWithSpriteFrameName(name);
    // True says only that a name was given: the results of the init calls are not looked at, and
    // another resource type loads nothing yet also ends here.
    return true;
}

void widgetLoadSprite(Sprite* sprite, const std::string& name, Widget::TextureResType type)
{
    if (type == Widget::TextureResType::LOCAL)
        sprite->setTexture(name);
    else if (type == Widget::TextureResType::PLIST)
        sprite->setSpriteFrame(name);
}

bool widgetFitRenderer(Node* renderer, const Size& rendererSize, const Size& contentSize, float* sx, float* sy)
{
    // This guards the divisions below. With an area, a 50x20 renderer in a 100x60 widget gets
    // scales 2 and 3, so the proportions are not kept.
    if (rendererSize.width <= 0 || rendererSize.height <= 0) {
        renderer->setScale(1.0f);
        if (sx)
            *sx = 1.0f;
        if (sy)
            *sy = 1.0f;
        return false;
    }
    const float scaleX = contentSize.width / rendererSize.width;
    const float scaleY = contentSize.height / rendererSize.height;
    renderer->setScaleX(scaleX);
    renderer->setScaleY(scaleY);
    if (sx)
        *sx = scaleX;
    if (sy)
        *sy = scaleY;
    return true;
}

// Font files: a TrueType file goes into the label's TrueType configuration (keeping its other
// settings), a bitmap-font description replaces the label's font with its pages.
void widgetSetLabelFontFile(Label* label, const std::string& file)
{
    TTFConfig config = label->getTTFConfig();
    config.fontFilePath = file;
    label->setTTFConfig(config);
}

void widgetSetLabelFontFile(Label* label, const std::string& file, float size)
{
    TTFConfig config = label->getTTFConfig();
    config.fontFilePath = file;
    config.fontSize = size;
    label->setTTFConfig(config);
}

void widgetSetLabelFontFileSize(Label* label, float size)
{
    TTFConfig config = label->getTTFConfig();
    config.fontSize = size;
    label->setTTFConfig(config);
}

void widgetSetLabelBitmapFont(Label* label, const std::string& file)
{
    label->setBMFontFilePath(file, Vec2::ZERO, 0);
}

std::string widgetLabelFontFile(Label* label)
{
    switch (label->getLabelType()) {
    case Label::LabelType::TTF:
        return label->getTTFConfig().fontFilePath;
    case Label::LabelType::BMFONT:
        return label->getBMFontFilePath();
    // Labels of the remaining kinds answer with a system font name, not a path.
    default:
        return label->getSystemFontName();
    }
}

} // namespace ui
} // namespace rook
