/*
 * Moves records between the lists by splicing, which allocates no list node and keeps iterators
 * valid.
 */
#include "rook/particle3d/ParticlePool.h"

#include <functional>

#include "rook/particle3d/Particle3D.h"

namespace rook {

Particle3D* ParticlePool::takeFree()
{
    if (_free.empty())
        return nullptr;
    _active.splice(_active.end(), _free, _free.begin());
    return _active.back();
}

void ParticlePool::releaseAll()
{
    _free.splice(_free.end(), _active);
    // The old cursor may stand on a node that now belongs to the free list.
    _cursor = _active.begin();
    _cursorAdvanced = false;
}

void ParticlePool::deleteAll()
{
    releaseAll();
    _free.sort(std::greater<Particle3D*>());
    for (Particle3D* p : _free)
        delete p;
    _free.clear();
}

} // namespace rook
