// The hand-written rows of "rk.Terrain": creation from a description table and the height
// queries that also give the surface's normal.
#pragma once

#include "rook/3d/Terrain.h"

struct lua_State;

// A terrain description table into the record: "_chunkSize" {width, height}, "_heightMapSrc",
// "_alphaMapSrc", "_detailMaps" (array of {_detailMapSrc, _detailMapSize}), "_mapHeight",
// "_mapScale", "_detailMapAmount" (truncated), "_skirtHeightRatio". A nil field takes its
// default (32 x 32 chunks, no files, map height 2, map scale 0.1, no detail maps, skirt ratio 1);
// a number field of another kind reads 0; a chunk size that is no table and detail maps that are
// no tables leave the record's values; maps past its four slots are left out. False, leaving
// the record, for a value that is no table.
bool luaconv_read_terrain_data(lua_State* L, int lo, rook::Terrain::TerrainData* out);

// create(description [, crack fix type]): a terrain, or nil when it cannot be made.
int lua_rook_3d_Terrain_create(lua_State* L);
// getHeight(x, z, normal table) -> height, normal; getHeight(position, nil) -> height, normal;
// getHeight(x, z) -> height; getHeight(position) -> height. The normal is the surface's at that
// point (the table given is not read).
int lua_rook_3d_Terrain_getHeight(lua_State* L);
