/*
 * Keeps objects whose release is deferred, in a stack of pools whose last entry is the current
 * one. A pool pushes itself when built and pops when destroyed; pop removes the top entry without
 * checking which pool asks, so pools must be destroyed in the reverse order of creation.
 */
#include "rook/foundation/AutoreleasePool.h"

namespace rook {

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name)
{
    _managedObjects.reserve(150);
    AutoreleasePoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool()
{
    clear();
    AutoreleasePoolManager::getInstance()->pop();
}

// No reference is taken here, and an object added twice is released twice.
void AutoreleasePool::addObject(Ref* object) { _managedObjects.push_back(object); }

void AutoreleasePool::clear()
{
    std::vector<Ref*> releasing;
    // Releasing can run destructors that add objects; the swap keeps them from growing the vector
    // being looped over.
    releasing.swap(_managedObjects);
    for (Ref* obj : releasing)
        obj->release();
}

bool AutoreleasePool::contains(Ref* object) const
{
    for (const Ref* obj : _managedObjects)
        if (obj == object)
            return true;
    return false;
}

AutoreleasePoolManager* AutoreleasePoolManager::s_singleInstance = nullptr;

AutoreleasePoolManager* AutoreleasePoolManager::getInstance()
{
    if (s_singleInstance == nullptr) {
        s_singleInstance = new AutoreleasePoolManager();
        // The first pool pushes itself; the singleton must exist before it does.
        new AutoreleasePool("rook autorelease pool");
    }
    return s_singleInstance;
}

void AutoreleasePoolManager::destroyInstance()
{
    delete s_singleInstance;
    s_singleInstance = nullptr;
}

AutoreleasePoolManager::AutoreleasePoolManager() { _releasePoolStack.reserve(10); }

AutoreleasePoolManager::~AutoreleasePoolManager()
{
    // Each pool's destructor pops its own entry through getInstance, which ends this loop and
    // needs s_singleInstance still set.
    while (!_releasePoolStack.empty())
        delete _releasePoolStack.back();
}

AutoreleasePool* AutoreleasePoolManager::getCurrentPool() const
{
    return _releasePoolStack.empty() ? nullptr : _releasePoolStack.back();
}

bool AutoreleasePoolManager::isObjectInPools(Ref* object) const
{
    for (const AutoreleasePool* pool : _releasePoolStack)
        if (pool->contains(object))
            return true;
    return false;
}

void AutoreleasePoolManager::push(AutoreleasePool* pool) { _releasePoolStack.push_back(pool); }

void AutoreleasePoolManager::pop()
{
    RK_ASSERT(!_releasePoolStack.empty());
    _releasePoolStack.pop_back();
}

} // namespace rook
