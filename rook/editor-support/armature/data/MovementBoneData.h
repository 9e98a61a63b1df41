// rookstudio::MovementBoneData: one bone's track in a movement: its key frames in time order, the
// delay of its start (a fraction of the movement), its own speed scale and its length in frames.
#pragma once

#include <string>

#include "rook/editor-support/armature/data/FrameData.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"

namespace rookstudio {

class MovementBoneData : public rook::Ref {
public:
    static MovementBoneData* create();

    MovementBoneData() = default;
    ~MovementBoneData() override = default;

    virtual bool init() { return true; }

    // Appends (retained).
    void addFrameData(FrameData* frameData);
    // The frame at the index (null outside the list).
    FrameData* getFrameData(int index);

    float delay = 0.0f;
    float scale = 1.0f;
    float duration = 0.0f;
    std::string name;
    rook::Vector<FrameData*> frames;
};

} // namespace rookstudio
