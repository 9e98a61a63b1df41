#include "rook/scene/menu/MenuItemFont.h"

#include <new>

#include "rook/scene/label/Label.h"

namespace rook {

namespace {

int g_fontSize = 32;

std::string& globalFontName()
{
    static std::string name = "Marker Felt";
    return name;
}

} // namespace

MenuItemFont* MenuItemFont::create()
{
    return create("", MenuCallback());
}

MenuItemFont* MenuItemFont::create(const std::string& value)
{
    return create(value, MenuCallback());
}

MenuItemFont* MenuItemFont::create(const std::string& value, const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemFont();
    if (!item)
        return nullptr;
    item->initWithString(value, callback);
    item->autorelease();
    return item;
}

void MenuItemFont::setFontSize(int size)
{
    g_fontSize = size;
}

int MenuItemFont::getFontSize()
{
    return g_fontSize;
}

void MenuItemFont::setFontName(const std::string& name)
{
    globalFontName() = name;
}

const std::string& MenuItemFont::getFontName()
{
    return globalFontName();
}

bool MenuItemFont::initWithString(const std::string& value, const MenuCallback& callback)
{
    _fontName = globalFontName();
    _fontSize = g_fontSize;
    Label* label = Label::createWithSystemFont(value, _fontName, static_cast<float>(_fontSize), Size::ZERO,
                                               TextHAlignment::LEFT, TextVAlignment::TOP);
    initWithLabel(label, callback);
    return true;
}

void MenuItemFont::setFontSizeObj(int size)
{
    _fontSize = size;
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setSystemFontSize(static_cast<float>(size));
        setContentSize(label->getContentSize());
    }
}

void MenuItemFont::setFontNameObj(const std::string& name)
{
    _fontName = name;
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setSystemFontName(name);
        setContentSize(label->getContentSize());
    }
}

} // namespace rook
