// One linked GLES 2 shader program: compiled with the engine's precision header, built-in
// uniform declarations and compile-time defines in front of each stage, the engine's vertex
// attribute names bound to fixed indices, its attributes and user uniforms discovered after
// linking, and a per-location cache of the last value sent to each uniform.
#pragma once

#include <GLES2/gl2.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/renderer/GLStateCache.h"

namespace rook {

class Director;

struct VertexAttrib {
    GLuint index = 0;
    GLint size = 0;
    GLenum type = 0;
    std::string name;
};

struct Uniform {
    GLint location = -1;
    GLint size = 0;
    GLenum type = 0;
    std::string name;
};

class GLProgram : public Ref {
    friend class GLProgramState;

public:
    enum {
        VERTEX_ATTRIB_POSITION = 0,
        VERTEX_ATTRIB_COLOR,
        VERTEX_ATTRIB_TEX_COORD,
        VERTEX_ATTRIB_TEX_COORD1,
        VERTEX_ATTRIB_TEX_COORD2,
        VERTEX_ATTRIB_TEX_COORD3,
        VERTEX_ATTRIB_NORMAL,
        VERTEX_ATTRIB_BLEND_WEIGHT,
        VERTEX_ATTRIB_BLEND_INDEX,
        VERTEX_ATTRIB_TANGENT,
        VERTEX_ATTRIB_BINORMAL,
        VERTEX_ATTRIB_MAX,
    };

    enum {
        UNIFORM_AMBIENT_COLOR,
        UNIFORM_P_MATRIX,
        UNIFORM_MULTIVIEW_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_MULTIVIEW_MVP_MATRIX,
        UNIFORM_NORMAL_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER0,
        UNIFORM_SAMPLER1,
        UNIFORM_SAMPLER2,
        UNIFORM_SAMPLER3,
        UNIFORM_MAX,
    };

    // Keys of the built-in programs in the program cache.
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST;
    static const char* SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV;
    static const char* SHADER_NAME_POSITION_COLOR;
    static const char* SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE;
    static const char* SHADER_NAME_POSITION_COLOR_NO_MVP;
    static const char* SHADER_NAME_POSITION_TEXTURE;
    static const char* SHADER_NAME_POSITION_TEXTURE_U_COLOR;
    static const char* SHADER_NAME_POSITION_TEXTURE_A8_COLOR;
    static const char* SHADER_NAME_POSITION_U_COLOR;
    static const char* SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR;
    static const char* SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
    static const char* SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
    static const char* SHADER_NAME_POSITION_GRAYSCALE;
    static const char* SHADER_NAME_LABEL_NORMAL;
    static const char* SHADER_NAME_LABEL_OUTLINE;
    static const char* SHADER_3D_POSITION;
    static const char* SHADER_3D_POSITION_TEXTURE;
    static const char* SHADER_3D_SKINPOSITION_TEXTURE;
    static const char* SHADER_3D_POSITION_NORMAL;
    static const char* SHADER_3D_POSITION_NORMAL_TEXTURE;
    static const char* SHADER_3D_SKINPOSITION_NORMAL_TEXTURE;
    static const char* SHADER_3D_POSITION_BUMPEDNORMAL_TEXTURE;
    static const char* SHADER_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE;
    static const char* SHADER_3D_PARTICLE_COLOR;
    static const char* SHADER_3D_PARTICLE_TEXTURE;
    static const char* SHADER_3D_SKYBOX;
    static const char* SHADER_3D_TERRAIN;
    static const char* SHADER_CAMERA_CLEAR;
    static const char* SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR;
    static const char* SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY;
    static const char* SHADER_NAME_ETC1AS_POSITION_TEXTURE_GRAY_NO_MVP;
    static const char* SHADER_LAYER_RADIAL_GRADIENT;
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR_LIGHTEN;
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR_LIGHTEN_NO_MVP;

    // Built-in uniform names, indexed as UNIFORM_*.
    static const char* UNIFORM_NAME_AMBIENT_COLOR;
    static const char* UNIFORM_NAME_P_MATRIX;
    static const char* UNIFORM_NAME_MULTIVIEW_P_MATRIX;
    static const char* UNIFORM_NAME_MV_MATRIX;
    static const char* UNIFORM_NAME_MVP_MATRIX;
    static const char* UNIFORM_NAME_MULTIVIEW_MVP_MATRIX;
    static const char* UNIFORM_NAME_NORMAL_MATRIX;
    static const char* UNIFORM_NAME_TIME;
    static const char* UNIFORM_NAME_SIN_TIME;
    static const char* UNIFORM_NAME_COS_TIME;
    static const char* UNIFORM_NAME_RANDOM01;
    static const char* UNIFORM_NAME_SAMPLER0;
    static const char* UNIFORM_NAME_SAMPLER1;
    static const char* UNIFORM_NAME_SAMPLER2;
    static const char* UNIFORM_NAME_SAMPLER3;
    static const char* UNIFORM_NAME_ALPHA_TEST_VALUE;

    // Attribute names, indexed as VERTEX_ATTRIB_*.
    static const char* ATTRIBUTE_NAME_COLOR;
    static const char* ATTRIBUTE_NAME_POSITION;
    static const char* ATTRIBUTE_NAME_TEX_COORD;
    static const char* ATTRIBUTE_NAME_TEX_COORD1;
    static const char* ATTRIBUTE_NAME_TEX_COORD2;
    static const char* ATTRIBUTE_NAME_TEX_COORD3;
    static const char* ATTRIBUTE_NAME_NORMAL;
    static const char* ATTRIBUTE_NAME_BLEND_WEIGHT;
    static const char* ATTRIBUTE_NAME_BLEND_INDEX;
    static const char* ATTRIBUTE_NAME_TANGENT;
    static const char* ATTRIBUTE_NAME_BINORMAL;

    // The text declaring the built-in uniforms, put in front of every stage.
    static const char* BUILTIN_UNIFORM_BLOCK;

    GLProgram();
    ~GLProgram() override;

    static GLProgram* createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
    static GLProgram* createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                           const std::string& compileTimeDefines);
    static GLProgram* createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                                           const std::string& compileTimeHeaders,
                                           const std::string& compileTimeDefines);
    static GLProgram* createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename);
    static GLProgram* createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                          const std::string& compileTimeDefines);
    static GLProgram* createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                          const std::string& compileTimeHeaders,
                                          const std::string& compileTimeDefines);

    bool initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
    bool initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                            const std::string& compileTimeDefines);
    bool initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray,
                            const std::string& compileTimeHeaders, const std::string& compileTimeDefines);
    bool initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename);
    bool initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                           const std::string& compileTimeDefines);
    bool initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                           const std::string& compileTimeHeaders, const std::string& compileTimeDefines);

    Uniform* getUniform(const std::string& name);
    VertexAttrib* getVertexAttrib(const std::string& name);
    const std::unordered_map<std::string, Uniform>& getUniforms() const { return _userUniforms; }
    const std::unordered_map<std::string, VertexAttrib>& getVertexAttribs() const { return _vertexAttribs; }

    void bindAttribLocation(const std::string& attributeName, GLuint index) const;
    GLint getAttribLocation(const std::string& attributeName) const;
    GLint getUniformLocation(const std::string& attributeName) const;
    GLint getUniformLocationForName(const char* name) const;
    GLint getBuiltinUniformLocation(int index) const { return _builtInUniforms[index]; }

    bool link();
    // Inline: every draw makes its program current, mostly the one that already is.
    void use() { GL::useProgram(_program); }
    void updateUniforms();
    void reset();

    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith2i(GLint location, GLint i1, GLint i2);
    void setUniformLocationWith3i(GLint location, GLint i1, GLint i2, GLint i3);
    void setUniformLocationWith4i(GLint location, GLint i1, GLint i2, GLint i3, GLint i4);
    void setUniformLocationWith2iv(GLint location, GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith3iv(GLint location, GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith4iv(GLint location, GLint* ints, unsigned int numberOfArrays);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith1fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith2fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith3fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    // Inline: program states send the colour and palette meshes set every frame through it.
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays)
    {
        if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * numberOfArrays))
            glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
    void setUniformLocationWithMatrix2fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix3fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);

    void setUniformsForBuiltins();
    // Inline for the common case of 3D programs: the model-view-projection matrix alone.
    void setUniformsForBuiltins(const Mat4& modelView)
    {
        if (_flags.usesMore)
            setEveryBuiltin(modelView);
        else if (_flags.usesMVP)
            setMVPBuiltin(modelView);
    }

    std::string getVertexShaderLog() const;
    std::string getFragmentShaderLog() const;
    // The program's info log (after a failed link, for example).
    std::string getProgramLog() const;

    virtual std::string getDescription() const;

    GLuint getProgram() const { return _program; }

    // Whether the vertex stage places vertices with the built-in projection alone: gl_Position
    // is the projection (or model-view-projection) times the vertex, and nothing else is
    // derived from those matrices. Scaling the projection then scales the clip-space positions
    // and changes nothing else, which the renderer's guard band relies on. Set for the built-in
    // 2D programs.
    bool scalesWithProjection() const { return _scalesWithProjection; }
    void setScalesWithProjection(bool scales) { _scalesWithProjection = scales; }

    // "\n#define A\n#define B\n" for "A;B" (empty pieces skipped, empty text for empty defines).
    static std::string expandDefines(const std::string& defines);

protected:
    void setEveryBuiltin(const Mat4& modelView);
    void setMVPBuiltin(const Mat4& modelView);
    // Whether the value differs from the last one sent to the location; it is then kept as the
    // last one. A location already holding a value of at least that size is compared in place.
    bool updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes)
    {
        const size_t index = static_cast<size_t>(location);
        if (location >= 0 && index < _directUniformValues.size()) {
            CachedValue& cached = _directUniformValues[index];
            if (cached.bytes && bytes <= cached.length) {
                if (std::memcmp(cached.bytes, data, bytes) == 0) return false;
                std::memcpy(cached.bytes, data, bytes);
                return true;
            }
        }
        return updateUniformLocationFirst(location, data, bytes);
    }
    // The same for a location without a value of that size yet.
    bool updateUniformLocationFirst(GLint location, const GLvoid* data, unsigned int bytes);
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source, const std::string& convertedDefines,
                       const std::string& compileTimeHeaders);
    void bindPredefinedVertexAttribs();
    void parseVertexAttribs();
    void parseUniforms();
    void clearHashUniforms();
    std::string logForOpenGLShader(GLuint shader) const;

    GLuint _program = 0;
    unsigned _contextGeneration = 0;   // GL context generation the program and shaders were made under
    GLuint _vertShader = 0;
    GLuint _fragShader = 0;
    GLint _builtInUniforms[UNIFORM_MAX];
    std::unordered_map<std::string, Uniform> _userUniforms;
    std::unordered_map<std::string, VertexAttrib> _vertexAttribs;
    struct CachedValue {
        unsigned char* bytes = nullptr;
        unsigned int length = 0;
    };
    // The last value sent to each location: locations below kDirectLocations (all of them on
    // the drivers met so far) by index, others by a look-up.
    static constexpr GLint kDirectLocations = 1024;
    CachedValue* cachedValueAt(GLint location)
    {
        if (location < kDirectLocations) {
            const size_t index = static_cast<size_t>(location);
            if (index >= _directUniformValues.size()) _directUniformValues.resize(index + 1);
            return &_directUniformValues[index];
        }
        return &_hashForUniforms[location];
    }
    std::vector<CachedValue> _directUniformValues;
    std::unordered_map<GLint, CachedValue> _hashForUniforms;
    Director* _director = nullptr;
    bool _scalesWithProjection = false;

    struct Flags {
        unsigned int usesTime : 1;
        unsigned int usesNormal : 1;
        unsigned int usesMVP : 1;
        unsigned int usesMultiViewMVP : 1;
        unsigned int usesMV : 1;
        unsigned int usesP : 1;
        unsigned int usesMultiViewP : 1;
        unsigned int usesRandom : 1;
        // A built-in other than the model-view-projection matrix.
        unsigned int usesMore : 1;
        Flags() { setFlagsToZero(); }
        void setFlagsToZero()
        {
            usesTime = usesNormal = usesMVP = usesMultiViewMVP = usesMV = usesP = usesMultiViewP = usesRandom = 0;
            usesMore = 0;
        }
    } _flags;
};

} // namespace rook
