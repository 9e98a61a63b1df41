// What the rows of the 3D classes need beyond the runtime's conversions: texture parameters read
// from script tables, a mesh's vertex attribute pushed as a table, and the life of the two
// classes that are not reference counted (model caches and bundle loaders): which objects are
// still usable, which ones the scripts own, and their collectors.
#pragma once

#include "rook/renderer/Texture2D.h"
#include "rook/scripting/lua-bindings/manual/LuaScriptOwned.h"

struct lua_State;

namespace rook {
class Bundle3D;
class Mesh;
struct MeshVertexAttrib;
} // namespace rook

// {minFilter, magFilter, wrapS, wrapT} (missing fields 0); false for a value that is no table.
bool luaconv_read_texture_parameters(lua_State* L, int lo, rook::Texture2D::TexParameters* out);

// {size, type, vertexAttrib, attribSizeBytes}, or nil for none.
void luaconv_push_mesh_vertex_attrib_or_nil(lua_State* L, const rook::MeshVertexAttrib* attrib);
// The mesh's vertex attribute at the index; null for an index it does not have (or a mesh
// without vertex data).
const rook::MeshVertexAttrib* lua3d_mesh_attribute(const rook::Mesh* mesh, int index);

// Model caches (alive: luaSingletonOrOwnedIsAlive): a new cache owned by the script value pushed
// for it (rk.Sprite3DCache:new), and the collector.
int lua_rook_3d_Sprite3DCache_constructor(lua_State* L);
int lua_rook_3d_Sprite3DCache_collect(lua_State* L);

// Bundle loaders: those of createBundle until destroyBundle frees them, and those of "new"
// (owned by their script value) until it is collected. destroyBundle frees only the former.
bool lua3d_bundle_alive(const rook::Bundle3D* bundle);
rook::Bundle3D* lua3d_create_bundle();
void lua3d_destroy_bundle(rook::Bundle3D* bundle);
int lua_rook_3d_Bundle3D_constructor(lua_State* L);
int lua_rook_3d_Bundle3D_collect(lua_State* L);

// Collectors of the bounding volumes that scripts own.
int lua_rook_3d_AABB_collect(lua_State* L);
int lua_rook_3d_OBB_collect(lua_State* L);
int lua_rook_3d_Ray_collect(lua_State* L);
