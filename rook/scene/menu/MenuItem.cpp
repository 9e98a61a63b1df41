#include "rook/scene/menu/MenuItem.h"

#include <cstdio>
#include <new>

#include "rook/foundation/CallbackGuard.h"
#include "rook/foundation/ScriptSupport.h"

namespace rook {

MenuItem* MenuItem::create()
{
    return create(MenuCallback());
}

MenuItem* MenuItem::create(const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItem();
    if (item && item->initWithCallback(callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::initWithCallback(const MenuCallback& callback)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

std::string MenuItem::getDescription() const
{
    char buf[64];
    snprintf(buf, sizeof(buf), "<MenuItem | tag = %d>", _tag);
    return buf;
}

void MenuItem::activate()
{
    if (!_enabled)
        return;
    // The callback may take the item out of its menu; keep it alive until the script heard of it.
    CallbackGuard keep(this);
    if (_callback)
        _callback(this);
    if (_scriptType == kScriptKindLua) {
        ObjectScriptData data;
        data.object = this;
        ScriptEvent event(kMenuClickedEvent, &data);
        ScriptEngineManager::sendScriptEventFor(this, &event);
    }
}

void MenuItem::selected()
{
    _selected = true;
}

void MenuItem::unselected()
{
    _selected = false;
}

void MenuItem::setEnabled(bool enabled)
{
    _enabled = enabled;
}

Rect MenuItem::rect() const
{
    return Rect(_position.x - _contentSize.width * _anchorPoint.x, _position.y - _contentSize.height * _anchorPoint.y,
                _contentSize.width, _contentSize.height);
}

} // namespace rook
