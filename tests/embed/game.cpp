// Links the engine from outside: makes a node tree and reads files through the engine.
#include <cstdio>
#include <cstring>

#include "rook/foundation/Version.h"
#include "rook/foundation/math/Vec2.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/Node.h"

// Builds a two-node tree, checks a world-space conversion, the file utilities and the version
// prefix, and reports the outcome as the exit code, 0 when the checks hold and 1 otherwise.
int main() {
    rook::Node* parent = rook::Node::create();
    rook::Node* child = rook::Node::create();
    if (!parent || !child) return 1;
    parent->retain();
    parent->addChild(child);
    parent->setPosition(rook::Vec2(10, 20));
    child->setPosition(rook::Vec2(1, 2));
    // With only positions set, the offsets add up: (10, 20) plus (1, 2) gives (11, 22).
    rook::Vec2 world = child->convertToWorldSpace(rook::Vec2::ZERO);
    bool ok = world.x == 11 && world.y == 22 && parent->getChildrenCount() == 1;
    parent->release();
    ok = ok && rook::FileUtils::getInstance() != nullptr;
    ok = ok && std::strncmp(rookVersion(), "rook-", 5) == 0;
    std::printf("embedded game: %s, %s\n", rookVersion(), ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
