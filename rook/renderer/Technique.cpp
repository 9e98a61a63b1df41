/*
 * Builds and copies an ordered list of passes, holding one reference to each pass from addPass
 * until the destructor. The factories and clone return autoreleased objects, so a caller that
 * keeps one must retain it.
 */
#include "rook/renderer/Technique.h"

#include <new>

#include "rook/renderer/Material.h"
#include "rook/renderer/Pass.h"

namespace rook {

Technique::~Technique()
{
    for (Pass* pass : _passes) pass->release();
}

Technique* Technique::create(Material* parent)
{
    auto* technique = new (std::nothrow) Technique();
    if (!technique) return nullptr;
    technique->_parent = parent;
    technique->autorelease();
    return technique;
}

Technique* Technique::createWithGLProgramState(Material* parent, GLProgramState* state)
{
    Technique* technique = create(parent);
    if (technique) {
        if (Pass* pass = Pass::createWithGLProgramState(technique, state)) technique->addPass(pass);
    }
    return technique;
}

void Technique::addPass(Pass* pass)
{
    if (!pass) return;
    pass->retain();
    _passes.push_back(pass);
}

Technique* Technique::clone() const
{
    auto* technique = new (std::nothrow) Technique();
    if (!technique) return nullptr;
    technique->_name = _name;
    RenderState::copyInto(technique);
    // Each pass is cloned and pointed at the new technique, so the copy shares no Pass object with
    // the source. A pass that cannot be cloned is left out.
    for (Pass* pass : _passes) {
        Pass* copy = pass->clone();
        if (!copy) continue;
        copy->setParent(technique);
        technique->addPass(copy);
    }
    technique->autorelease();
    return technique;
}

} // namespace rook
