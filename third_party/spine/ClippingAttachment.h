// A polygon that clips what is drawn: the slots from the one showing it up to its end slot (in
// draw order) are drawn only inside it. The polygon may be concave.
#pragma once

#include "third_party/spine/VertexAttachment.h"

namespace spine {

class ClippingAttachment : public VertexAttachment {
public:
    explicit ClippingAttachment(const std::string& name) : VertexAttachment(name, AttachmentType::Clipping) {}

    // The index of the last slot clipped; -1 when none was given (clipping lasts to the end).
    int endSlot = -1;
};

} // namespace spine
