/*
 * Compiles, links and feeds a GL shader program. Creation runs in a fixed order: the init methods
 * compile and attach the shaders, link fixes attribute locations and reads back attributes and
 * user uniforms, and updateUniforms looks up the built-in uniforms and derives the flags that
 * setEveryBuiltin tests. The uniform setters compare each value with a copy kept per location and
 * call GL only on a change. That copy describes this program's GL state, so it has to be emptied
 * whenever the GL program is replaced, and the program must be current when a setter runs.
 */
#include "rook/renderer/GLProgram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/GLStateCache.h"

namespace rook {

const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV = "ShaderPositionTextureColorAlphaTest_NoMV";
const char* GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE = "ShaderPositionColorTexAsPointsize";
const char* GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
const char* GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL = "ShaderLabelDFNormal";
const char* GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW = "ShaderLabelDFGlow";
const char* GLProgram::SHADER_NAME_POSITION_GRAYSCALE = "ShaderUIGrayScale";
const char* GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";
const char* GLProgram::SHADER_3D_POSITION = "Shader3DPosition";
const char* GLProgram::SHADER_3D_POSITION_TEXTURE = "Shader3DPositionTexture";
const char* GLProgram::SHADER_3D_SKINPOSITION_TEXTURE = "Shader3DSkinPositionTexture";
const char* GLProgram::SHADER_3D_POSITION_NORMAL = "Shader3DPositionNormal";
const char* GLProgram::SHADER_3D_POSITION_NORMAL_TEXTURE = "Shader3DPositionNormalTexture";
const char* GLProgram::SHADER_3D_SKINPOSITION_NORMAL_TEXTURE = "Shader3DSkinPositionNormalTexture";
const char* GLProgram::SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE = "Shader3DPositionBumpedNormalTexture";
const char* GLProgram::SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE = "Shader3DSkinPositionBumpedNormalTexture";
const char* GLProgram::SHADER_3D_PARTICLE_COLOR = "Shader3DParticleColor";
const char* GLProgram::SHADER_3D_PARTICLE_TEXTURE = "Shader3DParticleTexture";
const char* GLProgram::SHADER_3D_SKYBOX = "Shader3DSkybox";
const char* GLProgram::SHADER_3D_TERRAIN = "Shader3DTerrain";
const char* GLProgram::SHADER_CAMERA_CLEAR = "ShaderCameraClear";
const char* GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR = "#ShaderETC1ASPositionTextureColor";
const char* GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP = "#ShaderETC1ASPositionTextureColor_noMVP";
const char* GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY = "#ShaderETC1ASPositionTextureGray";
const char* GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY_NO_MVP = "#ShaderETC1ASPositionTextureGray_noMVP";
const char* GLProgram::SHADER_LAYER_RADIAL_GRADIENT = "ShaderLayerRadialGradient";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_LIGHTEN = "ShaderPositionTextureColorLighten";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_LIGHTEN_NO_MVP = "ShaderPositionTextureColorLighten_noMVP";

// These spellings are repeated in BUILTIN_UNIFORM_BLOCK and in kBuiltinUniformNames, and the
// shared RK_ prefix is what parseUniforms tests. A rename has to be made in all of these places
// together, or the lookup yields -1 and the uniform is never fed.
const char* GLProgram::UNIFORM_NAME_AMBIENT_COLOR = "RK_AmbientColor";
const char* GLProgram::UNIFORM_NAME_P_MATRIX = "RK_PMatrix";
const char* GLProgram::UNIFORM_NAME_MULTIVIEW_P_MATRIX = "RK_MultiViewPMatrix";
const char* GLProgram::UNIFORM_NAME_MV_MATRIX = "RK_MVMatrix";
const char* GLProgram::UNIFORM_NAME_MVP_MATRIX = "RK_MVPMatrix";
const char* GLProgram::UNIFORM_NAME_MULTIVIEW_MVP_MATRIX = "RK_MultiViewMVPMatrix";
const char* GLProgram::UNIFORM_NAME_NORMAL_MATRIX = "RK_NormalMatrix";
const char* GLProgram::UNIFORM_NAME_TIME = "RK_Time";
const char* GLProgram::UNIFORM_NAME_SIN_TIME = "RK_SinTime";
const char* GLProgram::UNIFORM_NAME_COS_TIME = "RK_CosTime";
const char* GLProgram::UNIFORM_NAME_RANDOM01 = "RK_Random01";
const char* GLProgram::UNIFORM_NAME_SAMPLER0 = "RK_Texture0";
const char* GLProgram::UNIFORM_NAME_SAMPLER1 = "RK_Texture1";
const char* GLProgram::UNIFORM_NAME_SAMPLER2 = "RK_Texture2";
const char* GLProgram::UNIFORM_NAME_SAMPLER3 = "RK_Texture3";
// This name is neither in the injected block nor in the lookup table, and its prefix keeps it out
// of the user uniforms. A shader has to declare it itself, and its location has to be asked for by
// name.
const char* GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "RK_alpha_value";

const char* GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD1 = "a_texCoord1";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD2 = "a_texCoord2";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD3 = "a_texCoord3";
const char* GLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";
const char* GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT = "a_blendWeight";
const char* GLProgram::ATTRIBUTE_NAME_BLEND_INDEX = "a_blendIndex";
const char* GLProgram::ATTRIBUTE_NAME_TANGENT = "a_tangent";
const char* GLProgram::ATTRIBUTE_NAME_BINORMAL = "a_binormal";

// Text placed in front of each shader source by compileShader, so sources can use these names
// without declaring them; declaring one again would be a redefinition. Uniforms a shader does not
// use are dropped by the GL compiler or linker and then report location -1, which is how
// updateUniforms learns what a program needs. RK_AmbientColor is not declared here, so a shader
// using it must do so.
const char* GLProgram::BUILTIN_UNIFORM_BLOCK =
    "uniform mat4 RK_PMatrix;\n"
    "uniform mat4 RK_MultiViewPMatrix[4];\n"
    "uniform mat4 RK_MVMatrix;\n"
    "uniform mat4 RK_MVPMatrix;\n"
    "uniform mat4 RK_MultiViewMVPMatrix[4];\n"
    "uniform mat3 RK_NormalMatrix;\n"
    "uniform vec4 RK_Time;\n"
    "uniform vec4 RK_SinTime;\n"
    "uniform vec4 RK_CosTime;\n"
    "uniform vec4 RK_Random01;\n"
    "uniform sampler2D RK_Texture0;\n"
    "uniform sampler2D RK_Texture1;\n"
    "uniform sampler2D RK_Texture2;\n"
    "uniform sampler2D RK_Texture3;\n"
    "//RK INCLUDES END\n\n";

namespace {

// Indexed by the UNIFORM_ constants: updateUniforms stores the location of entry i in
// _builtInUniforms[i]. The order must follow those constants, and the four samplers must stay next
// to each other because updateUniforms reaches them as UNIFORM_SAMPLER0 + k.
const char* const kBuiltinUniformNames[GLProgram::UNIFORM_MAX] = {
    "RK_AmbientColor", "RK_PMatrix", "RK_MultiViewPMatrix", "RK_MVMatrix", "RK_MVPMatrix",
    "RK_MultiViewMVPMatrix", "RK_NormalMatrix", "RK_Time", "RK_SinTime", "RK_CosTime",
    "RK_Random01", "RK_Texture0", "RK_Texture1", "RK_Texture2", "RK_Texture3",
};

// The position in this list is the attribute location: a_position gets 0, a_color 1, a_texCoord 2
// and a_normal 6. Reordering it would move the locations of every program linked afterwards.
// Attributes not listed here, such as a_blendWeight and a_tangent, get whatever location the
// linker picks.
const char* const kBoundAttributeNames[] = {
    "a_position", "a_color", "a_texCoord", "a_texCoord1", "a_texCoord2", "a_texCoord3", "a_normal",
};

} // namespace

GLProgram::GLProgram()
{
    // Zero is a real uniform location, unlike -1, so these entries mean nothing until
    // updateUniforms has filled them in.
    std::memset(_builtInUniforms, 0, sizeof(_builtInUniforms));
    _director = Director::getInstance();
}

GLProgram::~GLProgram()
{
    // GL may hand out the same numbers again in a new context, so deleting the old names there
    // could destroy objects that belong to someone else. Only the GL names are dropped in that
    // case; the cached uniform values are ordinary memory and are freed either way.
    if (_contextGeneration != GL::contextGeneration()) {
        // The names went with the GL context they were made in.
        _vertShader = _fragShader = _program = 0;
    }
    if (_vertShader) glDeleteShader(_vertShader);
    if (_fragShader) glDeleteShader(_fragShader);
    _vertShader = _fragShader = 0;
    if (_program) GL::deleteProgram(_program);
    clearHashUniforms();
}

// Cached values live in two containers, and the bytes of both come from malloc, so they are freed
// by hand before the entries go. A missing entry makes the next set of that location upload
// without a comparison. If old entries outlived their program, a value equal to the old one would
// never reach the new program.
void GLProgram::clearHashUniforms()
{
    for (auto& e : _directUniformValues) std::free(e.bytes);
    _directUniformValues.clear();
    for (auto& e : _hashForUniforms) std::free(e.second.bytes);
    _hashForUniforms.clear();
}

// ---------------------------------------------------------------------------------------------
// Creation

GLProgram* GLProgram::createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray)
{
    return createWithByteArrays(vShaderByteArray, fShaderByteArray, "", "");
}

GLProgram* GLProgram::createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                           const std::string& compileTimeDefines)
{
    return createWithByteArrays(vShaderByteArray, fShaderByteArray, "", compileTimeDefines);
}

GLProgram* GLProgram::createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                           const std::string& compileTimeHeaders,
                                           const std::string& compileTimeDefines)
{
    auto* program = new (std::nothrow) GLProgram();
    if (!program) return nullptr;
    // The order matters: link needs the attached shaders, and updateUniforms needs the linked
    // program. The short-circuit skips link when compilation has failed.
    if (!program->initWithByteArrays(vShaderByteArray, fShaderByteArray, compileTimeHeaders, compileTimeDefines) ||
        !program->link()) {
        // A program that cannot be used is reported as a failure, not handed out empty.
        program->release();
        return nullptr;
    }
    program->updateUniforms();
    // The caller receives an autoreleased object and has to retain it to keep it. Failures return
    // null instead, after a release whose destructor deletes the GL names made so far.
    program->autorelease();
    return program;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename)
{
    return createWithFilenames(vShaderFilename, fShaderFilename, "", "");
}

GLProgram* GLProgram::createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                          const std::string& compileTimeDefines)
{
    return createWithFilenames(vShaderFilename, fShaderFilename, "", compileTimeDefines);
}

GLProgram* GLProgram::createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                          const std::string& compileTimeHeaders,
                                          const std::string& compileTimeDefines)
{
    auto* program = new (std::nothrow) GLProgram();
    if (!program) return nullptr;
    // Same sequence as the byte array version; only the source of the shader text differs.
    if (!program->initWithFilenames(vShaderFilename, fShaderFilename, compileTimeHeaders, compileTimeDefines) ||
        !program->link()) {
        program->release();
        return nullptr;
    }
    program->updateUniforms();
    program->autorelease();
    return program;
}

// ---------------------------------------------------------------------------------------------
// Initialisation

std::string GLProgram::expandDefines(const std::string& defines)
{
    // Turns a semicolon-separated list into #define lines. "A;B 2" becomes "A;B 2;" and yields
    // "\n#define A\n#define B 2\n". Each piece is copied verbatim, so a macro and its value are
    // separated by a space, not by an equals sign. An empty input gives an empty string.
    if (defines.empty()) return std::string();
    std::string text = defines;
    // With a closing semicolon the last piece ends like the others, and the search below finds an
    // end for each piece.
    if (text.back() != ';') text.push_back(';');
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        // Empty pieces, as between the semicolons of "A;;B", are skipped; a bare #define would not
        // compile.
        if (end > start) {
            out += "\n#define ";
            out.append(text, start, end - start);
        }
        start = end + 1;
    }
    // The final line break keeps the first line of the shader source from being joined to the last
    // define.
    out += "\n";
    return out;
}

bool GLProgram::initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray)
{
    return initWithByteArrays(vShaderByteArray, fShaderByteArray, "", "");
}

bool GLProgram::initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                   const std::string& compileTimeDefines)
{
    return initWithByteArrays(vShaderByteArray, fShaderByteArray, "", compileTimeDefines);
}

bool GLProgram::initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                   const std::string& compileTimeHeaders, const std::string& compileTimeDefines)
{
    _program = glCreateProgram();
    // Recorded along with the GL names so that the destructor can tell whether they still belong
    // to the living context.
    _contextGeneration = GL::contextGeneration();
    const std::string defines = expandDefines(compileTimeDefines);

    _vertShader = _fragShader = 0;
    // A null source skips that stage without an error. An early return below leaves the names
    // already created in the members, where the log getters can read them and the destructor can
    // delete them.
    if (vShaderByteArray) {
        if (!compileShader(&_vertShader, GL_VERTEX_SHADER, vShaderByteArray, defines, compileTimeHeaders)) {
            log("GLProgram: failed to compile the vertex shader: %s", getVertexShaderLog().c_str());
            return false;
        }
    }
    if (fShaderByteArray) {
        if (!compileShader(&_fragShader, GL_FRAGMENT_SHADER, fShaderByteArray, defines, compileTimeHeaders)) {
            log("GLProgram: failed to compile the fragment shader: %s", getFragmentShaderLog().c_str());
            return false;
        }
    }
    if (_vertShader) glAttachShader(_program, _vertShader);
    if (_fragShader) glAttachShader(_program, _fragShader);
    // The program object is new and its uniforms will start from their defaults, so values
    // remembered for an earlier program must not suppress uploads.
    clearHashUniforms();
    return true;
}

bool GLProgram::initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename)
{
    return initWithFilenames(vShaderFilename, fShaderFilename, "", "");
}

bool GLProgram::initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                  const std::string& compileTimeDefines)
{
    return initWithFilenames(vShaderFilename, fShaderFilename, "", compileTimeDefines);
}

bool GLProgram::initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                  const std::string& compileTimeHeaders, const std::string& compileTimeDefines)
{
    auto* fileUtils = FileUtils::getInstance();
    std::string vertexSource = fileUtils->getStringFromFile(fileUtils->fullPathForFilename(vShaderFilename));
    std::string fragmentSource = fileUtils->getStringFromFile(fileUtils->fullPathForFilename(fShaderFilename));
    // c_str() is never null, so the null test in initWithByteArrays does not skip a stage here:
    // empty file contents are compiled as an empty source.
    return initWithByteArrays(vertexSource.c_str(), fragmentSource.c_str(), compileTimeHeaders, compileTimeDefines);
}

// Stores the new shader name in *shader before the result is known, and keeps it on failure, so
// the caller can still read the compiler's log from it.
bool GLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source, const std::string& convertedDefines,
                              const std::string& compileTimeHeaders)
{
    if (!source) return false;

    std::string header = compileTimeHeaders;
    // GLSL ES has no default float precision in fragment shaders, so one is supplied here. A
    // caller's own headers replace these lines rather than add to them and must then set the
    // precision themselves.
    if (header.empty()) {
        header = type == GL_VERTEX_SHADER ? "precision highp float;\n precision highp int;\n"
                                          : "precision mediump float;\n precision mediump int;\n";
    }
    // GL joins the four strings in this order. The precision lines must come before the uniforms
    // that rely on them, and the defines must come before the source that tests them. Since the
    // source is last, a #version line in it would come too late, as GLSL wants that line first.
    // The null length array below tells GL that every string is NUL-terminated.
    const GLchar* sources[] = {header.c_str(), BUILTIN_UNIFORM_BLOCK, convertedDefines.c_str(), source};

    *shader = glCreateShader(type);
    glShaderSource(*shader, 4, sources, nullptr);
    glCompileShader(*shader);
    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

// Must run before glLinkProgram, because a binding takes effect only at the next link. Names a
// program does not use are accepted and ignored by GL.
void GLProgram::bindPredefinedVertexAttribs()
{
    for (GLuint i = 0; i < sizeof(kBoundAttributeNames) / sizeof(kBoundAttributeNames[0]); ++i) {
        glBindAttribLocation(_program, i, kBoundAttributeNames[i]);
    }
}

// After success the shader names are gone and the attribute and uniform tables are filled. After
// failure _program is 0, so a repeated call returns false at once and the lookups that test it
// give up.
bool GLProgram::link()
{
    if (_program == 0) return false;
    bindPredefinedVertexAttribs();
    glLinkProgram(_program);
    GLint status = GL_TRUE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);

    if (status == GL_TRUE) {
        parseVertexAttribs();
        parseUniforms();
        // A deleted shader that is still attached lives on inside GL until its program goes, so
        // the program keeps working. Zeroing the names stops the destructor from deleting them
        // again.
        if (_vertShader) glDeleteShader(_vertShader);
        if (_fragShader) glDeleteShader(_fragShader);
        _vertShader = _fragShader = 0;
        return true;
    }

    // The log has to be read before the program is deleted, since it goes away with it.
    log("GLProgram: failed to link the program: %s", getProgramLog().c_str());
    GL::deleteProgram(_program);
    _program = 0;
    return false;
}

void GLProgram::parseVertexAttribs()
{
    GLint activeAttributes = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &activeAttributes);
    if (activeAttributes < 1) return;

    GLint length = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &length);
    if (length < 1) return;
    // One element more than GL's longest name, so the terminator written after each query at index
    // length stays inside the buffer.
    std::vector<GLchar> name(static_cast<size_t>(length) + 1);
    for (int i = 0; i < activeAttributes; ++i) {
        VertexAttrib attribute;
        glGetActiveAttrib(_program, static_cast<GLuint>(i), length, nullptr, &attribute.size, &attribute.type,
                          name.data());
        name[static_cast<size_t>(length)] = '\0';
        attribute.name = std::string(name.data());
        // The order in which GL lists attributes has nothing to do with their locations, so i
        // cannot serve as the index and the location is asked for by name.
        attribute.index = static_cast<GLuint>(glGetAttribLocation(_program, name.data()));
        _vertexAttribs[attribute.name] = attribute;
    }
}

void GLProgram::parseUniforms()
{
    GLint activeUniforms = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &activeUniforms);
    if (activeUniforms < 1) return;

    GLint length = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &length);
    if (length < 1) return;
    std::vector<GLchar> name(static_cast<size_t>(length) + 1);
    for (int i = 0; i < activeUniforms; ++i) {
        Uniform uniform;
        glGetActiveUniform(_program, static_cast<GLuint>(i), length, nullptr, &uniform.size, &uniform.type,
                           name.data());
        name[static_cast<size_t>(length)] = '\0';
        // Built-in uniforms are left to updateUniforms, so getUniform finds none of them. The test
        // goes by prefix alone, which reserves RK_ for names handled that way.
        if (std::strncmp("RK_", name.data(), 3) == 0) continue;
        std::string uniformName = name.data();
        // GL lists an array under its first element: "u_lights[0]" is stored as "u_lights". The
        // bare name is also valid for glGetUniformLocation and gives the location of element 0,
        // while uniform.size keeps the number of elements.
        size_t bracket = uniformName.rfind('[');
        if (bracket != std::string::npos) uniformName.resize(bracket);
        uniform.name = uniformName;
        uniform.location = glGetUniformLocation(_program, uniformName.c_str());
        // Takes a possible error from the lookup off GL's error state, so that a later check
        // elsewhere does not report it.
        glGetError();
        auto it = _userUniforms.find(uniformName);
        // An existing entry is overwritten in place, so a pointer handed out earlier by getUniform
        // sees the new location after a relink.
        if (it != _userUniforms.end())
            it->second = uniform;
        else
            _userUniforms.emplace(uniformName, uniform);
    }
}

// The result points into the program's own table and is null for an unknown or built-in name. It
// must not be used after the program is gone.
Uniform* GLProgram::getUniform(const std::string& name)
{
    auto it = _userUniforms.find(name);
    return it != _userUniforms.end() ? &it->second : nullptr;
}

VertexAttrib* GLProgram::getVertexAttrib(const std::string& name)
{
    auto it = _vertexAttribs.find(name);
    return it != _vertexAttribs.end() ? &it->second : nullptr;
}

// Asks GL directly instead of reading _vertexAttribs; -1 means that the linked program has no such
// active attribute.
GLint GLProgram::getAttribLocation(const std::string& attributeName) const
{
    return glGetAttribLocation(_program, attributeName.c_str());
}

GLint GLProgram::getUniformLocation(const std::string& attributeName) const
{
    return glGetUniformLocation(_program, attributeName.c_str());
}

// Unlike getUniformLocation it accepts a null name and a program that has not been created,
// answering -1, which GL ignores when it is used as a uniform location.
GLint GLProgram::getUniformLocationForName(const char* name) const
{
    if (!name || !_program) return -1;
    return glGetUniformLocation(_program, name);
}

// Has no effect on a program that is already linked. The binding counts from the next link, which
// first binds the predefined names again, so a predefined name given here goes back to its fixed
// location.
void GLProgram::bindAttribLocation(const std::string& attributeName, GLuint index) const
{
    glBindAttribLocation(_program, index, attributeName.c_str());
}

// Has to be called after a successful link and before any built-in is set. Locations can change
// with each link, so they are all looked up anew; without a program every entry becomes -1 and
// every flag false.
void GLProgram::updateUniforms()
{
    for (int i = 0; i < UNIFORM_MAX; ++i) {
        _builtInUniforms[i] = _program ? glGetUniformLocation(_program, kBuiltinUniformNames[i]) : -1;
    }
    _flags.usesP = _builtInUniforms[UNIFORM_P_MATRIX] != -1;
    _flags.usesMultiViewP = _builtInUniforms[UNIFORM_MULTIVIEW_P_MATRIX] != -1;
    _flags.usesMV = _builtInUniforms[UNIFORM_MV_MATRIX] != -1;
    _flags.usesMVP = _builtInUniforms[UNIFORM_MVP_MATRIX] != -1;
    _flags.usesMultiViewMVP = _builtInUniforms[UNIFORM_MULTIVIEW_MVP_MATRIX] != -1;
    _flags.usesNormal = _builtInUniforms[UNIFORM_NORMAL_MATRIX] != -1;
    // One flag covers three uniforms, so a shader using just one of them makes setEveryBuiltin
    // issue all three; GL ignores the calls for location -1.
    _flags.usesTime = _builtInUniforms[UNIFORM_TIME] != -1 || _builtInUniforms[UNIFORM_SIN_TIME] != -1 ||
                      _builtInUniforms[UNIFORM_COS_TIME] != -1;
    _flags.usesRandom = _builtInUniforms[UNIFORM_RANDOM01] != -1;
    // usesMVP is not counted. A program whose only built-in matrix is the MVP therefore has
    // usesMore false, and setMVPBuiltin alone is enough to feed it.
    _flags.usesMore = _flags.usesP || _flags.usesMultiViewP || _flags.usesMV || _flags.usesMultiViewMVP ||
                      _flags.usesNormal || _flags.usesTime || _flags.usesRandom;

    if (!_program) return;
    // glUniform calls act on the current program, so this one is made current before its samplers
    // are set, and it stays current on return. Sampler k is tied to texture unit k, which
    // RK_Texture0 to RK_Texture3 need only once because uniforms keep their values between draws.
    use();
    for (int k = 0; k < 4; ++k) {
        GLint location = _builtInUniforms[UNIFORM_SAMPLER0 + k];
        if (location != -1) setUniformLocationWith1i(location, k);
    }
    glGetError();
}

// Forgets the GL names without deleting them, which suits names that died with their context; a
// living program would stay allocated in GL. The flags are cleared so that setEveryBuiltin sets
// nothing. Afterwards the object needs init, link and updateUniforms again, in that order.
void GLProgram::reset()
{
    _vertShader = _fragShader = 0;
    std::memset(_builtInUniforms, 0, sizeof(_builtInUniforms));
    _program = 0;
    _flags.setFlagsToZero();
    clearHashUniforms();
}

// ---------------------------------------------------------------------------------------------
// Logs

std::string GLProgram::logForOpenGLShader(GLuint shader) const
{
    if (!shader) return std::string();
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength < 1) return std::string();
    // The length GL reports includes the terminating NUL. The buffer is made that long and then
    // cut back to the text itself: a reported length of 1 becomes an empty string.
    std::string text(static_cast<size_t>(logLength), '\0');
    glGetShaderInfoLog(shader, logLength, nullptr, &text[0]);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string GLProgram::getVertexShaderLog() const { return logForOpenGLShader(_vertShader); }
std::string GLProgram::getFragmentShaderLog() const { return logForOpenGLShader(_fragShader); }

std::string GLProgram::getProgramLog() const
{
    // Also the case after a failed link, which has already logged the text and set _program to 0.
    if (!_program) return std::string();
    GLint logLength = 0;
    glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength < 1) return std::string();
    std::string text(static_cast<size_t>(logLength), '\0');
    glGetProgramInfoLog(_program, logLength, nullptr, &text[0]);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string GLProgram::getDescription() const
{
    char buf[160];
    // snprintf cuts the text off at the buffer size and still terminates it, whatever the values
    // are.
    std::snprintf(buf, sizeof(buf), "<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                  reinterpret_cast<size_t>(this), static_cast<int>(_program), static_cast<int>(_vertShader),
                  static_cast<int>(_fragShader));
    return buf;
}

// ---------------------------------------------------------------------------------------------
// Uniform value cache and setters

bool GLProgram::updateUniformLocationFirst(GLint location, const GLvoid* data, unsigned int bytes)
{
    // Returns whether the caller has to upload. A negative location means the program lacks the
    // uniform, so there is nothing to send. Otherwise data is compared with the bytes last
    // recorded for this location, and the record is updated when they differ. The bytes carry no
    // type, so the caller has to pass exactly what it is about to give GL.
    if (location < 0) return false;
    CachedValue& cached = *cachedValueAt(location);
    if (!cached.bytes) {
        // At least one byte is requested, because malloc(0) may return null and would then look
        // like a failed allocation.
        cached.bytes = static_cast<unsigned char*>(std::malloc(bytes ? bytes : 1));
        // Without memory nothing is recorded, and the value is uploaded anyway. The entry stays
        // empty, so the next call tries again.
        if (!cached.bytes) return true;
        std::memcpy(cached.bytes, data, bytes);
        cached.length = bytes;
        return true;
    }
    // More data than before, as when an array is set with more elements: the old record cannot
    // cover it, so the block grows and the upload happens without a comparison.
    if (cached.length < bytes) {
        auto* grown = static_cast<unsigned char*>(std::realloc(cached.bytes, bytes));
        if (!grown) return true;
        cached.bytes = grown;
        std::memcpy(cached.bytes, data, bytes);
        cached.length = bytes;
        return true;
    }
    // Only the first bytes of a longer record are compared and replaced; the rest still matches
    // what GL holds, since a shorter upload leaves the later elements alone. The comparison is
    // bitwise, so 0.0 and -0.0 count as different and are uploaded.
    if (std::memcmp(cached.bytes, data, bytes) == 0) return false;
    std::memcpy(cached.bytes, data, bytes);
    return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1)
{
    if (updateUniformLocation(location, &i1, sizeof(i1))) glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith2i(GLint location, GLint i1, GLint i2)
{
    // The values are gathered into an array because the cache compares one contiguous run of
    // bytes; the GL call then takes them singly.
    GLint ints[2] = {i1, i2};
    if (updateUniformLocation(location, ints, sizeof(ints))) glUniform2i(location, i1, i2);
}

void GLProgram::setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3)
{
    GLint ints[3] = {i1, i2, i3};
    if (updateUniformLocation(location, ints, sizeof(ints))) glUniform3i(location, i1, i2, i3);
}

void GLProgram::setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4)
{
    GLint ints[4] = {i1, i2, i3, i4};
    if (updateUniformLocation(location, ints, sizeof(ints))) glUniform4i(location, i1, i2, i3, i4);
}

void GLProgram::setUniformLocationWith2iv(GLint location, GLint* ints, unsigned int numberOfArrays)
{
    // numberOfArrays counts vectors, not ints: 3 vectors of 2 ints make 24 bytes. GL wants the
    // same vector count, while the cache wants the bytes, so both figures must change together.
    if (updateUniformLocation(location, ints, sizeof(GLint) * 2 * numberOfArrays))
        glUniform2iv(location, static_cast<GLsizei>(numberOfArrays), ints);
}

void GLProgram::setUniformLocationWith3iv(GLint location, GLint* ints, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, ints, sizeof(GLint) * 3 * numberOfArrays))
        glUniform3iv(location, static_cast<GLsizei>(numberOfArrays), ints);
}

void GLProgram::setUniformLocationWith4iv(GLint location, GLint* ints, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, ints, sizeof(GLint) * 4 * numberOfArrays))
        glUniform4iv(location, static_cast<GLsizei>(numberOfArrays), ints);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1)
{
    if (updateUniformLocation(location, &f1, sizeof(f1))) glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2)
{
    GLfloat floats[2] = {f1, f2};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3)
{
    GLfloat floats[3] = {f1, f2, f3};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4)
{
    GLfloat floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats))) glUniform4f(location, f1, f2, f3, f4);
}

void GLProgram::setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    // A plain float array, so the element count is the float count: 5 elements make 20 bytes.
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * numberOfArrays))
        glUniform1fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 2 * numberOfArrays))
        glUniform2fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
{
    // Vectors are read tightly packed, three floats each with no padding; 2 of them take 24 bytes.
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 3 * numberOfArrays))
        glUniform3fv(location, static_cast<GLsizei>(numberOfArrays), floats);
}

void GLProgram::setUniformLocationWithMatrix2fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices)
{
    // Each matrix is 4 floats, so one takes 16 bytes. OpenGL ES 2 accepts only GL_FALSE for the
    // transpose argument, so the data must already be in column order.
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 4 * numberOfMatrices))
        glUniformMatrix2fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

void GLProgram::setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices)
{
    // Nine tightly packed floats per matrix, 36 bytes; the upper part of a 4 x 4 matrix has to be
    // copied out first, as setEveryBuiltin does for the normal matrix.
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 9 * numberOfMatrices))
        glUniformMatrix3fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices)
{
    // One matrix is 64 bytes, and an array of four, as the multi-view uniforms use, is 256.
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 16 * numberOfMatrices))
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

// For callers without a matrix of their own: the director's current modelview matrix is used.
void GLProgram::setUniformsForBuiltins()
{
    setUniformsForBuiltins(_director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW));
}

// Projection stands on the left, so a vertex goes through the modelview matrix first. The usesMVP
// flag is not tested here. The product is computed on each call, and the cache then saves the GL
// call when the result has not changed, as with a still node under a still camera.
void GLProgram::setMVPBuiltin(const Mat4& matrixMV)
{
    const Mat4& matrixP = _director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    float matrixMVP[16];
    MathUtil::multiplyMatrix(matrixP.m, matrixMV.m, matrixMVP);
    const GLint location = _builtInUniforms[UNIFORM_MVP_MATRIX];
    if (updateUniformLocation(location, matrixMVP, sizeof(matrixMVP)))
        glUniformMatrix4fv(location, 1, GL_FALSE, matrixMVP);
}

// Each block runs only if updateUniforms found its uniform, which spares the matrix work for
// programs that do not need it. The program must be in use, and the projection is read from the
// director now, so it must be set before the call.
void GLProgram::setEveryBuiltin(const Mat4& matrixMV)
{
    const Mat4& matrixP = _director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);

    if (_flags.usesP) setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], matrixP.m, 1);

    if (_flags.usesMultiViewP) {
        Mat4 mats[4];
        // At most four matrices are taken, matching the array size in the uniform block. With a
        // shorter stack the remaining entries keep what the Mat4 constructor gave them, and all
        // four are still sent.
        const size_t count = std::min<size_t>(_director->getProjectionMatrixStackSize(), 4);
        for (size_t i = 0; i < count; ++i) mats[i] = _director->getProjectionMatrix(i);
        // Reads 64 floats from the first matrix on, which works only while a Mat4 consists of its
        // 16 floats and nothing else.
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MULTIVIEW_P_MATRIX], mats[0].m, 4);
    }

    if (_flags.usesMV) setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], matrixMV.m, 1);

    if (_flags.usesMVP) {
        Mat4 matrixMVP;
        Mat4::multiply(matrixP, matrixMV, &matrixMVP);
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], matrixMVP.m, 1);
    }

    if (_flags.usesMultiViewMVP) {
        Mat4 mats[4];
        const size_t count = std::min<size_t>(_director->getProjectionMatrixStackSize(), 4);
        // Each view has its own projection but shares the modelview matrix, so the products line
        // up index by index with the matrices sent for usesMultiViewP.
        for (size_t i = 0; i < count; ++i) Mat4::multiply(_director->getProjectionMatrix(i), matrixMV, &mats[i]);
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MULTIVIEW_MVP_MATRIX], mats[0].m, 4);
    }

    if (_flags.usesNormal) {
        // Normals need the inverse transpose to stay perpendicular under uneven scaling: a scale
        // of 2 along x gives 0.5 in the first element. The work is done on a copy because matrixMV
        // belongs to the caller. Elements 12 to 14 hold the translation, which must not move a
        // direction.
        Mat4 mvInverse = matrixMV;
        mvInverse.m[12] = mvInverse.m[13] = mvInverse.m[14] = 0.0f;
        mvInverse = mvInverse.getInversed();
        mvInverse.transpose();
        // Takes the first three elements of the first three columns, skipping 3, 7 and 11, so the
        // 3 x 3 matrix is in column order too.
        GLfloat normalMat[9] = {mvInverse.m[0], mvInverse.m[1], mvInverse.m[2], mvInverse.m[4], mvInverse.m[5],
                                mvInverse.m[6], mvInverse.m[8], mvInverse.m[9], mvInverse.m[10]};
        setUniformLocationWithMatrix3fv(_builtInUniforms[UNIFORM_NORMAL_MATRIX], normalMat, 1);
    }

    if (_flags.usesTime) {
        // Time is counted in frames, not read from a clock, so it slows down when frames take
        // longer than the interval. After 120 frames at 1/60 second it is 2, and RK_Time becomes
        // 0.2, 2, 4, 8.
        const float time = static_cast<float>(_director->getTotalFrames()) * _director->getAnimationInterval();
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], time / 10.0f, time, time * 2, time * 4);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }

    if (_flags.usesRandom) {
        // Maps rand() to the range from 0 to 1 where RAND_MAX is 2147483647, as on Android. The
        // largest results round up to 2147483648 as floats, so exactly 1 can occur.
        const float scale = 1.0f / 2147483648.0f;
        // Four numbers are drawn at each call, which advances the sequence shared with every other
        // user of rand(). Two draws with the same program therefore normally see different values.
        float r0 = static_cast<float>(std::rand()) * scale;
        float r1 = static_cast<float>(std::rand()) * scale;
        float r2 = static_cast<float>(std::rand()) * scale;
        float r3 = static_cast<float>(std::rand()) * scale;
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], r0, r1, r2, r3);
    }
}

} // namespace rook
