// The skeleton animation node that scripts make with sp.SkeletonAnimation:create: the runtime's
// animation node, which drops every script handler registered for it when it goes.
#pragma once

#include "rook/editor-support/spine/SkeletonAnimation.h"

class LuaSkeletonAnimation : public spine::SkeletonAnimation {
public:
    // Autoreleased: the atlas loaded from its file, then the data file read as JSON skeleton
    // data (whatever its name) with that atlas and scale. Null when allocation fails.
    static LuaSkeletonAnimation* createWithFile(const char* skeletonDataFile, const char* atlasFile, float scale = 1);

    ~LuaSkeletonAnimation() override;
};
