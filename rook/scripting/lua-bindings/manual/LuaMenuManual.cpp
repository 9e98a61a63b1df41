// Menus from scripts: tap handlers of menu items, item and menu creators taking separate
// arguments, grid layouts, and the multiplex layer creator.
#include "rook/scene/Layer.h"
#include "rook/scene/LayerMultiplex.h"
#include "rook/scene/menu/Menu.h"
#include "rook/scene/menu/MenuItemFont.h"
#include "rook/scene/menu/MenuItemImage.h"
#include "rook/scene/menu/MenuItemLabel.h"
#include "rook/scene/menu/MenuItemSprite.h"
#include "rook/scene/menu/MenuItemToggle.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

using rook::ScriptHandlerMgr;

int tolua_rook_MenuItem_registerScriptTapHandler(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.MenuItem:registerScriptTapHandler", argc, 1);
    auto* item = luaconv_receiver<rook::MenuItem>(L, "rk.MenuItem",
                                                  "lua_rook_MenuItem_registerScriptTapHandler");
    manual_register_handler(item, manual_store_function(L, 2), ScriptHandlerMgr::HandlerType::MENU_CLICKED);
    return 0;
}

int tolua_rook_MenuItem_unregisterScriptTapHandler(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.MenuItem:unregisterScriptTapHandler", argc, 0);
    auto* item = luaconv_receiver<rook::MenuItem>(L, "rk.MenuItem",
                                                  "lua_rook_MenuItem_unregisterScriptTapHandler");
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(item, ScriptHandlerMgr::HandlerType::MENU_CLICKED);
    return 0;
}

int tolua_rook_MenuItemImage_create(lua_State* L)
{
    const int argc = manual_argc(L);
    rook::MenuItemImage* item = nullptr;
    if (argc == 0)
        item = rook::MenuItemImage::create();
    else if (argc == 2)
        item = rook::MenuItemImage::create(manual_string(L, 2, ""), manual_string(L, 3, ""));
    else if (argc == 3)
        item = rook::MenuItemImage::create(manual_string(L, 2, ""), manual_string(L, 3, ""), manual_string(L, 4, ""));
    else
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.MenuItemImage:create", argc, 0);
    luaconv_push_object(L, "rk.MenuItemImage", item);
    return 1;
}

int tolua_rook_MenuItemLabel_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.MenuItemLabel:create", argc, 1);
    luaconv_push_object(L, "rk.MenuItemLabel", rook::MenuItemLabel::create(manual_object_as<rook::Node>(L, 2)));
    return 1;
}

int tolua_rook_MenuItemFont_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.MenuItemFont:create", argc, 1);
    const char* text = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    luaconv_push_object(L, "rk.MenuItemFont", rook::MenuItemFont::create(text));
    return 1;
}

int tolua_rook_MenuItemSprite_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2 && argc != 3)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.MenuItemSprite:create", argc, 3);
    rook::Node* disabled = argc == 3 ? manual_object_as<rook::Node>(L, 4) : nullptr;
    luaconv_push_object(L, "rk.MenuItemSprite",
                        rook::MenuItemSprite::create(manual_object_as<rook::Node>(L, 2), manual_object_as<rook::Node>(L, 3),
                                                     disabled));
    return 1;
}

int tolua_rook_MenuItemToggle_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc < 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.MenuItemToggle:create", argc, 1);
    rook::MenuItemToggle* toggle = rook::MenuItemToggle::create();
    if (toggle) {
        for (int i = 2; i <= argc + 1; ++i)
            if (auto* item = manual_object_as<rook::MenuItem>(L, i))
                toggle->addSubItem(item);
        toggle->setSelectedIndex(0);
    }
    luaconv_push_object(L, "rk.MenuItemToggle", toggle);
    return 1;
}

int tolua_rook_Menu_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc < 0)
        return luaL_error(L, "create wrong number of arguments: %d, was expecting %d\n", argc, 0);
    rook::Menu* menu = nullptr;
    if (argc == 0) {
        menu = rook::Menu::create();
    } else {
        rook::Vector<rook::MenuItem*> items;
        for (int i = 2; i <= argc + 1; ++i)
            if (auto* item = manual_object_as<rook::MenuItem>(L, i))
                items.pushBack(item);
        menu = rook::Menu::createWithArray(items);
    }
    luaconv_push_object(L, "rk.Menu", menu);
    return 1;
}

namespace {
int menuAlign(lua_State* L, const char* text, const char* binding, bool rows)
{
    const int argc = manual_argc(L);
    if (argc < 1)
        return luaL_error(L, text, argc, 1);
    auto* menu = luaconv_receiver<rook::Menu>(L, "rk.Menu", binding);
    rook::ValueVector values;
    luaconv_read_variadic_value_vector(L, argc, &values);
    if (rows)
        menu->alignItemsInRowsWithArray(values);
    else
        menu->alignItemsInColumnsWithArray(values);
    return 0;
}
} // namespace

int tolua_rook_Menu_alignItemsInRows(lua_State* L)
{
    return menuAlign(L,
                     "'alignItemsInRows' has wrong number of arguments in tolua_rook_Menu_alignItemsInRows: %d, "
                     "was expecting %d\n",
                     "lua_rook_Menu_alignItemsInRows", true);
}

int tolua_rook_Menu_alignItemsInColumns(lua_State* L)
{
    return menuAlign(L,
                     "'alignItemsInColumns' has wrong number of arguments in tolua_rook_Menu_alignItemsInColumns: "
                     "%d, was expecting %d\n",
                     "lua_rook_Menu_alignItemsInColumns", false);
}

int tolua_rook_LayerMultiplex_create(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc < 1)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.LayerMultiplex:create", argc, 1);
    rook::Vector<rook::Ref*> objects;
    if (!luaconv_read_variadic_object_vector(L, argc, &objects))
        return luaL_error(L, "error in tolua_rook_LayerMultiplex_create \n");
    std::vector<rook::Layer*> layers;
    for (rook::Ref* object : objects)
        if (auto* layer = dynamic_cast<rook::Layer*>(object))
            layers.push_back(layer);
    luaconv_push_object(L, "rk.LayerMultiplex", rook::LayerMultiplex::createWithArray(layers));
    return 1;
}
