// The script callbacks of the native views: the video player's event listener and the web
// view's three page-loading callbacks. Each row stores the script function as a handler id that
// the view's handler entries keep, so that it is released with the view; the callback the view
// gets holds only that id and calls the function on the engine thread.
#include "rook/scripting/lua-bindings/manual/experimental/LuaNativeViewManual.h"

#include <string>

#include "rook/scripting/lua-bindings/manual/LuaEngine.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"
#include "rook/scripting/lua-bindings/manual/LuaStack.h"
#include "rook/widgets/native/VideoPlayer.h"
#include "rook/widgets/native/WebView.h"

using rook::experimental::ui::VideoPlayer;
using rook::experimental::ui::WebView;

namespace {

rook::LuaStack* nativeViewStack()
{
    rook::LuaEngine* engine = rook::LuaEngine::peekInstance();
    return engine ? engine->getLuaStack() : nullptr;
}

// Reads the view of a callback row and stores its one argument (any value: a value that is no
// function stores as 0) as a handler of the view, which releases it when the view goes. The
// count is checked first; a wrong one raises the row's text.
template <class View>
View* storeCallback(lua_State* L, const char* type, const char* binding, const char* message, int* handler)
{
    const int argc = manual_argc(L);
    if (argc != 1) {
        manual_wrong_count(L, RK_MANUAL_COUNT_TEXT " ", message, argc, 1);
        return nullptr;
    }
    static LuaSelfCache self;
    View* view = luaconv_self<View>(L, type, self, binding);
    *handler = toluafix_store_function(L, 2);
    rook::ScriptHandlerMgr::getInstance()->registerCustomScriptHandler(view, *handler);
    return view;
}

// addEventListener(function): the function gets the player and the event (0 playing, 1 paused,
// 2 stopped, 3 completed, or what onPlayEvent was given). A later call replaces the listener.
int videoPlayerAddEventListener(lua_State* L)
{
    int handler = 0;
    VideoPlayer* player = storeCallback<VideoPlayer>(L, "rkexp.VideoPlayer", "lua_rook_experimental_video_VideoPlayer_addEventListener",
                                                     "rkexp.VideoPlayer:addEventListener", &handler);
    player->addEventListener([handler](rook::Ref* sender, VideoPlayer::EventType event) {
        if (rook::LuaStack* stack = nativeViewStack()) {
            stack->pushObject(sender, "rk.Ref");
            stack->pushInt(static_cast<int>(event));
            stack->executeFunctionByHandler(handler, 2);
        }
    });
    return 0;
}

// The call of a web view callback: the view and the URL; the function's result as a number
// (0 for anything else, or when it fails).
int callWebViewHandler(int handler, WebView* view, const std::string& url)
{
    rook::LuaStack* stack = nativeViewStack();
    if (!stack)
        return 0;
    stack->pushObject(view, "rkexp.WebView");
    stack->pushString(url.c_str());
    return stack->executeFunctionByHandler(handler, 2);
}

int webViewSetOnShouldStartLoading(lua_State* L)
{
    int handler = 0;
    WebView* view = storeCallback<WebView>(L, "rkexp.WebView", "lua_rook_experimental_WebView_setOnShouldStartLoading",
                                           "rkexp.WebView:setOnShouldStartLoading", &handler);
    view->setOnShouldStartLoading(
        [handler](WebView* sender, const std::string& url) { return callWebViewHandler(handler, sender, url) != 0; });
    return 0;
}

int webViewSetOnDidFinishLoading(lua_State* L)
{
    int handler = 0;
    WebView* view = storeCallback<WebView>(L, "rkexp.WebView", "lua_rook_experimental_WebView_setOnDidFinishLoading",
                                           "rkexp.WebView:setOnDidFinishLoading", &handler);
    view->setOnDidFinishLoading([handler](WebView* sender, const std::string& url) { callWebViewHandler(handler, sender, url); });
    return 0;
}

int webViewSetOnDidFailLoading(lua_State* L)
{
    int handler = 0;
    WebView* view = storeCallback<WebView>(L, "rkexp.WebView", "lua_rook_experimental_WebView_setOnDidFailLoading",
                                           "rkexp.WebView:setOnDidFailLoading", &handler);
    view->setOnDidFailLoading([handler](WebView* sender, const std::string& url) { callWebViewHandler(handler, sender, url); });
    return 0;
}

} // namespace

int lua_rook_experimental_video_register_manual(lua_State* L)
{
    if (L)
        manual_set_row(L, "rkexp.VideoPlayer", "addEventListener", videoPlayerAddEventListener);
    return 0;
}

int lua_rook_experimental_webview_register_manual(lua_State* L)
{
    if (L) {
        manual_set_row(L, "rkexp.WebView", "setOnShouldStartLoading", webViewSetOnShouldStartLoading);
        manual_set_row(L, "rkexp.WebView", "setOnDidFinishLoading", webViewSetOnDidFinishLoading);
        manual_set_row(L, "rkexp.WebView", "setOnDidFailLoading", webViewSetOnDidFailLoading);
    }
    return 0;
}

int lua_rook_experimental_open_native_views(lua_State* L)
{
    lua_rook_experimental_video_register_module(L);
    lua_rook_experimental_video_register_manual(L);
    lua_rook_experimental_webview_register_module(L);
    lua_rook_experimental_webview_register_manual(L);
    return 1;
}
