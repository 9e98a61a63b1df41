// Node classes of the test binding module.
#pragma once

#include "rook/foundation/Map.h"
#include "rook/foundation/Value.h"
#include "rook/scene/Node.h"

struct lua_State;

namespace rooktest::ui {

// A record of the module's own that travels as a script table {low, high}.
struct Span {
    float low = 0;
    float high = 0;
};

class Gauge : public rook::Node {
public:
    Gauge() = default;
    // Constructors that scripts reach through expressions of the binding table: a holder and a
    // level (which the table fills in when the script gives none), a span by address.
    explicit Gauge(rook::Node* holder, int level = 0) : _level(level), _holder(holder) {}
    explicit Gauge(const Span* span) : _span(span ? *span : Span{-1, -1}) {}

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
    void setSpan(const Span& span) { _span = span; }
    const Span& getSpan() const { return _span; }
    // The span when it is wider than 1, else null.
    const Span* getWideSpan() const { return _span.high - _span.low > 1 ? &_span : nullptr; }

    // Operations whose results have no script form; each counts its calls.
    const rook::Value* findMark(int key)
    {
        ++opaqueCalls;
        auto it = _marks.find(key);
        return it == _marks.end() ? nullptr : &it->second;
    }
    const Span* markHandle()
    {
        ++opaqueCalls;
        return &_span;
    }
    const Span* spanFrom(float low, float high = 10)
    {
        ++opaqueCalls;
        _span = Span{low, high};
        return &_span;
    }
    int opaqueCalls = 0;

    // Nodes kept by name (retained), handed to scripts as a table keyed by the names.
    void keep(const std::string& name, rook::Node* node) { _kept.insert(name, node); }
    const rook::Map<std::string, rook::Node*>& getKept() const { return _kept; }

private:
    int _level = 0;
    rook::Node* _holder = nullptr;
    rook::Value _note;
    rook::ValueMapIntKey _marks;
    Span _span;
    rook::Map<std::string, rook::Node*> _kept;
};

class Dial : public Gauge {
public:
    static Dial* create();
};

// A class registered with a base that no module registers: it inherits no rows.
class Loose : public rook::Ref {
public:
    static Loose* create();
    int answer() const { return 42; }
};

} // namespace rooktest::ui

// The table's value kinds: a span read from and pushed as {low, high}; a span or nil.
bool rooktest_read_span(lua_State* L, int index, rooktest::ui::Span* out);
void rooktest_push_span(lua_State* L, const rooktest::ui::Span& span);
void rooktest_push_span_or_nil(lua_State* L, const rooktest::ui::Span* span);

// Opens the script table "rktest" with the classes above (generated). Returns 1.
int lua_rooktest_openWidgets(lua_State* L);
