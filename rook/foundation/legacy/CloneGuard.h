// rook::CloneGuard: marks a container as being cloned on this thread, so that a container
// that (directly or further down) holds itself is not cloned again inside its own clone.
#pragma once

namespace rook {

class Ref;

class CloneGuard {
public:
    explicit CloneGuard(const Ref* container);
    ~CloneGuard();
    CloneGuard(const CloneGuard&) = delete;
    CloneGuard& operator=(const CloneGuard&) = delete;

    // True while a clone of the object is in progress on this thread.
    static bool isCloning(const Ref* object);

private:
    const Ref* _container;
};

} // namespace rook
