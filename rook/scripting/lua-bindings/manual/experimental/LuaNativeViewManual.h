// The native video player and web view of "rkexp": their generated classes (tables
// experimental_video.bind and experimental_webview.bind) and the rows written by hand that turn
// script functions into their callbacks. Opened after the widget module, whose rkui.Widget is
// their base.
#pragma once

struct lua_State;

// Generated: declare (or reuse) the table "rkexp" and register rkexp.VideoPlayer or
// rkexp.WebView. Return 1.
int lua_rook_experimental_video_register_module(lua_State* L);
int lua_rook_experimental_webview_register_module(lua_State* L);

// Add the hand-written rows to the class table when the class is registered (nothing otherwise,
// and nothing without a state), leaving the stack as it was. Return 0.
int lua_rook_experimental_video_register_manual(lua_State* L);
int lua_rook_experimental_webview_register_manual(lua_State* L);

// Opens both classes and their hand-written rows. Returns 1.
int lua_rook_experimental_open_native_views(lua_State* L);
