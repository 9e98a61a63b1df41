/*
 * Keeps loaded models by key in one instance, made on first use, so that later sprites can be
 * built without reading the file again. An entry owns its records and the cache owns its entries:
 * removing an entry or destroying the cache deletes them. Pointers from getSpriteData hold only
 * until then.
 */
#include "rook/3d/Sprite3DCache.h"

#include "rook/3d/Bundle3DData.h"
#include "rook/3d/MeshVertexData.h"
#include "rook/renderer/GLProgramState.h"

namespace rook {

namespace {
Sprite3DCache* g_instance = nullptr;
}

Sprite3DCache::CachedModel::~CachedModel()
{
    meshVertexDatas.clear();
    glProgramStates.clear();
    delete nodeDatas;
    delete materialDatas;
}

Sprite3DCache* Sprite3DCache::getInstance()
{
    if (!g_instance)
        g_instance = new Sprite3DCache();
    return g_instance;
}

Sprite3DCache* Sprite3DCache::peekInstance() { return g_instance; }

void Sprite3DCache::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

Sprite3DCache::~Sprite3DCache() { removeAllSprite3DData(); }

Sprite3DCache::CachedModel* Sprite3DCache::getSpriteData(const std::string& key) const
{
    auto found = _spriteDatas.find(key);
    return found == _spriteDatas.end() ? nullptr : found->second;
}

// The first entry of a key stays; on false the caller still owns data and must delete it.
bool Sprite3DCache::addSprite3DData(const std::string& key, CachedModel* data)
{
    if (_spriteDatas.count(key))
        return false;
    _spriteDatas[key] = data;
    return true;
}

void Sprite3DCache::removeSprite3DData(const std::string& key)
{
    auto found = _spriteDatas.find(key);
    if (found == _spriteDatas.end())
        return;
    delete found->second;
    _spriteDatas.erase(found);
}

void Sprite3DCache::removeAllSprite3DData()
{
    for (auto& entry : _spriteDatas)
        delete entry.second;
    _spriteDatas.clear();
}

} // namespace rook
