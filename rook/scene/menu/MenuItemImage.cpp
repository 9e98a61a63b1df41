#include "rook/scene/menu/MenuItemImage.h"

#include <new>

#include "rook/scene/Sprite.h"

namespace rook {

namespace {

Node* spriteFromFile(const std::string& file)
{
    return file.empty() ? nullptr : Sprite::create(file);
}

} // namespace

MenuItemImage* MenuItemImage::create()
{
    auto* item = new (std::nothrow) MenuItemImage();
    if (item && item->init()) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage)
{
    return create(normalImage, selectedImage, "", MenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage)
{
    return create(normalImage, selectedImage, disabledImage, MenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const MenuCallback& callback)
{
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemImage();
    if (!item)
        return nullptr;
    item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback);
    item->autorelease();
    return item;
}

bool MenuItemImage::init()
{
    return initWithNormalImage("", "", "", MenuCallback());
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const MenuCallback& callback)
{
    initWithNormalSprite(spriteFromFile(normalImage), spriteFromFile(selectedImage), spriteFromFile(disabledImage),
                         callback);
    return true;
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame)
{
    setNormalImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame)
{
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame)
{
    setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

} // namespace rook
