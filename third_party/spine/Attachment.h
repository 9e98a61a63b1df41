// What a slot shows or holds: the base of every attachment kind. An attachment belongs to a skin
// of the skeleton data and is shared by every skeleton made from it.
#pragma once

#include <string>

namespace spine {

enum class AttachmentType {
    Region,      // RegionAttachment: an image as a rectangle placed in the slot bone's space
    BoundingBox, // BoundingBoxAttachment: a polygon for hit tests, not drawn
    Mesh,        // MeshAttachment: an image drawn as triangles over posed (maybe weighted) vertices
    Path,        // PathAttachment: Bezier curves that path constraints move bones along
    Point,       // PointAttachment: a position and direction, not drawn
    Clipping,    // ClippingAttachment: a polygon that clips the slots drawn after it
};

class Attachment {
public:
    Attachment(const std::string& name, AttachmentType type) : _name(name), _type(type) {}
    virtual ~Attachment() = default;

    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    const std::string& getName() const { return _name; }
    AttachmentType getType() const { return _type; }

    // Colour of the attachment (tint of drawn ones, the editor's colour of the others).
    float r = 1, g = 1, b = 1, a = 1;

private:
    std::string _name;
    AttachmentType _type;
};

} // namespace spine
