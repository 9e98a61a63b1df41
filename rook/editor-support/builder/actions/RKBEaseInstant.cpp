#include "rook/editor-support/builder/actions/RKBEaseInstant.h"

#include "rook/scene/actions/ActionCreate.h"

namespace rookbuilder {

RKBEaseInstant* RKBEaseInstant::create(rook::ActionInterval* action)
{
    if (!action)
        return nullptr;
    return rook::createAutoreleased<RKBEaseInstant>(
        [&](RKBEaseInstant* ease) { return ease->initWithAction(action); });
}

RKBEaseInstant* RKBEaseInstant::clone() const
{
    return create(_inner);
}

RKBEaseInstant* RKBEaseInstant::reverse() const
{
    return create(_inner ? _inner->reverse() : nullptr);
}

void RKBEaseInstant::update(float time)
{
    if (_inner)
        _inner->update(time < 0 ? 0.0f : 1.0f);
}

} // namespace rookbuilder
