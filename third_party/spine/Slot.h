// A slot of a posed skeleton: its colours, the attachment it shows and the deform values that
// move the attachment's vertices.
#pragma once

#include <string>
#include <vector>

namespace spine {

class Attachment;
class Bone;
struct SlotData;

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : data(data), bone(bone) { setToSetupPose(); }

    const SlotData& data;
    Bone& bone;
    // Light colour: the tint of the attachment's image.
    float r = 1, g = 1, b = 1, a = 1;
    // Dark colour: what the image's black becomes under two-colour tinting (slots that have one).
    float darkR = 0, darkG = 0, darkB = 0;
    bool hasDarkColor() const;

    Attachment* attachment = nullptr;
    std::string attachmentName; // the name that `attachment` was found under, "" for none
    // Deform keys' vertex values for the attachment (see VertexAttachment::getDeformLength());
    // empty for none. Cleared when the attachment changes to one that follows other deform keys.
    std::vector<float> deform;

    // Colours and deform to the setup pose (the attachment is the skeleton's to set).
    void setToSetupPose();
    // Shows that attachment (null for none) under that name.
    void setAttachment(Attachment* attachment, const std::string& name);
};

} // namespace spine
