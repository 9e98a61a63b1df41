#include "rook/foundation/CallbackGuard.h"

namespace rook {

void CallbackGuard::releaseSoon(Ref* object)
{
    if (!object)
        return;
    if (object->getReferenceCount() == 1)
        object->autorelease();
    else
        object->release();
}

} // namespace rook
