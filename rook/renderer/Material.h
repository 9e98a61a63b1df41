// How a 3D mesh is drawn: techniques (one current) made of passes, read from material files in
// the nested property format or built in code. Material, technique and pass are render states
// chained by parent links, so a pass inherits the fixed-function states set above it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "rook/renderer/RenderState.h"

namespace rook {

class GLProgramState;
class Node;
class Pass;
class Properties;
class Technique;

class Material : public RenderState {
public:
    // Null when the path resolves to nothing or the file cannot be read as a material.
    static Material* createWithFilename(const std::string& path);
    static Material* createWithProperties(Properties* materialProperties);
    static Material* createWithGLStateProgram(GLProgramState* programState);

    std::string getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    Technique* getTechnique() const { return _currentTechnique; }
    const std::vector<Technique*>& getTechniques() const { return _techniques; }
    Technique* getTechniqueByName(const std::string& name) const;
    // Null for an index outside 0 .. count - 1.
    Technique* getTechniqueByIndex(ssize_t index) const
    {
        return index >= 0 && index < getTechniqueCount() ? _techniques[static_cast<size_t>(index)] : nullptr;
    }
    ssize_t getTechniqueCount() const { return static_cast<ssize_t>(_techniques.size()); }
    void addTechnique(Technique* technique);
    void setTechnique(const std::string& techniqueName);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }

    virtual Material* clone() const;

protected:
    Material() = default;
    ~Material() override;

    bool initWithGLProgramState(GLProgramState* state);
    bool initWithFile(const std::string& path);
    bool initWithProperties(Properties* materialProperties);

    bool parseProperties(Properties* properties);
    bool parseTechnique(Properties* techniqueProperties);
    bool parsePass(Technique* technique, Properties* passProperties);
    bool parseShader(Pass* pass, Properties* shaderProperties);
    bool parseSampler(GLProgramState* glProgramState, Properties* samplerProperties);
    bool parseUniform(GLProgramState* programState, Properties* properties, const char* uniformName);
    bool parseRenderState(RenderState* renderState, Properties* properties);

    std::string _name;
    std::vector<Technique*> _techniques;
    Technique* _currentTechnique = nullptr;
    Node* _target = nullptr;
};

} // namespace rook
