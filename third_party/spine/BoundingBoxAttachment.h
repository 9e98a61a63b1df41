// A polygon in a slot, for hit tests: not drawn.
#pragma once

#include "third_party/spine/VertexAttachment.h"

namespace spine {

class BoundingBoxAttachment : public VertexAttachment {
public:
    explicit BoundingBoxAttachment(const std::string& name) : VertexAttachment(name, AttachmentType::BoundingBox) {}
};

} // namespace spine
