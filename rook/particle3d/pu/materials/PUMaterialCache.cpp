/*
 * Keeps a list of retained materials in load order and fills it from script files. A folder walk
 * calls back for each path, the callback loads the matching files, and the translator hands each
 * material back through addMaterial.
 */
#include "rook/particle3d/pu/materials/PUMaterialCache.h"

#include <ftw.h>
#include <sys/stat.h>

#include "rook/particle3d/pu/materials/PUMaterial.h"
#include "rook/particle3d/pu/script/PUScriptCompiler.h"
#include "rook/particle3d/pu/script/PUTranslateManager.h"
#include "rook/platform-ios/FileUtils.h"

namespace rook {

PUMaterialCache* PUMaterialCache::Instance()
{
    static PUMaterialCache cache;
    return &cache;
}

PUMaterialCache::PUMaterialCache() = default;

PUMaterialCache::~PUMaterialCache()
{
    for (PUMaterial* material : _materials)
        material->release();
}

PUMaterial* PUMaterialCache::getMaterial(const std::string& name) const
{
    for (PUMaterial* material : _materials)
        if (material->name == name)
            return material;
    return nullptr;
}

bool PUMaterialCache::addMaterial(PUMaterial* material)
{
    if (getMaterial(material->name))
        return false;
    // This reference is what keeps the material alive after the translator's autoreleased one is
    // gone; the destructor gives it back.
    material->retain();
    _materials.push_back(material);
    return true;
}

bool PUMaterialCache::loadMaterials(const std::string& file)
{
    bool isFirstCompile = false;
    const PUAbstractNodeList* list = PUScriptCompiler::Instance()->compile(file, isFirstCompile);
    if (!list || list->empty())
        return false;
    // A file compiled before still counts as loaded, but its list is not translated again.
    if (isFirstCompile)
        PUTranslateManager::Instance()->translateMaterialSystem(this, list);
    return true;
}

namespace {

// The cache the running walk loads into (the walk's callback takes no context).
PUMaterialCache* walkingCache = nullptr;

int visitMaterialFile(const char* path, const struct stat* status, int flag)
{
    if (flag == FTW_F && status && S_ISREG(status->st_mode) && FileUtils::getInstance()->getFileExtension(path) == ".material")
        walkingCache->loadMaterials(path);
    // A non-zero result would end the walk, so a file that fails to load does not stop the others.
    return 0;
}

} // namespace

bool PUMaterialCache::loadMaterialsFromSearchPaths(const std::string& folder)
{
    // Saving and restoring the pointer lets a walk started inside another one hand control back to
    // the outer cache.
    PUMaterialCache* outer = walkingCache;
    walkingCache = this;
    ftw(folder.c_str(), visitMaterialFile, 500);
    walkingCache = outer;
    return false;
}

} // namespace rook
