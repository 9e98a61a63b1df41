// A command that opens a nested render queue: nodes that draw their subtree as one unit
// (clipping, render textures, grids) queue it, push its queue id, visit their children and pop.
#pragma once

#include <unordered_map>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/renderer/RenderCommand.h"

namespace rook {

class Renderer;

// Hands out render-queue ids, reusing the last released first. Queues are never deleted.
class GroupCommandManager : public Ref {
public:
    explicit GroupCommandManager(Renderer* renderer);
    ~GroupCommandManager() override;

    int getGroupID();
    void releaseGroupID(int groupID);

private:
    Renderer* _renderer;
    std::unordered_map<int, bool> _groupMapping;
    std::vector<int> _unusedIDs;
};

class GroupCommand : public RenderCommand {
public:
    // Takes an id from the director's renderer.
    GroupCommand();
    // Takes an id from the given renderer.
    explicit GroupCommand(Renderer* renderer);
    ~GroupCommand() override;

    // Stores the global order and takes an id again (the one just given back when nothing
    // else took one in between).
    void init(float globalOrder);

    int getRenderQueueID() const { return _renderQueueID; }

private:
    Renderer* _renderer;
    int _renderQueueID;
};

} // namespace rook
