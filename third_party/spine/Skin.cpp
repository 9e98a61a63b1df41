/*
 * Stores a skin's attachments in a map keyed by slot index and name, which owns them; lookups hand
 * out plain pointers.
 */
#include "third_party/spine/Skin.h"

namespace spine {

void Skin::addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment)
{
    // Replaces, and so destroys, an attachment already under this key.
    _attachments[{slotIndex, name}] = std::move(attachment);
}

void Skin::addAttachment(int slotIndex, std::unique_ptr<Attachment> attachment)
{
    // Copied before the attachment is moved away.
    const std::string name = attachment->getName();
    addAttachment(slotIndex, name, std::move(attachment));
}

Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const
{
    auto it = _attachments.find({slotIndex, name});
    return it == _attachments.end() ? nullptr : it->second.get();
}

std::vector<std::pair<std::string, Attachment*>> Skin::getAttachments(int slotIndex) const
{
    std::vector<std::pair<std::string, Attachment*>> found;
    // Keys sort by slot first, so a slot's entries are adjacent.
    for (auto it = _attachments.lower_bound({slotIndex, std::string()}); it != _attachments.end() && it->first.first == slotIndex; ++it)
        found.emplace_back(it->first.second, it->second.get());
    return found;
}

} // namespace spine
