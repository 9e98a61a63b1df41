// A node component whose behaviour is a script file. The file returns a table; the component
// keeps it in the registry table "component" and calls its functions "onEnter", "onExit" and
// "update" (with the elapsed time) when the engine calls the operations of the same name, the
// component's script twin ("rk.ComponentLua") as their first argument. Each component's twin
// gets its own metatable holding its table's functions, so they can be called as methods on
// it without reaching the twins of other components. A file that does not load leaves the
// component inert. Engine thread only.
#pragma once

#include <string>

#include "rook/scene/Component.h"

struct lua_State;

namespace rook {

class ComponentLua : public Component {
public:
    // A new autoreleased component (loaded or not). A name that does not exist is tried with
    // its ".lua" ending as ".luac", any other five-character ending as ".lua".
    static ComponentLua* create(const std::string& scriptFileName);

    explicit ComponentLua(const std::string& scriptFileName);
    ~ComponentLua() override;

    // Pushes the registry table "component" and above it this component's script table (nil
    // when the script did not load).
    void getScriptObject();

    void update(float delta) override;
    void onEnter() override;
    void onExit() override;

    bool isLoaded() const { return _loaded; }
    const std::string& getScriptFileName() const { return _scriptFileName; }
    // The key of the script table in "component" (the decimal text of a counter), or "".
    const std::string& getIndex() const { return _index; }

private:
    void loadAndExecuteScript();
    void callScriptFunction(const char* name, const float* delta);
    // Pushes the component's twin, with its own metatable once the script has loaded.
    void pushTwin(lua_State* L);
    void giveTwinOwnMetatable(lua_State* L, int twin, int scriptTable);
    void dropOwnMetatable(lua_State* L);

    std::string _scriptFileName;
    std::string _index;
    bool _loaded = false;

    static unsigned int s_indexCounter;
};

} // namespace rook
