// rook::__Bool: a reference-counted box holding one bool.
#pragma once

#include "rook/foundation/Clonable.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/legacy/DataVisitor.h"

namespace rook {

class __Bool : public Ref, public Clonable {
public:
    explicit __Bool(bool v) : _value(v) {}

    // A new autoreleased box.
    static __Bool* create(bool v)
    {
        __Bool* box = new __Bool(v);
        box->autorelease();
        return box;
    }

    bool getValue() const { return _value; }

    virtual void acceptVisitor(DataVisitor& visitor) { visitor.visit(this); }
    __Bool* clone() const override { return __Bool::create(_value); }

private:
    bool _value;
};

} // namespace rook
