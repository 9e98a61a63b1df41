/*
 * Builds the animation node that scripts create from atlas and JSON files, and drops its script
 * handlers when it is destroyed.
 */
#include "rook/scripting/lua-bindings/manual/spine/LuaSkeletonAnimation.h"

#include <new>

#include "rook/scripting/lua-bindings/manual/ScriptHandlerMgr.h"

LuaSkeletonAnimation* LuaSkeletonAnimation::createWithFile(const char* skeletonDataFile, const char* atlasFile, float scale)
{
    auto* node = new (std::nothrow) LuaSkeletonAnimation();
    if (!node)
        return nullptr;
    // Without an atlas the data file is not read, but the caller still gets a node, not null.
    if (std::shared_ptr<spine::Atlas> atlas = loadAtlas(atlasFile ? atlasFile : ""))
        node->initWithJsonFile(skeletonDataFile ? skeletonDataFile : "", std::move(atlas), scale);
    node->autorelease();
    return node;
}

LuaSkeletonAnimation::~LuaSkeletonAnimation() { rook::ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this); }
