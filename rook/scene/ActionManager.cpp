#include "rook/scene/ActionManager.h"

#include <sys/types.h>

#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionInterval.h"

namespace rook {

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::TargetRecord* ActionManager::find(const Node* target) const
{
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : it->second;
}

ActionManager::Cursor::Cursor(ActionManager* manager, TargetRecord* start)
    : record(start), _manager(manager)
{
    _manager->_cursors.push_back(this);
}

ActionManager::Cursor::~Cursor()
{
    _manager->_cursors.pop_back();
}

void ActionManager::deleteRecord(TargetRecord* record)
{
    // Unlink first: releasing the actions or the target may run destructors that ask the
    // manager about this target again, or delete further records.
    for (Cursor* cursor : _cursors)
        if (cursor->record == record)
            cursor->record = record->next;
    _targets.erase(record->target);
    if (record->prev)
        record->prev->next = record->next;
    else
        _first = record->next;
    if (record->next)
        record->next->prev = record->prev;
    else
        _last = record->prev;

    std::vector<Action*> actions;
    actions.swap(record->actions);
    Node* target = record->target;
    delete record;
    for (Action* action : actions)
        letGo(action, target);
    target->release();
}

void ActionManager::letGo(Action* action, const Node* target)
{
    action->forgetTarget(target);
    action->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target)
        return;

    TargetRecord* record = find(target);
    if (!record) {
        record = new TargetRecord();
        record->paused = paused;
        record->target = target;
        target->retain();
        record->prev = _last;
        if (_last)
            _last->next = record;
        else
            _first = record;
        _last = record;
        _targets[target] = record;
    }

    if (record->actions.capacity() == 0)
        record->actions.reserve(4);
    record->actions.push_back(action);
    action->retain();
    action->startWithTarget(target);
}

void ActionManager::removeAllActions()
{
    Cursor cursor(this, _first);
    while (TargetRecord* record = cursor.record) {
        cursor.record = record->next;
        removeAllActionsFromTarget(record->target);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (!target)
        return;
    TargetRecord* record = find(target);
    if (!record)
        return;

    // The current action, while it is not yet salvaged, is still in its target's list: it is in
    // the middle of its own step (or its stop), so keep it alive until that returns; it lets go of
    // its target then.
    Action* stepping = nullptr;
    if (record == _currentTarget && _currentAction && !_currentActionSalvaged) {
        stepping = _currentAction;
        _currentAction->retain();
        _currentActionSalvaged = true;
    }

    while (!record->actions.empty()) {
        Action* action = record->actions.back();
        record->actions.pop_back();
        if (action == stepping)
            action->release();
        else
            letGo(action, target);
    }

    if (record == _currentTarget)
        _currentTargetSalvaged = true;
    else
        deleteRecord(record);
}

void ActionManager::removeActionAtIndex(size_t index, TargetRecord* record)
{
    Action* action = record->actions[index];
    const bool current = record == _currentTarget;
    const bool stepping = current && action == _currentAction && !_currentActionSalvaged;
    if (stepping) {
        // It is in the middle of its own step: keep it alive until the step returns, and its
        // target until then too.
        _currentAction->retain();
        _currentActionSalvaged = true;
    }

    record->actions.erase(record->actions.begin() + static_cast<ptrdiff_t>(index));
    if (stepping)
        action->release();
    else
        letGo(action, record->target);

    // Let the stepping loop continue with the action that moved into the freed place.
    if (current && _currentIndex >= static_cast<ptrdiff_t>(index))
        _currentIndex--;

    if (record->actions.empty()) {
        if (record == _currentTarget)
            _currentTargetSalvaged = true;
        else
            deleteRecord(record);
    }
}

void ActionManager::removeAction(Action* action)
{
    if (!action)
        return;
    TargetRecord* record = find(action->getOriginalTarget());
    if (!record)
        return;
    for (size_t i = 0; i < record->actions.size(); ++i) {
        if (record->actions[i] == action) {
            removeActionAtIndex(i, record);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    if (!target)
        return;
    TargetRecord* record = find(target);
    if (!record)
        return;
    for (size_t i = 0; i < record->actions.size(); ++i) {
        Action* action = record->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, record);
            return;
        }
    }
}

void ActionManager::removeMatching(TargetRecord* record, Node* target,
                                   bool (*match)(const Action*, unsigned int), unsigned int key)
{
    size_t limit = record->actions.size();
    for (size_t i = 0; i < limit;) {
        Action* action = record->actions[i];
        if (match(action, key) && action->getOriginalTarget() == target) {
            const bool lastOne = record->actions.size() == 1;
            removeActionAtIndex(i, record);
            --limit;
            // The record is gone once its last action went (unless it is being stepped).
            if (lastOne && record != _currentTarget)
                return;
        } else {
            ++i;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    if (!target)
        return;
    TargetRecord* record = find(target);
    if (!record)
        return;
    removeMatching(record, target,
                   [](const Action* a, unsigned int key) { return a->getTag() == static_cast<int>(key); },
                   static_cast<unsigned int>(tag));
}

void ActionManager::removeActionsByFlags(unsigned int flags, Node* target)
{
    if (flags == 0 || !target)
        return;
    TargetRecord* record = find(target);
    if (!record)
        return;
    removeMatching(record, target,
                   [](const Action* a, unsigned int key) { return (a->getFlags() & key) != 0; }, flags);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    TargetRecord* record = find(target);
    if (!record)
        return nullptr;
    for (Action* action : record->actions)
        if (action->getTag() == tag)
            return action;
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    TargetRecord* record = find(target);
    return record ? static_cast<ssize_t>(record->actions.size()) : 0;
}

ssize_t ActionManager::getNumberOfRunningActions() const
{
    ssize_t count = 0;
    for (TargetRecord* record = _first; record; record = record->next)
        count += static_cast<ssize_t>(record->actions.size());
    return count;
}

size_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag)
{
    TargetRecord* record = find(target);
    if (!record)
        return 0;
    size_t count = 0;
    for (Action* action : record->actions)
        if (action->getTag() == tag)
            ++count;
    return count;
}

void ActionManager::pauseTarget(Node* target)
{
    if (TargetRecord* record = find(target))
        record->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (TargetRecord* record = find(target))
        record->paused = false;
}

Vector<Node*> ActionManager::pauseAllRunningActions()
{
    Vector<Node*> paused;
    for (TargetRecord* record = _first; record; record = record->next) {
        if (!record->paused) {
            record->paused = true;
            paused.pushBack(record->target);
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const Vector<Node*>& targetsToResume)
{
    for (Node* node : targetsToResume)
        resumeTarget(node);
}

void ActionManager::finishAction(TargetRecord* record, Action* action)
{
    action->stop();
    if (_currentActionSalvaged) {
        // It removed itself inside stop(): drop the reference kept for it.
        _currentActionSalvaged = false;
        _currentAction = nullptr;
        letGo(action, record->target);
        return;
    }
    _currentAction = nullptr;
    removeAction(action);
    // An action whose original target points elsewhere would stay in the list forever, stopped
    // but reporting done: take it out of this record directly.
    for (size_t i = 0; i < record->actions.size(); ++i) {
        if (record->actions[i] == action) {
            removeActionAtIndex(i, record);
            break;
        }
    }
}

inline __attribute__((always_inline)) void ActionManager::stepActions(TargetRecord* record, float dt)
{
    // The list and the place are read anew after each step: actions added during the pass run
    // in it too, and a removal moves the place back. (A record not being stepped is never empty:
    // it is deleted with its last action.) The place is compared as an address with the list's
    // end, which spares turning the list's length into a count on every action.
    std::vector<Action*>& actions = record->actions;
    for (ptrdiff_t i = 0; actions.data() + i < actions.data() + actions.size(); ++i) {
        Action* action = actions.data()[i];
        _currentIndex = i;
        _currentAction = action;
        ActionInterval::stepOf(action, dt);

        // A class's own isDone could remove the action too: it is asked only while the action
        // is still in the list, and the flag read after it.
        if (!_currentActionSalvaged && ActionInterval::isDoneOf(action))
            finishAction(record, action);
        if (_currentActionSalvaged) {
            // Removed during its own step (or its isDone); it was kept alive until now.
            _currentActionSalvaged = false;
            letGo(action, record->target);
        }
        i = _currentIndex;
    }
    _currentAction = nullptr;
}

void ActionManager::update(float dt)
{
    Cursor cursor(this, _first);
    while (TargetRecord* record = cursor.record) {
        _currentTarget = record;
        _currentTargetSalvaged = false;

        if (!record->paused)
            stepActions(record, dt);

        cursor.record = record->next;

        // Drop the record when it lost all its actions, or when the record is the only owner
        // of its target left (the node is then destroyed with it, and may take other records).
        if ((_currentTargetSalvaged && record->actions.empty()) || record->target->getReferenceCount() == 1)
            deleteRecord(record);
    }
    _currentTarget = nullptr;
}

} // namespace rook
