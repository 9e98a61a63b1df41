/*
 * Passes text from native code to Lua functions known by id, and offers helpers to release an id
 * and to quote text as JSON.
 */
#include "sdk/ScriptCallback.h"

#include <cstdio>

#include "rook/foundation/EngineQueue.h"
#include "rook/scripting/lua-bindings/manual/bridge/LuaBridge.h"

namespace sdk {

void releaseScriptFunction(int functionId)
{
    // Id 0 counts as no function and is ignored.
    if (functionId != 0)
        rook::LuaBridge::releaseLuaFunctionById(functionId);
}

std::string jsonQuote(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

} // namespace sdk

void game_callluafun(int functionId, const std::string& text)
{
    // Captures a copy of the text, so the caller's string may be gone when the call runs.
    rook::EngineQueue::post([functionId, text] { rook::LuaBridge::callLuaFunctionById(functionId, text); });
}
