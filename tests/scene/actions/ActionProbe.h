// Actions for tests that record what the manager and the composites do to them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rook/foundation/StringUtils.h"
#include "rook/scene/ActionManager.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionInstant.h"
#include "rook/scene/actions/ActionInterval.h"

namespace rooktest {

using EventLog = std::vector<std::string>;

// An interval action that logs "<name> start", "<name> update <t>" (t to 2 decimals) and
// "<name> stop", and can run a hook inside its step and at the end of its stop.
class ProbeInterval : public rook::ActionInterval {
public:
    static ProbeInterval* create(const std::string& name, float duration, EventLog* log)
    {
        auto* p = new ProbeInterval();
        p->initWithDuration(duration);
        p->name = name;
        p->events = log;
        p->autorelease();
        return p;
    }
    ProbeInterval* clone() const override { return create(name, _duration, events); }
    ProbeInterval* reverse() const override { return create(name + "'", _duration, events); }
    void startWithTarget(rook::Node* target) override
    {
        ActionInterval::startWithTarget(target);
        record("start");
    }
    void stop() override
    {
        record("stop");
        ActionInterval::stop();
        if (onStop)
            onStop(this);
    }
    void step(float dt) override
    {
        ++steps;
        ActionInterval::step(dt);
        if (onStep)
            onStep(this);
    }
    void update(float t) override
    {
        lastT = t;
        record(rook::StringUtils::format("update %.2f", t));
    }
    ~ProbeInterval() override
    {
        if (destroyed)
            *destroyed = true;
    }

    std::string name;
    EventLog* events = nullptr;
    std::function<void(ProbeInterval*)> onStep;
    std::function<void(ProbeInterval*)> onStop;
    bool* destroyed = nullptr;
    int steps = 0;
    float lastT = -1.f;

private:
    void record(const std::string& what)
    {
        if (events)
            events->push_back(name + " " + what);
    }
};

// A private action manager and a node of its own; run() adds an action for the node and
// step() is one manager pass.
class ActionManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = new rook::ActionManager();
        node = rook::Node::create();
        node->retain();
    }
    void TearDown() override
    {
        manager->removeAllActions();
        manager->release();
        node->release();
    }
    void run(rook::Action* action) { manager->addAction(action, node, false); }
    void step(float dt) { manager->update(dt); }

    rook::ActionManager* manager = nullptr;
    rook::Node* node = nullptr;
    EventLog log;
};

} // namespace rooktest
