// One way of drawing a material: an ordered list of passes drawn one after another.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "rook/renderer/RenderState.h"

namespace rook {

class GLProgramState;
class Material;
class Pass;

class Technique : public RenderState {
    friend class Material;

public:
    static Technique* create(Material* parent);
    static Technique* createWithGLProgramState(Material* parent, GLProgramState* state);

    std::string getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    void addPass(Pass* pass);
    const std::vector<Pass*>& getPasses() const { return _passes; }
    // Null for an index outside 0 .. count - 1.
    Pass* getPassByIndex(ssize_t index) const
    {
        return index >= 0 && index < getPassCount() ? _passes[static_cast<size_t>(index)] : nullptr;
    }
    ssize_t getPassCount() const { return static_cast<ssize_t>(_passes.size()); }

    Technique* clone() const;

protected:
    Technique() = default;
    ~Technique() override;

    std::string _name;
    std::vector<Pass*> _passes;
};

} // namespace rook
