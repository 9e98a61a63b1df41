// Which script function handles which kind of event for which engine object, and the
// call-func action whose callback is a script handler. Engine thread only.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "rook/scene/actions/ActionInstant.h"

struct lua_State;

namespace rook {

class ScriptHandlerMgr {
public:
    // The kinds of handler an object can carry; scripts pass and receive these numbers.
    enum class HandlerType : int {
        NODE = 0,
        MENU_CLICKED = 1,
        CALLFUNC = 2,
        SCHEDULE = 3,
        TOUCHES = 4,
        KEYPAD = 5,
        ACCELEROMETER = 6,
        CONTROL_TOUCH_DOWN = 7,
        CONTROL_TOUCH_DRAG_INSIDE = 8,
        CONTROL_TOUCH_DRAG_OUTSIDE = 9,
        CONTROL_TOUCH_DRAG_ENTER = 10,
        CONTROL_TOUCH_DRAG_EXIT = 11,
        CONTROL_TOUCH_UP_INSIDE = 12,
        CONTROL_TOUCH_UP_OUTSIDE = 13,
        CONTROL_TOUCH_UP_CANCEL = 14,
        CONTROL_VALUE_CHANGED = 15,
        WEBSOCKET_OPEN = 16,
        WEBSOCKET_MESSAGE = 17,
        WEBSOCKET_CLOSE = 18,
        WEBSOCKET_ERROR = 19,
        GL_NODE_DRAW = 20,
        SCROLLVIEW_SCROLL = 21,
        SCROLLVIEW_ZOOM = 22,
        TABLECELL_TOUCHED = 23,
        TABLECELL_HIGHLIGHT = 24,
        TABLECELL_UNHIGHLIGHT = 25,
        TABLECELL_WILL_RECYCLE = 26,
        TABLECELL_SIZE_FOR_INDEX = 27,
        TABLECELL_AT_INDEX = 28,
        TABLEVIEW_NUMS_OF_CELLS = 29,
        XMLHTTPREQUEST_READY_STATE_CHANGE = 30,
        ASSETSMANAGER_PROGRESS = 31,
        ASSETSMANAGER_SUCCESS = 32,
        ASSETSMANAGER_ERROR = 33,
        STUDIO_EVENT_LISTENER = 34,
        ARMATURE_EVENT = 35,
        EVENT_ACC = 36,
        EVENT_CUSTOM = 37,
        EVENT_KEYBOARD_PRESSED = 38,
        EVENT_KEYBOARD_RELEASED = 39,
        EVENT_TOUCH_BEGAN = 40,
        EVENT_TOUCH_MOVED = 41,
        EVENT_TOUCH_ENDED = 42,
        EVENT_TOUCH_CANCELLED = 43,
        EVENT_TOUCHES_BEGAN = 44,
        EVENT_TOUCHES_MOVED = 45,
        EVENT_TOUCHES_ENDED = 46,
        EVENT_TOUCHES_CANCELLED = 47,
        EVENT_MOUSE_DOWN = 48,
        EVENT_MOUSE_UP = 49,
        EVENT_MOUSE_MOVE = 50,
        EVENT_MOUSE_SCROLL = 51,
        EVENT_SPINE = 52,
        EVENT_PHYSICS_CONTACT_BEGIN = 53,
        EVENT_PHYSICS_CONTACT_PRESOLVE = 54,
        EVENT_PHYSICS_CONTACT_POSTSOLVE = 55,
        EVENT_PHYSICS_CONTACT_SEPARATE = 56,
        EVENT_FOCUS = 57,
        // The skeleton animation state's reports (sp.SkeletonAnimation:registerSpineEventHandler
        // kinds 0 to 5 are start, interrupt, end, complete, dispose, event).
        EVENT_SPINE_ANIMATION_START = 64,
        EVENT_SPINE_ANIMATION_INTERRUPT = 65,
        EVENT_SPINE_ANIMATION_END = 66,
        EVENT_SPINE_ANIMATION_DISPOSE = 67,
        EVENT_SPINE_ANIMATION_COMPLETE = 68,
        EVENT_SPINE_ANIMATION_EVENT = 69,
        EVENT_CUSTOM_BEGAN = 10000,
    };

    using HandlerPair = std::pair<HandlerType, int>;
    using HandlerList = std::vector<HandlerPair>;

    static ScriptHandlerMgr* getInstance();
    virtual ~ScriptHandlerMgr() = default;

    // The handler id of the object's first entry of that kind, or 0.
    int getScriptHandler(void* object, HandlerType kind) const;
    // Replaces the object's handler of that kind (the old one's function is dropped).
    void registerScriptHandler(void* object, int handler, HandlerType kind);
    // Drops the object's first entry of that kind and its function.
    void unregisterScriptHandler(void* object, HandlerType kind);
    // Drops every entry of the object (and their functions, in registration order).
    void removeObjectAllHandlers(void* object);
    // Appends a custom handler: kind 10000 for the object's first, else one more than its
    // last entry's kind. Returns the kind.
    HandlerType registerCustomScriptHandler(void* object, int handler);

private:
    ScriptHandlerMgr() = default;

    std::map<void*, HandlerList> _mapObjectHandlers;
};

// A call-func action whose callback is a script handler (kind CALLFUNC on the action).
class LuaCallFunc : public CallFuncN {
public:
    LuaCallFunc() = default;
    ~LuaCallFunc() override;

    // Autoreleased.
    static LuaCallFunc* create(const std::function<void(Ref*, Node*)>& func);
    bool initWithFunction(const std::function<void(Ref*, Node*)>& func);

    void execute() override;
    // Null when this action has no script handler; the clone gets its own handler id for
    // the same script function.
    LuaCallFunc* clone() const override;

protected:
    std::function<void(Ref*, Node*)> _functionLua;
};

} // namespace rook

// Registers the script class "ScriptHandlerMgr".
int lua_rook_openScriptHandlerMgr(lua_State* L);
