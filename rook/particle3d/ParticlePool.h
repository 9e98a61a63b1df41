// The particle records of one system: those in use (active) and those waiting to be emitted
// (free), with a cursor for walking the active ones. Records move between the two lists by
// relinking; the pool allocates no record (its owner adds them) and deletes them only in
// deleteAll.
#pragma once

#include <cstddef>
#include <list>

namespace rook {

class Particle3D;

class ParticlePool {
public:
    using List = std::list<Particle3D*>;

    ParticlePool() = default;
    // The cursor points into the pool's own list: a pool stays where it was made.
    ParticlePool(const ParticlePool&) = delete;
    ParticlePool& operator=(const ParticlePool&) = delete;

    // Appends p to the free list.
    void addFree(Particle3D* p) { _free.push_back(p); }
    // Moves the first free record to the end of the active list and returns it; null when
    // none is free.
    Particle3D* takeFree();

    // The walk over the active records: first() starts it, next() advances; each returns null
    // once the walk has passed the last record.
    Particle3D* first()
    {
        _cursor = _active.begin();
        _cursorAdvanced = false;
        return _cursor == _active.end() ? nullptr : *_cursor;
    }
    Particle3D* next()
    {
        if (_cursorAdvanced)
            _cursorAdvanced = false;
        else if (_cursor != _active.end())
            ++_cursor;
        else
            return nullptr;
        return _cursor == _active.end() ? nullptr : *_cursor;
    }
    // Returns the record under the cursor to the end of the free list; the walk goes on with
    // the record that followed it. Nothing happens when the cursor stands on no record.
    void releaseCurrent()
    {
        if (_cursorAdvanced || _cursor == _active.end())
            return;
        auto current = _cursor++;
        _free.splice(_free.end(), _active, current);
        _cursorAdvanced = true;
    }

    // A walk in runs, each run in one call: startSweep() starts it, sweepOn(limit, visit) calls
    // visit(record) for the active records in order from where the last run stopped, until visit
    // has kept `limit` of them (returned false) or the walk has passed the last record; a record
    // for which visit returns true goes to the end of the free list. Returns the number kept: 0
    // once the walk is over. Neither visit nor anything between the runs may take, add or release
    // records; the cursor ends past the last record, as after a walk.
    void startSweep()
    {
        _cursor = _active.begin();
        _cursorAdvanced = false;
    }
    template <class Visit>
    size_t sweepOn(size_t limit, Visit visit)
    {
        size_t kept = 0;
        auto at = _cursor;
        while (kept < limit && at != _active.end()) {
            auto current = at++;
            if (visit(*current))
                _free.splice(_free.end(), _active, current);
            else
                ++kept;
        }
        _cursor = at;
        return kept;
    }

    // The whole walk in one call, with the rules of sweepOn, for records most of which take a
    // quick visit: quick(record) is called on the active records in order; where it returns
    // false, visit(record) is, and a record for which visit returns true goes to the end of the
    // free list. The quick visits run in a loop of their own on a copy of quick (copied back when
    // the loop stops), apart from the calls of visit, so that they may hold what they need in
    // registers.
    template <class Quick, class Visit>
    void sweep(Quick& quick, Visit visit)
    {
        const auto end = _active.end();
        for (auto at = _active.begin(); at != end;) {
            at = quickRun(at, end, quick);
            if (at == end)
                break;
            auto current = at++;
            if (visit(*current))
                _free.splice(_free.end(), _active, current);
        }
        _cursor = end;
        _cursorAdvanced = false;
    }

    // Every active record, in order, to the end of the free list.
    void releaseAll();
    // releaseAll, then deletes every record, from the last in memory to the first: records of
    // one size are handed out again last given back first, so that the records of the next pool
    // made lie in the order they are made in, whatever order these were in.
    void deleteAll();

    const List& activeList() const { return _active; }
    const List& freeList() const { return _free; }
    size_t activeCount() const { return _active.size(); }

private:
    // The first record from at on for which quick returns false, or end.
    template <class Quick>
    static __attribute__((noinline)) List::iterator quickRun(List::iterator at, List::iterator end, Quick& quick)
    {
        Quick local = quick;
        while (at != end && local(*at))
            ++at;
        quick = local;
        return at;
    }

    List _active;
    List _free;
    List::iterator _cursor = _active.end();
    // releaseCurrent has already moved the cursor on to the following record.
    bool _cursorAdvanced = false;
};

} // namespace rook
