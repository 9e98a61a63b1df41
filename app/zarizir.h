// Makes the engine's GL surface view for the root view controller.
#pragma once

#include <memory>

namespace ios {
struct Rect;
}

namespace rook {
class RKEAGLView;
}

class zarizir {
public:
    // The GL surface view over `frame` with the pixel and depth formats the GL view derived from
    // the context attributes, no preserved back buffer, no share group, no multisampling and
    // single touch only. Null when no GL surface can be made.
    static std::unique_ptr<rook::RKEAGLView> viewWithFrame(const ios::Rect& frame);
};
