// Stand-in for the Objective-C object runtime, as far as the native script bridge uses it.
//
// On iOS the bridge finds a native class by name, makes a selector from a method name, asks
// the class for the signature of a class method (its return type code and arguments), invokes
// it with a dictionary argument and catches the exceptions it raises; values cross as number,
// string and dictionary objects. Here native classes that scripts may call register their
// class methods by selector name at start-up, each with its return type code and a C++
// function; exceptions are C++ exceptions. Left out: instances and instance methods,
// protocols, method swizzling, and every object class other than numbers, strings and
// dictionaries (other objects travel as their description text).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ios {

// One object of the runtime's value classes (a copyable value; nil when default-made).
class ObjcObject {
public:
    enum class Kind { Nil, Number, String, Dictionary, Other };
    using Dictionary = std::map<std::string, ObjcObject>;

    ObjcObject() = default;

    // Numbers keep their type code as the runtime reports it: "B" bool, "i" 32-bit int,
    // "q" 64-bit int, "f" float, "d" double.
    static ObjcObject boolean(bool value);
    static ObjcObject integer(int value);
    static ObjcObject longLong(long long value);
    static ObjcObject floatNumber(float value);
    static ObjcObject doubleNumber(double value);
    static ObjcObject string(const std::string& value);
    static ObjcObject dictionary(const Dictionary& value = {});
    // Any other object, known by its description.
    static ObjcObject other(const std::string& description);

    Kind kind() const { return _kind; }
    bool isNil() const { return _kind == Kind::Nil; }
    // The number's type code ('\0' for objects that are no number).
    char numberType() const { return _kind == Kind::Number ? _numberType : '\0'; }
    bool boolValue() const;
    int intValue() const;
    long long longLongValue() const;
    float floatValue() const;
    double doubleValue() const;
    // The string, or the description of any other object.
    const std::string& text() const { return _text; }
    const Dictionary& entries() const;
    Dictionary& mutableEntries();
    // The entry of a dictionary under `key`, or nil.
    ObjcObject objectForKey(const std::string& key) const;
    std::string description() const;

private:
    Kind _kind = Kind::Nil;
    char _numberType = 0;
    long long _integer = 0;
    double _real = 0;
    std::string _text;
    std::shared_ptr<Dictionary> _entries;
};

// An exception raised by a native method (NSException: a name and a reason).
class ObjcException : public std::runtime_error {
public:
    ObjcException(const std::string& name, const std::string& reason)
        : std::runtime_error(reason), _name(name) {}
    const std::string& name() const { return _name; }
    std::string reason() const { return what(); }

private:
    std::string _name;
};

// A class method: the type code of its result ("v" for none, "@" for an object, "B", "i",
// "f", "d" ...) and its implementation, called with one argument per colon of the selector.
struct ObjcMethod {
    using Implementation = std::function<ObjcObject(const std::vector<ObjcObject>& arguments)>;
    std::string returnType;
    Implementation implementation;
    // The byte length of the result ("v" gives 0).
    size_t returnLength() const;
};

class ObjcRuntime {
public:
    // Declares a class (nothing when it exists).
    static void addClass(const std::string& className);
    // Adds or replaces a class method; declares the class when needed.
    static void addClassMethod(const std::string& className, const std::string& selector,
                               const std::string& returnType, ObjcMethod::Implementation implementation);
    // Forgets a class and its methods.
    static void removeClass(const std::string& className);

    // objc_getClass: whether a class of that name exists.
    static bool classExists(const std::string& className);
    // NSSelectorFromString: whether the name makes a selector (a non-empty UTF-8 text without
    // zero bytes that does not start with a colon).
    static bool isSelectorName(const std::string& selector);
    // methodSignatureForSelector of a class method: the method, or null when the class does
    // not answer the selector.
    static std::shared_ptr<const ObjcMethod> classMethod(const std::string& className, const std::string& selector);
};

} // namespace ios
