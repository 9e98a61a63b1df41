// The one Lua state in which all game logic runs: its set-up (libraries, registry tables,
// binding modules, the module loader), chunk loading with the scrambled and signed layers,
// and every call from the engine into scripts. Engine thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "rook/foundation/Ref.h"
#include "rook/foundation/ScriptSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaVariant.h"

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace rook {

class __Array;

class LuaStack : public Ref {
public:
    // Byte that every scrambled script file starts with, followed by two more.
    static constexpr unsigned char kScrambleSignature[3] = {0x65, 0x43, 0x21};
    // The mask that the scrambled layer applies together with each file's key byte.
    static constexpr unsigned char kScrambleMask = 0x5A;
    // Configuration keys and defaults of the script key and sign of signed script files.
    static constexpr const char* kScriptKeySetting = "rook.script.key";
    static constexpr const char* kScriptSignSetting = "rook.script.sign";
    static constexpr const char* kDefaultScriptKey = "rk-script-key-2";
    static constexpr const char* kDefaultScriptSign = "RKLUAS";

    // A new autoreleased, initialised stack.
    static LuaStack* create();

    // Whether the states made from now on may run the trace compiler: not once the client's
    // option turned it off, nor while the environment variable ROOK_NO_JIT holds a value other
    // than "" and "0". Where it may not, each state runs in the interpreter alone for its whole
    // life, as on iOS, which allows no code made at run time (luaSwitchCompilerOffForGood).
    static void setTraceCompilerAllowed(bool allowed);
    static bool isTraceCompilerAllowed();
    ~LuaStack() override;

    bool init();
    lua_State* getLuaState() const { return _state; }

    // Appends "<path>/?.lua" to the package path.
    virtual void addSearchPath(const char* path);
    // Inserts a module searcher at position 2 of the searcher list; null is ignored.
    virtual void addLuaLoader(lua_CFunction func);
    // Forgets a loaded module and requires it again; 1 for a null or empty name.
    virtual int reload(const char* moduleName);

    virtual void removeScriptObjectByObject(Ref* object);
    virtual void removeScriptHandler(int handler);
    virtual int reallocateScriptHandler(int handler);

    virtual int executeString(const char* code);
    // Loads and runs a script file (".luac" preferred over ".lua"). The chunk's first result
    // as an integer (0 when it gives none); a non-zero failure code when the file cannot be
    // read (LUA_ERRFILE), does not load (the loader's status) or fails while running
    // (LUA_ERRRUN).
    virtual int executeScriptFile(const char* filename);
    virtual int executeGlobalFunction(const char* functionName);

    virtual void clean();
    virtual void pushInt(int value);
    virtual void pushFloat(float value);
    virtual void pushLong(long long value);
    virtual void pushBoolean(bool value);
    virtual void pushString(const char* value);
    virtual void pushString(const char* value, int length);
    virtual void pushNil();
    virtual void pushObject(Ref* object, const char* typeName);
    virtual void pushLuaVariant(const LuaVariant& value);
    virtual void pushLuaVariantDict(const LuaVariantDict& dict);
    virtual void pushLuaVariantArray(const LuaVariantArray& array);
    virtual bool pushFunctionByHandler(int handler);
    // Calls the function below the numArgs arguments; its first result as an integer.
    virtual int executeFunction(int numArgs);
    virtual int executeFunctionByHandler(int handler, int numArgs);
    virtual int executeFunctionReturnArray(int handler, int numArgs, int numResults, __Array& resultArray);
    virtual int executeFunction(int handler, int numArgs, int numResults,
                                const std::function<void(lua_State*, int)>& reader);
    virtual bool handleAssert(const char* message);

    virtual void setXXTEAKeyAndSign(const char* key, int keyLength, const char* sign, int signLength);
    virtual void cleanupXXTEAKeyAndSign();
    // The key and sign from the engine configuration (the settings above, with their defaults).
    void setXXTEAKeyAndSignFromConfiguration();
    bool isProtectionEnabled() const { return _protectionEnabled; }

    // Loads a chunk (scrambled, signed or plain, optionally behind a byte-order mark) into
    // L and leaves the function, or the error message, on its stack. The loader's status.
    int luaLoadBuffer(lua_State* L, const char* chunk, int chunkSize, const char* chunkName);

    // A chunk with its protection layers undone and its byte-order mark skipped: the bytes that
    // luaLoadBuffer hands to the runtime's loader (within the chunk, or owned here).
    class OpenedChunk {
    public:
        OpenedChunk() = default;
        ~OpenedChunk();
        OpenedChunk(const OpenedChunk&) = delete;
        OpenedChunk& operator=(const OpenedChunk&) = delete;
        const char* text() const { return _text; }
        size_t length() const { return _length; }

    private:
        friend class LuaStack;
        const char* _text = nullptr;
        size_t _length = 0;
        void* _owned = nullptr;
    };
    // Undoes the scrambled layers (any number, each wrapping the next), then the signed layer
    // when protection is enabled, and skips the mark. False for a signed chunk that does not
    // decipher.
    bool openChunk(const char* chunk, int chunkSize, OpenedChunk* opened) const;

    // rk.LuaLoadChunksFromZIP: the archive named by the last value on L's stack, read through
    // the file utilities, has every chunk compiled into package.preload under its module
    // name. Pushes true when the archive opened, false when the file is missing, empty or no
    // readable archive; nothing when called without arguments. Raises for a name that is no
    // string.
    int luaLoadChunksFromZIP(lua_State* L);
    // The same for archive bytes in memory: an archive that begins with the script sign is
    // deciphered with the script key first.
    bool loadChunksFromZipData(lua_State* L, const unsigned char* bytes, size_t size);

    int getCallDepth() const { return _callDepth; }

    // Writes the scrambled form of a chunk with the given key byte (for tools and tests).
    static std::string scrambleChunk(const std::string& chunk, unsigned char key);

protected:
    friend class LuaEngine; // owns its stack outright (not autoreleased)
    LuaStack() = default;

    // The protected call shared by the execute operations: the function lies below numArgs
    // arguments. Returns the call status; on success numResults results are on the stack
    // above the error handler (when *handlerUsed).
    int protectedCall(int numArgs, int numResults, bool* handlerUsed);
    // executeFunction that also reports whether the call failed.
    int executeFunctionWithStatus(int numArgs, bool* failed);

    lua_State* _state = nullptr;
    int _callDepth = 0;
    bool _protectionEnabled = false;
    char* _xxteaKey = nullptr;
    int _xxteaKeyLength = 0;
    char* _xxteaSign = nullptr;
    int _xxteaSignLength = 0;
};

} // namespace rook

// The module searcher installed by LuaStack::init: finds "<name>.luac", "<name>.lua" or
// "<name>" for each template of the package path through the file utilities.
extern "C" int rook_lua_loader(lua_State* L);

// The second registration pass (network, builder files, skeletal animation, editor, widget, 3D,
// audio, physics modules, the game's modules and LPeg); run by the application once the engine
// exists. Returns 1.
int lua_module_register(lua_State* L);
// Fills package.preload with the library modules and the LuaSocket script modules.
int lua_rook_openExtensions(lua_State* L);
// The game's own script modules. Returns 1.
int lua_rook_openGameModules(lua_State* L);
// The game's transport lives in a library above the script runtime: it gives the runtime its
// opener of "ex_socket" once, before states are set up, and lua_rook_openGameModules opens the
// module between rk.Crypto and ex_helper. Null: no transport.
void lua_rook_setSocketModuleOpener(lua_CFunction opener);
