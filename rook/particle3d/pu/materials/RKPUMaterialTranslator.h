// Translates the objects of a ".material" script into materials of a cache: a material object
// holds "technique" objects, which hold "pass" objects, which hold "texture_unit" objects; all
// of them write into the one material, a later value overwriting an earlier one.
#pragma once

#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUMaterial;
class PUMaterialCache;

class RKPUMaterialTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    // The cache the next materials go to; without one they go to the cache of the run.
    void setMaterialCache(PUMaterialCache* cache) { _cache = cache; }

private:
    PUMaterial* _material = nullptr;   // made by the last translate; not owned
    PUMaterialCache* _cache = nullptr;
};

class PUMaterialTechniqueTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUMaterialPassTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUMaterialTextureUnitTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
