// A node that hosts a grid: its target node and its children are drawn between two custom
// commands; while the grid is active the first redirects their drawing into the grid's
// texture and the second ends the capture and draws the grid's mesh. Without an active grid
// the subtree draws as usual.
#pragma once

#include "rook/foundation/Geometry.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/GroupCommand.h"
#include "rook/scene/Node.h"

namespace rook {

class GridBase;

class NodeGrid : public Node {
public:
    static NodeGrid* create();
    // With the rect the grid effects cover (a zero rect: the whole capture texture).
    static NodeGrid* create(const Rect& rect);

    // The node drawn first, before every child.
    void setTarget(Node* target);
    Node* getTarget() const { return _gridTarget; }

    GridBase* getGrid() { return _nodeGrid; }
    const GridBase* getGrid() const { return _nodeGrid; }
    void setGrid(GridBase* grid);

    void setGridRect(const Rect& gridRect) { _gridRect = gridRect; }
    const Rect& getGridRect() const { return _gridRect; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    NodeGrid() = default;
    ~NodeGrid() override;

protected:
    void onGridBeginDraw();
    void onGridEndDraw();
    bool hasActiveGrid() const;

    Node* _gridTarget = nullptr; // retained
    GridBase* _nodeGrid = nullptr; // retained
    GroupCommand _groupCommand;
    CustomCommand _gridBeginCommand;
    CustomCommand _gridEndCommand;
    Rect _gridRect;
};

} // namespace rook
