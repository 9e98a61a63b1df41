// rookstudio::BoneData: one bone of an armature in its rest pose, with the name of its parent
// bone (empty at the top of the armature) and its displays in display-index order.
#pragma once

#include <string>

#include "rook/editor-support/armature/data/BaseData.h"
#include "rook/editor-support/armature/data/DisplayData.h"
#include "rook/foundation/Vector.h"

namespace rookstudio {

class BoneData : public BaseData {
public:
    static BoneData* create();

    BoneData() = default;
    ~BoneData() override = default;

    virtual bool init() { return true; }

    // Appends (retained).
    void addDisplayData(DisplayData* displayData);
    // The display at the index (null outside the list).
    DisplayData* getDisplayData(int index);

    std::string name;
    std::string parentName;
    rook::Vector<DisplayData*> displays;
};

} // namespace rookstudio
