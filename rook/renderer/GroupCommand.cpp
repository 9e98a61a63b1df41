/*
 * Gives each group command a render queue id of its own for as long as it lives, adding a queue to
 * the renderer only when no released id is waiting.
 */
#include "rook/renderer/GroupCommand.h"

#include "rook/foundation/Director.h"
#include "rook/renderer/Renderer.h"

namespace rook {

GroupCommandManager::GroupCommandManager(Renderer* renderer) : _renderer(renderer) {}

GroupCommandManager::~GroupCommandManager() = default;

int GroupCommandManager::getGroupID()
{
    int id;
    if (!_unusedIDs.empty()) {
        id = _unusedIDs.back();
        _unusedIDs.pop_back();
    } else {
        id = _renderer->addRenderQueue();
    }
    _groupMapping[id] = true;
    return id;
}

// Release an id once per getGroupID: a duplicate in the list would give two commands the same
// queue.
void GroupCommandManager::releaseGroupID(int groupID)
{
    _groupMapping[groupID] = false;
    _unusedIDs.push_back(groupID);
}

GroupCommand::GroupCommand() : GroupCommand(Director::getInstance()->getRenderer()) {}

GroupCommand::GroupCommand(Renderer* renderer) : _renderer(renderer)
{
    _type = Type::GROUP_COMMAND;
    _renderQueueID = _renderer->getGroupCommandManager()->getGroupID();
}

// Reaches the manager through the stored renderer pointer, so the renderer must outlive its
// commands.
GroupCommand::~GroupCommand()
{
    _renderer->getGroupCommandManager()->releaseGroupID(_renderQueueID);
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
    auto* manager = _renderer->getGroupCommandManager();
    manager->releaseGroupID(_renderQueueID);
    _renderQueueID = manager->getGroupID();
}

} // namespace rook
