#include "rook/foundation/Ref.h"

#include <atomic>

#include "rook/foundation/AutoreleasePool.h"

namespace rook {

namespace {
// Objects are made on loading threads too (armature data, for one): ids stay unique.
std::atomic<unsigned int> s_lastObjectId{0};
RefForgetHook s_forgetHook = nullptr;
} // namespace

void setRefForgetHook(RefForgetHook hook) { s_forgetHook = hook; }

Ref::Ref() { _ID = ++s_lastObjectId; }

Ref::~Ref()
{
    if (_luaID != 0 && s_forgetHook)
        s_forgetHook(this);
}

void Ref::retain() { ++_referenceCount; }

void Ref::release()
{
    RK_ASSERT(_referenceCount > 0);
    --_referenceCount;
    if (_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    AutoreleasePoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

} // namespace rook
