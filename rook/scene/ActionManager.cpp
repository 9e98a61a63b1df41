#include "rook/scene/ActionManager.h"

namespace rook {

void ActionManager::update(float /*dt*/) {}

} // namespace rook
