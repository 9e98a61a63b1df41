/*
 * Turns the renderer object of a particle script into a render and hands it to the technique that
 * encloses it. translate finds the technique through the parent node, looks up its material and
 * picks the render class by the object's type word. For quads, beams and ribbon trails it walks
 * the object's properties and passes each to a reader function, which matches the name, parses the
 * value and calls a setter. Depth and blend state from the material go on last, before the render
 * is installed. The node's context receives the result, null when no render was made.
 */
#include "rook/particle3d/pu/renders/PURendererTranslator.h"

#include <utility>

#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/materials/PUMaterial.h"
#include "rook/particle3d/pu/materials/PUMaterialCache.h"
#include "rook/particle3d/pu/renders/PUBeamRender.h"
#include "rook/particle3d/pu/renders/PUParticle3DEntityRender.h"
#include "rook/particle3d/pu/renders/PUParticle3DModelRender.h"
#include "rook/particle3d/pu/renders/PURibbonTrailRender.h"
#include "rook/particle3d/pu/script/PUAbstractNode.h"
#include "rook/particle3d/pu/script/PUKeywords.h"

namespace rook {

namespace {

// The value of a word-valued property found in table; false for a word outside it.
template <class Value, size_t N>
bool wordIn(const std::pair<const char*, Value> (&table)[N], const std::string& word, Value* value)
{
    // The match is exact, so "point" is found in BILLBOARD_TYPES and "Point" is not. A miss leaves
    // value untouched, so callers that pass an uninitialised enum must use it only after a true
    // result.
    for (const auto& entry : table) {
        if (word == entry.first) {
            *value = entry.second;
            return true;
        }
    }
    return false;
}

using Quad = PUParticle3DQuadRender;

// A word missing from this table leaves the render's type as it is, since readQuadProperty then
// skips the setter.
const std::pair<const char*, Quad::Type> BILLBOARD_TYPES[] = {
    {"point", Quad::POINT},
    {"oriented_common", Quad::ORIENTED_COMMON},
    {"oriented_self", Quad::ORIENTED_SELF},
    {"oriented_shape", Quad::ORIENTED_SHAPE},
    {"perpendicular_common", Quad::PERPENDICULAR_COMMON},
    {"perpendicular_self", Quad::PERPENDICULAR_SELF},
};

const std::pair<const char*, Quad::Origin> BILLBOARD_ORIGINS[] = {
    {"top_left", Quad::TOP_LEFT},       {"top_center", Quad::TOP_CENTER},       {"top_right", Quad::TOP_RIGHT},
    {"center_left", Quad::CENTER_LEFT}, {"center", Quad::CENTER},               {"center_right", Quad::CENTER_RIGHT},
    {"bottom_left", Quad::BOTTOM_LEFT}, {"bottom_center", Quad::BOTTOM_CENTER}, {"bottom_right", Quad::BOTTOM_RIGHT},
};

const std::pair<const char*, Quad::RotateType> ROTATION_TYPES[] = {
    {"vertex", Quad::VERTEX},
    {"texcoord", Quad::TEXTURE_COORDS},
};

const std::pair<const char*, PUBillboardChain::TexCoordDirection> TEXCOORD_DIRECTIONS[] = {
    {"tcd_u", PUBillboardChain::TCD_U},
    {"tcd_v", PUBillboardChain::TCD_V},
};

// Applies one property to the quad render. The name selects one branch, and the setter runs only
// if the value could be read, so a malformed value or an unknown name leaves the render unchanged.
void readQuadProperty(PUScriptCompiler* compiler, Quad* render, PUPropertyAbstractNode* prop)
{
    const std::string& name = prop->name;
    std::string word;
    Vec3 vector;
    unsigned count = 0;
    if (isPUKeyword(name, PU_KW_BILLBOARD_TYPE)) {
        Quad::Type type;
        if (PUScriptTranslator::readString(compiler, prop, &word) && wordIn(BILLBOARD_TYPES, word, &type))
            render->setType(type);
    } else if (isPUKeyword(name, PU_KW_BILLBOARD_ORIGIN)) {
        Quad::Origin origin;
        if (PUScriptTranslator::readString(compiler, prop, &word) && wordIn(BILLBOARD_ORIGINS, word, &origin))
            render->setOrigin(origin);
    } else if (isPUKeyword(name, PU_KW_BILLBOARD_ROTATION_TYPE)) {
        Quad::RotateType rotation;
        if (PUScriptTranslator::readString(compiler, prop, &word) && wordIn(ROTATION_TYPES, word, &rotation))
            render->setRotateType(rotation);
    } else if (isPUKeyword(name, PU_KW_COMMON_DIRECTION)) {
        if (PUScriptTranslator::readVector3(compiler, prop, &vector))
            render->setCommonDirection(vector);
    } else if (isPUKeyword(name, PU_KW_COMMON_UP_VECTOR)) {
        if (PUScriptTranslator::readVector3(compiler, prop, &vector))
            render->setCommonUp(vector);
    } else if (isPUKeyword(name, PU_KW_TEXTURE_COORDS_ROWS)) {
        if (PUScriptTranslator::readUInt(compiler, prop, &count))
            render->setTextureCoordsRows(static_cast<uint16_t>(count));
    } else if (isPUKeyword(name, PU_KW_TEXTURE_COORDS_COLUMNS)) {
        if (PUScriptTranslator::readUInt(compiler, prop, &count))
            render->setTextureCoordsColumns(static_cast<uint16_t>(count));
    }
}

// Works like readQuadProperty, for a beam. Several settings go by two keywords, a general one and
// one specific to beams, and isOneOf sends both to the same setter; a script that gives both has
// the setter called twice, in script order.
void readBeamProperty(PUScriptCompiler* compiler, PUBeamRender* render, PUPropertyAbstractNode* prop)
{
    const std::string& name = prop->name;
    float real = 0.0f;
    unsigned count = 0;
    bool flag = false;
    std::string word;
    if (PUScriptTranslator::isOneOf(name, {PU_KW_UPDATE_INTERVAL, PU_KW_BEAM_UPDATE_INTERVAL})) {
        if (PUScriptTranslator::readReal(compiler, prop, &real))
            render->setUpdateInterval(real);
    } else if (isPUKeyword(name, PU_KW_BEAM_DEVIATION)) {
        if (PUScriptTranslator::readReal(compiler, prop, &real))
            render->setDeviation(real);
    } else if (PUScriptTranslator::isOneOf(name, {PU_KW_NUMBER_OF_SEGMENTS, PU_KW_BEAM_NUMBER_SEGMENTS})) {
        if (PUScriptTranslator::readUInt(compiler, prop, &count))
            render->setNumberOfSegments(count);
    } else if (isPUKeyword(name, PU_KW_BEAM_JUMP_SEGMENTS)) {
        if (PUScriptTranslator::readBool(compiler, prop, &flag))
            render->setJump(flag);
    } else if (isPUKeyword(name, PU_KW_BEAM_TEXCOORD_DIRECTION)) {
        PUBillboardChain::TexCoordDirection direction;
        if (PUScriptTranslator::readString(compiler, prop, &word) && wordIn(TEXCOORD_DIRECTIONS, word, &direction))
            render->setTexCoordDirection(direction);
    } else if (PUScriptTranslator::isOneOf(name, {PU_KW_USE_VERTEX_COLOURS, PU_KW_BEAM_VERTEX_COLOURS})) {
        if (PUScriptTranslator::readBool(compiler, prop, &flag))
            render->setUseVertexColours(flag);
    } else if (PUScriptTranslator::isOneOf(name, {PU_KW_MAX_ELEMENTS, PU_KW_BEAM_MAX_ELEMENTS})) {
        if (PUScriptTranslator::readUInt(compiler, prop, &count))
            render->setMaxChainElements(count);
    }
}

// Reads the ribbon trail settings in the same manner. Length and width have one keyword each,
// while element count, vertex colours and the three colour settings accept a general and a ribbon
// trail form.
void readRibbonTrailProperty(PUScriptCompiler* compiler, PURibbonTrailRender* render, PUPropertyAbstractNode* prop)
{
    const std::string& name = prop->name;
    float real = 0.0f;
    unsigned count = 0;
    bool flag = false;
    Vec4 colour;
    if (PUScriptTranslator::isOneOf(name, {PU_KW_USE_VERTEX_COLOURS, PU_KW_RIBBONTRAIL_VERTEX_COLOURS})) {
        if (PUScriptTranslator::readBool(compiler, prop, &flag))
            render->setUseVertexColours(flag);
    } else if (PUScriptTranslator::isOneOf(name, {PU_KW_MAX_ELEMENTS, PU_KW_RIBBONTRAIL_MAX_ELEMENTS})) {
        if (PUScriptTranslator::readUInt(compiler, prop, &count))
            render->setMaxChainElements(count);
    } else if (isPUKeyword(name, PU_KW_RIBBONTRAIL_LENGTH)) {
        if (PUScriptTranslator::readReal(compiler, prop, &real))
            render->setTrailLength(real);
    } else if (isPUKeyword(name, PU_KW_RIBBONTRAIL_WIDTH)) {
        if (PUScriptTranslator::readReal(compiler, prop, &real))
            render->setTrailWidth(real);
    } else if (PUScriptTranslator::isOneOf(name,
                                           {PU_KW_RANDOM_INITIAL_COLOUR, PU_KW_RIBBONTRAIL_RANDOM_INITIAL_COLOUR})) {
        if (PUScriptTranslator::readBool(compiler, prop, &flag))
            render->setRandomInitialColour(flag);
    } else if (PUScriptTranslator::isOneOf(name, {PU_KW_INITIAL_COLOUR, PU_KW_RIBBONTRAIL_INITIAL_COLOUR})) {
        if (PUScriptTranslator::readColour(compiler, prop, &colour))
            render->setInitialColour(colour);
    } else if (PUScriptTranslator::isOneOf(name, {PU_KW_COLOUR_CHANGE, PU_KW_RIBBONTRAIL_COLOUR_CHANGE})) {
        if (PUScriptTranslator::readColour(compiler, prop, &colour))
            render->setColourChange(colour);
    }
}

// The property children of obj, in order (child objects are not read).
template <class Read>
void forEachProperty(PUObjectAbstractNode* obj, Read read)
{
    // The type tag is tested before the downcast, as a static_cast checks nothing at run time and
    // the list may hold nested objects as well.
    for (PUAbstractNode* child : obj->children)
        if (child->type == ANT_PROPERTY)
            read(static_cast<PUPropertyAbstractNode*>(child));
}

} // namespace

// For "effects/scripts/fire.pu" the first cut leaves "effects/scripts" and the second keeps
// "effects/", giving "effects/textures/". "scripts/fire.pu" leaves "scripts", which has no slash,
// and "fire.pu" has none at all, so both give plain "textures/". Only '/' counts as a separator.
std::string PURendererTranslator::textureFolderOf(const std::string& scriptPath)
{
    std::string folder = "textures/";
    const size_t slash = scriptPath.rfind('/');
    if (slash == std::string::npos)
        return folder;
    const std::string directory = scriptPath.substr(0, slash);
    const size_t parentSlash = directory.rfind('/');
    if (parentSlash != std::string::npos)
        folder = directory.substr(0, parentSlash + 1) + "textures/";
    return folder;
}

std::string PURendererTranslator::modelFileOf(const std::string& meshName)
{
    const size_t dot = meshName.rfind('.');
    // Only the part after the last dot is replaced: "ship.mesh" becomes "ship.r3b" and
    // "tank.v2.mesh" becomes "tank.v2.r3b".
    return (dot == std::string::npos ? std::string() : meshName.substr(0, dot + 1)) + "r3b";
}

void PURendererTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    // Cleared first because the member survives from one renderer object to the next; without
    // this, an object that makes no render would put the previous one in its own context.
    _renderer = nullptr;
    const std::string& type = obj->name;

    // Only a technique object's context is a technique (an alias holds none).
    PUAbstractNode* parent = obj->parent;
    // Stays null when the object is not directly inside a technique or the technique's context is
    // null; no render is made then, and the object's context ends up null.
    PUParticleSystem3D* technique = nullptr;
    if (parent && parent->type == ANT_OBJECT &&
        isPUKeyword(static_cast<PUObjectAbstractNode*>(parent)->className, PU_KW_TECHNIQUE))
        technique = static_cast<PUParticleSystem3D*>(parent->context);

    if (technique) {
        // The material is found by the name the technique holds at this moment, so that name has
        // to be set before the renderer object is translated. If no material is found, the texture
        // path is empty and the render is still made.
        PUMaterial* material = PUMaterialCache::Instance()->getMaterial(technique->getMaterialName());
        // The folder comes from the file of the renderer object, so the texture is looked for
        // relative to the script that uses the material.
        const std::string texturePath = material ? textureFolderOf(obj->file) + material->textureFile : std::string();

        // Type words are compared exactly. A word outside this chain leaves _renderer null, and
        // the technique's render is not touched.
        if (type == "Billboard") {
            Quad* render = Quad::create(texturePath);
            _renderer = render;
            if (render)
                forEachProperty(obj, [&](PUPropertyAbstractNode* prop) { readQuadProperty(compiler, render, prop); });
        } else if (type == "Entity") {
            // A model render needs its file at creation, so creation waits for a mesh name
            // property; an Entity without one makes no render. Each one found creates a render,
            // and the last stays in _renderer.
            forEachProperty(obj, [&](PUPropertyAbstractNode* prop) {
                std::string meshName;
                if (isPUKeyword(prop->name, PU_KW_MESH_NAME) && readString(compiler, prop, &meshName))
                    _renderer = PUParticle3DModelRender::create(modelFileOf(meshName), texturePath);
            });
        } else if (type == "Box") {
            _renderer = PUParticle3DBoxRender::create(texturePath);
        } else if (type == "Sphere") {
            _renderer = PUSphereRender::create(texturePath);
        } else if (type == "Beam") {
            PUBeamRender* render = PUBeamRender::create(texturePath);
            _renderer = render;
            if (render)
                forEachProperty(obj, [&](PUPropertyAbstractNode* prop) { readBeamProperty(compiler, render, prop); });
        } else if (type == "RibbonTrail") {
            PURibbonTrailRender* render = PURibbonTrailRender::create(texturePath);
            _renderer = render;
            if (render)
                forEachProperty(obj,
                                [&](PUPropertyAbstractNode* prop) { readRibbonTrailProperty(compiler, render, prop); });
        }

        if (_renderer && material) {
            _renderer->setDepthTest(material->depthTest);
            _renderer->setDepthWrite(material->depthWrite);
            _renderer->setBlendFunc(material->blendFunc);
        }
        // The type word and the settings are in place before setRender, so the technique receives
        // a finished render.
        if (_renderer) {
            _renderer->renderType = type;
            technique->setRender(_renderer);
        }
    }
    obj->context = _renderer;
}

} // namespace rook
