// The materials of the particle scripts, for the whole run: loaded from ".material" files (one
// file, or every such file below a folder) and found by name. The first material loaded under
// a name wins; a file is translated only on its first compile.
#pragma once

#include <string>
#include <vector>

namespace rook {

class PUMaterial;

class PUMaterialCache {
public:
    static PUMaterialCache* Instance();

    PUMaterialCache();
    ~PUMaterialCache();
    PUMaterialCache(const PUMaterialCache&) = delete;
    PUMaterialCache& operator=(const PUMaterialCache&) = delete;

    // The first material of that name, or null.
    PUMaterial* getMaterial(const std::string& name) const;
    // Retains and appends the material; false (and nothing added) when the name is taken.
    bool addMaterial(PUMaterial* material);
    // Compiles the file and, on its first compile, translates its materials into this cache;
    // false when the file yields nothing.
    bool loadMaterials(const std::string& file);
    // Loads every ".material" file (extension compared lower-cased) in the folder's tree.
    // Always false.
    bool loadMaterialsFromSearchPaths(const std::string& folder);

    const std::vector<PUMaterial*>& getMaterials() const { return _materials; }

private:
    std::vector<PUMaterial*> _materials;
};

} // namespace rook
