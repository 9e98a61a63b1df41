/*
 * Defines the depth provider shared by all render commands, null until set.
 */
#include "rook/renderer/RenderCommand.h"

namespace rook {

RenderCommand::DepthProvider RenderCommand::s_depthProvider = nullptr;

void RenderCommand::setDepthProvider(DepthProvider provider) { s_depthProvider = provider; }

} // namespace rook
