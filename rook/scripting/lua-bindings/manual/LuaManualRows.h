// The hand-written rows of the core classes, by topic file; registered into the class tables
// by lua_rook_addCoreManualMethods.
#pragma once

struct lua_State;

// Node, sprite, view, camera, application, property and polygon rows.
int tolua_rook_Node_registerScriptHandler(lua_State* L);
int tolua_rook_Node_unregisterScriptHandler(lua_State* L);
int tolua_rook_Node_scheduleUpdateWithPriorityLua(lua_State* L);
int tolua_rook_Node_unscheduleUpdate(lua_State* L);
int tolua_rook_Node_getPosition(lua_State* L);
int tolua_rook_Node_setContentSize(lua_State* L);
int tolua_rook_Node_setAnchorPoint(lua_State* L);
int tolua_rook_Node_enumerateChildren(lua_State* L);
int tolua_rook_Node_setAdditionalTransform(lua_State* L);
int tolua_rook_Node_setRotationQuat(lua_State* L);
int tolua_rook_Sprite_initWithPolygon(lua_State* L);
int tolua_rook_Sprite_setPolygonInfo(lua_State* L);
int tolua_rook_Sprite_create(lua_State* L);
int tolua_rook_Application_isIOS64bit(lua_State* L);
int tolua_rook_Application_is64BitIOSDevice(lua_State* L);
int tolua_rook_GLView_getAllTouches(lua_State* L);
int tolua_rook_Camera_unproject(lua_State* L);
int tolua_rook_Properties_createNonRefCounted(lua_State* L);
int tolua_rook_AutoPolygon_generatePolygon(lua_State* L);
int tolua_rook_Properties_collect(lua_State* L);
int tolua_rook_AutoPolygon_collect(lua_State* L);
int tolua_rook_PolygonInfo_collect(lua_State* L);
// Declares the fields "rect" and "filename" of "rk.PolygonInfo".
void lua_rook_addPolygonInfoFields(lua_State* L);

// Layer input rows.
int tolua_rook_Layer_registerScriptTouchHandler(lua_State* L);
int tolua_rook_Layer_unregisterScriptTouchHandler(lua_State* L);
int tolua_rook_Layer_registerScriptKeypadHandler(lua_State* L);
int tolua_rook_Layer_unregisterScriptKeypadHandler(lua_State* L);
int tolua_rook_Layer_registerScriptAccelerateHandler(lua_State* L);
int tolua_rook_Layer_unregisterScriptAccelerateHandler(lua_State* L);
int tolua_rook_Layer_setTouchEnabled(lua_State* L);
int tolua_rook_Layer_isTouchEnabled(lua_State* L);
int tolua_rook_Layer_setTouchMode(lua_State* L);
int tolua_rook_Layer_getTouchMode(lua_State* L);
int tolua_rook_Layer_setSwallowsTouches(lua_State* L);
int tolua_rook_Layer_isSwallowsTouches(lua_State* L);
int tolua_rook_Layer_setKeyboardEnabled(lua_State* L);
int tolua_rook_Layer_isKeyboardEnabled(lua_State* L);
int tolua_rook_Layer_setAccelerometerEnabled(lua_State* L);
int tolua_rook_Layer_isAccelerometerEnabled(lua_State* L);
int tolua_rook_Layer_setAccelerometerInterval(lua_State* L);

// Menus and the multiplex layer.
int tolua_rook_MenuItem_registerScriptTapHandler(lua_State* L);
int tolua_rook_MenuItem_unregisterScriptTapHandler(lua_State* L);
int tolua_rook_MenuItemImage_create(lua_State* L);
int tolua_rook_MenuItemLabel_create(lua_State* L);
int tolua_rook_MenuItemFont_create(lua_State* L);
int tolua_rook_MenuItemSprite_create(lua_State* L);
int tolua_rook_MenuItemToggle_create(lua_State* L);
int tolua_rook_Menu_create(lua_State* L);
int tolua_rook_Menu_alignItemsInRows(lua_State* L);
int tolua_rook_Menu_alignItemsInColumns(lua_State* L);
int tolua_rook_LayerMultiplex_create(lua_State* L);

// Scheduler and actions.
int tolua_rook_Scheduler_scheduleScriptFunc(lua_State* L);
int tolua_rook_Scheduler_unscheduleScriptEntry(lua_State* L);
int tolua_rook_Sequence_create(lua_State* L);
int tolua_rook_CallFunc_create(lua_State* L);
int tolua_rook_Spawn_create(lua_State* L);
int tolua_rook_CardinalSplineBy_create(lua_State* L);
int tolua_rook_CatmullRomBy_create(lua_State* L);
int tolua_rook_CatmullRomTo_create(lua_State* L);
int tolua_rook_BezierBy_create(lua_State* L);
int tolua_rook_BezierTo_create(lua_State* L);
int tolua_rook_ActionCamera_reverse(lua_State* L);
int tolua_rook_GridAction_reverse(lua_State* L);
int tolua_rook_OrbitCamera_sphericalRadius(lua_State* L);

// Event listeners.
int tolua_rook_EventListenerKeyboard_create(lua_State* L);
int tolua_rook_EventListenerKeyboard_registerScriptHandler(lua_State* L);
int tolua_rook_EventListenerKeyboard_clone(lua_State* L);
int tolua_rook_EventListenerTouchOneByOne_create(lua_State* L);
int tolua_rook_EventListenerTouchOneByOne_registerScriptHandler(lua_State* L);
int tolua_rook_EventListenerTouchOneByOne_clone(lua_State* L);
int tolua_rook_EventListenerTouchAllAtOnce_create(lua_State* L);
int tolua_rook_EventListenerTouchAllAtOnce_registerScriptHandler(lua_State* L);
int tolua_rook_EventListenerTouchAllAtOnce_clone(lua_State* L);
int tolua_rook_EventListenerMouse_create(lua_State* L);
int tolua_rook_EventListenerMouse_registerScriptHandler(lua_State* L);
int tolua_rook_EventListenerMouse_clone(lua_State* L);
int tolua_rook_EventListenerCustom_create(lua_State* L);
int tolua_rook_EventListenerAcceleration_create(lua_State* L);
int tolua_rook_EventDispatcher_addCustomEventListener(lua_State* L);

// Draw nodes, blend functions, textures, batch nodes and program states.
int tolua_rook_DrawNode_drawPolygon(lua_State* L);
int tolua_rook_DrawNode_drawSolidPoly(lua_State* L);
int tolua_rook_DrawNode_drawPoly(lua_State* L);
int tolua_rook_DrawNode_drawCardinalSpline(lua_State* L);
int tolua_rook_DrawNode_drawCatmullRom(lua_State* L);
int tolua_rook_DrawNode_drawPoints(lua_State* L);
// Sets the class's "setBlendFunc" to the two-number row, handing other counts to the row it
// replaces; `type` is a string of static storage (the row keeps its address).
void lua_rook_setBlendFuncRow(lua_State* L, const char* type);
int tolua_rook_Texture2D_setTexParameters(lua_State* L);
int tolua_rook_SpriteBatchNode_getDescendants(lua_State* L);
int tolua_rook_GLProgramState_setVertexAttribPointer(lua_State* L);

// Shader programs.
int tolua_rook_GLProgram_create(lua_State* L);
int tolua_rook_GLProgram_getProgram(lua_State* L);
int tolua_rook_GLProgram_setUniformLocationF32(lua_State* L);
int tolua_rook_GLProgram_getUniform(lua_State* L);
int tolua_rook_GLProgram_setUniformLocationWithMatrix2fv(lua_State* L);
int tolua_rook_GLProgram_setUniformLocationWithMatrix3fv(lua_State* L);
int tolua_rook_GLProgram_setUniformLocationWithMatrix4fv(lua_State* L);
int tolua_rook_GLProgram_setUniformLocationWith2iv(lua_State* L);
int tolua_rook_GLProgram_setUniformLocationWith3iv(lua_State* L);
int tolua_rook_GLProgram_setUniformLocationWith4iv(lua_State* L);
int tolua_rook_GLProgram_getVertexAttrib(lua_State* L);
int tolua_rook_GLProgram_link(lua_State* L);
int tolua_rook_GLProgram_use(lua_State* L);
int tolua_rook_GLProgram_updateUniforms(lua_State* L);
int tolua_rook_GLProgramState_create(lua_State* L);

// Files, settings, labels, the console and background texture loads.
int tolua_rook_FileUtils_getStringFromFile(lua_State* L);
int tolua_rook_FileUtils_getDataFromFile(lua_State* L);
int tolua_rook_UserDefault_getInstance(lua_State* L);
int tolua_rook_Label_createWithTTF(lua_State* L);
int tolua_rook_Console_wait(lua_State* L);
int tolua_rook_Console_send(lua_State* L);
int tolua_rook_Console_addCommand(lua_State* L);
int tolua_rook_TextureCache_addImageAsync(lua_State* L);

// Property trees.
int tolua_rook_Properties_getVariable(lua_State* L);
int tolua_rook_Properties_getString(lua_State* L);
int tolua_rook_Properties_getLong(lua_State* L);
int tolua_rook_Properties_getNamespace(lua_State* L);
int tolua_rook_Properties_getPath(lua_State* L);
int tolua_rook_Properties_getMat4(lua_State* L);
int tolua_rook_Properties_exists(lua_State* L);
int tolua_rook_Properties_setString(lua_State* L);
int tolua_rook_Properties_getId(lua_State* L);
int tolua_rook_Properties_rewind(lua_State* L);
int tolua_rook_Properties_setVariable(lua_State* L);
int tolua_rook_Properties_getBool(lua_State* L);
int tolua_rook_Properties_getColor(lua_State* L);
int tolua_rook_Properties_getType(lua_State* L);
int tolua_rook_Properties_getNextNamespace(lua_State* L);
int tolua_rook_Properties_getInt(lua_State* L);
int tolua_rook_Properties_getVec3(lua_State* L);
int tolua_rook_Properties_getVec2(lua_State* L);
int tolua_rook_Properties_getVec4(lua_State* L);
int tolua_rook_Properties_getNextProperty(lua_State* L);
int tolua_rook_Properties_getFloat(lua_State* L);
int tolua_rook_Properties_getQuaternionFromAxisAngle(lua_State* L);
int tolua_rook_Properties_parseColor(lua_State* L);
int tolua_rook_Properties_parseVec3(lua_State* L);
int tolua_rook_Properties_parseAxisAngle(lua_State* L);
int tolua_rook_Properties_parseVec2(lua_State* L);
int tolua_rook_Properties_parseVec4(lua_State* L);

// Rows of generated classes that scripts using the rows above rely on; set only where the class
// has no row of that name.
int tolua_rook_DrawNode_create(lua_State* L);
int tolua_rook_DrawNode_clear(lua_State* L);
int tolua_rook_LayerColor_create(lua_State* L);
int tolua_rook_SpriteBatchNode_create(lua_State* L);
int tolua_rook_Texture2D_getName(lua_State* L);
int tolua_rook_Director_getTextureCache(lua_State* L);
int tolua_rook_TextureCache_addImage(lua_State* L);
int tolua_rook_FileUtils_getInstance(lua_State* L);
int tolua_rook_Label_getString(lua_State* L);

// Transitions.
int tolua_rook_TransitionEaseScene_easeActionWithAction(lua_State* L);

// Tile maps.
int tolua_rook_TMXTiledMap_getPropertiesForGID(lua_State* L);
int tolua_rook_TMXLayer_getTileGIDAt(lua_State* L);
int tolua_rook_TMXLayer_setTiles(lua_State* L);
int tolua_rook_TMXTiledMap_create(lua_State* L);
int tolua_rook_TMXTiledMap_getLayer(lua_State* L);
