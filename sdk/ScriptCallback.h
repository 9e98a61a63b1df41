// Results of native calls handed to script functions. A script function that crossed the
// script bridge is known by its integer function id; `game_callluafun` posts to the engine
// thread a call of that function with one text.
#pragma once

#include <string>

// Posts the call of the script function `functionId` with `text` to the engine thread (from
// any thread). Nothing happens when the id names no function by then.
void game_callluafun(int functionId, const std::string& text);

namespace sdk {

// Lets go of a function id once the native side no longer needs it (engine thread).
void releaseScriptFunction(int functionId);

// A JSON string literal of the text (quotes and escapes included).
std::string jsonQuote(const std::string& text);

} // namespace sdk
