/*
 * Resets a slot's colours and deform values to its setup data and swaps the attachment it shows,
 * keeping the deform values only while the old and new attachments follow the same deform keys.
 */
#include "third_party/spine/Slot.h"

#include "third_party/spine/SkeletonData.h"
#include "third_party/spine/VertexAttachment.h"

namespace spine {

bool Slot::hasDarkColor() const { return data.hasDarkColor; }

void Slot::setToSetupPose()
{
    r = data.r, g = data.g, b = data.b, a = data.a;
    darkR = data.darkR, darkG = data.darkG, darkB = data.darkB;
    deform.clear();
}

namespace {
const VertexAttachment* deformKeysOf(const Attachment* attachment)
{
    if (!attachment)
        return nullptr;
    switch (attachment->getType()) {
    case AttachmentType::Region:
    case AttachmentType::Point:
        return nullptr;
    default:
        // The cast is unchecked, so an attachment type without vertices needs a case above.
        return static_cast<const VertexAttachment*>(attachment)->getDeformAttachment();
    }
}
} // namespace

void Slot::setAttachment(Attachment* shown, const std::string& name)
{
    attachmentName = name;
    // The name is stored before this return, since one attachment may be shown under another name.
    if (shown == attachment)
        return;
    // Meshes that follow the same deform keys (a mesh and its linked meshes) keep the values.
    const VertexAttachment* keys = deformKeysOf(shown);
    if (!keys || keys != deformKeysOf(attachment))
        deform.clear();
    attachment = shown;
}

} // namespace spine
