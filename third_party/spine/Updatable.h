// One step of a skeleton's world transform update: a bone or a constraint.
#pragma once

namespace spine {

class Updatable {
public:
    virtual ~Updatable() = default;
    virtual void update() = 0;
};

} // namespace spine
