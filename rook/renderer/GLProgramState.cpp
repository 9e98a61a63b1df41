/*
 * Holds the uniform values and vertex attribute pointers one user wants for a shader program, and
 * sends them to GL at draw time. init fills the maps from the program's own lists, setters look a
 * value up by name or location and store it, and the apply methods make the program current before
 * sending. The stored values point into the program, so the state retains it and
 * updateUniformsAndAttributesNow looks those pointers up again by name. States come either fresh
 * from create or shared, one per program, from the state cache at the end.
 */
#include "rook/renderer/GLProgramState.h"

#include <cstring>
#include <new>

#include "rook/foundation/Log.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/Texture2D.h"

namespace rook {

// ---------------------------------------------------------------------------------------------
// UniformValue

UniformValue::UniformValue() = default;

// Both pointers are borrowed. The owning state keeps the program, and with it the uniform record,
// alive.
UniformValue::UniformValue(Uniform* uniform, GLProgram* glprogram) : _uniform(uniform), _glprogram(glprogram) {}


// Assignment starts by releasing a held texture, so the members' defaults must already say that
// none is owned.
UniformValue::UniformValue(const UniformValue& o) { *this = o; }

UniformValue::~UniformValue() { releaseTexture(); }

UniformValue& UniformValue::operator=(const UniformValue& o)
{
    // Without this check, self-assignment would release the texture and then copy a pointer that
    // may no longer be valid.
    if (this == &o) return *this;
    releaseTexture();
    _uniform = o._uniform;
    _glprogram = o._glprogram;
    _type = o._type;
    _value = o._value;
    _ownsTexture = o._ownsTexture;
    // The copy takes its own reference, so both values can release independently. If both sides
    // held the same texture, the source's reference kept it alive through the release above.
    if (_ownsTexture) _value.tex.texture->retain();
    return *this;
}

// Must be called just while _ownsTexture is true: it uses the pointer without a null check.
// Clearing the flag and the pointer keeps a second release from happening.
void UniformValue::releaseOwnedTexture()
{
    _value.tex.texture->release();
    _value.tex.texture = nullptr;
    _ownsTexture = false;
}

// Each value goes to GL only when it differs from the last one sent to its location (the
// program's value cache, compared in place). Vectors of four (the colour and the palette every
// mesh sets) inline where a program state applies its values, the other kinds in sendOther.
inline __attribute__((always_inline)) void UniformValue::send()
{
    // Skips values not tied to a uniform, for example after a lookup by name that yielded null.
    if (!_uniform || !_glprogram) return;
    if (_uniform->type != GL_FLOAT_VEC4) {
        sendOther();
        return;
    }
    if (_type == Type::POINTER)
        _glprogram->setUniformLocationWith4fv(_uniform->location, _value.floatv.pointer,
                                              static_cast<unsigned>(_value.floatv.size));
    else
        _glprogram->setUniformLocationWith4fv(_uniform->location, _value.v4Value, 1);
}

void UniformValue::apply() { send(); }

// The uniform's GL type, not the setter last used, picks which part of _value is read. A value
// must therefore be set with the setter that matches the declaration in the shader.
void UniformValue::sendOther()
{
    GLProgram& program = *_glprogram;
    const GLint location = _uniform->location;
    // Arrays are sent for the float types alone; a sampler, int or matrix uniform holding a
    // pointer value sends nothing.
    if (_type == Type::POINTER) {
        const float* values = _value.floatv.pointer;
        const unsigned count = static_cast<unsigned>(_value.floatv.size);
        switch (_uniform->type) {
        case GL_FLOAT:
            program.setUniformLocationWith1fv(location, values, count);
            break;
        case GL_FLOAT_VEC2:
            program.setUniformLocationWith2fv(location, values, count);
            break;
        case GL_FLOAT_VEC3:
            program.setUniformLocationWith3fv(location, values, count);
            break;
        default:
            break;
        }
        return;
    }
    switch (_uniform->type) {
    case GL_SAMPLER_2D:
        // A sampler needs two things: the uniform holds the unit number, and the texture is bound
        // to that unit. With textureUnit 3 the uniform becomes 3 and the texture is bound at unit
        // 3.
        program.setUniformLocationWith1i(location, static_cast<GLint>(_value.tex.textureUnit));
        GL::bindTexture2DN(_value.tex.textureUnit, _value.tex.textureId);
        break;
    case GL_SAMPLER_CUBE:
        program.setUniformLocationWith1i(location, static_cast<GLint>(_value.tex.textureUnit));
        GL::bindTextureN(_value.tex.textureUnit, _value.tex.textureId, GL_TEXTURE_CUBE_MAP);
        break;
    case GL_INT:
        program.setUniformLocationWith1i(location, _value.intValue);
        break;
    case GL_FLOAT:
        program.setUniformLocationWith1f(location, _value.floatValue);
        break;
    case GL_FLOAT_VEC2:
        program.setUniformLocationWith2fv(location, _value.v2Value, 1);
        break;
    case GL_FLOAT_VEC3:
        program.setUniformLocationWith3fv(location, _value.v3Value, 1);
        break;
    case GL_FLOAT_MAT4:
        program.setUniformLocationWithMatrix4fv(location, _value.matrixValue, 1);
        break;
    default:
        break;
    }
}

// Like the other setters, it gives up a held texture first, while _value.tex still names it, and
// then writes the new value. Nothing reaches GL until the value is applied.
void UniformValue::setFloat(float value)
{
    releaseTexture();
    _value.floatValue = value;
    _type = Type::VALUE;
}

void UniformValue::setInt(int value)
{
    releaseTexture();
    _value.intValue = value;
    _type = Type::VALUE;
}

void UniformValue::setVec2(const Vec2& value)
{
    releaseTexture();
    _value.v2Value[0] = value.x;
    _value.v2Value[1] = value.y;
    _type = Type::VALUE;
}

// The size counts vectors, not floats: 3 means three Vec2 values, six floats in a row. The cast
// relies on Vec2 being exactly two packed floats.
void UniformValue::setVec2v(ssize_t size, const Vec2* pointer) { setFloatv(size, reinterpret_cast<const float*>(pointer)); }

void UniformValue::setVec3(const Vec3& value)
{
    releaseTexture();
    _value.v3Value[0] = value.x;
    _value.v3Value[1] = value.y;
    _value.v3Value[2] = value.z;
    _type = Type::VALUE;
}

// As with setVec2v, the size counts vectors, and Vec3 has to be three packed floats: a size of 2
// covers six floats.
void UniformValue::setVec3v(ssize_t size, const Vec3* pointer) { setFloatv(size, reinterpret_cast<const float*>(pointer)); }

void UniformValue::setMat4(const Mat4& value)
{
    releaseTexture();
    std::memcpy(_value.matrixValue, value.m, sizeof(_value.matrixValue));
    _type = Type::VALUE;
}

// Takes a bare GL name, which is not owned: the caller must keep the texture alive for as long as
// this value is applied.
bool UniformValue::setTexture(GLuint textureId, GLuint textureUnit)
{
    // Checked before anything is released, so a refused call leaves the old value in place.
    if (textureUnit >= static_cast<GLuint>(GL::kMaxTextureUnits)) return false;
    releaseTexture();
    _value.tex.textureId = textureId;
    _value.tex.textureUnit = textureUnit;
    _value.tex.texture = nullptr;
    _type = Type::VALUE;
    return true;
}

// Holds a reference to the texture until another value replaces it or this one is destroyed. A
// null texture is accepted and stored as GL name 0 with nothing owned.
bool UniformValue::setTexture(Texture2D* texture, GLuint textureUnit)
{
    if (textureUnit >= static_cast<GLuint>(GL::kMaxTextureUnits)) return false;
    if (_ownsTexture && texture == _value.tex.texture) return true;
    // Retain comes before release, so the new texture survives even if the old one held the last
    // reference to it.
    if (texture) texture->retain();
    releaseTexture();
    _value.tex.texture = texture;
    _ownsTexture = texture != nullptr;
    // The GL name is read once, here; sendOther binds this stored number and does not ask the
    // texture again.
    _value.tex.textureId = texture ? texture->getName() : 0;
    _value.tex.textureUnit = textureUnit;
    _type = Type::VALUE;
    return true;
}

// ---------------------------------------------------------------------------------------------
// VertexAttribValue

VertexAttribValue::VertexAttribValue(VertexAttrib* vertexAttrib) : _vertexAttrib(vertexAttrib) {}

// Records the layout and marks the attribute as set. Until this is called, apply() sends nothing
// for it.
void VertexAttribValue::setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride, GLvoid* pointer)
{
    _value.size = size;
    _value.type = type;
    _value.normalized = normalized;
    _value.stride = stride;
    _value.pointer = pointer;
    _enabled = true;
}

// glVertexAttribPointer ties the attribute to the buffer bound to GL_ARRAY_BUFFER at this moment,
// so the right buffer must be bound first. With a buffer bound, the pointer is a byte offset into
// it. Enabling the array is a separate step, in applyAttributes.
void VertexAttribValue::apply()
{
    if (!_enabled || !_vertexAttrib) return;
    glVertexAttribPointer(_vertexAttrib->index, _value.size, _value.type, _value.normalized, _value.stride,
                          _value.pointer);
}

// ---------------------------------------------------------------------------------------------
// GLProgramState

std::vector<GLProgramState::AutoBindingResolver*> GLProgramState::_customAutoBindingResolvers;

// Resolvers register themselves, and the order of construction is the order in which
// applyAutoBinding asks them.
GLProgramState::AutoBindingResolver::AutoBindingResolver() { _customAutoBindingResolvers.push_back(this); }

GLProgramState::AutoBindingResolver::~AutoBindingResolver()
{
    auto& list = _customAutoBindingResolvers;
    // Takes the resolver out before its memory goes, so applyAutoBinding does not call a destroyed
    // object.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

namespace {
// Layout numbers are never given twice, so a state made where another one lay does not pass
// for it.
unsigned s_uniformLayouts = 0;
} // namespace

// The number changes again whenever listUniforms runs. The first state ever made gets 1 here and 2
// from init; a second one then gets 3 and 4.
GLProgramState::GLProgramState() : _uniformLayout(++s_uniformLayouts) {}

GLProgramState::~GLProgramState()
{
    // Uniform values release their textures before the program goes away.
    _uniforms.clear();
    if (_glprogram) _glprogram->release();
}

// Makes a new autoreleased state that shares no values with others. Returns null for a null
// program; a caller that wants to keep the state must retain it.
GLProgramState* GLProgramState::create(GLProgram* glprogram)
{
    auto* state = new (std::nothrow) GLProgramState();
    if (!state) return nullptr;
    if (!state->init(glprogram)) {
        state->release();
        return nullptr;
    }
    state->autorelease();
    return state;
}

// Returns the state shared by all callers that ask with this program, so a uniform set through it
// shows up for each of them. Use create or clone for separate values.
GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* glprogram)
{
    return GLProgramStateCache::getInstance()->getGLProgramState(glprogram);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& glProgramName)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(glProgramName);
    if (!program) return nullptr;
    return getOrCreateWithGLProgram(program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& glProgramName, Texture2D* texture)
{
    // A nonzero alpha name means the texture's alpha lives in a second texture, so the plain
    // program is swapped for its ETC1AS counterpart. Three names have such a counterpart here;
    // other names go through unchanged.
    if (texture && texture->getAlphaTextureName() != 0) {
        if (glProgramName == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR)
            return getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR);
        if (glProgramName == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP)
            return getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP);
        if (glProgramName == GLProgram::SHADER_NAME_POSITION_GRAYSCALE)
            return getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY_NO_MVP);
    }
    return getOrCreateWithGLProgramName(glProgramName);
}

GLProgramState* GLProgramState::getOrCreateWithShaders(const std::string& vertexShader, const std::string& fragShader,
                                                       const std::string& compileTimeDefines)
{
    auto* cache = GLProgramCache::getInstance();
    // The defines are part of the key, because the same two files compiled with other defines give
    // another program. For a.vert, b.frag and no defines the key is "a.vert+b.frag+".
    const std::string key = vertexShader + "+" + fragShader + "+" + compileTimeDefines;
    GLProgram* program = cache->getGLProgram(key);
    if (!program) {
        program = GLProgram::createWithFilenames(vertexShader, fragShader, compileTimeDefines);
        // A program that failed to build is not cached, so a later call tries again.
        if (!program) return nullptr;
        cache->addGLProgram(program, key);
    }
    // The program is shared through the cache, but each call makes a new state for it.
    return create(program);
}

// Copies the values and bindings without going through init, which would start from empty ones.
// The program is shared, so the uniform and attribute records that the copied values point to stay
// valid.
GLProgramState* GLProgramState::clone() const
{
    auto* state = new (std::nothrow) GLProgramState();
    if (!state) return nullptr;
    state->_glprogram = _glprogram;
    if (_glprogram) _glprogram->retain();
    state->_attributes = _attributes;
    state->_vertexAttribsFlags = _vertexAttribsFlags;
    state->_uniformsByName = _uniformsByName;
    state->_uniforms = _uniforms;  // copies retain their textures
    // The list holds pointers into the state's own _uniforms, so it has to be rebuilt for the
    // clone; a copied list would send the original's values.
    state->listUniforms();
    state->_uniformAttributeValueDirty = _uniformAttributeValueDirty;
    state->_textureUnitIndex = _textureUnitIndex;
    state->_boundTextureUnits = _boundTextureUnits;
    state->_autoBindings = _autoBindings;
    // The clone keeps the auto bindings but no node, so they run once setNodeBinding is called on
    // it.
    state->_nodeBinding = nullptr;
    state->autorelease();
    return state;
}

bool GLProgramState::init(GLProgram* glprogram)
{
    if (!glprogram) return false;
    _glprogram = glprogram;
    // The entries made below point into the program's own attribute and uniform records, which
    // therefore must not go away while this state lives.
    _glprogram->retain();

    for (auto& attrib : _glprogram->_vertexAttribs) {
        _attributes[attrib.first] = VertexAttribValue(&attrib.second);
    }
    for (auto& uniform : _glprogram->_userUniforms) {
        // Values are keyed by location, and names lead to locations through _uniformsByName, so
        // both forms of each setter reach the same value.
        _uniforms[uniform.second.location] = UniformValue(&uniform.second, _glprogram);
        _uniformsByName[uniform.first] = uniform.second.location;
    }
    listUniforms();
    return true;
}

// Flattens the map into a list of pointers that drawing can walk quickly. It has to run after
// entries are added or removed, or the list would miss values or point to destroyed ones. The new
// layout number marks the change.
void GLProgramState::listUniforms()
{
    _uniformList.clear();
    _uniformList.reserve(_uniforms.size());
    for (auto& uniform : _uniforms) _uniformList.push_back(&uniform.second);
    _uniformLayout = ++s_uniformLayouts;
}

void GLProgramState::resetGLProgram()
{
    // The values go first, because they point into the program released below, and the list is
    // rebuilt at once so that it keeps no pointers to them.
    _uniforms.clear();
    listUniforms();
    _attributes.clear();
    if (_glprogram) _glprogram->release();
    _glprogram = nullptr;
    _textureUnitIndex = 1;
    _nodeBinding = nullptr;
}

// Switching to another program discards the uniform values and attribute pointers set so far. Null
// or the current program is ignored and keeps them. The node binding is cleared too, so auto
// bindings wait for the next setNodeBinding.
void GLProgramState::setGLProgram(GLProgram* glprogram)
{
    if (_glprogram == glprogram || !glprogram) return;
    resetGLProgram();
    init(glprogram);
}

// Finds the uniform and attribute records again by name, while the values that were set are kept.
void GLProgramState::updateUniformsAndAttributesNow()
{
    if (!_glprogram) return;
    const size_t before = _uniforms.size();
    for (auto& entry : _uniformsByName) {
        // This lookup inserts an entry if the location has none yet, which is why the size is
        // compared afterwards and the list rebuilt when it grew.
        UniformValue& value = _uniforms[entry.second];
        value._uniform = _glprogram->getUniform(entry.first);
        value._glprogram = _glprogram;
    }
    if (_uniforms.size() != before) listUniforms();
    // The mask is rebuilt from nothing, one bit per attribute index that has a pointer set.
    // Enabled attributes at index 0 and 2 give 1 | 4 = 5.
    _vertexAttribsFlags = 0;
    for (auto& attribute : _attributes) {
        attribute.second._vertexAttrib = _glprogram->getVertexAttrib(attribute.first);
        if (attribute.second._enabled && attribute.second._vertexAttrib)
            _vertexAttribsFlags |= 1u << attribute.second._vertexAttrib->index;
    }
    _uniformAttributeValueDirty = false;
}

// The program comes first, since GL uniform calls write to the program currently in use.
void GLProgramState::apply(const Mat4& modelView)
{
    applyGLProgram(modelView);
    applyAttributes(true);
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView)
{
    updateUniformsAndAttributes();
    if (!_glprogram) return;
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
}

// With false, the attribute pointers are set but the enabled arrays are left as they are, so the
// caller has to enable them. If no attribute has a pointer, nothing is touched.
void GLProgramState::applyAttributes(bool applyAttribFlags)
{
    updateUniformsAndAttributes();
    if (_vertexAttribsFlags == 0) return;
    if (applyAttribFlags) GL::enableVertexAttribs(_vertexAttribsFlags);
    for (auto& attribute : _attributes) attribute.second.apply();
}

void GLProgramState::applyUniforms()
{
    updateUniformsAndAttributes();
    for (UniformValue* uniform : _uniformList) uniform->send();
}

// Does the work of applyGLProgram and applyUniforms with a single update check. It leaves vertex
// attributes alone, so the caller sets up the vertex arrays itself.
void GLProgramState::applyForDraw(const Mat4& modelView)
{
    updateUniformsAndAttributes();
    if (!_glprogram) return;
    _glprogram->use();
    _glprogram->setUniformsForBuiltins(modelView);
    for (UniformValue* uniform : _uniformList) uniform->send();
}

// The pointer leads into this state's map and is good until the program is replaced or the state
// destroyed. Null means the name is unknown.
VertexAttribValue* GLProgramState::getVertexAttribValue(const std::string& name)
{
    updateUniformsAndAttributes();
    auto it = _attributes.find(name);
    return it != _attributes.end() ? &it->second : nullptr;
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                            GLsizei stride, GLvoid* pointer)
{
    VertexAttribValue* v = getVertexAttribValue(name);
    if (!v || !v->_vertexAttrib) return;
    v->setPointer(size, type, normalized, stride, pointer);
    // Adds the bit straight away, so no full update is needed: with a mask of 5, setting the
    // attribute at index 3 gives 5 | 8 = 13.
    _vertexAttribsFlags |= 1u << v->_vertexAttrib->index;
}

// Goes from name to location to value. Names that are not among the program's user uniforms give
// null, which the setters below take as nothing to do.
UniformValue* GLProgramState::getUniformValue(const std::string& name)
{
    updateUniformsAndAttributes();
    auto it = _uniformsByName.find(name);
    if (it == _uniformsByName.end()) return nullptr;
    auto vit = _uniforms.find(it->second);
    return vit != _uniforms.end() ? &vit->second : nullptr;
}

UniformValue* GLProgramState::getUniformValue(GLint location)
{
    updateUniformsAndAttributes();
    auto it = _uniforms.find(location);
    return it != _uniforms.end() ? &it->second : nullptr;
}

// Gives the unit that unitForTexture assigned to this name, or -1 if no texture has been set for
// it.
int GLProgramState::getTextureUnit(const std::string& uniformName) const
{
    auto it = _boundTextureUnits.find(uniformName);
    return it != _boundTextureUnits.end() ? it->second : -1;
}

// Each use defines two overloads, one by name and one by location. An unknown uniform is silently
// ignored, so callers can set values that a given shader does not have.
#define ROOK_UNIFORM_SETTERS(NAME, TYPE, CALL)                                  \
    void GLProgramState::NAME(const std::string& uniformName, TYPE value)       \
    {                                                                           \
        if (UniformValue* v = getUniformValue(uniformName)) v->CALL(value);     \
    }                                                                           \
    void GLProgramState::NAME(GLint uniformLocation, TYPE value)                \
    {                                                                           \
        if (UniformValue* v = getUniformValue(uniformLocation)) v->CALL(value); \
    }

ROOK_UNIFORM_SETTERS(setUniformInt, int, setInt)
ROOK_UNIFORM_SETTERS(setUniformFloat, float, setFloat)
ROOK_UNIFORM_SETTERS(setUniformVec2, const Vec2&, setVec2)
ROOK_UNIFORM_SETTERS(setUniformVec3, const Vec3&, setVec3)
ROOK_UNIFORM_SETTERS(setUniformVec4, const Vec4&, setVec4)
ROOK_UNIFORM_SETTERS(setUniformMat4, const Mat4&, setMat4)
#undef ROOK_UNIFORM_SETTERS

#define ROOK_UNIFORM_ARRAY_SETTERS(NAME, TYPE, CALL)                                          \
    void GLProgramState::NAME(const std::string& uniformName, ssize_t size, const TYPE* value) \
    {                                                                                         \
        if (UniformValue* v = getUniformValue(uniformName)) v->CALL(size, value);             \
    }                                                                                         \
    void GLProgramState::NAME(GLint uniformLocation, ssize_t size, const TYPE* value)         \
    {                                                                                         \
        if (UniformValue* v = getUniformValue(uniformLocation)) v->CALL(size, value);         \
    }

ROOK_UNIFORM_ARRAY_SETTERS(setUniformFloatv, float, setFloatv)
ROOK_UNIFORM_ARRAY_SETTERS(setUniformVec2v, Vec2, setVec2v)
ROOK_UNIFORM_ARRAY_SETTERS(setUniformVec3v, Vec3, setVec3v)
ROOK_UNIFORM_ARRAY_SETTERS(setUniformVec4v, Vec4, setVec4v)
#undef ROOK_UNIFORM_ARRAY_SETTERS

int GLProgramState::unitForTexture(const std::string& uniformName)
{
    // A uniform keeps its unit once it has one, so changing its texture does not use up another.
    // Counting from 1, the first sampler set gets unit 1 and the second 2; setting the first again
    // returns 1.
    auto it = _boundTextureUnits.find(uniformName);
    if (it != _boundTextureUnits.end()) return it->second;
    if (_textureUnitIndex >= GL::kMaxTextureUnits) {
        // Only units 0..15 are tracked by the GL state cache; a further unit would be written
        // outside its records.
        log("GLProgramState: no texture unit left for uniform \"%s\" (at most %d units)", uniformName.c_str(),
            GL::kMaxTextureUnits);
        return -1;
    }
    int unit = _textureUnitIndex++;
    _boundTextureUnits[uniformName] = unit;
    return unit;
}

// Common end of the four setUniformTexture overloads: a texture object if there is one, else the
// bare GL name. A null texture object thus arrives as name 0 and replaces the one held before.
void GLProgramState::setUniformTextureValue(UniformValue* v, Texture2D* texture, GLuint textureId)
{
    if (!v || !v->_uniform) return;
    // The value already holds this texture, so the lookup of a unit and the retain and release can
    // be skipped.
    if (texture && v->_ownsTexture && v->_value.tex.texture == texture) return;
    // The unit is looked up by the uniform's name even when the caller gave a location, so both
    // routes share one unit.
    int unit = unitForTexture(v->_uniform->name);
    if (unit < 0) return;
    if (texture)
        v->setTexture(texture, static_cast<GLuint>(unit));
    else
        v->setTexture(textureId, static_cast<GLuint>(unit));
}

void GLProgramState::setUniformTexture(const std::string& uniformName, Texture2D* texture)
{
    setUniformTextureValue(getUniformValue(uniformName), texture, 0);
}

void GLProgramState::setUniformTexture(const std::string& uniformName, GLuint textureId)
{
    setUniformTextureValue(getUniformValue(uniformName), nullptr, textureId);
}

void GLProgramState::setUniformTexture(GLint uniformLocation, Texture2D* texture)
{
    setUniformTextureValue(getUniformValue(uniformLocation), texture, 0);
}

void GLProgramState::setUniformTexture(GLint uniformLocation, GLuint textureId)
{
    setUniformTextureValue(getUniformValue(uniformLocation), nullptr, textureId);
}

// The node is stored without being retained. All recorded bindings are resolved again, since their
// values may depend on the node.
void GLProgramState::setNodeBinding(Node* node)
{
    _nodeBinding = node;
    for (const auto& binding : _autoBindings) applyAutoBinding(binding.first, binding.second);
}

void GLProgramState::setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding)
{
    _autoBindings[uniformName] = autoBinding;
    // Before a node is known the binding is just recorded; setNodeBinding applies it later.
    // Setting the same uniform again replaces its earlier binding.
    if (_nodeBinding) applyAutoBinding(uniformName, autoBinding);
}

// Asks the resolvers in order of registration and stops at the first that returns true. If none
// does, the uniform keeps its value.
void GLProgramState::applyAutoBinding(const std::string& uniformName, const std::string& autoBinding)
{
    for (AutoBindingResolver* resolver : _customAutoBindingResolvers) {
        if (resolver->resolveAutoBinding(this, _nodeBinding, uniformName, autoBinding)) break;
    }
}

// ---------------------------------------------------------------------------------------------
// GLProgramStateCache

GLProgramStateCache* GLProgramStateCache::s_instance = nullptr;

GLProgramStateCache* GLProgramStateCache::getInstance()
{
    if (!s_instance) s_instance = new (std::nothrow) GLProgramStateCache();
    return s_instance;
}

void GLProgramStateCache::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

// Reached through destroyInstance. States that others have retained live on after the cache is
// gone.
GLProgramStateCache::~GLProgramStateCache() { removeAllGLProgramState(); }

// Returns a borrowed pointer: the map keeps the reference from new, and there is no autorelease as
// in create. A caller that stores the state must retain it, or removeUnusedGLProgramState may
// destroy it.
GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program)
{
    if (!program) return nullptr;
    auto it = _glProgramStates.find(program);
    if (it != _glProgramStates.end()) return it->second;

    auto* state = new (std::nothrow) GLProgramState();
    if (!state) return nullptr;
    if (!state->init(program)) {
        state->release();
        return nullptr;
    }
    _glProgramStates.emplace(program, state);
    return state;
}

void GLProgramStateCache::removeUnusedGLProgramState()
{
    for (auto it = _glProgramStates.begin(); it != _glProgramStates.end();) {
        // A count of 1 means that just the cache's own reference is left, so nobody else has
        // retained the state.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // erase returns the next valid iterator, so the loop does not advance a second time
            // here.
            it = _glProgramStates.erase(it);
        } else {
            ++it;
        }
    }
}

void GLProgramStateCache::removeAllGLProgramState()
{
    for (auto& entry : _glProgramStates) entry.second->release();
    // The released pointers must not stay in the map; the next request for a program makes a new
    // state with fresh values.
    _glProgramStates.clear();
}

} // namespace rook
