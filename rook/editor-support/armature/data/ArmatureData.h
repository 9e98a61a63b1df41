// rookstudio::ArmatureData: the bones of one armature by name, and the version of the data file
// it came from (the runtime reads poses differently from version 0.3 on).
#pragma once

#include <string>

#include "rook/editor-support/armature/data/BoneData.h"
#include "rook/foundation/Map.h"
#include "rook/foundation/Ref.h"

namespace rookstudio {

class ArmatureData : public rook::Ref {
public:
    static ArmatureData* create();

    ArmatureData() = default;
    ~ArmatureData() override = default;

    bool init() { return true; }

    // Enters the bone under its name, replacing (and releasing) one of the same name.
    void addBoneData(BoneData* boneData);
    // The bone of that name, or null.
    BoneData* getBoneData(const std::string& boneName);

    std::string name;
    rook::Map<std::string, BoneData*> bones;
    float dataVersion = 0.1f;
};

} // namespace rookstudio
