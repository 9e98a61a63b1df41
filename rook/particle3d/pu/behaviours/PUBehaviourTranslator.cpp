/*
 * Creates the behaviour named by a script object, adds it to the parent technique's templates and
 * lets the translator of its kind read the children. An empty or unknown type word leaves the node
 * untouched.
 */
#include "rook/particle3d/pu/behaviours/PUBehaviourTranslator.h"

#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/behaviours/PUBehaviour.h"
#include "rook/particle3d/pu/behaviours/PUBehaviourManager.h"

namespace rook {

void PUBehaviourTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    const std::string& type = obj->name;
    if (type.empty())
        return;
    PUBehaviourManager* manager = PUBehaviourManager::Instance();
    PUScriptTranslator* kindTranslator = manager->getTranslator(type);
    if (!kindTranslator)
        return;
    PUBehaviour* behaviour = manager->createBehaviour(type);
    if (!behaviour)
        return;
    _behaviour = behaviour;
    behaviour->setBehaviourType(type);
    if (obj->parent && obj->parent->context)
        static_cast<PUParticleSystem3D*>(obj->parent->context)->addBehaviourTemplate(behaviour);
    // Set before the children are walked, so that a kind translator can reach the behaviour
    // through a child's parent.
    obj->context = behaviour;

    for (PUAbstractNode* child : obj->children) {
        if (child->type == ANT_PROPERTY) {
            kindTranslator->translateChildProperty(compiler, child);
        } else if (child->type == ANT_OBJECT) {
            // Objects the kind translator declines go through the general node processing;
            // declined properties are dropped.
            if (!kindTranslator->translateChildObject(compiler, child))
                processNode(compiler, child);
        }
    }
}

} // namespace rook
