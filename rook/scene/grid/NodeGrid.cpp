/*
 * Drawing happens in two stages. Visiting the node only queues commands: a group that holds the
 * begin command, then whatever the target and the children add, then the end command. When the
 * renderer runs them, the begin command starts the grid's capture and the end command finishes it
 * and draws the mesh. The commands are members and call back into this node, so the node has to
 * outlive their execution.
 */
#include "rook/scene/grid/NodeGrid.h"

#include <new>

#include "rook/foundation/Director.h"
#include "rook/foundation/Macros.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/grid/GridBase.h"

namespace rook {

NodeGrid* NodeGrid::create()
{
    auto* node = new (std::nothrow) NodeGrid();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

NodeGrid* NodeGrid::create(const Rect& rect)
{
    NodeGrid* node = create();
    if (node)
        node->setGridRect(rect);
    return node;
}

NodeGrid::~NodeGrid()
{
    RK_SAFE_RELEASE(_nodeGrid);
    RK_SAFE_RELEASE(_gridTarget);
}

void NodeGrid::setTarget(Node* target)
{
    // Retaining before releasing keeps the target alive when the same node is set again and this
    // holds its last reference.
    RK_SAFE_RETAIN(target);
    RK_SAFE_RELEASE(_gridTarget);
    _gridTarget = target;
}

void NodeGrid::setGrid(GridBase* grid)
{
    RK_SAFE_RETAIN(grid);
    RK_SAFE_RELEASE(_nodeGrid);
    _nodeGrid = grid;
}

bool NodeGrid::hasActiveGrid() const { return _nodeGrid && _nodeGrid->isActive(); }

void NodeGrid::onGridBeginDraw()
{
    // Asked when the command runs, not when it was queued, so a grid switched off in between
    // starts no capture.
    if (hasActiveGrid())
        _nodeGrid->beforeDraw();
}

void NodeGrid::onGridEndDraw()
{
    if (hasActiveGrid())
        _nodeGrid->afterDraw(this);
}

void NodeGrid::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Commands added up to popGroup go to this group's own queue, which keeps the begin and end
    // commands around the subtree's drawing.
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _director->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    _director->loadMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    Director::Projection beforeProjectionType = Director::Projection::DEFAULT;
    const bool gridActive = hasActiveGrid();
    if (gridActive) {
        beforeProjectionType = _director->getProjection();
        // Replaced before the target and children are visited, so they are visited under the
        // grid's window-pixel projection.
        _nodeGrid->set2DProjection();
    }

    _gridBeginCommand.init(_globalZOrder);
    _gridBeginCommand.func = [this] { onGridBeginDraw(); };
    renderer->addCommand(&_gridBeginCommand);

    if (_gridTarget)
        _gridTarget->visit(renderer, _modelViewTransform, flags);

    visitChildrenAndDraw(renderer, flags);

    // The grid may have been switched on or off while the subtree was visited; the
    // projection is put back only when it was replaced above.
    if (gridActive)
        _director->setProjection(beforeProjectionType);

    _gridEndCommand.init(_globalZOrder);
    _gridEndCommand.func = [this] { onGridEndDraw(); };
    renderer->addCommand(&_gridEndCommand);

    renderer->popGroup();
    _director->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
}

} // namespace rook
