// Runs the actions of every target once per frame. The director makes one and schedules its
// update at the system priority, before every other per-frame callback; nodes reach it through
// their action-manager reference.
//
// One record per target node holds that node's actions in the order they were added. Records
// are visited in the order they were created, so a target that gets its first action during a
// pass is visited later in the same pass. Actions may add, remove or stop actions of any target
// (their own included) from inside their step: the current action and the current record are
// kept alive until the step returns, and the next record is read only after the current one is
// done. Deleting a record releases its target, whose destructor may in turn delete other records
// (a node that stops another node's actions as it goes): every walk over the records keeps its
// position in a cursor that deleting a record moves on. An action the manager lets go of (removed,
// finished, or its target's record deleted) points at its target no more, so that a script that
// keeps the action never reaches a node that went.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"

namespace rook {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    // Adds action for target and starts it; paused applies only when target has no record yet.
    virtual void addAction(Action* action, Node* target, bool paused);
    virtual void removeAllActions();
    virtual void removeAllActionsFromTarget(Node* target);
    // Finds the action's record through its original target.
    virtual void removeAction(Action* action);
    virtual void removeActionByTag(int tag, Node* target);
    virtual void removeAllActionsByTag(int tag, Node* target);
    virtual void removeActionsByFlags(unsigned int flags, Node* target);
    virtual Action* getActionByTag(int tag, const Node* target) const;
    virtual ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    virtual ssize_t getNumberOfRunningActions() const;
    virtual size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag);
    virtual void pauseTarget(Node* target);
    virtual void resumeTarget(Node* target);
    // Pauses every running target and returns them, so that resumeTargets can undo exactly that.
    virtual Vector<Node*> pauseAllRunningActions();
    virtual void resumeTargets(const Vector<Node*>& targetsToResume);

    // Steps every running action by dt seconds.
    virtual void update(float dt);

private:
    struct TargetRecord {
        std::vector<Action*> actions; // retained
        Node* target = nullptr;       // retained
        bool paused = false;
        TargetRecord* prev = nullptr; // creation order
        TargetRecord* next = nullptr;
    };

    TargetRecord* find(const Node* target) const;
    void removeActionAtIndex(size_t index, TargetRecord* record);
    // Steps the actions of record, the current one.
    void stepActions(TargetRecord* record, float dt);
    // Stops action, which reported done after its step, and takes it out of record.
    void finishAction(TargetRecord* record, Action* action);
    void deleteRecord(TargetRecord* record);
    // Drops the manager's reference to action, which ran on target and is no longer run: the
    // action points at target no more (Action::forgetTarget).
    static void letGo(Action* action, const Node* target);
    void removeMatching(TargetRecord* record, Node* target, bool (*match)(const Action*, unsigned int),
                        unsigned int key);

    // A walk's position in the record list, moved on by deleteRecord when its record goes.
    class Cursor {
    public:
        Cursor(ActionManager* manager, TargetRecord* start);
        ~Cursor();
        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;
        TargetRecord* record = nullptr;
    private:
        ActionManager* _manager;
    };
    std::vector<Cursor*> _cursors;

    std::unordered_map<const Node*, TargetRecord*> _targets;
    TargetRecord* _first = nullptr;
    TargetRecord* _last = nullptr;
    TargetRecord* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    // The action of _currentTarget in its step (or being stopped after it) and its place in the
    // record's list, which removals before it move back; null between steps.
    Action* _currentAction = nullptr;
    ptrdiff_t _currentIndex = 0;
    // The current action was removed during its step and is kept alive until the step returns.
    bool _currentActionSalvaged = false;
};

} // namespace rook
