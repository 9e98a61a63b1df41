// rook::Clonable: objects that can make a copy of themselves.
#pragma once

namespace rook {

class Clonable {
public:
    // A new object (autoreleased when reference counted) holding a copy of this one.
    virtual Clonable* clone() const = 0;
    virtual ~Clonable() = default;
};

} // namespace rook
