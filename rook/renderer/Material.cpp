/*
 * Builds a material from a properties tree, or with a single technique around a program state, and
 * makes deep copies of one. The parsers descend by namespace from material to technique, pass,
 * shader and sampler. A new technique or pass is attached to its parent before its children are
 * read, and the callers ignore what the nested parsers return, so a part that fails is left out
 * while the rest still loads. The factories and clone return autoreleased objects, and the
 * material holds one reference to each technique it lists.
 */
#include "rook/renderer/Material.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "rook/foundation/Data.h"
#include "rook/foundation/Log.h"
#include "rook/foundation/Properties.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/platform-ios/Image.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/Pass.h"
#include "rook/renderer/Technique.h"
#include "rook/renderer/Texture2D.h"

namespace rook {

namespace {

// A null namespace matches nothing, and the comparison is case-sensitive, unlike that of the
// sampler values, which go through upper().
bool isNamed(Properties* p, const char* name) { return p && std::strcmp(p->getNamespace(), name) == 0; }

std::string upper(const char* text)
{
    // Null becomes an empty string, since building a std::string from a null pointer is undefined.
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::string s = text ? text : "";
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

GLuint parseWrap(const char* value)
{
    // Every value but "REPEAT" (in any letter case) clamps, null included. Clamping is the wrap
    // mode that OpenGL ES 2 accepts for textures of any size.
    return upper(value) == "REPEAT" ? GL_REPEAT : GL_CLAMP_TO_EDGE;
}

GLuint parseMinFilter(const char* value, GLuint fallback)
{
    static const struct {
        const char* name;
        GLuint filter;
    } kFilters[] = {
        {"NEAREST", GL_NEAREST},
        {"LINEAR", GL_LINEAR},
        {"NEAREST_MIPMAP_NEAREST", GL_NEAREST_MIPMAP_NEAREST},
        {"LINEAR_MIPMAP_NEAREST", GL_LINEAR_MIPMAP_NEAREST},
        {"NEAREST_MIPMAP_LINEAR", GL_NEAREST_MIPMAP_LINEAR},
        {"LINEAR_MIPMAP_LINEAR", GL_LINEAR_MIPMAP_LINEAR},
    };
    // Null and unknown names both reach the fallback, as no table entry is empty; "linear" is
    // found as LINEAR.
    const std::string v = upper(value);
    for (const auto& f : kFilters) {
        if (v == f.name) return f.filter;
    }
    return fallback;
}

} // namespace

Material::~Material()
{
    // Balances the retain in addTechnique. _currentTechnique holds no reference of its own, so it
    // is not released here.
    for (Technique* technique : _techniques) technique->release();
}

Material* Material::createWithFilename(const std::string& path)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) return nullptr;
    auto* material = new (std::nothrow) Material();
    if (!material) return nullptr;
    if (!material->initWithFile(fullPath)) {
        // Gives up the reference from new, and with it the techniques added before the failure.
        material->release();
        return nullptr;
    }
    // The reference from new passes to the autorelease pool, so a caller that keeps the material
    // must retain it.
    material->autorelease();
    return material;
}

Material* Material::createWithProperties(Properties* materialProperties)
{
    auto* material = new (std::nothrow) Material();
    if (!material) return nullptr;
    if (!material->initWithProperties(materialProperties)) {
        material->release();
        return nullptr;
    }
    material->autorelease();
    return material;
}

Material* Material::createWithGLStateProgram(GLProgramState* programState)
{
    auto* material = new (std::nothrow) Material();
    if (!material) return nullptr;
    if (!material->initWithGLProgramState(programState)) {
        material->release();
        return nullptr;
    }
    material->autorelease();
    return material;
}

bool Material::initWithGLProgramState(GLProgramState* state)
{
    Technique* technique = Technique::createWithGLProgramState(this, state);
    if (!technique) return false;
    addTechnique(technique);
    // A plain pointer is enough, because addTechnique has just retained the technique for the life
    // of the material.
    _currentTechnique = technique;
    return true;
}

bool Material::initWithFile(const std::string& fullPath)
{
    // An unreadable or empty file is no material (the properties reader would give an empty tree).
    Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (data.isNull() || data.getSize() == 0) {
        log("Material: cannot read \"%s\"", fullPath.c_str());
        return false;
    }
    Properties* properties = Properties::createNonRefCountedFromData(data);
    if (!properties) return false;
    Properties* materialProperties = properties;
    // A root without a namespace name is a mere container, and its first child is then read as the
    // material. A root with a name is read as the material itself. Further materials in the same
    // file are not read.
    if (std::strlen(properties->getNamespace()) == 0) materialProperties = properties->getNextNamespace();
    const bool ok = materialProperties && parseProperties(materialProperties);
    // materialProperties is this tree or a node obtained from it, so the tree can go only after
    // parsing is done.
    delete properties;
    return ok;
}

bool Material::initWithProperties(Properties* materialProperties)
{
    return materialProperties && parseProperties(materialProperties);
}

bool Material::parseProperties(Properties* materialProperties)
{
    setName(materialProperties->getId());
    // getNextNamespace moves a cursor kept in the properties object, so it is put back to the
    // start in case the caller has already walked it.
    materialProperties->rewind();
    while (Properties* space = materialProperties->getNextNamespace()) {
        if (isNamed(space, "technique"))
            parseTechnique(space);
        else if (isNamed(space, "renderState"))
            parseRenderState(this, space);
    }
    // Unknown namespaces are skipped and failed techniques do not count, so a material may come
    // out with no technique and getTechnique() then returns null.
    return true;
}

bool Material::parseTechnique(Properties* techniqueProperties)
{
    Technique* technique = Technique::create(this);
    if (!technique) return false;
    addTechnique(technique);
    // The first technique in the file becomes the current one; later ones are reached through
    // setTechnique.
    if (!_currentTechnique) _currentTechnique = technique;
    technique->setName(techniqueProperties->getId());

    techniqueProperties->rewind();
    while (Properties* space = techniqueProperties->getNextNamespace()) {
        if (isNamed(space, "pass"))
            parsePass(technique, space);
        else if (isNamed(space, "renderState"))
            parseRenderState(this, space);
    }
    return true;
}

bool Material::parsePass(Technique* technique, Properties* passProperties)
{
    Pass* pass = Pass::create(technique);
    if (!pass) return false;
    // Attached before its contents are read, so a pass whose shader fails stays in the technique.
    technique->addPass(pass);

    passProperties->rewind();
    while (Properties* space = passProperties->getNextNamespace()) {
        if (isNamed(space, "shader"))
            parseShader(pass, space);
        else if (isNamed(space, "renderState"))
            parseRenderState(pass, space);
        else
            break;  // the rest of the pass is not read
    }
    return true;
}

bool Material::parseShader(Pass* pass, Properties* shaderProperties)
{
    const char* vertexShader = shaderProperties->getString("vertexShader", nullptr);
    const char* fragmentShader = shaderProperties->getString("fragmentShader", nullptr);
    const char* defines = shaderProperties->getString("defines", "");
    // Both shaders are required. Without them the pass keeps no program state of its own and draws
    // with that of the material's target node, if there is one.
    if (!vertexShader || !fragmentShader) return false;

    GLProgramState* state = GLProgramState::getOrCreateWithShaders(vertexShader, fragmentShader, defines ? defines : "");
    if (!state) return false;
    pass->setGLProgramState(state);

    shaderProperties->rewind();
    while (const char* property = shaderProperties->getNextProperty()) {
        // Any property other than these three is taken as a uniform, with the property name as the
        // uniform name.
        if (std::strcmp(property, "defines") != 0 && std::strcmp(property, "vertexShader") != 0 &&
            std::strcmp(property, "fragmentShader") != 0) {
            parseUniform(state, shaderProperties, property);
        }
    }

    // Samplers are nested namespaces rather than properties, so they get a second walk from the
    // start, once the program state exists to receive them.
    shaderProperties->rewind();
    while (Properties* space = shaderProperties->getNextNamespace()) {
        if (isNamed(space, "sampler")) parseSampler(state, space);
    }
    return true;
}

bool Material::parseUniform(GLProgramState* programState, Properties* properties, const char* uniformName)
{
    // The type that the reader finds in the value picks the setter, not the type declared in the
    // shader. A value that is neither number, vector nor matrix falls to the default case and is
    // taken as the name of an automatic binding.
    switch (properties->getType(uniformName)) {
    case Properties::NUMBER:
        programState->setUniformFloat(uniformName, properties->getFloat(uniformName));
        return true;
    case Properties::VECTOR2: {
        Vec2 v;
        properties->getVec2(uniformName, &v);
        programState->setUniformVec2(uniformName, v);
        return true;
    }
    case Properties::VECTOR3: {
        Vec3 v;
        properties->getVec3(uniformName, &v);
        programState->setUniformVec3(uniformName, v);
        return true;
    }
    case Properties::VECTOR4: {
        Vec4 v;
        properties->getVec4(uniformName, &v);
        programState->setUniformVec4(uniformName, v);
        return true;
    }
    case Properties::MATRIX: {
        Mat4 m;
        properties->getMat4(uniformName, &m);
        programState->setUniformMat4(uniformName, m);
        return true;
    }
    default: {
        const char* value = properties->getString(uniformName);
        programState->setParameterAutoBinding(uniformName, value ? value : "");
        return true;
    }
    }
}

bool Material::parseSampler(GLProgramState* glProgramState, Properties* samplerProperties)
{
    const char* path = samplerProperties->getString("path", nullptr);
    if (!path) return false;
    // Sampler images are loaded here and owned by the program state's uniform.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) return false;
    auto* image = new (std::nothrow) Image();
    if (!image) return false;
    auto* texture = new (std::nothrow) Texture2D();
    // The short circuit matters: nothing is loaded without a texture object, and no texture is
    // initialised from an image that failed to load.
    const bool ok = texture && image->initWithImageFile(fullPath) && texture->initWithImage(image);
    // The pixels are needed only by initWithImage, so the image goes on success and failure alike.
    image->release();
    if (!ok) {
        if (texture) texture->release();
        return false;
    }

    // The default depends on mipmaps, because a mipmap filter on a texture without mipmaps makes
    // it incomplete in GL. With mipmap "true" and no minFilter the result is
    // GL_LINEAR_MIPMAP_NEAREST; an explicit minFilter of "nearest" gives GL_NEAREST either way.
    GLuint defaultMin = GL_LINEAR;
    if (upper(samplerProperties->getString("mipmap", "false")) == "TRUE") {
        texture->generateMipmap();
        defaultMin = GL_LINEAR_MIPMAP_NEAREST;
    }
    Texture2D::TexParameters params;
    params.wrapS = parseWrap(samplerProperties->getString("wrapS", "CLAMP_TO_EDGE"));
    params.wrapT = parseWrap(samplerProperties->getString("wrapT", "CLAMP_TO_EDGE"));
    params.minFilter = parseMinFilter(samplerProperties->getString("minFilter", nullptr), defaultMin);
    // GL has just these two magnification filters, so any value but NEAREST means linear.
    params.magFilter = upper(samplerProperties->getString("magFilter", "LINEAR")) == "NEAREST" ? GL_NEAREST : GL_LINEAR;
    texture->setTexParameters(params);
    // The id of the sampler namespace is the name of the uniform.
    glProgramState->setUniformTexture(samplerProperties->getId(), texture);
    texture->release();
    return true;
}

bool Material::parseRenderState(RenderState* renderState, Properties* properties)
{
    RenderState::StateBlock* block = renderState->getStateBlock();
    if (!block) return false;
    properties->rewind();
    while (const char* property = properties->getNextProperty()) {
        // Without a name, getString reads the property that getNextProperty has just moved to.
        const char* value = properties->getString();
        block->setState(property, value ? value : "");
    }
    return true;
}

Technique* Material::getTechniqueByName(const std::string& name) const
{
    // Names need not be unique; the first technique added under a name wins.
    for (Technique* technique : _techniques) {
        if (technique->getName() == name) return technique;
    }
    return nullptr;
}

void Material::addTechnique(Technique* technique)
{
    if (!technique) return;
    technique->retain();
    _techniques.push_back(technique);
}

void Material::setTechnique(const std::string& techniqueName)
{
    // An unknown name leaves the current technique as it is.
    if (Technique* technique = getTechniqueByName(techniqueName)) _currentTechnique = technique;
}

Material* Material::clone() const
{
    auto* material = new (std::nothrow) Material();
    if (!material) return nullptr;
    RenderState::copyInto(material);
    for (Technique* technique : _techniques) {
        Technique* copy = technique->clone();
        if (!copy) continue;
        // The copy must point to the new material, since passes find inherited states and the
        // target node by following parent links.
        copy->setParent(material);
        material->addTechnique(copy);
        // The current technique is carried over by name, as its pointer belongs to the source.
        // With techniques "a" and "b" and "b" current, the copy of "b" becomes current; among
        // equal names the first copy is taken.
        if (_currentTechnique && copy->getName() == _currentTechnique->getName() && !material->_currentTechnique)
            material->_currentTechnique = copy;
    }
    material->autorelease();
    return material;
}

} // namespace rook
