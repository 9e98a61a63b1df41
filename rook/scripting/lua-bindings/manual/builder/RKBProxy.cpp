#include "rook/scripting/lua-bindings/manual/builder/RKBProxy.h"

#include <new>

#include "rook/editor-support/builder/NodeLoaderLibrary.h"
#include "rook/editor-support/builder/RKBReader.h"
#include "rook/foundation/MakeAutoreleased.h"
#include "rook/foundation/legacy/String.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/LayerGradient.h"
#include "rook/scene/label/Label.h"
#include "rook/scene/menu/Menu.h"
#include "rook/scene/menu/MenuItemAtlasFont.h"
#include "rook/scene/menu/MenuItemFont.h"
#include "rook/scene/menu/MenuItemImage.h"
#include "rook/scene/menu/MenuItemLabel.h"
#include "rook/scene/menu/MenuItemSprite.h"
#include "rook/scene/menu/MenuItemToggle.h"
#include "rook/scene/particles/ParticleSystemQuad.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/ScriptHandlerMgr.h"
#include "rook/widgets/Scale9Sprite.h"
#include "rook/widgets/extension/ControlButton.h"

using rook::ScriptHandlerMgr;

RKBProxy* RKBProxy::create()
{
    return rook::makeAutoreleased(new (std::nothrow) RKBProxy(), [](RKBProxy* proxy) { return proxy->init(); });
}

rookbuilder::RKBReader* RKBProxy::createRKBReader()
{
    auto* reader = new (std::nothrow) rookbuilder::RKBReader(rookbuilder::NodeLoaderLibrary::getInstance());
    if (reader)
        reader->autorelease();
    return reader;
}

rook::Node* RKBProxy::readRKBFromFile(const char* fileName, rookbuilder::RKBReader* reader, bool setOwner)
{
    if (!reader || !fileName || !*fileName)
        return nullptr;
    return setOwner ? reader->load(fileName, this) : reader->load(fileName);
}

namespace {

template <class T>
bool isA(rook::Ref* object)
{
    return dynamic_cast<T*>(object) != nullptr;
}

// Each class before its bases.
struct TypeName {
    bool (*is)(rook::Ref*);
    const char* name;
};
const TypeName kTypeNames[] = {
    {isA<rook::Label>, "rk.Label"},
    {isA<rook::ui::Scale9Sprite>, "rkui.Scale9Sprite"},
    {isA<rook::Sprite>, "rk.Sprite"},
    {isA<rook::extension::ControlButton>, "rk.ControlButton"},
    {isA<rook::LayerGradient>, "rk.LayerGradient"},
    {isA<rook::LayerColor>, "rk.LayerColor"},
    {isA<rook::Menu>, "rk.Menu"},
    {isA<rook::MenuItemAtlasFont>, "rk.MenuItemAtlasFont"},
    {isA<rook::MenuItemFont>, "rk.MenuItemFont"},
    {isA<rook::MenuItemLabel>, "rk.MenuItemLabel"},
    {isA<rook::MenuItemImage>, "rk.MenuItemImage"},
    {isA<rook::MenuItemToggle>, "rk.MenuItemToggle"},
    {isA<rook::MenuItemSprite>, "rk.MenuItemSprite"},
    {isA<rook::MenuItem>, "rk.MenuItem"},
    {isA<rook::Layer>, "rk.Layer"},
    {isA<rook::__String>, "rk.String"},
    {isA<rook::ParticleSystemQuad>, "rk.ParticleSystemQuad"},
};

} // namespace

const char* RKBProxy::getNodeTypeName(rook::Ref* node)
{
    for (const TypeName& type : kTypeNames)
        if (type.is(node))
            return type.name;
    return "No Support";
}

bool RKBProxy::setCallback(rook::Node* node, int handler, int controlEvents)
{
    if (!node || handler == 0)
        return false;
    ScriptHandlerMgr* handlers = ScriptHandlerMgr::getInstance();
    if (dynamic_cast<rook::MenuItem*>(node)) {
        handlers->registerScriptHandler(node, handler, ScriptHandlerMgr::HandlerType::MENU_CLICKED);
        return true;
    }
    if (!dynamic_cast<rook::extension::Control*>(node))
        return false;
    bool taken = false;
    for (int bit = 0; bit < rook::extension::Control::kEventBits; ++bit) {
        if (!(controlEvents & (1 << bit)))
            continue;
        // Every kind owns its handler id, so that each can be dropped alone.
        const int id = taken ? rook::LuaEngine::getInstance()->reallocateScriptHandler(handler) : handler;
        const auto kind = static_cast<int>(ScriptHandlerMgr::HandlerType::CONTROL_TOUCH_DOWN) + bit;
        handlers->registerScriptHandler(node, id, static_cast<ScriptHandlerMgr::HandlerType>(kind));
        taken = true;
    }
    return taken;
}
