// A shader program together with the values one user wants its user uniforms and vertex
// attributes to have. Nodes that share a program and set nothing of their own share one state
// from GLProgramStateCache; applying a state makes its program current, sets the built-in
// uniforms for a model-view matrix, binds the attribute arrays and uploads every user uniform.
#pragma once

#include <GLES2/gl2.h>

#include <sys/types.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Mat4.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"

namespace rook {

class GLProgram;
class Texture2D;
class Node;
struct Uniform;
struct VertexAttrib;

class UniformValue {
    friend class GLProgram;
    friend class GLProgramState;

public:
    UniformValue();
    UniformValue(Uniform* uniform, GLProgram* glprogram);
    UniformValue(const UniformValue& o);
    ~UniformValue();
    UniformValue& operator=(const UniformValue& o);

    void setFloat(float value);
    void setInt(int value);
    // Inline, as setVec4 and setVec4v: meshes set their colour and palette every frame.
    void setFloatv(ssize_t size, const float* pointer)
    {
        releaseTexture();
        _value.floatv.pointer = pointer;
        _value.floatv.size = static_cast<GLsizei>(size);
        _type = Type::POINTER;
    }
    void setVec2(const Vec2& value);
    void setVec2v(ssize_t size, const Vec2* pointer);
    void setVec3(const Vec3& value);
    void setVec3v(ssize_t size, const Vec3* pointer);
    void setVec4(const Vec4& value)
    {
        releaseTexture();
        _value.v4Value[0] = value.x;
        _value.v4Value[1] = value.y;
        _value.v4Value[2] = value.z;
        _value.v4Value[3] = value.w;
        _type = Type::VALUE;
    }
    void setVec4v(ssize_t size, const Vec4* pointer) { setFloatv(size, reinterpret_cast<const float*>(pointer)); }
    void setMat4(const Mat4& value);
    // Binds the texture on the given unit; false (and nothing changes) when the unit is beyond
    // the units the GL state cache tracks.
    bool setTexture(GLuint textureId, GLuint textureUnit);
    bool setTexture(Texture2D* texture, GLuint textureUnit);

    void apply();

    Uniform* getUniform() const { return _uniform; }

protected:
    // apply(), inline where a program state applies its values.
    void send();
    void sendOther();
    enum class Type { VALUE, POINTER };

    // Lets go of the texture the value holds, if any.
    void releaseTexture()
    {
        if (_ownsTexture) releaseOwnedTexture();
    }
    void releaseOwnedTexture();

    Uniform* _uniform = nullptr;
    GLProgram* _glprogram = nullptr;
    Type _type = Type::VALUE;
    // Whether _value.tex.texture is a texture the value retained (set by setTexture), whatever
    // the uniform's kind.
    bool _ownsTexture = false;

    union U {
        float floatValue;
        int intValue;
        float v2Value[2];
        float v3Value[3];
        float v4Value[4];
        float matrixValue[16];
        struct {
            GLuint textureId;
            GLuint textureUnit;
            Texture2D* texture;
        } tex;
        struct {
            const float* pointer;
            GLsizei size;
        } floatv;
        U() { std::fill(matrixValue, matrixValue + 16, 0.f); tex.texture = nullptr; }
    } _value;
};

class VertexAttribValue {
    friend class GLProgram;
    friend class GLProgramState;

public:
    explicit VertexAttribValue(VertexAttrib* vertexAttrib = nullptr);

    void setPointer(GLint size, GLenum type, GLboolean normalized, GLsizei stride, GLvoid* pointer);
    void apply();

    VertexAttrib* getVertexAttrib() const { return _vertexAttrib; }
    bool isEnabled() const { return _enabled; }

protected:
    VertexAttrib* _vertexAttrib = nullptr;
    bool _enabled = false;
    struct {
        GLint size = 0;
        GLenum type = 0;
        GLboolean normalized = GL_FALSE;
        GLsizei stride = 0;
        GLvoid* pointer = nullptr;
    } _value;
};

class GLProgramState : public Ref {
public:
    // Resolves auto-binding names ("MODEL_VIEW_MATRIX", ...) for a node; none is registered by
    // default, so auto-bindings are only recorded.
    class AutoBindingResolver {
    public:
        AutoBindingResolver();
        virtual ~AutoBindingResolver();
        virtual bool resolveAutoBinding(GLProgramState* glProgramState, Node* node, const std::string& uniform,
                                        const std::string& autoBinding) = 0;
    };

    static GLProgramState* create(GLProgram* glprogram);
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* glprogram);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& glProgramName);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& glProgramName, Texture2D* texture);
    static GLProgramState* getOrCreateWithShaders(const std::string& vertexShader, const std::string& fragShader,
                                                  const std::string& compileTimeDefines);

    GLProgramState* clone() const;

    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    void applyAttributes(bool applyAttribFlags = true);
    void applyUniforms();
    // applyGLProgram(modelView) and applyUniforms() in one, for the draw that follows.
    void applyForDraw(const Mat4& modelView);

    void setGLProgram(GLProgram* glprogram);
    GLProgram* getGLProgram() const { return _glprogram; }

    uint32_t getVertexAttribsFlags() const { return _vertexAttribsFlags; }
    ssize_t getVertexAttribCount() const { return static_cast<ssize_t>(_attributes.size()); }
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                GLsizei stride, GLvoid* pointer);

    ssize_t getUniformCount() const { return static_cast<ssize_t>(_uniforms.size()); }

    void setUniformInt(const std::string& uniformName, int value);
    void setUniformFloat(const std::string& uniformName, float value);
    void setUniformFloatv(const std::string& uniformName, ssize_t size, const float* pointer);
    void setUniformVec2(const std::string& uniformName, const Vec2& value);
    void setUniformVec2v(const std::string& uniformName, ssize_t size, const Vec2* pointer);
    void setUniformVec3(const std::string& uniformName, const Vec3& value);
    void setUniformVec3v(const std::string& uniformName, ssize_t size, const Vec3* pointer);
    void setUniformVec4(const std::string& uniformName, const Vec4& value);
    void setUniformVec4v(const std::string& uniformName, ssize_t size, const Vec4* pointer);
    void setUniformMat4(const std::string& uniformName, const Mat4& value);
    void setUniformTexture(const std::string& uniformName, Texture2D* texture);
    void setUniformTexture(const std::string& uniformName, GLuint textureId);

    void setUniformInt(GLint uniformLocation, int value);
    void setUniformFloat(GLint uniformLocation, float value);
    void setUniformFloatv(GLint uniformLocation, ssize_t size, const float* pointer);
    void setUniformVec2(GLint uniformLocation, const Vec2& value);
    void setUniformVec2v(GLint uniformLocation, ssize_t size, const Vec2* pointer);
    void setUniformVec3(GLint uniformLocation, const Vec3& value);
    void setUniformVec3v(GLint uniformLocation, ssize_t size, const Vec3* pointer);
    void setUniformVec4(GLint uniformLocation, const Vec4& value);
    void setUniformVec4v(GLint uniformLocation, ssize_t size, const Vec4* pointer);
    void setUniformMat4(GLint uniformLocation, const Mat4& value);
    void setUniformTexture(GLint uniformLocation, Texture2D* texture);
    void setUniformTexture(GLint uniformLocation, GLuint textureId);

    UniformValue* getUniformValue(const std::string& uniformName);
    UniformValue* getUniformValue(GLint uniformLocation);
    // A number that changes whenever the uniform values are made again (a new program, a new
    // state): a UniformValue pointer taken from this state stays valid while it is the same, so
    // a caller that sets the same uniforms every frame looks them up once.
    unsigned getUniformLayout() const { return _uniformLayout; }
    // The texture unit recorded for a sampler uniform, or -1.
    int getTextureUnit(const std::string& uniformName) const;

    void setNodeBinding(Node* node);
    Node* getNodeBinding() const { return _nodeBinding; }
    void setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding);
    // Resolves one auto binding now: the built-in ones, then the registered resolvers.
    void applyAutoBinding(const std::string& uniformName, const std::string& autoBinding);
    const std::unordered_map<std::string, std::string>& getAutoBindings() const { return _autoBindings; }

    bool init(GLProgram* program);

    GLProgramState();
    ~GLProgramState() override;

protected:
    void resetGLProgram();
    void updateUniformsAndAttributes()
    {
        if (_uniformAttributeValueDirty) updateUniformsAndAttributesNow();
    }
    void updateUniformsAndAttributesNow();
    VertexAttribValue* getVertexAttribValue(const std::string& attributeName);
    // The unit for a texture uniform: the one recorded for the name, else the next free one.
    // -1 when every tracked unit is taken.
    int unitForTexture(const std::string& uniformName);
    void setUniformTextureValue(UniformValue* v, Texture2D* texture, GLuint textureId);

    // The values in the order applyUniforms uploads them, made again with the map.
    void listUniforms();

    bool _uniformAttributeValueDirty = true;
    std::unordered_map<std::string, GLint> _uniformsByName;
    std::unordered_map<GLint, UniformValue> _uniforms;
    std::vector<UniformValue*> _uniformList;
    unsigned _uniformLayout = 0;
    std::unordered_map<std::string, VertexAttribValue> _attributes;
    std::unordered_map<std::string, int> _boundTextureUnits;
    int _textureUnitIndex = 4;
    uint32_t _vertexAttribsFlags = 0;
    GLProgram* _glprogram = nullptr;
    Node* _nodeBinding = nullptr;
    std::unordered_map<std::string, std::string> _autoBindings;

    static std::vector<AutoBindingResolver*> _customAutoBindingResolvers;
};

class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    GLProgramState* getGLProgramState(GLProgram* program);
    void removeUnusedGLProgramState();
    void removeAllGLProgramState();

private:
    GLProgramStateCache() = default;
    ~GLProgramStateCache();
    std::unordered_map<GLProgram*, GLProgramState*> _glProgramStates;
    static GLProgramStateCache* s_instance;
};

} // namespace rook
