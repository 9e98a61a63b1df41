// Cubic Bezier curves that path constraints move bones along. The vertices come in threes per
// point of the path: the handle before it, the point, the handle after it; curve k runs from
// point k through its after handle and the next point's before handle to the next point. An
// open path's first before handle and last after handle are unused; a closed path has a curve
// from the last point back to the first.
#pragma once

#include <vector>

#include "third_party/spine/VertexAttachment.h"

namespace spine {

class PathAttachment : public VertexAttachment {
public:
    explicit PathAttachment(const std::string& name) : VertexAttachment(name, AttachmentType::Path) {}

    // Length of the path from its start to the end of each curve, in the setup pose.
    std::vector<float> lengths;
    bool closed = false;
    // Positions along the path measured by the posed curves' lengths rather than the setup
    // lengths per curve.
    bool constantSpeed = true;
};

} // namespace spine
