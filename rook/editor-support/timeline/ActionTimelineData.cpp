/*
 * Builds the tag holder in two steps, allocation then init, and hands it to the autorelease pool
 * only when both succeed; otherwise it is deleted.
 */
#include "rook/editor-support/timeline/ActionTimelineData.h"

#include <new>

namespace rookstudio {
namespace timeline {

ActionTimelineData* ActionTimelineData::create(int actionTag)
{
    auto* data = new (std::nothrow) ActionTimelineData();
    if (data != nullptr && data->init(actionTag)) {
        data->autorelease();
        return data;
    }
    delete data;
    return nullptr;
}

bool ActionTimelineData::init(int actionTag)
{
    _actionTag = actionTag;
    return true;
}

} // namespace timeline
} // namespace rookstudio
