/*
 * Turns touch deliveries on scene nodes into calls of one script function. The capturing and
 * targeting methods only pick a kind and a phase. They pass them to executeScriptTouchHandler or
 * executeScriptTouchesHandler, which build an event table, and eventNodeCall then runs the script
 * and reports its answer. Records are found or made through the one manager held in
 * s_luaNodeManager, which deletes itself with its last record and is made again on demand. Calls
 * share the engine's script stack, which is emptied before and after each of them.
 */
#include "rook/scripting/lua-bindings/manual/LuaEventNode.h"

#include <cstdio>
#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Touch.h"
#include "rook/scene/Node.h"
#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaTouchEventManager.h"
#include "rook/scripting/lua-bindings/manual/LuaVariant.h"

extern "C" {
#include "lua.h"
#include "lauxlib.h"
}

namespace {

rook::LuaNodeManager* s_luaNodeManager = nullptr;

// Indexed by LuaEventNode::Kind, so the order must follow the enum: kind 4 (kAdded) gives "added".
// The lookup has no range check of its own; both execute methods reject other kinds first.
const char* const kEventNodeKindNames[] = {"began", "moved", "ended", "cancelled", "added", "removed"};

const char* eventNodePhaseName(int phase)
{
    switch (phase) {
    case rook::LuaEventNode::kCapturing:
        return "capturing";
    case rook::LuaEventNode::kTargeting:
        return "targeting";
    default:
        return "unknown";
    }
}

// x, y, prevX and prevY of a touch, in GL coordinates.
void eventNodeAddLocations(rook::LuaVariantDict& out, rook::Touch* touch)
{
    // Both points go through the same conversion, so a script can take x - prevX as the movement
    // in one coordinate system.
    rook::Director* director = rook::Director::getInstance();
    const rook::Vec2 at = director->convertToGL(touch->getLocationInView());
    const rook::Vec2 before = director->convertToGL(touch->getPreviousLocationInView());
    out["x"] = rook::LuaVariant::floatValue(at.x);
    out["y"] = rook::LuaVariant::floatValue(at.y);
    out["prevX"] = rook::LuaVariant::floatValue(before.x);
    out["prevY"] = rook::LuaVariant::floatValue(before.y);
}

} // namespace

namespace rook {

// ---------------------------------------------------------------------------------------
// LuaEventNode

LuaEventNode::LuaEventNode(Node* node) : _node(node)
{
    // This reference is given back once, by detachNode or by the destructor, whichever comes
    // first.
    if (_node)
        _node->retain();
}

LuaEventNode* LuaEventNode::create(Node* node)
{
    auto* record = new (std::nothrow) LuaEventNode(node);
    if (record)
        record->autorelease();
    return record;
}

LuaEventNode::~LuaEventNode()
{
    if (_node)
        _node->release();
}

void LuaEventNode::detachNode()
{
    // The address is saved before the release because getNodeKey still has to answer with it. The
    // node may be gone afterwards, so the key may be compared but not dereferenced.
    _keyNode = _node;
    if (_node)
        _node->release();
    // Nulling the pointer keeps the destructor from releasing the node a second time.
    _node = nullptr;
}

LuaEventNode* LuaEventNode::getParent()
{
    if (!_node)
        return nullptr;
    // Peeking means that a mere look-up never creates a manager.
    LuaNodeManager* manager = LuaNodeManager::peekInstance();
    if (!manager)
        return nullptr;
    // Ancestors without a record are skipped. With A above B above C, and records for A and C
    // only, the parent of C's record is A's record.
    for (Node* up = _node->getParent(); up; up = up->getParent()) {
        if (LuaEventNode* record = manager->findEventNode(up, false))
            return record;
    }
    return nullptr;
}

bool LuaEventNode::isVisible()
{
    if (!_node)
        return false;
    // The walk starts at the node itself, so one hidden ancestor is enough to make the whole
    // branch count as invisible.
    for (Node* n = _node; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    return true;
}

bool LuaEventNode::isRunning() { return _node && _node->isRunning(); }

void LuaEventNode::registerWithTouchDispatcher()
{
    if (LuaTouchEventManager* manager = LuaTouchEventManager::getInstance())
        manager->addTouchableNode(this);
}

void LuaEventNode::unregisterWithTouchDispatcher()
{
    // Without a manager there is nothing to leave (and none is made for it).
    if (LuaTouchEventManager* manager = LuaTouchEventManager::peekInstance())
        manager->removeTouchableNode(this);
}

bool LuaEventNode::isTouchEnabled() { return _node && _touchEnabled; }

void LuaEventNode::setTouchEnabled(bool enabled)
{
    // Compares the raw flag, not isTouchEnabled(), so touch can still be switched off and the
    // record unregistered after its node was detached. The early return also prevents entering the
    // dispatch twice.
    if (enabled == _touchEnabled)
        return;
    // Set before the registration call, so that isTouchEnabled() already gives the new state if it
    // is asked during that call.
    _touchEnabled = enabled;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

void LuaEventNode::setTouchMode(int mode)
{
    if (mode == _touchMode)
        return;
    // The new mode must be stored before the record re-enters the dispatch, so that getTouchMode()
    // answers with it during registration.
    _touchMode = mode;
    if (_touchEnabled) {
        // Switching off first is required: setTouchEnabled(true) alone would return at once
        // because the flag is already set.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

bool LuaEventNode::touchCaptureBegan(Touch* touch, LuaEventNode*) { return executeScriptTouchHandler(kBegan, touch, kCapturing); }
bool LuaEventNode::touchCaptureMoved(Touch* touch, LuaEventNode*) { return executeScriptTouchHandler(kMoved, touch, kCapturing); }
bool LuaEventNode::touchCaptureEnded(Touch* touch, LuaEventNode*) { return executeScriptTouchHandler(kEnded, touch, kCapturing); }
bool LuaEventNode::touchCaptureCancelled(Touch* touch, LuaEventNode*)
{
    return executeScriptTouchHandler(kCancelled, touch, kCapturing);
}

bool LuaEventNode::touchesCaptureBegan(const std::vector<Touch*>& touches, LuaEventNode*)
{
    return executeScriptTouchesHandler(kBegan, touches, kCapturing);
}
bool LuaEventNode::touchesCaptureMoved(const std::vector<Touch*>& touches, LuaEventNode*)
{
    return executeScriptTouchesHandler(kMoved, touches, kCapturing);
}
bool LuaEventNode::touchesCaptureEnded(const std::vector<Touch*>& touches, LuaEventNode*)
{
    return executeScriptTouchesHandler(kEnded, touches, kCapturing);
}
bool LuaEventNode::touchesCaptureCancelled(const std::vector<Touch*>& touches, LuaEventNode*)
{
    return executeScriptTouchesHandler(kCancelled, touches, kCapturing);
}
bool LuaEventNode::touchesCaptureAdded(const std::vector<Touch*>& touches, LuaEventNode*)
{
    return executeScriptTouchesHandler(kAdded, touches, kCapturing);
}
bool LuaEventNode::touchesCaptureRemoved(const std::vector<Touch*>& touches, LuaEventNode*)
{
    return executeScriptTouchesHandler(kRemoved, touches, kCapturing);
}

bool LuaEventNode::touchBegan(Touch* touch, Event*)
{
    executeScriptTouchHandler(kBegan, touch, kTargeting);
    return true;
}
bool LuaEventNode::touchMoved(Touch* touch, Event*) { return executeScriptTouchHandler(kMoved, touch, kTargeting); }
bool LuaEventNode::touchEnded(Touch* touch, Event*) { return executeScriptTouchHandler(kEnded, touch, kTargeting); }
bool LuaEventNode::touchCancelled(Touch* touch, Event*) { return executeScriptTouchHandler(kCancelled, touch, kTargeting); }

bool LuaEventNode::touchesBegan(const std::vector<Touch*>& touches, Event*)
{
    return executeScriptTouchesHandler(kBegan, touches, kTargeting);
}
bool LuaEventNode::touchesMoved(const std::vector<Touch*>& touches, Event*)
{
    return executeScriptTouchesHandler(kMoved, touches, kTargeting);
}
bool LuaEventNode::touchesEnded(const std::vector<Touch*>& touches, Event*)
{
    return executeScriptTouchesHandler(kEnded, touches, kTargeting);
}
bool LuaEventNode::touchesCancelled(const std::vector<Touch*>& touches, Event*)
{
    return executeScriptTouchesHandler(kCancelled, touches, kTargeting);
}
bool LuaEventNode::touchesAdded(const std::vector<Touch*>& touches, Event*)
{
    return executeScriptTouchesHandler(kAdded, touches, kTargeting);
}
bool LuaEventNode::touchesRemoved(const std::vector<Touch*>& touches, Event*)
{
    return executeScriptTouchesHandler(kRemoved, touches, kTargeting);
}

namespace {

// Pushes rk.Node.EventDispatcher and the node's script value; false (stack emptied) when the
// node has none.
bool eventNodePushCall(LuaStack* stack, Node* node)
{
    lua_State* L = stack->getLuaState();
    luaL_getmetatable(L, "rk.Node");
    // An absolute index, which stays valid while more values are pushed above it.
    const int classTable = lua_gettop(L);
    if (lua_istable(L, classTable)) {
        lua_pushstring(L, "EventDispatcher");
        lua_rawget(L, classTable);
    } else {
        // A nil takes the function's place so that the slots are the same in both branches and the
        // removals at the end fit.
        lua_pushnil(L);
    }
    // The box of script values: the class's own, else the shared one.
    if (lua_istable(L, classTable)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, classTable);
    } else {
        lua_pushnil(L);
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    if (!lua_istable(L, -1)) {
        stack->clean();
        return false;
    }
    // The box is keyed by the node's address as light userdata; a nil result means that the node
    // has no script value to pass.
    lua_pushlightuserdata(L, node);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        stack->clean();
        return false;
    }
    // The stack is now class table, function, box, node value. Removing the box and then the class
    // table leaves function, node value, with the first argument in place.
    lua_remove(L, -2); // the box
    lua_remove(L, classTable);
    return true;
}

} // namespace

namespace {

// One call of rk.Node.EventDispatcher(node, 3 or 2, event): true when it answered 1.
bool eventNodeCall(Node* node, int phase, const LuaVariantDict& event)
{
    LuaEngine* engine = LuaEngine::peekInstance();
    if (!engine)
        return false;
    LuaStack* stack = engine->getLuaStack();
    // Starts from an empty stack, so leftovers of an earlier call cannot mix with the function and
    // its arguments.
    stack->clean();
    if (!eventNodePushCall(stack, node))
        return false;
    // The script sees 3 for capturing and 2 for targeting, not the enum values 0 and 1.
    stack->pushInt(phase == LuaEventNode::kCapturing ? 3 : 2);
    stack->pushLuaVariantDict(event);
    // The three arguments are the node value pushed by eventNodePushCall, the phase number and the
    // event table.
    const bool result = stack->executeFunction(3) == 1;
    stack->clean();
    return result;
}

LuaVariantDict eventNodeTable(int kind, int mode, int phase)
{
    LuaVariantDict event;
    event["name"] = LuaVariant::stringValue(kEventNodeKindNames[kind]);
    event["mode"] = LuaVariant::intValue(mode);
    event["phase"] = LuaVariant::stringValue(eventNodePhaseName(phase));
    return event;
}

} // namespace

bool LuaEventNode::executeScriptTouchHandler(int kind, Touch* touch, int phase)
{
    // Kinds stop at kCancelled here; added and removed exist only in the form for several touches.
    // A node whose _luaID is not positive is turned away before any table is built.
    if (!_node || _node->_luaID <= 0 || !touch || kind < kBegan || kind > kCancelled)
        return false;
    // The mode is fixed at 1 for this form and at 0 for the other, whatever _touchMode holds.
    LuaVariantDict event = eventNodeTable(kind, 1, phase);
    eventNodeAddLocations(event, touch);
    return eventNodeCall(_node, phase, event);
}

bool LuaEventNode::executeScriptTouchesHandler(int kind, const std::vector<Touch*>& touches, int phase)
{
    if (!_node || _node->_luaID <= 0 || kind < kBegan || kind > kRemoved)
        return false;
    LuaVariantDict points;
    // Null touches are left out, yet the script is still called when none remain, with an empty
    // "points" table.
    for (Touch* touch : touches) {
        if (!touch)
            continue;
        // Sixteen characters hold any 32-bit id: "-2147483648" needs 11 and the terminator.
        char id[16];
        std::snprintf(id, sizeof(id), "%d", touch->getID());
        LuaVariantDict point;
        point["id"] = LuaVariant::stringValue(id);
        eventNodeAddLocations(point, touch);
        // Keyed by the id as text, so touch 0 is found at points["0"]. If two touches had the same
        // id, the later one would replace the earlier.
        points[id] = LuaVariant::dictValue(point);
    }
    LuaVariantDict event = eventNodeTable(kind, 0, phase);
    event["points"] = LuaVariant::dictValue(points);
    return eventNodeCall(_node, phase, event);
}

// ---------------------------------------------------------------------------------------
// LuaNodeManager

LuaNodeManager::LuaNodeManager() { _records.reserve(100); }

LuaNodeManager::~LuaNodeManager() { _records.clear(); }

LuaNodeManager* LuaNodeManager::getInstance()
{
    if (!s_luaNodeManager)
        s_luaNodeManager = new (std::nothrow) LuaNodeManager();
    return s_luaNodeManager;
}

LuaNodeManager* LuaNodeManager::peekInstance() { return s_luaNodeManager; }

LuaEventNode* LuaNodeManager::findEventNode(Node* node, bool create)
{
    // A record without a node could never take part in the dispatch.
    if (!node)
        return nullptr;
    // A linear search by current node. A detached record answers null from getNode() and never
    // matches, so asking again for its former node with create set makes a new record.
    for (LuaEventNode* record : _records) {
        if (record->getNode() == node)
            return record;
    }
    if (!create)
        return nullptr;
    LuaEventNode* record = LuaEventNode::create(node);
    if (record)
        _records.pushBack(record);
    return record;
}

void LuaNodeManager::removeLuaNode(LuaEventNode* record)
{
    _records.eraseObject(record);
    if (_records.empty() && s_luaNodeManager == this) {
        // The global is cleared before the deletion, so peekInstance() answers null from here on.
        // Callers must not use their manager pointer after removeLuaNode, as it may have been the
        // last record.
        s_luaNodeManager = nullptr;
        delete this;
    }
}

} // namespace rook
