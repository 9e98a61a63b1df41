/*
 * Owns the three parts of a slot through retained pointers, which the setters swap one at a time
 * and the destructor gives up.
 */
#include "rook/editor-support/armature/DecorativeDisplay.h"

#include <new>

#include "rook/editor-support/armature/ColliderDetector.h"
#include "rook/editor-support/armature/data/DisplayData.h"
#include "rook/scene/Node.h"

namespace rookstudio {

DecorativeDisplay* DecorativeDisplay::create()
{
    auto* display = new (std::nothrow) DecorativeDisplay();
    if (display != nullptr)
        display->autorelease();
    return display;
}

DecorativeDisplay::~DecorativeDisplay()
{
    // Setting null releases the held part. Called from the destructor, these virtual setters run
    // this class's own versions.
    setRenderNode(nullptr);
    setData(nullptr);
    setCollider(nullptr);
}

void DecorativeDisplay::setRenderNode(rook::Node* node) { rook::setRetained(_renderNode, node); }

void DecorativeDisplay::setData(DisplayData* data) { rook::setRetained(_data, data); }

void DecorativeDisplay::setCollider(ColliderDetector* collider) { rook::setRetained(_collider, collider); }

} // namespace rookstudio
