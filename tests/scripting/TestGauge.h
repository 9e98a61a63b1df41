// Node classes of the test binding module.
#pragma once

#include "rook/foundation/Value.h"
#include "rook/scene/Node.h"

struct lua_State;

namespace rooktest::ui {

class Gauge : public rook::Node {
public:
    static Gauge* create();

    void setLevel(int level) { _level = level; }
    int getLevel() const { return _level; }
    void setHolder(rook::Node* holder) { _holder = holder; }
    rook::Node* getHolder() const { return _holder; }
    // A new node whose one reference the caller gets (not autoreleased).
    rook::Node* newToken() const;
    // How many of those nodes live.
    static int liveTokens;
    // Engine values kept as they are given.
    void setNote(const rook::Value& note) { _note = note; }
    const rook::Value& getNote() const { return _note; }
    void setMarks(const rook::ValueMapIntKey& marks) { _marks = marks; }
    const rook::ValueMapIntKey& getMarks() const { return _marks; }

private:
    int _level = 0;
    rook::Node* _holder = nullptr;
    rook::Value _note;
    rook::ValueMapIntKey _marks;
};

class Dial : public Gauge {
public:
    static Dial* create();
};

} // namespace rooktest::ui

// Opens the script table "rktest" with the classes above (generated). Returns 1.
int lua_rooktest_openWidgets(lua_State* L);
