/*
 * Keeps account of objects that have no reference count, so that each is freed once and by the
 * right side. Creation lists an object's address in a set, and freeing removes it first; the set
 * it is found in tells who may free it. Bundle loaders have two sets, one for those scripts own
 * and one for those handed out by lua3d_create_bundle. The bounding volumes have none and are
 * deleted outright by their collectors.
 */
#include "rook/scripting/lua-bindings/manual/3d/Lua3DConversions.h"

#include <new>
#include <unordered_set>

#include "rook/3d/AABB.h"
#include "rook/3d/Bundle3D.h"
#include "rook/3d/Mesh.h"
#include "rook/3d/OBB.h"
#include "rook/3d/Ray.h"
#include "rook/3d/Sprite3DCache.h"
#include "rook/scripting/lua-bindings/manual/LuaBasicConversions.h"
#include "rook/scripting/lua-bindings/manual/LuaManualSupport.h"

namespace {

// Engine-thread bookkeeping of the bundle loaders scripts may still hold.
std::unordered_set<const rook::Bundle3D*>& scriptBundles()
{
    static std::unordered_set<const rook::Bundle3D*> bundles;
    return bundles;
}

// Kept apart from scriptBundles because the two are freed differently: these by destroyBundle,
// those by delete in the collector.
std::unordered_set<const rook::Bundle3D*>& handedBundles()
{
    static std::unordered_set<const rook::Bundle3D*> bundles;
    return bundles;
}

// The object of a collected script value.
template <class T>
T* collected(lua_State* L)
{
    // The pointer is cast without a type check, so T must be the class whose collector this is.
    return static_cast<T*>(tolua_tousertype(L, 1, nullptr));
}

// "new" of a class whose objects scripts own: a new object, listed in `owned` until its script
// value is collected.
template <class T>
int newScriptOwned(lua_State* L, const char* type, const char* message, std::unordered_set<const T*>& owned)
{
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, RK_MANUAL_COUNT_TEXT_BLANK, message, argc, 0);
    auto* object = new T();
    owned.insert(object);
    tolua_pushusertype(L, object, type);
    // Registers the value just pushed, at the top of the stack, for collection; without this the
    // collector would not run and the object would leak.
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

// Deletes only an object its script value owns (one handed out by the engine is not).
template <class T>
int collectScriptOwned(lua_State* L, std::unordered_set<const T*>& owned)
{
    T* object = collected<T>(L);
    // Erasing first keeps a freed address out of the set. A loader from lua3d_create_bundle is not
    // in scriptBundles, so erase gives 0 and it outlives its script value; null gives 0 too.
    if (owned.erase(object) != 0)
        delete object;
    return 0;
}

} // namespace

bool luaconv_read_texture_parameters(lua_State* L, int lo, rook::Texture2D::TexParameters* out)
{
    // Reads into a local first, so *out keeps its old content when the value is no table.
    LuaTexParams params;
    if (!luaconv_read_tex_params(L, lo, &params))
        return false;
    *out = rook::Texture2D::TexParameters{params.minFilter, params.magFilter, params.wrapS, params.wrapT};
    return true;
}

void luaconv_push_mesh_vertex_attrib_or_nil(lua_State* L, const rook::MeshVertexAttrib* attrib)
{
    if (attrib)
        luaconv_push_mesh_vertex_attrib(L, *attrib);
    else
        lua_pushnil(L);
}

const rook::MeshVertexAttrib* lua3d_mesh_attribute(const rook::Mesh* mesh, int index)
{
    // With 3 attributes, 0 to 2 are valid, while -1 and 3 give null. The mesh itself must not be
    // null.
    if (index < 0 || index >= mesh->getMeshVertexAttribCount())
        return nullptr;
    return &mesh->getMeshVertexAttribute(index);
}

// ---- Model caches -------------------------------------------------------------------------------

int lua_rook_3d_Sprite3DCache_constructor(lua_State* L)
{
    // Uses the shared luaScriptOwned list instead of a set of this file, as the collector below
    // uses the shared helper.
    return newScriptOwned<rook::Sprite3DCache>(L, "rk.Sprite3DCache", "rk.Sprite3DCache:Sprite3DCache",
                                               luaScriptOwned<rook::Sprite3DCache>());
}

int lua_rook_3d_Sprite3DCache_collect(lua_State* L) { return luaCollectScriptOwned<rook::Sprite3DCache>(L); }

// ---- Bundle loaders ------------------------------------------------------------------------------

bool lua3d_bundle_alive(const rook::Bundle3D* bundle)
{
    // Only looks the address up and never follows it, so a pointer to a bundle already freed may
    // be passed.
    return bundle && (scriptBundles().count(bundle) != 0 || handedBundles().count(bundle) != 0);
}

rook::Bundle3D* lua3d_create_bundle()
{
    rook::Bundle3D* bundle = rook::Bundle3D::createBundle();
    if (bundle)
        handedBundles().insert(bundle);
    return bundle;
}

// A second call for the same bundle finds it gone from the set and does nothing, as does a call
// with null.
void lua3d_destroy_bundle(rook::Bundle3D* bundle)
{
    // A bundle of "new" belongs to its script value, which frees it when collected.
    if (bundle && handedBundles().erase(bundle) != 0)
        rook::Bundle3D::destroyBundle(bundle);
}

int lua_rook_3d_Bundle3D_constructor(lua_State* L)
{
    return newScriptOwned<rook::Bundle3D>(L, "rk.Bundle3D", "rk.Bundle3D:Bundle3D", scriptBundles());
}

int lua_rook_3d_Bundle3D_collect(lua_State* L) { return collectScriptOwned<rook::Bundle3D>(L, scriptBundles()); }

// ---- Bounding volumes ----------------------------------------------------------------------------

int lua_rook_3d_AABB_collect(lua_State* L)
{
    // No set is consulted here or in the two collectors below, so only a value that owns its
    // volume may be registered for collection. Deleting null does nothing.
    delete collected<rook::AABB>(L);
    return 0;
}

int lua_rook_3d_OBB_collect(lua_State* L)
{
    delete collected<rook::OBB>(L);
    return 0;
}

int lua_rook_3d_Ray_collect(lua_State* L)
{
    delete collected<rook::Ray>(L);
    return 0;
}
