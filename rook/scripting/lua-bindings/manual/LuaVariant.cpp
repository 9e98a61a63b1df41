/*
 * Implements the ownership rules of a tagged value that keeps numbers and booleans inline and
 * text, dictionaries, arrays and object type names on the heap. The factories start from an
 * integer 0 and then set the tag and the matching union member together. Copying goes through
 * copyFrom and release through clear, and both switch on the tag, so a new heap-backed kind needs
 * a case in each. Copies are deep, except that an engine object is shared by taking another
 * reference.
 */
#include "rook/scripting/lua-bindings/manual/LuaVariant.h"

#include "rook/foundation/Ref.h"

namespace rook {

LuaVariant::LuaVariant(const LuaVariant& other) { copyFrom(other); }

LuaVariant& LuaVariant::operator=(const LuaVariant& other)
{
    // Without this test, assigning a value to itself would clear the source before it is copied.
    if (this != &other) {
        clear();
        copyFrom(other);
    }
    return *this;
}

LuaVariant::~LuaVariant() { clear(); }

// Overwrites the members without freeing them, so the value must be new or just cleared. Nested
// dictionaries and arrays come back here for each element through the copy constructor.
void LuaVariant::copyFrom(const LuaVariant& other)
{
    _kind = other._kind;
    _objectTypeName = nullptr;
    switch (_kind) {
    case kLuaVariantString:
        _value.stringValue = new std::string(*other._value.stringValue);
        break;
    case kLuaVariantDict:
        _value.dictValue = new LuaVariantDict(*other._value.dictValue);
        break;
    case kLuaVariantArray:
        _value.arrayValue = new LuaVariantArray(*other._value.arrayValue);
        break;
    case kLuaVariantObject:
        _value.objectValue = other._value.objectValue;
        if (_value.objectValue)
            _value.objectValue->retain();
        _objectTypeName = new std::string(*other._objectTypeName);
        break;
    default:
        _value = other._value;
        break;
    }
}

void LuaVariant::clear()
{
    switch (_kind) {
    case kLuaVariantString:
        delete _value.stringValue;
        break;
    case kLuaVariantDict:
        delete _value.dictValue;
        break;
    case kLuaVariantArray:
        delete _value.arrayValue;
        break;
    case kLuaVariantObject:
        if (_value.objectValue)
            _value.objectValue->release();
        delete _objectTypeName;
        _objectTypeName = nullptr;
        break;
    default:
        break;
    }
    // Back to an inline kind, so that a second clear finds nothing to free.
    _kind = kLuaVariantInt;
    _value.intValue = 0;
}

LuaVariant LuaVariant::intValue(int value)
{
    LuaVariant v;
    v._value.intValue = value;
    return v;
}

LuaVariant LuaVariant::floatValue(float value)
{
    LuaVariant v;
    v._kind = kLuaVariantFloat;
    v._value.floatValue = value;
    return v;
}

LuaVariant LuaVariant::booleanValue(bool value)
{
    LuaVariant v;
    v._kind = kLuaVariantBoolean;
    v._value.booleanValue = value;
    return v;
}

LuaVariant LuaVariant::stringValue(const char* value) { return stringValue(std::string(value ? value : "")); }

LuaVariant LuaVariant::stringValue(const std::string& value)
{
    LuaVariant v;
    v._kind = kLuaVariantString;
    v._value.stringValue = new std::string(value);
    return v;
}

LuaVariant LuaVariant::dictValue(const LuaVariantDict& value)
{
    LuaVariant v;
    v._kind = kLuaVariantDict;
    v._value.dictValue = new LuaVariantDict(value);
    return v;
}

LuaVariant LuaVariant::arrayValue(const LuaVariantArray& value)
{
    LuaVariant v;
    v._kind = kLuaVariantArray;
    v._value.arrayValue = new LuaVariantArray(value);
    return v;
}

LuaVariant LuaVariant::objectValue(Ref* object, const char* scriptTypeName)
{
    LuaVariant v;
    v._kind = kLuaVariantObject;
    v._value.objectValue = object;
    // Balanced by the release in clear, which the destructor runs.
    if (object)
        object->retain();
    v._objectTypeName = new std::string(scriptTypeName ? scriptTypeName : "rk.Ref");
    return v;
}

} // namespace rook
