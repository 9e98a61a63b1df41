// A sprite menu item whose images are loaded from files (or taken from sprite frames).
#pragma once

#include <string>

#include "rook/scene/menu/MenuItemSprite.h"

namespace rook {

class SpriteFrame;

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const MenuCallback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const MenuCallback& callback);

    // An item without images.
    bool init() override;

    // ---- not virtual ----
    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

    // Each non-empty file name becomes a sprite; an empty one, or a file that does not load,
    // leaves that state without an image.
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const MenuCallback& callback);

    // Only constructs; create or an init makes the object usable.
    MenuItemImage() = default;

protected:
    ~MenuItemImage() override = default;

private:
    RK_DISALLOW_COPY_AND_ASSIGN(MenuItemImage);
};

} // namespace rook
