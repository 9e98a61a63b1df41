// The hand-written rows of the extension controls and views: control-event handlers, and the
// script delegates and data sources of the extension scroll and table views.
#pragma once

struct lua_State;

// Sets the rows into the class tables of the extension module (after its generated rows).
// Returns 1.
int registerExtensionWidgetRows(lua_State* L);
