/*
 * Hand-written script functions for asset updates, manifests and 3D particles. Each reads its
 * arguments from the script stack, calls the engine object and returns the number of results it
 * pushed. The receiver or class sits at index 1 and is not part of the argument count, so the
 * first argument is at index 2. Script callbacks take two routes: setDelegate registers them with
 * ScriptHandlerMgr under a delegate object, while the listener's create keeps the function inside
 * the listener's callback. The registration functions at the end attach these functions to their
 * script classes.
 */
#include "rook/scripting/lua-bindings/manual/LuaExtensionManual.h"

#include "rook/network/AssetsManager.h"
#include "rook/network/AssetsManagerEx.h"
#include "rook/network/EventAssetsManagerEx.h"
#include "rook/network/EventListenerAssetsManagerEx.h"
#include "rook/network/Manifest.h"
#include "rook/network/RefKeepAlive.h"
#include "rook/particle3d/Particle3D.h"
#include "rook/particle3d/ParticleSystem3D.h"
#include "rook/scripting/lua-bindings/manual/LuaCheckedNumbers.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaEventListenerManual.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/ui/LuaExtensionWidgetsManual.h"

using rook::ScriptHandlerMgr;
using rook::extension::AssetsManager;
using rook::extension::AssetsManagerDelegateProtocol;
using rook::extension::AssetsManagerEx;
using rook::extension::EventAssetsManagerEx;
using rook::extension::EventListenerAssetsManagerEx;
using rook::extension::Manifest;
using rook::extension::UpdateEventCode;

namespace {

// The delegate "setDelegate" gives a single-package manager: it calls the script functions
// registered on it for progress (with the percent), success (no argument) and error (with
// the error code). The manager keeps it alive as its user object.
class LuaAssetsManagerDelegateProtocol : public rook::Ref, public AssetsManagerDelegateProtocol {
public:
    // Handlers are filed under this object's address, so they must go with it; otherwise a later
    // object at the same address could find them.
    ~LuaAssetsManagerDelegateProtocol() override { ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this); }

    void notifyProgress(int percent) override { call(ScriptHandlerMgr::HandlerType::ASSETSMANAGER_PROGRESS, &percent); }
    void notifySuccess() override { call(ScriptHandlerMgr::HandlerType::ASSETSMANAGER_SUCCESS, nullptr); }
    void notifyError(int code) override { call(ScriptHandlerMgr::HandlerType::ASSETSMANAGER_ERROR, &code); }

private:
    // The number comes as a pointer so that "no argument" differs from zero: progress 0 still
    // reaches the script as an argument, while success passes null and sends none.
    void call(ScriptHandlerMgr::HandlerType kind, const int* number)
    {
        // A handler of 0 means that no function was registered for this kind, and the notification
        // is dropped quietly.
        const int handler = ScriptHandlerMgr::getInstance()->getScriptHandler(this, kind);
        rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
        if (!handler || !engine)
            return;
        // Kept alive through the call: the function may drop the manager, and with it this.
        rook::RefKeepAlive keep(this);
        rook::LuaStack* stack = engine->getLuaStack();
        if (number)
            stack->pushInt(*number);
        stack->executeFunctionByHandler(handler, number ? 1 : 0);
    }
};

int extensionAssetsManagerSetDelegate(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT, "rk.AssetsManager:setDelegate", argc, 2);
    const char* binding = "lua_rook_extension_AssetsManager_setDelegate";
    auto* manager = luaconv_receiver<AssetsManager>(L, "rk.AssetsManager", binding);
    if (!lua_isfunction(L, 2))
        return luaconv_invalid_arguments(L, binding);
    const int kind = luaconv_check_int(L, manual_number(L, 3, 0), "rk.AssetsManager:setDelegate: the kind");
    // A delegate from an earlier call is reused, so a script can register progress, success and
    // error in three calls on one manager. No delegate, or one of another type, leads to a new
    // one.
    auto* delegate = dynamic_cast<LuaAssetsManagerDelegateProtocol*>(manager->getDelegate());
    if (!delegate) {
        delegate = new LuaAssetsManagerDelegateProtocol();
        manager->setUserObject(delegate);
        // Gives up the reference from new, leaving the manager's hold through its user object.
        // Releasing before setUserObject would destroy the delegate at once.
        delegate->release();
        manager->setDelegate(delegate);
    }
    // Indexed by the script's kind number: 0 is progress, 1 success, 2 error.
    static const ScriptHandlerMgr::HandlerType kinds[] = {ScriptHandlerMgr::HandlerType::ASSETSMANAGER_PROGRESS,
                                                          ScriptHandlerMgr::HandlerType::ASSETSMANAGER_SUCCESS,
                                                          ScriptHandlerMgr::HandlerType::ASSETSMANAGER_ERROR};
    // Tested before manual_store_function runs, so no script function is stored for a kind that
    // has no slot in the table.
    if (kind < 0 || kind > 2)
        return 0;
    manual_register_handler(delegate, manual_store_function(L, 2), kinds[kind]);
    return 0;
}

int extensionListenerCreate(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "create", argc, 2);
    AssetsManagerEx* manager = nullptr;
    // The manager must be at index 2 and the function at index 3. The type check has to come
    // before LuaCustomEventListener is built, because its constructor relies on the caller for it.
    if (!luaconv_read_object(L, 2, "rk.AssetsManagerEx", &manager, "create") || !lua_isfunction(L, 3))
        return luaconv_invalid_arguments(L, "lua_rook_extension_EventListenerAssetsManagerEx_create");
    // The function goes with the listener; each event reaches it as an "rk.EventAssetsManagerEx".
    LuaCustomEventListener callback(L, 3);
    // The callback is captured by value, since the local one ends with this function while the
    // listener can fire much later. Passing the event on works because EventAssetsManagerEx
    // converts to EventCustom.
    EventListenerAssetsManagerEx* listener =
        EventListenerAssetsManagerEx::create(manager, [callback](EventAssetsManagerEx* event) { callback(event); });
    // A listener that could not be made reaches the script as nil, not as an error.
    if (!listener) {
        lua_pushnil(L);
        return 1;
    }
    luaconv_push_object(L, "rk.EventListenerAssetsManagerEx", listener);
    return 1;
}

// new(event name, manager, code [, percent, percent by file, asset id, message, first code,
// second code]): the arguments in this order, which differs from the engine constructor's.
int extensionEventNew(lua_State* L)
{
    const int argc = manual_argc(L);
    // Three arguments are required and six more are optional; the error text names the minimum, 3.
    if (argc < 3 || argc > 9)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.EventAssetsManagerEx:EventAssetsManagerEx", argc, 3);
    std::string name;
    AssetsManagerEx* manager = nullptr;
    int code = 0;
    double percent = 0;
    double percentByFile = 0;
    std::string assetId;
    std::string message;
    int firstCode = 0;
    int secondCode = 0;
    const char* binding = "lua_rook_extension_EventAssetsManagerEx_constructor";
    // Reading stops at the first argument that does not convert, and the single check on ok below
    // then reports it.
    bool ok = luaconv_read_string(L, 2, &name, binding) && luaconv_read_object(L, 3, "rk.AssetsManagerEx", &manager, binding)
              && luaconv_read_int32(L, 4, &code, binding);
    // Argument n is at stack index n + 1. With five arguments, indexes 5 and 6 fill percent and
    // percentByFile, while the asset id and message stay empty and both codes stay 0.
    if (ok && argc >= 4)
        ok = luaconv_read_number(L, 5, &percent, binding);
    if (ok && argc >= 5)
        ok = luaconv_read_number(L, 6, &percentByFile, binding);
    if (ok && argc >= 6)
        ok = luaconv_read_string(L, 7, &assetId, binding);
    if (ok && argc >= 7)
        ok = luaconv_read_string(L, 8, &message, binding);
    if (ok && argc >= 8)
        ok = luaconv_read_int32(L, 9, &firstCode, binding);
    if (ok && argc >= 9)
        ok = luaconv_read_int32(L, 10, &secondCode, binding);
    if (!ok)
        return luaconv_invalid_arguments(L, binding);
    // The order changes here: the script gives the percentages as its fourth and fifth arguments,
    // the constructor takes them last. They are read as double and narrowed to float.
    auto* event = new EventAssetsManagerEx(name, manager, static_cast<UpdateEventCode>(code), assetId, message,
                                           firstCode, secondCode, static_cast<float>(percent),
                                           static_cast<float>(percentByFile));
    // The reference from new goes to the autorelease pool, so no path here has to release the
    // event.
    event->autorelease();
    luaconv_push_object(L, "rk.EventAssetsManagerEx", event);
    return 1;
}

int extensionManifestGetSearchPaths(lua_State* L)
{
    const int argc = manual_argc(L);
    // The receiver is read before the count is checked, so a wrong receiver is reported ahead of
    // surplus arguments.
    auto* manifest = luaconv_receiver<Manifest>(L, "rk.Manifest", "lua_rook_extension_Manifest_getSearchPaths");
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.Manifest:getSearchPaths", argc, 0);
    luaconv_push_string_vector(L, manifest->getSearchPaths());
    return 1;
}

// getParticlePool(): the system's active particles as they are now, a table with keys 1 to n in
// the pool's order, each particle a table {position = {x, y, z}, orientation = {x, y, z, w},
// color = {r, g, b, a}, width, height, depth}. The records themselves stay with the system (a
// script keeps no pointer that the system could free under it).
int extensionParticleSystemGetParticlePool(lua_State* L)
{
    const int argc = manual_argc(L);
    auto* system = luaconv_receiver<rook::ParticleSystem3D>(L, "rk.ParticleSystem3D",
                                                            "lua_rook_Extension_ParticleSystem3D_getParticlePool");
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, "rk.ParticleSystem3D:getParticlePool", argc, 0);
    const rook::ParticlePool::List& active = system->getParticlePool().activeList();
    // Sized in advance for the array part; an empty pool gives an empty table, not nil.
    lua_createtable(L, static_cast<int>(active.size()), 0);
    int index = 0;
    for (const rook::Particle3D* particle : active) {
        // Room for the six named fields set below. Each lua_setfield pops its value, so the
        // particle's table is back on top and the next value again finds it at -2.
        lua_createtable(L, 0, 6);
        luaconv_push_vec3(L, particle->position);
        lua_setfield(L, -2, "position");
        luaconv_push_quaternion(L, particle->orientation);
        lua_setfield(L, -2, "orientation");
        // The particle stores its colour as a four-part vector. Going through Color4F maps x, y,
        // z, w to r, g, b, a, the field names scripts read.
        luaconv_push_color4f(L, rook::Color4F(particle->color.x, particle->color.y, particle->color.z, particle->color.w));
        lua_setfield(L, -2, "color");
        lua_pushnumber(L, particle->width);
        lua_setfield(L, -2, "width");
        lua_pushnumber(L, particle->height);
        lua_setfield(L, -2, "height");
        lua_pushnumber(L, particle->depth);
        lua_setfield(L, -2, "depth");
        // The increment comes first, so keys start at 1 as Lua sequences do. The call pops the
        // particle's table and leaves the list on top for the next round.
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

} // namespace

int registerExtensionManualBindings(lua_State* L)
{
    // Each row ties a class and method name to its function. The names are what scripts call, so
    // changing one here breaks the scripts that use it.
    manual_set_row(L, "rk.AssetsManager", "setDelegate", extensionAssetsManagerSetDelegate);
    manual_set_row(L, "rk.EventListenerAssetsManagerEx", "create", extensionListenerCreate);
    manual_set_row(L, "rk.EventAssetsManagerEx", "new", extensionEventNew);
    manual_set_row(L, "rk.Manifest", "getSearchPaths", extensionManifestGetSearchPaths);
    manual_set_row(L, "rk.ParticleSystem3D", "getParticlePool", extensionParticleSystemGetParticlePool);
    // The widget rows are added in the same pass, so a caller needs only this one function for
    // both groups.
    registerExtensionWidgetRows(L);
    return 1;
}

int registerExtensionScriptModule(lua_State* L)
{
    // Both registration functions are handed over rather than called here: the class registration
    // first, then the manual rows from the function above.
    return manual_register_module(L, registerExtensionScriptClasses, registerExtensionManualBindings);
}
