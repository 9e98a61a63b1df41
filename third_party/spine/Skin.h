// A skin: attachments by slot and placeholder name, and the bones and constraints that are
// active only while the skin is shown.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "third_party/spine/Attachment.h"

namespace spine {

class Skin {
public:
    explicit Skin(const std::string& name) : _name(name) {}
    const std::string& getName() const { return _name; }

    // Under the placeholder name `name`, which is usually the attachment's own name.
    void addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
    void addAttachment(int slotIndex, std::unique_ptr<Attachment> attachment);
    Attachment* getAttachment(int slotIndex, const std::string& name) const;
    // The slot's attachments with their placeholder names, by name.
    std::vector<std::pair<std::string, Attachment*>> getAttachments(int slotIndex) const;
    size_t size() const { return _attachments.size(); }

    // Indices of the bones and constraints of the skeleton data that this skin brings.
    std::vector<int> bones;
    std::vector<int> ikConstraints;
    std::vector<int> transformConstraints;
    std::vector<int> pathConstraints;

private:
    std::string _name;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> _attachments;
};

} // namespace spine
