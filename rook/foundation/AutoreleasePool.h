// The per-frame autorelease pool and the stack of pools.
#pragma once

#include <string>
#include <vector>

#include "rook/foundation/Macros.h"
#include "rook/foundation/Ref.h"

namespace rook {

class AutoreleasePool {
public:
    // Makes a pool and pushes it onto the manager's stack: it becomes the current pool.
    explicit AutoreleasePool(const std::string& name = "");
    ~AutoreleasePool();

    void addObject(Ref* object);
    // Releases every managed object once, first added first. Objects autoreleased while
    // this runs land in the (already emptied) pool and wait for the next clear.
    void clear();

    bool contains(Ref* object) const;
    size_t size() const { return _managedObjects.size(); }
    const std::string& getName() const { return _name; }

private:
    std::vector<Ref*> _managedObjects;
    std::string _name;
    RK_DISALLOW_COPY_AND_ASSIGN(AutoreleasePool);
};

class AutoreleasePoolManager {
public:
    static AutoreleasePoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const;
    bool isObjectInPools(Ref* object) const;

private:
    friend class AutoreleasePool;
    AutoreleasePoolManager();
    ~AutoreleasePoolManager();
    void push(AutoreleasePool* pool);
    void pop();

    std::vector<AutoreleasePool*> _releasePoolStack;
    static AutoreleasePoolManager* s_singleInstance;
};

} // namespace rook
