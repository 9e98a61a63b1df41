/*
 * Turns the node tree of a material script into PUMaterial objects. The top translator creates the
 * material, registers it with a cache and stores it as the context of its node. The technique and
 * pass translators copy that context from parent to child, and the pass and texture unit
 * translators write properties straight into the material found there. Parents therefore have to
 * set their context before their children are translated. Words that match no keyword leave the
 * material's current values in place.
 */
#include "rook/particle3d/pu/materials/RKPUMaterialTranslator.h"

#include <GLES2/gl2.h>

#include <new>

#include "rook/particle3d/pu/materials/PUMaterial.h"
#include "rook/particle3d/pu/materials/PUMaterialCache.h"

namespace rook {

namespace {

// The material keywords, compared by exact equality.
const std::string MATERIAL_KEYWORDS[] = {
    "technique", "pass", "lighting", "ambient", "diffuse", "specular", "emissive", "scene_blend", "depth_check",
    "depth_write", "texture_unit", "texture", "tex_address_mode", "on", "off", "add", "alpha_blend", "colour_blend",
    "modulate", "replace", "src_colour", "one", "zero", "dest_colour", "repeat", "clamp", "mirror",
};

// Each value is an index into MATERIAL_KEYWORDS, so both lists must keep the same order:
// MAT_LIGHTING is 2 and selects "lighting". A word inserted in one list alone would shift all the
// comparisons after it.
enum MaterialKeyword {
    MAT_TECHNIQUE, MAT_PASS, MAT_LIGHTING, MAT_AMBIENT, MAT_DIFFUSE, MAT_SPECULAR, MAT_EMISSIVE, MAT_SCENE_BLEND,
    MAT_DEPTH_CHECK, MAT_DEPTH_WRITE, MAT_TEXTURE_UNIT, MAT_TEXTURE, MAT_TEX_ADDRESS_MODE, MAT_ON, MAT_OFF, MAT_ADD,
    MAT_ALPHA_BLEND, MAT_COLOUR_BLEND, MAT_MODULATE, MAT_REPLACE, MAT_SRC_COLOUR, MAT_ONE, MAT_ZERO, MAT_DEST_COLOUR,
    MAT_REPEAT, MAT_CLAMP, MAT_MIRROR,
};

bool is(const std::string& text, MaterialKeyword keyword)
{
    return text == MATERIAL_KEYWORDS[keyword];
}

// Gives null both for a missing node and for a node without a context, so callers need a single
// check.
PUMaterial* materialOf(const PUAbstractNode* node)
{
    return node ? static_cast<PUMaterial*>(node->context) : nullptr;
}

// Hands every child object of node whose class word is keyword to a translator of type T.
template <class T>
void translateChildObjects(PUScriptCompiler* compiler, PUObjectAbstractNode* node, MaterialKeyword keyword)
{
    for (PUAbstractNode* child : node->children) {
        if (child->type == ANT_OBJECT && is(static_cast<PUObjectAbstractNode*>(child)->className, keyword)) {
            // A fresh translator for each child means no state carries over between siblings.
            T translator;
            translator.translate(compiler, child);
        }
    }
}

// An "on"/"off" property that passes the string check.
void readSwitch(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, bool* flag)
{
    std::string value;
    if (!PUScriptTranslator::readString(compiler, prop, &value))
        return;
    // Any word other than "on" and "off" leaves the flag as it was.
    if (is(value, MAT_ON))
        *flag = true;
    else if (is(value, MAT_OFF))
        *flag = false;
}

// Reads up to five numbers by position: four for the colour and the fifth for the shininess.
// "specular 1 0.5 0.2 1 32" gives the colour (1, 0.5, 0.2, 1) and the shininess 32; with four
// numbers the shininess becomes 0.
void readSpecular(PUPropertyAbstractNode* prop, PUMaterial* material)
{
    float values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    int position = 0;
    for (PUAbstractNode* value : prop->values) {
        // Further values are ignored; without this stop they would be written past the end of the
        // array.
        if (position == 5)
            break;
        float read;
        if (PUScriptTranslator::getFloat(*value, &read))
            values[position] = read;
        // The position advances even when a value is not a number, so the later values keep their
        // places and the unreadable one stays 0.
        ++position;
    }
    material->specularColor.set(values[0], values[1], values[2], values[3]);
    material->shininess = values[4];
}

// The first word either names a complete blend or sets the source factor alone; a second word then
// sets the destination factor. "alpha_blend" alone fills both factors, while "src_colour one"
// gives GL_SRC_COLOR and GL_ONE.
void readSceneBlend(PUPropertyAbstractNode* prop, PUMaterial* material)
{
    if (prop->values.empty())
        return;
    std::string first;
    PUScriptTranslator::getString(*prop->values.front(), &first);
    // A reference into the material, so a factor that no word sets keeps its earlier value.
    BlendFunc& blend = material->blendFunc;
    if (is(first, MAT_ADD))
        blend = {GL_ONE, GL_ONE};
    else if (is(first, MAT_ALPHA_BLEND))
        blend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    else if (is(first, MAT_COLOUR_BLEND))
        blend = {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR};
    else if (is(first, MAT_MODULATE))
        blend = {GL_DST_COLOR, GL_ZERO};
    else if (is(first, MAT_REPLACE))
        blend = {GL_ONE, GL_ZERO};
    else if (is(first, MAT_SRC_COLOUR))
        blend.src = GL_SRC_COLOR;
    else if (is(first, MAT_DEST_COLOUR))
        blend.src = GL_DST_COLOR;

    // With one value the destination stays as the first word left it; with three or more the extra
    // words, the second included, have no effect.
    if (prop->values.size() != 2)
        return;
    std::string second;
    PUScriptTranslator::getString(*prop->values.back(), &second);
    if (is(second, MAT_ONE))
        blend.dst = GL_ONE;
    else if (is(second, MAT_ZERO))
        blend.dst = GL_ZERO;
    else if (is(second, MAT_SRC_COLOUR))
        blend.dst = GL_SRC_COLOR;
    else if (is(second, MAT_DEST_COLOUR))
        blend.dst = GL_DST_COLOR;
}

} // namespace

void RKPUMaterialTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    // A top-level property or bare word of a material file describes no material.
    if (node->type != ANT_OBJECT)
        return;
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    auto* material = new (std::nothrow) PUMaterial();
    if (!material)
        return;
    material->fileName = obj->file;
    material->name = obj->name;
    // Drops the creating reference later, through the pool, so the material outlives this call
    // whether or not the cache accepts it. When its name is taken, the cache keeps the earlier
    // material and this one is still filled in by the children below.
    material->autorelease();
    _material = material;
    (_cache ? _cache : PUMaterialCache::Instance())->addMaterial(material);
    // Has to come before the children are translated, since they reach the material through this
    // context.
    obj->context = material;
    translateChildObjects<PUMaterialTechniqueTranslator>(compiler, obj, MAT_TECHNIQUE);
}

void PUMaterialTechniqueTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    // Passes the material one level down, so that the passes find it on their parent.
    obj->context = obj->parent ? obj->parent->context : nullptr;
    translateChildObjects<PUMaterialPassTranslator>(compiler, obj, MAT_PASS);
}

void PUMaterialPassTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    if (obj->parent)
        obj->context = obj->parent->context;
    PUMaterial* material = materialOf(obj);
    // Without a material there is nothing to write into, and the nested texture units are skipped
    // as well.
    if (!material)
        return;

    // Children are handled in script order, which is what makes the later of two equal properties
    // win.
    for (PUAbstractNode* child : obj->children) {
        if (child->type == ANT_OBJECT) {
            if (is(static_cast<PUObjectAbstractNode*>(child)->className, MAT_TEXTURE_UNIT)) {
                PUMaterialTextureUnitTranslator translator;
                translator.translate(compiler, child);
            }
            // Objects of any other class word are passed over without being read.
            continue;
        }
        if (child->type != ANT_PROPERTY)
            continue;
        auto* prop = static_cast<PUPropertyAbstractNode*>(child);
        if (is(prop->name, MAT_LIGHTING))
            readSwitch(compiler, prop, &material->isEnabledLight);
        else if (is(prop->name, MAT_AMBIENT))
            PUScriptTranslator::readVector4(compiler, prop, &material->ambientColor);
        else if (is(prop->name, MAT_DIFFUSE))
            PUScriptTranslator::readVector4(compiler, prop, &material->diffuseColor);
        else if (is(prop->name, MAT_SPECULAR))
            readSpecular(prop, material);
        else if (is(prop->name, MAT_EMISSIVE))
            PUScriptTranslator::readVector4(compiler, prop, &material->emissiveColor);
        else if (is(prop->name, MAT_SCENE_BLEND))
            readSceneBlend(prop, material);
        else if (is(prop->name, MAT_DEPTH_CHECK))
            readSwitch(compiler, prop, &material->depthTest);
        else if (is(prop->name, MAT_DEPTH_WRITE))
            readSwitch(compiler, prop, &material->depthWrite);
    }
}

// Reads the material from the parent's context and sets none of its own, so the pass must have
// stored its context first.
void PUMaterialTextureUnitTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    PUMaterial* material = materialOf(obj->parent);
    if (!material)
        return;
    for (PUAbstractNode* child : obj->children) {
        if (child->type != ANT_PROPERTY)
            continue;
        auto* prop = static_cast<PUPropertyAbstractNode*>(child);
        if (is(prop->name, MAT_TEXTURE)) {
            std::string file;
            // Takes the first value and ignores the rest; the file name changes only when that
            // value reads as a string.
            if (!prop->values.empty() && getString(*prop->values.front(), &file))
                material->textureFile = file;
        } else if (is(prop->name, MAT_TEX_ADDRESS_MODE)) {
            std::string mode;
            if (!readString(compiler, prop, &mode))
                continue;
            if (is(mode, MAT_CLAMP))
                material->wrapMode = GL_CLAMP_TO_EDGE;
            else if (is(mode, MAT_REPEAT))
                material->wrapMode = GL_REPEAT;
            else if (is(mode, MAT_MIRROR))
                material->wrapMode = GL_MIRRORED_REPEAT;
        }
    }
}

} // namespace rook
