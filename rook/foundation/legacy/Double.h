// rook::__Double: a reference-counted box holding one double.
#pragma once

#include "rook/foundation/Clonable.h"
#include "rook/foundation/Ref.h"
#include "rook/foundation/legacy/DataVisitor.h"

namespace rook {

// Holds one double that is set at construction and has no setter. create and clone both return an
// autoreleased box, so a caller that keeps one must retain it; acceptVisitor selects the visitor's
// __Double overload.
class __Double : public Ref, public Clonable {
public:
    explicit __Double(double v) : _value(v) {}

    // A new autoreleased box.
    static __Double* create(double v)
    {
        __Double* box = new __Double(v);
        box->autorelease();
        return box;
    }

    double getValue() const { return _value; }

    virtual void acceptVisitor(DataVisitor& visitor) { visitor.visit(this); }
    __Double* clone() const override { return __Double::create(_value); }

private:
    double _value;
};

} // namespace rook
