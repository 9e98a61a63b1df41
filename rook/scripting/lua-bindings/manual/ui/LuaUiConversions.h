// Script forms of widget values that the binding runtime has no reader or pusher for.
#pragma once

#include "rook/foundation/Value.h"

namespace rook {
namespace ui {
struct ResourceRecord;
}
} // namespace rook

// The image a widget shows, as scripts see it: {type = texture resource type (0 a file, 1 a
// sprite-frame name), file = name, plist = sheet name}.
rook::ValueMap luaui_resource(const rook::ui::ResourceRecord& record);
