/*
 * Clips a node's children to the shape of a separate stencil node by bracketing both with custom
 * render commands. visit only queues the work, inside one group: the before step, the stencil, the
 * after-stencil step, the content, the final step. The three callbacks run later, when the
 * renderer executes the queue, and need that order, because _clippingActive, set by the first,
 * tells the other two which path was taken. The other methods keep the stencil's life cycle,
 * camera mask and shader program in step with the node.
 */
#include "rook/scene/ClippingNode.h"

#include <GLES2/gl2.h>

#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Log.h"
#include "rook/renderer/GLProgram.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/StencilStateManager.h"

namespace rook {

namespace {

// Gives the program to the node and its whole subtree, depth first.
void setProgram(Node* node, GLProgram* program)
{
    node->setGLProgram(program);
    for (Node* child : node->getChildren())
        setProgram(child, program);
}

} // namespace

ClippingNode::ClippingNode() : _stencilStateManager(new StencilStateManager()) {}

ClippingNode::~ClippingNode()
{
    if (_stencil) {
        _stencil->stopAllActions();
        _stencil->release();
    }
}

ClippingNode* ClippingNode::create()
{
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    auto* node = new (std::nothrow) ClippingNode();
    if (!node)
        return nullptr;
    if (!node->init(stencil)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil)
{
    setStencil(stencil);
    return true;
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil)
        _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil)
        _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (_stencil)
        _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (_stencil)
        _stencil->onExit();
    Node::onExit();
}

void ClippingNode::setStencil(Node* stencil)
{
    if (_stencil == stencil)
        return;

    // The outgoing stencil goes through both exit steps before the reference is dropped, since the
    // release may destroy it.
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    RK_SAFE_RELEASE(_stencil);

    _stencil = stencil;
    RK_SAFE_RETAIN(_stencil);
    // A stencil set on a running node has missed onEnter, so it is caught up here. The transition
    // callback is sent just when the node's own transition is over; otherwise
    // onEnterTransitionDidFinish delivers it later.
    if (_stencil && _running) {
        _stencil->onEnter();
        if (_isTransitionFinished)
            _stencil->onEnterTransitionDidFinish();
    }
    // Remembered before visit can swap in the alpha test program for this stencil, so that
    // setAlphaThreshold can put it back.
    if (_stencil)
        _originStencilProgram = _stencil->getGLProgram();
}

bool ClippingNode::hasContent() const { return !_children.empty(); }

float ClippingNode::getAlphaThreshold() const { return _stencilStateManager->getAlphaThreshold(); }

void ClippingNode::setAlphaThreshold(float alphaThreshold)
{
    // Back to plain drawing: the stencil gets the program it had before the alpha test.
    if (alphaThreshold == 1.0f && alphaThreshold != _stencilStateManager->getAlphaThreshold()) {
        if (_stencil)
            setProgram(_stencil, _originStencilProgram);
    }
    _stencilStateManager->setAlphaThreshold(alphaThreshold);
}

bool ClippingNode::isInverted() const { return _stencilStateManager->isInverted(); }

void ClippingNode::setInverted(bool inverted) { _stencilStateManager->setInverted(inverted); }

void ClippingNode::setCameraMask(unsigned short mask, bool applyChildren)
{
    // The stencil is no child, so the base call does not reach it; with a different mask, a camera
    // could draw the content without its stencil.
    Node::setCameraMask(mask, applyChildren);
    if (_stencil)
        _stencil->setCameraMask(mask, applyChildren);
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Without children even the node's own draw is skipped. Both early returns come before
    // pushMatrix, so the matrix stack stays balanced.
    if (!_visible || !hasContent())
        return;

    // Nothing to clip by: the children are drawn as those of a plain node.
    if (!_stencil) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    // Commands queued from here until popGroup go into the group's own queue, which keeps the
    // stencil steps together with the content they clip.
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beforeVisitCmd.init(_globalZOrder);
    // The lambda captures this and the renderer is given the command's address, so the node must
    // still exist when the queue is executed.
    _beforeVisitCmd.func = [this]() { onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmd);

    const float alphaThreshold = _stencilStateManager->getAlphaThreshold();
    if (alphaThreshold < 1) {
        // Only the stencil's pixels above the threshold reach the stencil buffer.
        GLProgram* program =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
        if (program) {
            const GLint alphaValueLocation =
                glGetUniformLocation(program->getProgram(), GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE);
            program->use();
            program->setUniformLocationWith1f(alphaValueLocation, alphaThreshold);
            // Repeated on each such visit, so nodes added to the stencil since the last one get
            // the program too.
            setProgram(_stencil, program);
        }
    }
    _stencil->visit(renderer, _modelViewTransform, flags);

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [this]() { onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    const bool visibleByCamera = isVisitableByVisitingCamera();
    sortAllChildren();
    size_t i = 0;
    // With sorted local orders -2, -1, 0, 3 this loop visits the first two and stops at index 2;
    // the node then draws itself and the second loop visits the rest. A null entry also ends this
    // loop and is skipped by the next.
    for (; i < _children.size(); ++i) {
        Node* child = _children[i];
        if (child && child->getLocalZOrder() < 0)
            child->visit(renderer, _modelViewTransform, flags);
        else
            break;
    }
    if (visibleByCamera)
        this->draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) {
        if (Node* child = _children[i])
            child->visit(renderer, _modelViewTransform, flags);
    }

    _afterVisitCmd.init(_globalZOrder);
    _afterVisitCmd.func = [this]() { onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmd);

    renderer->popGroup();

    _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void ClippingNode::onBeforeVisit()
{
    // Layer n needs stencil bit n of the frame buffer being drawn into.
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    const GLint layer = StencilStateManager::getCurrentLayer() + 1;
    // With 8 stencil bits, an enclosing layer of 6 makes this layer 7, which clips; an enclosing
    // layer of 7 makes it 8, which does not fit, and the fallback below runs. The bound of 32
    // keeps the layer a valid bit index in a 32-bit mask.
    _clippingActive = layer < stencilBits && layer < 32;
    if (_clippingActive) {
        _stencilStateManager->onBeforeVisit();
        return;
    }

    // Each of the two causes is said once: one must not hide the other.
    static bool s_warnedNoStencil = false;
    static bool s_warnedTooDeep = false;
    if (stencilBits <= 0) {
        if (!s_warnedNoStencil) {
            s_warnedNoStencil = true;
            log("ClippingNode: the frame buffer has no stencil buffer; drawing the content unclipped");
        }
    } else if (!s_warnedTooDeep) {
        s_warnedTooDeep = true;
        log("ClippingNode: %d nested clipping nodes need more than the %d stencil bits; drawing the content "
            "unclipped",
            layer + 1, stencilBits);
    }
    // Keep the stencil shape out of the picture, as the stencil buffer would have.
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    // The current masks are read, not assumed to be all on, because an enclosing node's pass may
    // have changed them.
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    for (int c = 0; c < 4; ++c)
        _savedColorMask[c] = colorMask[c];
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    _savedDepthMask = depthMask;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    if (auto* state = RenderState::StateBlock::_defaultState)
        state->setDepthWrite(false);
}

void ClippingNode::onAfterDrawStencil()
{
    if (_clippingActive) {
        _stencilStateManager->onAfterDrawStencil();
        return;
    }
    glColorMask(_savedColorMask[0], _savedColorMask[1], _savedColorMask[2], _savedColorMask[3]);
    glDepthMask(_savedDepthMask);
    if (auto* state = RenderState::StateBlock::_defaultState)
        state->setDepthWrite(_savedDepthMask != GL_FALSE);
}

void ClippingNode::onAfterVisit()
{
    // The manager's closing step pairs with its onBeforeVisit, which the fallback did not call, so
    // it is skipped in that case.
    if (_clippingActive)
        _stencilStateManager->onAfterVisit();
    _clippingActive = false;
}

} // namespace rook
