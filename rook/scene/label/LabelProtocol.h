// The text interface shared by labels: menu items and widgets talk to any label through it.
#pragma once

#include <string>

namespace rook {

class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;

    virtual void setString(const std::string& label) = 0;
    virtual const std::string& getString() const = 0;
};

} // namespace rook
