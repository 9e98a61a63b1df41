// rookstudio::TextureData: one sub-image of a sprite sheet as the armature data describes it: its
// size, its anchor (pivot) as fractions of the size, and its collision contours.
#pragma once

#include <string>

#include "rook/editor-support/armature/data/ContourData.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/Vector.h"

namespace rookstudio {

class TextureData : public rook::Ref {
public:
    static TextureData* create();

    TextureData() = default;
    ~TextureData() override = default;

    virtual bool init() { return true; }

    // Appends (retained).
    void addContourData(ContourData* contourData);
    // The contour at the index (null outside the list).
    ContourData* getContourData(int index);

    float height = 0.0f;
    float width = 0.0f;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    rook::Vector<ContourData*> contours;
};

} // namespace rookstudio
