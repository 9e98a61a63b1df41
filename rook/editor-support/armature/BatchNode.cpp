/*
 * Keeps armature children pointing at their batch node and wraps their drawing in render groups.
 * Both addChild overloads pass through adopted, which sets the link, and removeChild clears it.
 * draw walks the children in order, opening a group at the first armature of a run and closing it
 * at the next child of another kind.
 */
#include "rook/editor-support/armature/BatchNode.h"

#include <new>

#include "rook/editor-support/armature/Armature.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GroupCommand.h"
#include "rook/renderer/Renderer.h"

namespace rookstudio {

BatchNode* BatchNode::create()
{
    auto* node = new (std::nothrow) BatchNode();
    if (node == nullptr)
        return nullptr;
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

BatchNode::BatchNode() = default;

BatchNode::~BatchNode() = default;

bool BatchNode::init()
{
    const bool done = Node::init();
    setGLProgramState(rook::GLProgramState::getOrCreateWithGLProgramName(rook::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return done;
}

void BatchNode::adopted(rook::Node* child)
{
    if (auto* armature = dynamic_cast<Armature*>(child)) {
        armature->setBatchNode(this);
        if (_groups.empty())
            _groups.emplace_back(new rook::GroupCommand());
    }
}

void BatchNode::addChild(rook::Node* child, int localZOrder, int tag)
{
    Node::addChild(child, localZOrder, tag);
    adopted(child);
}

void BatchNode::addChild(rook::Node* child, int localZOrder, const std::string& name)
{
    Node::addChild(child, localZOrder, name);
    adopted(child);
}

void BatchNode::removeChild(rook::Node* child, bool cleanup)
{
    // The link is cleared before the base call, since removal may release the last reference to
    // the child.
    if (auto* armature = dynamic_cast<Armature*>(child))
        armature->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
}

void BatchNode::visit(rook::Renderer* renderer, const rook::Mat4& parentTransform, uint32_t parentFlags)
{
    visitDrawingChildren(this, renderer, parentTransform, parentFlags);
}

void BatchNode::draw(rook::Renderer* renderer, const rook::Mat4& transform, uint32_t flags)
{
    // Restarting the count reuses the commands of earlier draws from the front, so the list grows
    // only when a draw has more runs than there are commands. Children armature, armature, sprite,
    // armature take two groups, with the sprite drawn between them.
    _groupsUsed = 0;
    bool inGroup = false;
    for (size_t i = 0; i < _children.size(); ++i) {
        rook::Node* child = _children[i];
        if (dynamic_cast<Armature*>(child) != nullptr) {
            if (!inGroup) {
                if (static_cast<size_t>(_groupsUsed) == _groups.size())
                    _groups.emplace_back(new rook::GroupCommand());
                rook::GroupCommand* group = _groups[static_cast<size_t>(_groupsUsed++)].get();
                group->init(_globalZOrder);
                renderer->addCommand(group);
                renderer->pushGroup(group->getRenderQueueID());
                inGroup = true;
            }
        } else if (inGroup) {
            renderer->popGroup();
            inGroup = false;
        }
        child->visit(renderer, transform, flags);
    }
    // A run that reaches the last child is still open here; this pop matches its pushGroup.
    if (inGroup)
        renderer->popGroup();
}

} // namespace rookstudio
