// A tagged value in which engine code hands structured data to script handlers: integer,
// float, boolean, text, text-keyed dictionary, array, or engine object with its script type.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rook {

class Ref;
class LuaVariant;

using LuaVariantDict = std::map<std::string, LuaVariant>;
using LuaVariantArray = std::vector<LuaVariant>;

enum LuaVariantKind {
    kLuaVariantInt = 0,
    kLuaVariantFloat = 1,
    kLuaVariantBoolean = 2,
    kLuaVariantString = 3,
    kLuaVariantDict = 4,
    kLuaVariantArray = 5,
    kLuaVariantObject = 6,
};

class LuaVariant {
public:
    LuaVariant() : _kind(kLuaVariantInt) { _value.intValue = 0; }
    LuaVariant(const LuaVariant& other);
    LuaVariant& operator=(const LuaVariant& other);
    ~LuaVariant();

    static LuaVariant intValue(int value);
    static LuaVariant floatValue(float value);
    static LuaVariant booleanValue(bool value);
    // A null text gives the empty text.
    static LuaVariant stringValue(const char* value);
    static LuaVariant stringValue(const std::string& value);
    static LuaVariant dictValue(const LuaVariantDict& value);
    static LuaVariant arrayValue(const LuaVariantArray& value);
    // Holds one reference to the object while the value lives.
    static LuaVariant objectValue(Ref* object, const char* scriptTypeName);

    int getKind() const { return _kind; }
    int intValue() const { return _value.intValue; }
    float floatValue() const { return _value.floatValue; }
    bool booleanValue() const { return _value.booleanValue; }
    const std::string& stringValue() const { return *_value.stringValue; }
    const LuaVariantDict& dictValue() const { return *_value.dictValue; }
    const LuaVariantArray& arrayValue() const { return *_value.arrayValue; }
    Ref* objectValue() const { return _value.objectValue; }
    const std::string& objectTypeName() const { return *_objectTypeName; }

private:
    void copyFrom(const LuaVariant& other);
    void clear();

    union {
        int intValue;
        float floatValue;
        bool booleanValue;
        std::string* stringValue;
        LuaVariantDict* dictValue;
        LuaVariantArray* arrayValue;
        Ref* objectValue;
    } _value;
    int _kind;
    std::string* _objectTypeName = nullptr;
};

} // namespace rook
