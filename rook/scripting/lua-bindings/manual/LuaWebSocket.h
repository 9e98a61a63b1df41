// "rk.WebSocket": the engine's WebSocket client for scripts. The object is its own delegate:
// the connection's four notifications call the script functions registered on it (open,
// message, close, error), on the engine thread.
#pragma once

#include "rook/network/WebSocket.h"

struct lua_State;

class LuaWebSocket : public rook::network::WebSocket, public rook::network::WebSocket::Delegate {
public:
    // Drops every script handler registered for it, then the connection goes.
    ~LuaWebSocket() override;

    void onOpened(rook::network::WebSocket* ws) override;
    void onMessageReceived(rook::network::WebSocket* ws, const rook::network::WebSocket::Payload& message) override;
    void onClosed(rook::network::WebSocket* ws) override;
    void onFailed(rook::network::WebSocket* ws, const rook::network::WebSocket::FailureCode& code) override;
};

// Registers the class "rk.WebSocket" in the module "rk".
int lua_rook_openWebSocket(lua_State* L);
// Adds "registerScriptHandler" and "unregisterScriptHandler" to the class.
int lua_rook_openWebSocketHandlers(lua_State* L);
