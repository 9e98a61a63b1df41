#include "rook/particle3d/ParticlePool.h"

#include "rook/particle3d/Particle3D.h"

namespace rook {

Particle3D* ParticlePool::takeFree()
{
    if (_free.empty())
        return nullptr;
    _active.splice(_active.end(), _free, _free.begin());
    return _active.back();
}

Particle3D* ParticlePool::first()
{
    _cursor = _active.begin();
    _cursorAdvanced = false;
    return _cursor == _active.end() ? nullptr : *_cursor;
}

Particle3D* ParticlePool::next()
{
    if (_cursorAdvanced)
        _cursorAdvanced = false;
    else if (_cursor != _active.end())
        ++_cursor;
    else
        return nullptr;
    return _cursor == _active.end() ? nullptr : *_cursor;
}

void ParticlePool::releaseCurrent()
{
    if (_cursorAdvanced || _cursor == _active.end())
        return;
    auto current = _cursor++;
    _free.splice(_free.end(), _active, current);
    _cursorAdvanced = true;
}

void ParticlePool::releaseAll()
{
    _free.splice(_free.end(), _active);
    _cursor = _active.begin();
    _cursorAdvanced = false;
}

void ParticlePool::deleteAll()
{
    releaseAll();
    for (Particle3D* p : _free)
        delete p;
    _free.clear();
}

} // namespace rook
