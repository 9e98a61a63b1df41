// A label menu item showing text in a system font. New items take the class-wide font name and
// size at the time they are made; each item can change its own afterwards.
#pragma once

#include <string>

#include "rook/scene/menu/MenuItemLabel.h"

namespace rook {

class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create();
    static MenuItemFont* create(const std::string& value);
    static MenuItemFont* create(const std::string& value, const MenuCallback& callback);

    // The class-wide settings (32 and "Marker Felt" until changed).
    static void setFontSize(int size);
    static int getFontSize();
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

    // ---- not virtual ----
    // This item's font; the item takes the label's new size.
    void setFontSizeObj(int size);
    int getFontSizeObj() const { return _fontSize; }
    void setFontNameObj(const std::string& name);
    const std::string& getFontNameObj() const { return _fontName; }

    bool initWithString(const std::string& value, const MenuCallback& callback);

    // Only constructs; create or an init makes the object usable.
    MenuItemFont() = default;

protected:
    ~MenuItemFont() override = default;

    int _fontSize = 0;
    std::string _fontName;

private:
    RK_DISALLOW_COPY_AND_ASSIGN(MenuItemFont);
};

} // namespace rook
