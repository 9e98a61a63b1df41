// The script global "LuaObjcBridge": scripts call class methods of native classes by name.
//
//   ok, result = LuaObjcBridge.callStaticMethod(className, methodName, args)
//   ok, code   = LuaObjcBridge.hasStaticMethod(className, methodName, withArguments)
//
// A table `args` becomes the method's one dictionary argument (the selector then ends with
// ":"); script functions in its top level cross as function ids (LuaBridge). Failures come
// back as false and a code, never as script errors. Engine thread only.
#pragma once

#include "rook/scripting/lua-bindings/manual/bridge/LuaBridge.h"

namespace rook {

class LuaObjcBridge : public LuaBridge {
public:
    enum {
        kErrorInvalidParameters = -1,
        kErrorClassNotFound = -2,
        kErrorMethodNotFound = -3,
        kErrorExceptionOccurred = -4,
        kErrorMethodSignature = -5,
    };

    // Remembers L as the bridge's state and sets the global table "LuaObjcBridge".
    static void open(lua_State* L);

    static int callStaticMethod(lua_State* L);
    static int hasStaticMethod(lua_State* L);
};

} // namespace rook
