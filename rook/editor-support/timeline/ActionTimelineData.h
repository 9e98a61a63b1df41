// rookstudio::timeline::ActionTimelineData: the editor action tag of one node, by which the
// timelines of a layout's animation find the node they move.
#pragma once

#include "rook/foundation/Ref.h"

namespace rookstudio {
namespace timeline {

class ActionTimelineData : public rook::Ref {
public:
    // Autoreleased; null when allocation fails.
    static ActionTimelineData* create(int actionTag);

    virtual void setActionTag(int actionTag) { _actionTag = actionTag; }
    virtual int getActionTag() const { return _actionTag; }

    bool init(int actionTag);

    // Action tag 0; create() gives one autoreleased.
    ActionTimelineData() = default;

protected:

    int _actionTag = 0;
};

} // namespace timeline
} // namespace rookstudio
