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

    // Every active record, in order, to the end of the free list.
    void releaseAll();
    // releaseAll, then deletes every record.
    void deleteAll();

    const List& activeList() const { return _active; }
    const List& freeList() const { return _free; }
    size_t activeCount() const { return _active.size(); }

private:
    List _active;
    List _free;
    List::iterator _cursor = _active.end();
    // releaseCurrent has already moved the cursor on to the following record.
    bool _cursorAdvanced = false;
};

} // namespace rook
