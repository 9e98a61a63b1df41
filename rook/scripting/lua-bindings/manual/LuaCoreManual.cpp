// The registration of the hand-written rows: after the generated classes exist, each class
// listed below gets its rows (a row of the same name as a generated one replaces it).
#include "rook/foundation/Console.h"
#include "rook/foundation/Director.h"
#include "rook/foundation/EventDispatcher.h"
#include "rook/foundation/EventListenerAcceleration.h"
#include "rook/foundation/EventListenerCustom.h"
#include "rook/foundation/EventListenerKeyboard.h"
#include "rook/foundation/EventListenerMouse.h"
#include "rook/foundation/EventListenerTouch.h"
#include "rook/foundation/Properties.h"
#include "rook/foundation/Scheduler.h"
#include "rook/foundation/Truncate.h"
#include "rook/platform-ios/Application.h"
#include "rook/platform-ios/GLView.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/TextureCache.h"
#include "rook/scene/AtlasNode.h"
#include "rook/scene/AutoPolygon.h"
#include "rook/scene/Camera.h"
#include "rook/scene/DrawNode.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/LayerMultiplex.h"
#include "rook/scene/MotionStreak.h"
#include "rook/scene/PolygonInfo.h"
#include "rook/scene/SpriteBatchNode.h"
#include "rook/scene/actions/ActionCamera.h"
#include "rook/scene/actions/PropertyActions.h"
#include "rook/scene/actions/SplineActions.h"
#include "rook/scene/actions/grid/GridAction.h"
#include "rook/scene/label/Label.h"
#include "rook/scene/menu/Menu.h"
#include "rook/scene/menu/MenuItemFont.h"
#include "rook/scene/menu/MenuItemImage.h"
#include "rook/scene/menu/MenuItemLabel.h"
#include "rook/scene/menu/MenuItemSprite.h"
#include "rook/scene/menu/MenuItemToggle.h"
#include "rook/scene/particles/ParticleBatchNode.h"
#include "rook/scene/particles/ParticleSystem.h"
#include "rook/scene/tilemap/TMXLayer.h"
#include "rook/scene/tilemap/TMXTiledMap.h"
#include "rook/scripting/lua-bindings/manual/LuaCoreTypes.h"
#include "rook/scripting/lua-bindings/manual/LuaManualRows.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

namespace {

// Classes whose hand-written rows need them, declared here when the module lacks them (bases
// first); a class the module already has is left as it is.
const LuaManualClass kCoreManualClasses[] = {
    {"EventDispatcher", "rk.EventDispatcher", "rk.Ref", &typeid(rook::EventDispatcher)},
    {"EventListener", "rk.EventListener", "rk.Ref", &typeid(rook::EventListener)},
    {"EventListenerKeyboard", "rk.EventListenerKeyboard", "rk.EventListener", &typeid(rook::EventListenerKeyboard)},
    {"EventListenerTouchOneByOne", "rk.EventListenerTouchOneByOne", "rk.EventListener",
     &typeid(rook::EventListenerTouchOneByOne)},
    {"EventListenerTouchAllAtOnce", "rk.EventListenerTouchAllAtOnce", "rk.EventListener",
     &typeid(rook::EventListenerTouchAllAtOnce)},
    {"EventListenerMouse", "rk.EventListenerMouse", "rk.EventListener", &typeid(rook::EventListenerMouse)},
    {"EventListenerCustom", "rk.EventListenerCustom", "rk.EventListener", &typeid(rook::EventListenerCustom)},
    {"EventListenerAcceleration", "rk.EventListenerAcceleration", "rk.EventListener",
     &typeid(rook::EventListenerAcceleration)},
    {"Menu", "rk.Menu", "rk.Layer", &typeid(rook::Menu)},
    {"MenuItemLabel", "rk.MenuItemLabel", "rk.MenuItem", &typeid(rook::MenuItemLabel)},
    {"MenuItemFont", "rk.MenuItemFont", "rk.MenuItemLabel", &typeid(rook::MenuItemFont)},
    {"MenuItemSprite", "rk.MenuItemSprite", "rk.MenuItem", &typeid(rook::MenuItemSprite)},
    {"MenuItemImage", "rk.MenuItemImage", "rk.MenuItemSprite", &typeid(rook::MenuItemImage)},
    {"MenuItemToggle", "rk.MenuItemToggle", "rk.MenuItem", &typeid(rook::MenuItemToggle)},
    {"LayerMultiplex", "rk.LayerMultiplex", "rk.Layer", &typeid(rook::LayerMultiplex)},
    {"CardinalSplineTo", "rk.CardinalSplineTo", "rk.ActionInterval", &typeid(rook::CardinalSplineTo)},
    {"CardinalSplineBy", "rk.CardinalSplineBy", "rk.CardinalSplineTo", &typeid(rook::CardinalSplineBy)},
    {"CatmullRomTo", "rk.CatmullRomTo", "rk.CardinalSplineTo", &typeid(rook::CatmullRomTo)},
    {"CatmullRomBy", "rk.CatmullRomBy", "rk.CardinalSplineBy", &typeid(rook::CatmullRomBy)},
    {"BezierBy", "rk.BezierBy", "rk.ActionInterval", &typeid(rook::BezierBy)},
    {"BezierTo", "rk.BezierTo", "rk.BezierBy", &typeid(rook::BezierTo)},
    {"ActionCamera", "rk.ActionCamera", "rk.ActionInterval", &typeid(rook::ActionCamera)},
    {"OrbitCamera", "rk.OrbitCamera", "rk.ActionCamera", &typeid(rook::OrbitCamera)},
    {"GridAction", "rk.GridAction", "rk.ActionInterval", &typeid(rook::GridAction)},
    {"Console", "rk.Console", "rk.Ref", &typeid(rook::Console)},
    {"Application", "rk.Application", "", &typeid(rook::Application)},
    {"GLView", "rk.GLView", "rk.Ref", &typeid(rook::GLView)},
    {"Camera", "rk.Camera", "rk.Node", &typeid(rook::Camera)},
    {"DrawNode", "rk.DrawNode", "rk.Node", &typeid(rook::DrawNode)},
    {"LayerColor", "rk.LayerColor", "rk.Layer", &typeid(rook::LayerColor)},
    {"ParticleSystem", "rk.ParticleSystem", "rk.Node", &typeid(rook::ParticleSystem)},
    {"SpriteBatchNode", "rk.SpriteBatchNode", "rk.Node", &typeid(rook::SpriteBatchNode)},
    {"MotionStreak", "rk.MotionStreak", "rk.Node", &typeid(rook::MotionStreak)},
    {"AtlasNode", "rk.AtlasNode", "rk.Node", &typeid(rook::AtlasNode)},
    {"ParticleBatchNode", "rk.ParticleBatchNode", "rk.Node", &typeid(rook::ParticleBatchNode)},
    {"GLProgram", "rk.GLProgram", "rk.Ref", &typeid(rook::GLProgram)},
    {"GLProgramState", "rk.GLProgramState", "rk.Ref", &typeid(rook::GLProgramState)},
    {"TextureCache", "rk.TextureCache", "rk.Ref", &typeid(rook::TextureCache)},
    {"Label", "rk.Label", "rk.Node", &typeid(rook::Label)},
    {"TMXTiledMap", "rk.TMXTiledMap", "rk.Node", &typeid(rook::TMXTiledMap)},
    {"TMXLayer", "rk.TMXLayer", "rk.SpriteBatchNode", &typeid(rook::TMXLayer)},
    {"FileUtils", "rk.FileUtils", "", nullptr},
    {"UserDefault", "rk.UserDefault", "", nullptr},
    {"Properties", "rk.Properties", "", nullptr},
    {"AutoPolygon", "rk.AutoPolygon", "", nullptr},
    {"PolygonInfo", "rk.PolygonInfo", "", nullptr},
};

// Rows of generated classes that scripts using the hand-written rows rely on; set only where
// the class has no row of that name.
int coreManualDirectorGetEventDispatcher(lua_State* L)
{
    // luaconv_receiver raises the error carrying the binding's name when argument 1 is no live
    // director, so the pointer is used below without a null check.
    auto* director = luaconv_receiver<rook::Director>(L, "rk.Director", "lua_rook_Director_getEventDispatcher");
    // The type name decides which rows the script finds on the result: "rk.EventDispatcher" is
    // declared through kCoreManualClasses if need be and gets its add, remove and dispatch rows
    // from the fallback table below.
    luaconv_push_object(L, "rk.EventDispatcher", director->getEventDispatcher());
    return 1;
}

// Takes the view from the shared director and does not look at argument 1. Unlike
// getEventDispatcher above, it therefore has no receiver to check and raises no error for a wrong
// one.
int coreManualDirectorGetOpenGLView(lua_State* L)
{
    // "rk.GLView" must stay the name used in kCoreManualClasses and in the getAllTouches row;
    // under another name the script value would not find that row.
    luaconv_push_object(L, "rk.GLView", rook::Director::getInstance()->getOpenGLView());
    return 1;
}

// Works as getOpenGLView does: the shared director answers, whatever the script passed as
// receiver.
int coreManualDirectorGetConsole(lua_State* L)
{
    // The result is typed "rk.Console", the class that gets its wait, send and addCommand rows
    // from kCoreManualRows.
    luaconv_push_object(L, "rk.Console", rook::Director::getInstance()->getConsole());
    return 1;
}

// The shared application object; not reference counted, so the script value does not own it.
int coreManualApplicationGetInstance(lua_State* L)
{
    // A plain tolua push, not luaconv_push_object as for the dispatcher, view and console: those
    // classes are declared with "rk.Ref" as their base, while "rk.Application" is declared with
    // none. No argument is read, so the row can be called on the class itself, before a script has
    // an application object.
    tolua_pushusertype(L, rook::Application::getInstance(), "rk.Application");
    return 1;
}

// Argument 1 as a live dispatcher, else "invalid 'cobj' in function '<binding>'".
rook::EventDispatcher* coreManualDispatcher(lua_State* L, const char* binding)
{
    // binding ends up in the error text, so each row passes its own name; with a shared text a
    // script author could not tell which call had the wrong receiver. Since a wrong receiver
    // raises, the rows use the result without a null check.
    return luaconv_receiver<rook::EventDispatcher>(L, "rk.EventDispatcher", binding);
}

// Called as dispatcher:addEventListenerWithSceneGraphPriority(listener, node): the dispatcher is
// in slot 1, the listener in slot 2, the node in slot 3. All three are converted before the engine
// is called, so a bad argument leaves the dispatcher as it was.
int coreManualDispatcherAddSceneGraph(lua_State* L)
{
    auto* dispatcher = coreManualDispatcher(L, "lua_rook_EventDispatcher_addEventListenerWithSceneGraphPriority");
    // manual_object_as answers null for a value it cannot give as that type. It raises nothing by
    // itself here, which leaves each row to choose between an error, as in this one, and doing
    // nothing, as in removeEventListener.
    auto* listener = manual_object_as<rook::EventListener>(L, 2);
    auto* node = manual_object_as<rook::Node>(L, 3);
    // Both are required, as the listener's priority comes from the node's place in the scene. The
    // same binding name as above goes into the error, so a wrong receiver and a wrong argument are
    // reported under one name.
    if (!listener || !node)
        return luaconv_invalid_arguments(L, "lua_rook_EventDispatcher_addEventListenerWithSceneGraphPriority");
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    // Rows that have no value of their own to give end in manual_self, which also supplies the
    // result count that a lua_CFunction must return.
    return manual_self(L);
}

// The counterpart of the row above for a listener ordered by a number instead of a node: slot 2
// holds the listener, slot 3 the priority. Both are required, and a missing one is an error before
// anything is registered.
int coreManualDispatcherAddFixed(lua_State* L)
{
    auto* dispatcher = coreManualDispatcher(L, "lua_rook_EventDispatcher_addEventListenerWithFixedPriority");
    auto* listener = manual_object_as<rook::EventListener>(L, 2);
    // The number test is needed because lua_tonumber gives 0 for nil or a table, and the listener
    // would then be added with priority 0 unnoticed. lua_isnumber also accepts a string that reads
    // as a number, so "5" counts as 5.
    if (!listener || !lua_isnumber(L, 3))
        return luaconv_invalid_arguments(L, "lua_rook_EventDispatcher_addEventListenerWithFixedPriority");
    // Lua hands over a double while the priority is an int. A bare static_cast would be undefined
    // for NaN or for a number such as 1e10, so the conversion goes through the engine's helper.
    // The helper gets no lua_State and so cannot raise a script error, in contrast to
    // luaconv_check_int.
    dispatcher->addEventListenerWithFixedPriority(listener, rook::truncateToInt(lua_tonumber(L, 3)));
    return manual_self(L);
}

// More lenient than the two add rows: a script may pass nil, or something that is no listener, and
// the dispatcher is left unchanged without an error. The receiver is still checked first, so a
// wrong dispatcher raises even when there is nothing to remove.
int coreManualDispatcherRemove(lua_State* L)
{
    auto* dispatcher = coreManualDispatcher(L, "lua_rook_EventDispatcher_removeEventListener");
    // The pointer is tested in the if itself because null is an expected outcome here, not an
    // error.
    if (auto* listener = manual_object_as<rook::EventListener>(L, 2))
        dispatcher->removeEventListener(listener);
    return manual_self(L);
}

// Follows the pattern of removeEventListener: a wrong receiver raises, and an argument that is no
// event is passed over in silence. The caller gets the same result in both cases, so a script
// cannot see from it whether an event was sent.
int coreManualDispatcherDispatchEvent(lua_State* L)
{
    auto* dispatcher = coreManualDispatcher(L, "lua_rook_EventDispatcher_dispatchEvent");
    // The conversion asks for the base type rook::Event. kCoreManualClasses declares no class for
    // it, so this row depends on the module to make events known to scripts.
    if (auto* event = manual_object_as<rook::Event>(L, 2))
        dispatcher->dispatchEvent(event);
    return manual_self(L);
}

// Sends an event by name alone. Slot 3 and beyond are not read, so a value that a script adds
// after the name does not reach the listeners through this row.
int coreManualDispatcherDispatchCustom(lua_State* L)
{
    auto* dispatcher = coreManualDispatcher(L, "lua_rook_EventDispatcher_dispatchCustomEvent");
    // lua_isstring is true for numbers too, and lua_tostring then turns the value in the slot into
    // a string: 42 is sent as the event "42". Nil, tables and booleans send nothing. The text
    // belongs to Lua and is valid while it stays in slot 2, which holds for the whole call. It is
    // passed without a length, so a name with a zero byte inside ends there.
    if (lua_isstring(L, 2))
        dispatcher->dispatchCustomEvent(lua_tostring(L, 2));
    return manual_self(L);
}

// Argument 1 as a live one-by-one touch listener, else "invalid 'cobj' in function '<binding>'".
rook::EventListenerTouchOneByOne* coreManualTouchListener(lua_State* L, const char* binding)
{
    // The one-by-one and all-at-once touch listeners are siblings below "rk.EventListener" in
    // kCoreManualClasses, so neither stands in for the other: an all-at-once listener is a wrong
    // receiver here.
    return luaconv_receiver<rook::EventListenerTouchOneByOne>(L, "rk.EventListenerTouchOneByOne", binding);
}

// Sets the flag from argument 2 and ends in manual_self. Any value is accepted for the flag, so
// the receiver is the one thing that can raise.
int coreManualSetSwallowTouches(lua_State* L)
{
    // lua_toboolean follows Lua's idea of truth: 0 and "" count as true, nil and false as false. A
    // call without the argument therefore switches swallowing off. The comparison with 0 turns
    // Lua's int into the bool that the listener takes.
    coreManualTouchListener(L, "lua_rook_EventListenerTouchOneByOne_setSwallowTouches")
        ->setSwallowTouches(lua_toboolean(L, 2) != 0);
    return manual_self(L);
}

// Reads back the flag that setSwallowTouches sets, under the same receiver check.
int coreManualIsSwallowTouches(lua_State* L)
{
    // The receiver is resolved while the argument of lua_pushboolean is evaluated, so a wrong one
    // raises before anything is pushed. The script gets a real boolean; a number would count as
    // true in Lua even when it is 0.
    lua_pushboolean(L, coreManualTouchListener(L, "lua_rook_EventListenerTouchOneByOne_isSwallowTouches")
                           ->isSwallowTouches());
    // One result, the boolean itself; this row gives a value and so does not end in manual_self.
    return 1;
}

// One entry of the two row tables: a class, a name in it and the function to put there. The entry
// does not say whether it may replace an existing row; that follows from the table it stands in,
// as one loop in lua_rook_addCoreManualMethods uses manual_set_missing_row and the other
// manual_set_row. The members are string literals and function addresses, so nothing has to be
// freed or kept alive for them.
struct CoreManualRow {
    // The full name with its prefix, as in the second column of kCoreManualClasses ("rk.Menu"),
    // not the short name in the first ("Menu").
    const char* type;
    // The name a script calls. The entries named ".collector" are an exception: tolua looks that
    // name up to release an object when Lua collects it, so Properties, AutoPolygon and
    // PolygonInfo values are cleaned up by those functions and not by a script's call.
    const char* row;
    // Called with the receiver, or the class for a call such as create, in slot 1 when the script
    // uses a colon, and the arguments from slot 2 on. It returns how many results it left on the
    // stack.
    lua_CFunction function;
};

// Entries here give way to the module: if it already has a "clear" row in "rk.DrawNode", that one
// stays and tolua_rook_DrawNode_clear is not used. A row that must win over a generated one
// belongs in kCoreManualRows instead. "rk.Director" and "rk.Texture2D" are not in
// kCoreManualClasses, so their rows count on the module having those classes; the other classes
// named here are declared there when they are lacking.
const CoreManualRow kCoreManualFallbackRows[] = {
    {"rk.Director", "getEventDispatcher", coreManualDirectorGetEventDispatcher},
    {"rk.Director", "getOpenGLView", coreManualDirectorGetOpenGLView},
    {"rk.Director", "getConsole", coreManualDirectorGetConsole},
    {"rk.Application", "getInstance", coreManualApplicationGetInstance},
    {"rk.EventDispatcher", "addEventListenerWithSceneGraphPriority", coreManualDispatcherAddSceneGraph},
    {"rk.EventDispatcher", "addEventListenerWithFixedPriority", coreManualDispatcherAddFixed},
    {"rk.EventDispatcher", "removeEventListener", coreManualDispatcherRemove},
    {"rk.EventDispatcher", "dispatchEvent", coreManualDispatcherDispatchEvent},
    {"rk.EventDispatcher", "dispatchCustomEvent", coreManualDispatcherDispatchCustom},
    {"rk.EventListenerTouchOneByOne", "setSwallowTouches", coreManualSetSwallowTouches},
    {"rk.EventListenerTouchOneByOne", "isSwallowTouches", coreManualIsSwallowTouches},
    {"rk.Director", "getTextureCache", tolua_rook_Director_getTextureCache},
    {"rk.TextureCache", "addImage", tolua_rook_TextureCache_addImage},
    {"rk.Texture2D", "getName", tolua_rook_Texture2D_getName},
    {"rk.DrawNode", "create", tolua_rook_DrawNode_create},
    {"rk.DrawNode", "clear", tolua_rook_DrawNode_clear},
    {"rk.LayerColor", "create", tolua_rook_LayerColor_create},
    {"rk.SpriteBatchNode", "create", tolua_rook_SpriteBatchNode_create},
    {"rk.GLProgram", "link", tolua_rook_GLProgram_link},
    {"rk.GLProgram", "use", tolua_rook_GLProgram_use},
    {"rk.GLProgram", "updateUniforms", tolua_rook_GLProgram_updateUniforms},
    {"rk.GLProgramState", "create", tolua_rook_GLProgramState_create},
    {"rk.FileUtils", "getInstance", tolua_rook_FileUtils_getInstance},
    {"rk.Label", "getString", tolua_rook_Label_getString},
    {"rk.TMXTiledMap", "create", tolua_rook_TMXTiledMap_create},
    {"rk.TMXTiledMap", "getLayer", tolua_rook_TMXTiledMap_getLayer},
};

// The hand-written rows, class by class in registration order.
const CoreManualRow kCoreManualRows[] = {
    {"rk.Node", "registerScriptHandler", tolua_rook_Node_registerScriptHandler},
    {"rk.Node", "unregisterScriptHandler", tolua_rook_Node_unregisterScriptHandler},
    {"rk.Node", "scheduleUpdateWithPriorityLua", tolua_rook_Node_scheduleUpdateWithPriorityLua},
    {"rk.Node", "unscheduleUpdate", tolua_rook_Node_unscheduleUpdate},
    {"rk.Node", "getPosition", tolua_rook_Node_getPosition},
    {"rk.Node", "setContentSize", tolua_rook_Node_setContentSize},
    {"rk.Node", "setAnchorPoint", tolua_rook_Node_setAnchorPoint},
    {"rk.Node", "enumerateChildren", tolua_rook_Node_enumerateChildren},
    {"rk.Node", "setAdditionalTransform", tolua_rook_Node_setAdditionalTransform},
    {"rk.Node", "setRotationQuat", tolua_rook_Node_setRotationQuat},
    {"rk.Layer", "registerScriptTouchHandler", tolua_rook_Layer_registerScriptTouchHandler},
    {"rk.Layer", "unregisterScriptTouchHandler", tolua_rook_Layer_unregisterScriptTouchHandler},
    {"rk.Layer", "registerScriptKeypadHandler", tolua_rook_Layer_registerScriptKeypadHandler},
    {"rk.Layer", "unregisterScriptKeypadHandler", tolua_rook_Layer_unregisterScriptKeypadHandler},
    {"rk.Layer", "registerScriptAccelerateHandler", tolua_rook_Layer_registerScriptAccelerateHandler},
    {"rk.Layer", "unregisterScriptAccelerateHandler", tolua_rook_Layer_unregisterScriptAccelerateHandler},
    {"rk.Layer", "setTouchEnabled", tolua_rook_Layer_setTouchEnabled},
    {"rk.Layer", "isTouchEnabled", tolua_rook_Layer_isTouchEnabled},
    {"rk.Layer", "setTouchMode", tolua_rook_Layer_setTouchMode},
    {"rk.Layer", "getTouchMode", tolua_rook_Layer_getTouchMode},
    {"rk.Layer", "setSwallowsTouches", tolua_rook_Layer_setSwallowsTouches},
    {"rk.Layer", "isSwallowsTouches", tolua_rook_Layer_isSwallowsTouches},
    {"rk.Layer", "setKeyboardEnabled", tolua_rook_Layer_setKeyboardEnabled},
    {"rk.Layer", "isKeyboardEnabled", tolua_rook_Layer_isKeyboardEnabled},
    {"rk.Layer", "setAccelerometerEnabled", tolua_rook_Layer_setAccelerometerEnabled},
    {"rk.Layer", "isAccelerometerEnabled", tolua_rook_Layer_isAccelerometerEnabled},
    {"rk.Layer", "setAccelerometerInterval", tolua_rook_Layer_setAccelerometerInterval},
    {"rk.MenuItem", "registerScriptTapHandler", tolua_rook_MenuItem_registerScriptTapHandler},
    {"rk.MenuItem", "unregisterScriptTapHandler", tolua_rook_MenuItem_unregisterScriptTapHandler},
    {"rk.MenuItemImage", "create", tolua_rook_MenuItemImage_create},
    {"rk.MenuItemLabel", "create", tolua_rook_MenuItemLabel_create},
    {"rk.MenuItemFont", "create", tolua_rook_MenuItemFont_create},
    {"rk.MenuItemSprite", "create", tolua_rook_MenuItemSprite_create},
    {"rk.MenuItemToggle", "create", tolua_rook_MenuItemToggle_create},
    {"rk.Menu", "create", tolua_rook_Menu_create},
    {"rk.Menu", "alignItemsInRows", tolua_rook_Menu_alignItemsInRows},
    {"rk.Menu", "alignItemsInColumns", tolua_rook_Menu_alignItemsInColumns},
    {"rk.Scheduler", "scheduleScriptFunc", tolua_rook_Scheduler_scheduleScriptFunc},
    {"rk.Scheduler", "unscheduleScriptEntry", tolua_rook_Scheduler_unscheduleScriptEntry},
    {"rk.Sequence", "create", tolua_rook_Sequence_create},
    {"rk.CallFunc", "create", tolua_rook_CallFunc_create},
    {"rk.Spawn", "create", tolua_rook_Spawn_create},
    {"rk.CardinalSplineBy", "create", tolua_rook_CardinalSplineBy_create},
    {"rk.CatmullRomBy", "create", tolua_rook_CatmullRomBy_create},
    {"rk.CatmullRomTo", "create", tolua_rook_CatmullRomTo_create},
    {"rk.BezierBy", "create", tolua_rook_BezierBy_create},
    {"rk.BezierTo", "create", tolua_rook_BezierTo_create},
    {"rk.DrawNode", "drawPolygon", tolua_rook_DrawNode_drawPolygon},
    {"rk.DrawNode", "drawSolidPoly", tolua_rook_DrawNode_drawSolidPoly},
    {"rk.DrawNode", "drawPoly", tolua_rook_DrawNode_drawPoly},
    {"rk.DrawNode", "drawCardinalSpline", tolua_rook_DrawNode_drawCardinalSpline},
    {"rk.DrawNode", "drawCatmullRom", tolua_rook_DrawNode_drawCatmullRom},
    {"rk.DrawNode", "drawPoints", tolua_rook_DrawNode_drawPoints},
    {"rk.Sprite", "initWithPolygon", tolua_rook_Sprite_initWithPolygon},
    {"rk.Sprite", "setPolygonInfo", tolua_rook_Sprite_setPolygonInfo},
    {"rk.Sprite", "create", tolua_rook_Sprite_create},
    {"rk.LayerMultiplex", "create", tolua_rook_LayerMultiplex_create},
    {"rk.FileUtils", "getStringFromFile", tolua_rook_FileUtils_getStringFromFile},
    {"rk.FileUtils", "getDataFromFile", tolua_rook_FileUtils_getDataFromFile},
    {"rk.UserDefault", "getInstance", tolua_rook_UserDefault_getInstance},
    {"rk.GLProgram", "create", tolua_rook_GLProgram_create},
    {"rk.GLProgram", "getProgram", tolua_rook_GLProgram_getProgram},
    {"rk.GLProgram", "setUniformLocationF32", tolua_rook_GLProgram_setUniformLocationF32},
    {"rk.GLProgram", "getUniform", tolua_rook_GLProgram_getUniform},
    {"rk.GLProgram", "setUniformLocationWithMatrix2fv", tolua_rook_GLProgram_setUniformLocationWithMatrix2fv},
    {"rk.GLProgram", "setUniformLocationWithMatrix3fv", tolua_rook_GLProgram_setUniformLocationWithMatrix3fv},
    {"rk.GLProgram", "setUniformLocationWithMatrix4fv", tolua_rook_GLProgram_setUniformLocationWithMatrix4fv},
    {"rk.GLProgram", "setUniformLocationWith2iv", tolua_rook_GLProgram_setUniformLocationWith2iv},
    {"rk.GLProgram", "setUniformLocationWith3iv", tolua_rook_GLProgram_setUniformLocationWith3iv},
    {"rk.GLProgram", "setUniformLocationWith4iv", tolua_rook_GLProgram_setUniformLocationWith4iv},
    {"rk.GLProgram", "getVertexAttrib", tolua_rook_GLProgram_getVertexAttrib},
    {"rk.Texture2D", "setTexParameters", tolua_rook_Texture2D_setTexParameters},
    {"rk.SpriteBatchNode", "getDescendants", tolua_rook_SpriteBatchNode_getDescendants},
    {"rk.ActionCamera", "reverse", tolua_rook_ActionCamera_reverse},
    {"rk.GridAction", "reverse", tolua_rook_GridAction_reverse},
    {"rk.Label", "createWithTTF", tolua_rook_Label_createWithTTF},
    {"rk.TMXTiledMap", "getPropertiesForGID", tolua_rook_TMXTiledMap_getPropertiesForGID},
    {"rk.Console", "wait", tolua_rook_Console_wait},
    {"rk.Console", "send", tolua_rook_Console_send},
    {"rk.Console", "addCommand", tolua_rook_Console_addCommand},
    {"rk.GLProgramState", "setVertexAttribPointer", tolua_rook_GLProgramState_setVertexAttribPointer},
    {"rk.OrbitCamera", "sphericalRadius", tolua_rook_OrbitCamera_sphericalRadius},
    {"rk.TransitionEaseScene", "easeActionWithAction", tolua_rook_TransitionEaseScene_easeActionWithAction},
    {"rk.TMXLayer", "getTileGIDAt", tolua_rook_TMXLayer_getTileGIDAt},
    {"rk.TMXLayer", "setTiles", tolua_rook_TMXLayer_setTiles},
    {"rk.Application", "isIOS64bit", tolua_rook_Application_isIOS64bit},
    {"rk.Application", "is64BitIOSDevice", tolua_rook_Application_is64BitIOSDevice},
    {"rk.GLView", "getAllTouches", tolua_rook_GLView_getAllTouches},
    {"rk.TextureCache", "addImageAsync", tolua_rook_TextureCache_addImageAsync},
    {"rk.Camera", "unproject", tolua_rook_Camera_unproject},
    {"rk.Properties", "createNonRefCounted", tolua_rook_Properties_createNonRefCounted},
    {"rk.Properties", ".collector", tolua_rook_Properties_collect},
    {"rk.Properties", "getVariable", tolua_rook_Properties_getVariable},
    {"rk.Properties", "getString", tolua_rook_Properties_getString},
    {"rk.Properties", "getLong", tolua_rook_Properties_getLong},
    {"rk.Properties", "getNamespace", tolua_rook_Properties_getNamespace},
    {"rk.Properties", "getPath", tolua_rook_Properties_getPath},
    {"rk.Properties", "getMat4", tolua_rook_Properties_getMat4},
    {"rk.Properties", "exists", tolua_rook_Properties_exists},
    {"rk.Properties", "setString", tolua_rook_Properties_setString},
    {"rk.Properties", "getId", tolua_rook_Properties_getId},
    {"rk.Properties", "rewind", tolua_rook_Properties_rewind},
    {"rk.Properties", "setVariable", tolua_rook_Properties_setVariable},
    {"rk.Properties", "getBool", tolua_rook_Properties_getBool},
    {"rk.Properties", "getColor", tolua_rook_Properties_getColor},
    {"rk.Properties", "getType", tolua_rook_Properties_getType},
    {"rk.Properties", "getNextNamespace", tolua_rook_Properties_getNextNamespace},
    {"rk.Properties", "getInt", tolua_rook_Properties_getInt},
    {"rk.Properties", "getVec3", tolua_rook_Properties_getVec3},
    {"rk.Properties", "getVec2", tolua_rook_Properties_getVec2},
    {"rk.Properties", "getVec4", tolua_rook_Properties_getVec4},
    {"rk.Properties", "getNextProperty", tolua_rook_Properties_getNextProperty},
    {"rk.Properties", "getFloat", tolua_rook_Properties_getFloat},
    {"rk.Properties", "getQuaternionFromAxisAngle", tolua_rook_Properties_getQuaternionFromAxisAngle},
    {"rk.Properties", "parseColor", tolua_rook_Properties_parseColor},
    {"rk.Properties", "parseVec3", tolua_rook_Properties_parseVec3},
    {"rk.Properties", "parseAxisAngle", tolua_rook_Properties_parseAxisAngle},
    {"rk.Properties", "parseVec2", tolua_rook_Properties_parseVec2},
    {"rk.Properties", "parseVec4", tolua_rook_Properties_parseVec4},
    {"rk.AutoPolygon", "generatePolygon", tolua_rook_AutoPolygon_generatePolygon},
    {"rk.AutoPolygon", ".collector", tolua_rook_AutoPolygon_collect},
    {"rk.PolygonInfo", ".collector", tolua_rook_PolygonInfo_collect},
    {"rk.EventListenerKeyboard", "create", tolua_rook_EventListenerKeyboard_create},
    {"rk.EventListenerKeyboard", "registerScriptHandler", tolua_rook_EventListenerKeyboard_registerScriptHandler},
    {"rk.EventListenerKeyboard", "clone", tolua_rook_EventListenerKeyboard_clone},
    {"rk.EventListenerTouchOneByOne", "create", tolua_rook_EventListenerTouchOneByOne_create},
    {"rk.EventListenerTouchOneByOne", "registerScriptHandler",
     tolua_rook_EventListenerTouchOneByOne_registerScriptHandler},
    {"rk.EventListenerTouchOneByOne", "clone", tolua_rook_EventListenerTouchOneByOne_clone},
    {"rk.EventListenerTouchAllAtOnce", "create", tolua_rook_EventListenerTouchAllAtOnce_create},
    {"rk.EventListenerTouchAllAtOnce", "registerScriptHandler",
     tolua_rook_EventListenerTouchAllAtOnce_registerScriptHandler},
    {"rk.EventListenerTouchAllAtOnce", "clone", tolua_rook_EventListenerTouchAllAtOnce_clone},
    {"rk.EventListenerMouse", "create", tolua_rook_EventListenerMouse_create},
    {"rk.EventListenerMouse", "registerScriptHandler", tolua_rook_EventListenerMouse_registerScriptHandler},
    {"rk.EventListenerMouse", "clone", tolua_rook_EventListenerMouse_clone},
    {"rk.EventListenerCustom", "create", tolua_rook_EventListenerCustom_create},
    {"rk.EventListenerAcceleration", "create", tolua_rook_EventListenerAcceleration_create},
};

// The classes whose "setBlendFunc" also takes the two factors as numbers.
const char* const kCoreManualBlendableClasses[] = {
    "rk.DrawNode",       "rk.Sprite",       "rk.LayerColor", "rk.ParticleSystem",
    "rk.SpriteBatchNode", "rk.MotionStreak", "rk.AtlasNode",  "rk.ParticleBatchNode",
};

} // namespace

// Does the whole registration in one pass: classes, rows that fill gaps, rows that replace, blend
// functions, then the fields of polygon info. The generated classes have to be in the state
// already. Run before them, the class step would find them lacking and declare its own, and the
// gap-filling loop would find no generated rows to give way to.
int lua_rook_addCoreManualMethods(lua_State* L)
{
    // Without a state there is nothing to register on. The answer is 0 here and after a full run
    // alike, so the caller cannot tell the two apart by it; read as a lua_CFunction's result, it
    // means no values for the script.
    if (!L)
        return 0;
    // Comes first because the steps below address classes by name. The order within the table
    // counts as well: "rk.MenuItemLabel" stands before "rk.MenuItemFont", which names it as its
    // base, and a new entry has to keep to that. The count is worked out from the array, so adding
    // an entry needs no change here.
    manual_ensure_classes(L, kCoreManualClasses, static_cast<int>(sizeof(kCoreManualClasses) / sizeof(kCoreManualClasses[0])));
    // No class and name pair stands in both tables. If one did, the hand-written row would win
    // whichever loop ran first: here it would be replaced by the next loop, and in the other order
    // it would already be there and be left alone.
    for (const CoreManualRow& row : kCoreManualFallbackRows)
        manual_set_missing_row(L, row.type, row.row, row.function);
    // Set without asking what is there: "getPosition" of "rk.Node" is tolua_rook_Node_getPosition
    // from here on, even if the generated class brought its own. A misspelt row name would raise
    // no complaint from the compiler and would leave the generated row in use.
    for (const CoreManualRow& row : kCoreManualRows)
        manual_set_row(L, row.type, row.row, row.function);
    // These rows are made from the class name alone, hence a list of names and not CoreManualRow
    // entries. "rk.Sprite" is the one name in it that kCoreManualClasses does not declare, so it
    // has to come from the module; the other seven exist after the first step at the latest.
    for (const char* type : kCoreManualBlendableClasses)
        lua_rook_setBlendFuncRow(L, type);
    // Kept apart from the tables because a CoreManualRow describes a function called by name, not
    // a field. It needs "rk.PolygonInfo" to exist, which the first step sees to; the class's
    // ".collector" row was set by the loop over kCoreManualRows.
    lua_rook_addPolygonInfoFields(L);
    return 0;
}
